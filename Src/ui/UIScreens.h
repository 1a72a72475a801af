#pragma once
// The screen manager's calls into panels of other modules (daily tasks,
// start items, play-mode and scene screens). Each forwards to its module.
void TickDailyTaskPanel();
void TickStartItemPanel();
void LoadPlayScreens();
// Puts the state these panels keep for the screen manager back to its start.
void ResetUIScreenState();
