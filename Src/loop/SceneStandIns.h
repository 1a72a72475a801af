#pragma once
// Least stand-ins for the operations of screens and of the tutorial that the
// scene states and the heroine call before those modules land. Each keeps
// the name of the operation it stands for, is listed in docs/stand-ins.md,
// and goes when its module lands.

// The save-me revive (built in screens/PauseSaveMe.cpp).
void RelifeNow();
namespace SaveMeStandIn {
// The rabbit buttons' release without the click ("b_saveme_free" when
// freeButton): kept for the benchmark's driver, which revives through it.
void OnSaveMeRelease(bool freeButton);
}  // namespace SaveMeStandIn
