#pragma once
// Shared screen operations.
#include <engine/ui.h>

// Shows the pause screen and pauses, when a run is under way.
void PauseGame();

// Shifts the authored place of an element and its subtree: a placement that
// the layouts' slides (which set offsets) leave alone.
void ShiftPlace(engine::UIElement* e, engine::Vec2 d);
// A picture placed on a target point: moved by the point's top-left minus
// the picture's centre plus its size (design y grows downward). Taken from
// the authored places, so a slide running on either layout does not count.
void PlaceAtPoint(engine::UIRef picture, engine::UIRef point);
