#pragma once
// Interrupting a run: the pause screen's buttons, the leave confirmation and
// the save-me revives (the run display's rabbit buttons and the save-me
// pop-up's purchases).
#include <string>

// The pause screen's and the revive buttons' branches of the shared release
// handler ("b_continue", "b_repaly", "b_mainmenu", "b_saveme",
// "b_saveme_free", "b_saveme_10coin"); false for any other name.
bool PauseSaveMeOnRelease(const std::string& element);

// The leave confirmation's and the save-me pop-up's handlers.
void LeaveConfirmUIOnRelease(const std::string& element, bool flag);
void SaveMeUIOnRelease(const std::string& element, bool flag);

// Revives at once (the rabbit buttons, and a bought fast revive).
void RelifeNow();

// A store result for a purchase the save-me pop-up started: game time runs
// again, a bought fast revive is armed and a bought pack buys the rescue
// rabbit and revives. True when that revive was started; false for it not
// started, and for a result no save-me purchase was waiting for.
bool ApplySaveMePurchaseResult(const std::string& productId, bool success);

// Whether a save-me window is open: a fall window, or the pop-up time of a
// death on an obstacle.
bool IsSaveMeWindowOpen();
