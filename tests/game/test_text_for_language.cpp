// The texts the code prints from the game's tables read in English with the
// English layouts and stay Chinese with the Chinese ones.
#include <gtest/gtest.h>

#include <engine/engine.h>

#include <memory>
#include <string>
#include <vector>

#include "progress/ObjectiveConfig.h"
#include "screens/ObjectivePanel.h"
#include "screens/StartItemUI.h"
#include "test_run_fixture.h"
#include "ui/TextForLanguage.h"

namespace {

namespace ui = engine::ui;
using runtest::kDt;

// Testing every byte is enough, because UTF-8 continuation bytes run from 0x80 to 0xBF and cannot
// fall in the range. An accented Latin letter leads with 0xC3 to 0xC9 and passes. The byte must be
// unsigned: as a negative `char` it would never reach 0xE3.
bool HasChinese(const std::string& s) {
  // Every CJK ideograph and full-width sign starts with a lead byte of 0xE3 to 0xEF.
  for (const unsigned char c : s)
    if (c >= 0xE3 && c <= 0xEF) return true;
  return false;
}

// Every objective of every mission at every step, whether a series reaches it or not.
std::vector<std::string> ObjectiveTexts() {
  // `ObjectiveRow` counts missions and steps from 1, while the vectors count from 0. A first
  // mission with three milestones therefore gives the rows {1, 1}, {1, 2} and {1, 3}.
  std::vector<std::string> out;
  for (const ObjectiveSeries* s : {&ObjectiveConfig.OneGame, &ObjectiveConfig.Accum, &ObjectiveConfig.Other})
    for (std::size_t m = 0; m < s->mission.size(); ++m)
      for (std::size_t step = 1; step <= s->mission[m].milestone.size(); ++step)
        out.push_back(s->Text(ObjectiveRow{static_cast<int>(m) + 1, static_cast<int>(step)}));
  return out;
}

TEST(TextForLanguage, EveryTextPrintedFromTheTablesHasAnEnglishText) {
  std::vector<std::string> texts = ObjectiveTexts();
  // Built just to read the item descriptions from its members; it is never spawned into the world.
  const auto a = std::make_unique<Actor>();
  for (const std::string& d : {a->DoubleItem.desc, a->SpeedUpItem.desc, a->PolarItem.desc,
                               a->DreamTimeChargeSpeedUpItem.desc, a->DreamTimeLastLongItem.desc, a->LittleVelraItem.desc})
    texts.push_back(d);
  for (const char* t : {kStartItemAutoUseText, kObjectiveNoneText, kObjectiveStartItemBonusText, kObjectiveOutfitBonusText})
    texts.push_back(t);
  // One use needs the singular in English and the others the plural; 12 adds a number of two
  // digits.
  for (int left : {1, 3, 12}) texts.push_back("免费试用 " + std::to_string(left) + " 次");
  for (const std::string& t : texts) {
    const std::optional<std::string> english = EnglishText(t);
    // A fatal check, since the lines below dereference the optional. The test stops at the first
    // text without a translation and names it.
    ASSERT_TRUE(english) << "no English for \"" << t << "\"";
    EXPECT_FALSE(english->empty()) << t;
    EXPECT_FALSE(HasChinese(*english)) << t << " -> " << *english;
  }
}

TEST(TextForLanguage, NumbersAreCarriedOverAndOnlyWholeTextsMatch) {
  struct Case {
    std::string chinese;
    std::optional<std::string> english;
  };
  // Some texts hold two numbers, which must land in the right places: 1000 and 12 in the revive
  // text, 3 and 1 in the combo text. A count of 1 also switches "times" to "time" and "uses" to
  // "use".
  const Case cases[] = {
      {"单局收集银币200枚", "Collect 200 coins in one run"},
      {"累计奔跑2000米", "Run 2000 m in total"},
      {"单局在DreamTime中收集银币50枚", "Collect 50 coins in dream time in one run"},
      {"单局进入DreamTime1次", "Reach dream time 1 time in one run"},
      {"在冲击模式下完成*3Combo1次", "Make a x3 combo 1 time in Rush mode"},
      {"累计1000米以后复活薇拉12次", "Revive Velra past 1000 m 12 times"},
      {"免费试用 1 次", "Free: 1 use left"},
      {"免费试用 3 次", "Free: 3 uses left"},
      {"敬请期待", "Coming soon"},
      // Not the tables' texts: no number, another number's form, more around it.
      {"单局收集银币枚", std::nullopt},
      {"单局收集银币x枚", std::nullopt},
      {"单局收集银币-5枚", std::nullopt},
      {"单局收集银币200枚！", std::nullopt},
      {"敬请期待吧", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(EnglishText(c.chinese), c.english) << c.chinese;
}

// One language setting, the folder it must lead to, and some texts that must be among those
// printed. `shown` need not list everything on the screen.
struct LanguageCase {
  const char* bundle;
  const char* language;
  const char* folder;
  std::vector<std::string> shown;
};

class TextForLanguageScreens : public runtest::RunTest, public ::testing::WithParamInterface<LanguageCase> {
 protected:
  // The base set-up runs first, so that the case's bundle and language are the last values written
  // before the layouts load.
  void SetUp() override {
    runtest::RunTest::SetUp();
    // The screens below load their layouts after this, by the language rule.
    Config.AppBundleID = GetParam().bundle;
    Config.Language = GetParam().language;
    UIManager.LoadResource("play_resource");
  }
  // Compares whole texts, so a longer line that merely contains the expected words does not count.
  static bool Printed(const std::string& text) {
    for (const auto& p : ui::FramePrints())
      if (p.text == text) return true;
    return false;
  }
};

TEST_P(TextForLanguageScreens, TheStartItemScreenAndItsObjectivesPrintTheLayoutsLanguage) {
  const LanguageCase& c = GetParam();
  // Three free uses left, which is where the 3 in "Free: 3 uses left" and its Chinese form comes
  // from.
  g_playinfo->FirstUseDoubleItem = 3;
  StartItemUI.Show(true);
  EXPECT_EQ(ui::LayoutPath(StartItemUI.mainUI), std::string(c.folder) + "ui_item_select.vui");
  // The texts are printed while a frame is drawn, so one frame must pass before `FramePrints` can
  // hold them.
  Frames(1, kDt);
  for (const std::string& t : c.shown) EXPECT_TRUE(Printed(t)) << t;
  // Nothing the English screen prints is left in Chinese.
  if (std::string(c.folder) == "Resources/ui/") {
    for (const auto& p : ui::FramePrints()) EXPECT_FALSE(HasChinese(p.text)) << p.text;
  }
}

// The third case pairs "en" with the HoppingVelraCN bundle: the bundle wins, so both the folder
// and the texts are Chinese.
INSTANTIATE_TEST_SUITE_P(
    Languages, TextForLanguageScreens,
    ::testing::Values(
        LanguageCase{"IPATest", "en", "Resources/ui/",
                     {"Double coins for the first 1000 m", "Free: 3 uses left", "Use cakes and shields",
                      "Collect 200 coins in one run", "Run 2000 m in total", "Collect 50 coins in dream time in one run"}},
        LanguageCase{"IPATest", "cns", "Resources/ui_cn/",
                     {"前1000米获得银币翻倍", "免费试用 3 次", "是否使用蛋糕和护盾", "单局收集银币200枚", "累计奔跑2000米",
                      "单局在DreamTime中收集银币50枚"}},
        LanguageCase{"HoppingVelraCN", "en", "Resources/ui_cn/", {"前1000米获得银币翻倍", "单局收集银币200枚"}}),
    [](const ::testing::TestParamInfo<LanguageCase>& info) {
      // Gives names such as IPATest_en. The framework accepts only letters, digits and underscores
      // here and needs each name to be unique, so two cases may not share both bundle and
      // language.
      return std::string(info.param.bundle) + "_" + info.param.language;
    });

}  // namespace
