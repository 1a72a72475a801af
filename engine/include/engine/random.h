#pragma once
// The one random generator. Tests can script the next draws.
#include <cstdint>
#include <vector>

namespace engine::random {

void Seed(std::uint64_t seed);
// Whole number from lo to hi inclusive. A scripted draw, when queued, is
// returned instead (clamped into the bounds).
int Int(int lo, int hi);
inline int Roll() { return Int(1, 100); }  // a roll of 1 to 100
double Real01();                           // [0, 1)

void ScriptDraws(std::vector<int> draws);
void ClearScript();
std::size_t ScriptedLeft();
std::uint64_t DrawCount();
std::uint64_t LastSeed();

}  // namespace engine::random
