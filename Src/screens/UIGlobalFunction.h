#pragma once
// Shared screen operations.

// Shows the pause screen and pauses, when a run is under way.
void PauseGame();
