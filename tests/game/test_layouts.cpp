// Every layout file the build produces: it parses, its language copies have
// the same elements, its texts are all translated, it holds every element
// the game's code looks up in it, the names looked up across all layouts are
// unique, and every handler the game binds on it is registered.
#include <gtest/gtest.h>

#include <engine/engine.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "hv/BuildSettings.h"
#include "support/game_fixture.h"
#include "ui/UIManager.h"

namespace {

namespace fs = std::filesystem;
namespace ui = engine::ui;

// The elements the game's code looks up in each layout, by file name.
const std::map<std::string, std::vector<std::string>>& Expected() {
  static const std::map<std::string, std::vector<std::string>> m = {
      {"ui_loding.vui", {}},
      {"ui_flash.vui", {}},
      {"ui_popupwindow.vui", {"b_yes", "b_no"}},
      {"ui_shop_static.vui",
       {"n_player_price", "n_dimond", "n_rabbithelp", "n_buttercake", "n_shield", "n_whole_dis"}},
  };
  return m;
}

// Names the game finds among all loaded layouts at once.
const char* const kFoundAnywhere[] = {"b_plause", "b_next", "b_snap", "l_itemlist", "l_coinlist"};

// Handlers bound on these layouts whose screens are built later.
const std::set<std::string> kHandlersOfLaterScreens = {
    "TestUIOnRelease", "NotificationUIOnRelease", "SkillUIOnRelease", "SkillListItemSelect",
    "LeaveConfirmUIOnRelease", "PreviewUIOnRelease", "PhotoShopUIOnRelease", "PhotoShopListItemSelect",
};

const char* const kFolders[][2] = {{"ui_cn", "ui"}, {"StoryBoard_cn", "StoryBoard"}};

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void Names(const engine::UIElement* e, std::vector<std::string>& out) {
  out.push_back(e->Name());
  if (e->rowTemplate) Names(e->rowTemplate.get(), out);
  for (const engine::UIElement* c : e->Children()) Names(c, out);
}

void Texts(const engine::UIElement* e, std::vector<std::string>& out) {
  if (!e->text.empty()) out.push_back(e->text);
  for (const engine::UIElement* c : e->Children()) Texts(c, out);
}

std::vector<fs::path> LayoutFiles(const fs::path& dir) {
  std::vector<fs::path> out;
  if (!fs::is_directory(dir)) return out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".vui") out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(Layouts, EveryFileParsesAndHoldsWhatTheGameLooksUp) {
  const fs::path gen = hv::build::kGeneratedResources;
  std::size_t files = 0;
  for (const auto& pair : kFolders) {
    const fs::path cn = gen / pair[0], en = gen / pair[1];
    std::map<std::string, int> anywhere;
    for (const fs::path& f : LayoutFiles(cn)) {
      const std::string name = f.filename().string();
      SCOPED_TRACE(name);
      ++files;
      std::string err;
      auto root = ui::ParseLayout(ReadText(f), &err);
      ASSERT_TRUE(root) << err;
      ASSERT_TRUE(fs::exists(en / name)) << "no English copy";
      auto english = ui::ParseLayout(ReadText(en / name), &err);
      ASSERT_TRUE(english) << err;

      std::vector<std::string> names, enNames;
      Names(root.get(), names);
      Names(english.get(), enNames);
      EXPECT_EQ(names, enNames) << "the language copies differ";
      std::vector<std::string> texts;
      Texts(root.get(), texts);
      Texts(english.get(), texts);
      for (const auto& t : texts) EXPECT_NE(t.front(), '@') << "untranslated text key " << t;

      auto it = Expected().find(name);
      ASSERT_NE(it, Expected().end()) << "a layout the test does not know: add what the game looks up in it";
      for (const auto& want : it->second) EXPECT_NE(root->Find(want), nullptr) << want;
      for (const auto& n : names)
        for (const char* a : kFoundAnywhere) anywhere[a] += n == a;
    }
    for (const auto& [n, count] : anywhere) EXPECT_LE(count, 1) << n << " is found by name among all layouts";
  }
  EXPECT_GE(files, Expected().size());
  for (const auto& [name, _] : Expected())
    EXPECT_TRUE(fs::exists(gen / "ui_cn" / name) || fs::exists(gen / "StoryBoard_cn" / name)) << name << " is missing";
}

class LayoutHandlers : public hvtest::GameTest {};

TEST_F(LayoutHandlers, EveryHandlerBoundOnLoadedLayoutsIsRegistered) {
  ResetUIManager();
  Start();
  UIManager.Create();
  UIManager.CreateWithStage(0);
  UIManager.CreateWithStage(1);
  for (const char* group : {"shop_resource", "play_resource", "camera_resource"}) UIManager.LoadResource(group);
  std::set<std::string> bound;
  ui::Walk([&](const std::string&, const ui::DrawItem& item) {
    for (const auto& h : item.element->handlers)
      if (!h.empty()) bound.insert(h);
  });
  EXPECT_TRUE(bound.count("TestUIOnPress"));
  for (const auto& h : bound)
    if (!kHandlersOfLaterScreens.count(h)) EXPECT_TRUE(ui::HasHandler(h)) << h << " is bound but not registered";
  Stop();
  ResetUIManager();
}

}  // namespace
