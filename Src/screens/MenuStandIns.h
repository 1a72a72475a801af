#pragma once
// Least stand-ins for the screens that the main menu's dispatcher opens
// before those screens land. Each keeps the name of the operation it stands
// for, is listed in docs/stand-ins.md, writes its call to the shared stand-in
// log (standin::Calls) and goes when its screen lands.
#include <string>

// The shops and the photo studio (operations of the screen manager).
namespace UIManagerStandIn {
void ShowDecorationUI(bool show, bool returnToMenu);
void ShowPreviewUI(bool show, bool share);
}  // namespace UIManagerStandIn

