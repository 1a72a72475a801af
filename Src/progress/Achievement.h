#pragma once
// Achievement levels in twenty groups of the player record. The runner
// reports a group's running value; a level whose target the value has reached
// is achieved (at most one per report), saved, listed for the run and shown
// as a banner.
class Actor;

// Returns the position (from 1) of the level this report achieved, or 0.
int AchievementProc(Actor& runner, int group, double value);
