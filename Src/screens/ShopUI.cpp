#include "screens/ShopUI.h"

#include "ui/UIManager.h"

using engine::UIEvent;
using engine::UIRef;

// ---------------------------------------------------------------- money pop-up

void UIManagerRecord::ShowResurrectConfirmUI(bool show) {
  UIRef popup = resurrectConfirmUI;
  if (show) {
    // The daily tasks, the scene selection and the start items bind their
    // own answers to this layout; the shops' answers are the dispatcher's.
    popup.Unbind(UIEvent::Press, true);
    popup.Unbind(UIEvent::Release, true);
    popup.Bind(UIEvent::Press, "TestUIOnPress", true);
    popup.Bind(UIEvent::Release, "TestUIOnRelease", true);
  }
  popup.Show(show);
}
