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

// A store result for a purchase the save-me pop-up started. Returns false
// when no such purchase was waiting (the result is then not ours).
bool ApplySaveMePurchaseResult(const std::string& productId, bool success);

// Whether a save-me window is open: a fall window, or the pop-up time of a
// death on an obstacle.
bool IsSaveMeWindowOpen();
