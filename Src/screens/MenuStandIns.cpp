#include "screens/MenuStandIns.h"

#include "loop/GameScene.h"
#include "loop/SceneStandIns.h"
#include "ui/UIManager.h"

namespace standin {
void Note(std::string entry);
}

namespace {
std::string WithFlag(const char* name, bool flag) { return std::string(name) + (flag ? "(true)" : "(false)"); }
// No space follows the comma, so text compared with an entry must have none.
std::string WithFlags(const char* name, bool a, bool b) {
  return std::string(name) + "(" + (a ? "true" : "false") + "," + (b ? "true" : "false") + ")";
}
}  // namespace

void UIManagerStandIn::ShowDecorationUI(bool show, bool returnToMenu) {
  standin::Note(WithFlags("ShowDecorationUI", show, returnToMenu));
}
void UIManagerStandIn::ShowPreviewUI(bool show, bool share) { standin::Note(WithFlags("ShowPreviewUI", show, share)); }


