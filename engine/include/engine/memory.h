#pragma once
// Object memory as the memory policy sees it: the bytes held by live and
// not-yet-reclaimed objects, a full collection and the automatic-collection switch.
#include <cstdint>
#include <optional>

namespace engine::memory {

double InUseKB();
void FullCollect();
void SetAutoCollect(bool on);  // on: destroyed objects are reclaimed at every frame start
bool AutoCollect();
std::uint64_t FullCollectCount();

// Tests and the headless script: a scripted reading replaces the real one.
void SetScriptedInUseKB(std::optional<double> kb);
void Reset();

}  // namespace engine::memory
