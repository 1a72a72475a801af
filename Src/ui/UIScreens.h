#pragma once
// The screen manager's calls into panels of other modules (daily tasks,
// play-mode and scene screens, the objective panel). Each
// forwards to its module.
#include <engine/ui.h>

void LoadPlayScreens();
// The objective panel's per-frame work on the layout that holds it.
void DisplayObjectiveContent(engine::UIRef root);
// Puts the state these panels keep for the screen manager back to its start.
void ResetUIScreenState();
