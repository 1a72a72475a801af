#pragma once
// Least stand-ins for the operations of screens and of the tutorial that the
// scene states and the heroine call before those modules land. Each keeps
// the name of the operation it stands for, is listed in docs/stand-ins.md,
// and goes when its module lands. Each call is written to a small log so
// that tests can see what was asked, in order.
#include <string>
#include <string_view>
#include <vector>

namespace standin {
// Calls made so far, as "Name" or "Name(arg)".
const std::vector<std::string>& Calls();
void ClearCalls();
int CountCalls(std::string_view entry);
}  // namespace standin

// The scene selection's choice.
namespace SceneSelectUIStandIn {
extern int curScene;  // 0: no scene chosen
}

// The save-me revive (built in screens/PauseSaveMe.cpp).
void RelifeNow();
namespace SaveMeStandIn {
// The rabbit buttons' release without the click ("b_saveme_free" when
// freeButton): kept for the benchmark's driver, which revives through it.
void OnSaveMeRelease(bool freeButton);
}  // namespace SaveMeStandIn
