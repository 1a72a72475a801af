// The wardrobe through real taps: the owned parts on pages of six in four
// tabs, the worn marks, putting a part on, the click on every button, the
// save on leaving and the ways to the main menu and the outfit shop.
#include <gtest/gtest.h>

#include <engine/engine.h>

#include <algorithm>
#include <string>
#include <vector>

#include "screens/BagUI.h"
#include "screens/ClothShop.h"
#include "screens/MainMenu.h"
#include "test_cloth_fixture.h"

namespace {

using namespace clothtest;
using engine::UIRef;
using engine::UIState;

class Wardrobe : public ClothTest {
 protected:
  // As a player goes: the main menu's wardrobe button.
  void Open() {
    Tap("b_mycloth");
    ASSERT_EQ(BagUI.curTab, 1);
    // Let the slide-in settle, so that taps land where the slots stand.
    Frames(90, kDt);
  }
  static UIRef Tab() { return BagUI.TabLayout(BagUI.curTab); }
  static std::string Prefix() {
    const char* const prefixes[] = {"", "s_all", "s_face", "s_cloth", "s_hair"};
    return prefixes[BagUI.curTab];
  }
  static UIRef Slot(int n) { return Tab().Find("s_time1").Find(Prefix() + std::to_string(n)); }
  static UIRef Have(int n) { return Slot(n).Find("s_have"); }
  static int SlotOf(const std::string& key) {
    for (int n = 1; n <= 6; ++n)
      if (BagUI.slotMap[n] == key) return n;
    return 0;
  }
  static std::vector<int> Marked() {
    std::vector<int> out;
    for (int n = 1; n <= 6; ++n)
      if (Have(n).IsShown() && Have(n).State() == UIState::Pressed) out.push_back(n);
    return out;
  }
  static double PageNow() { return Tab().Find("n_page_now").Number(); }
  static double PageAll() { return Tab().Find("n_page_all").Number(); }
  static int Filled() {
    int n = 0;
    for (int i = 1; i <= 6; ++i) n += !BagUI.slotMap[i].empty();
    return n;
  }
};

// Four more faces than the catalogue holds, each with a picture of its own kind.
void AddFaces(int count) {
  for (int i = 1; i <= count; ++i) {
    ClothInfoRow row = *ClothInfo.Find("li_velra_face_3001");
    row.name = "velra_face_90" + std::to_string(i);
    row.index = 200 + i;
    ClothInfo.Add("li_" + row.name, row);
  }
}

TEST_F(Wardrobe, SevenFacesMakeTwoPagesTheEndsOnlyClickAndATabOpensOnPageOne) {
  AddFaces(4);
  P().buy_avatars.insert(P().buy_avatars.end(), {"li_velra_face_3001", "li_velra_face_3003", "li_velra_face_901",
                                                 "li_velra_face_902", "li_velra_face_903", "li_velra_face_904"});
  Open();
  Tap("b_facebag");
  EXPECT_EQ(BagUI.curTab, 2);
  EXPECT_TRUE(Tab().IsShown());
  EXPECT_FALSE(BagUI.TabLayout(1).IsShown());
  EXPECT_EQ(Filled(), 6);
  EXPECT_EQ(PageNow(), 1);
  EXPECT_EQ(PageAll(), 2);
  EXPECT_EQ(BagUI.slotMap[1], "li_velra_face_0101") << "in order of purchase";
  // A picture per slot, on the slot.
  EXPECT_EQ(BagUI.itemImageUIList.size(), 6u);
  struct Step {
    const char* button;
    int page, filled;
  };
  const Step steps[] = {{"b_before", 1, 6}, {"b_next", 2, 1}, {"b_next", 2, 1}, {"b_before", 1, 6}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.button);
    const int clicks = Clicks();
    Tap(s.button);
    EXPECT_EQ(Clicks(), clicks + 1);
    EXPECT_EQ(BagUI.curPage, s.page);
    EXPECT_EQ(PageNow(), s.page);
    EXPECT_EQ(PageAll(), 2);
    EXPECT_EQ(Filled(), s.filled);
    // The copies of the page before went with it.
    EXPECT_EQ(BagUI.itemImageUIList.size(), static_cast<std::size_t>(s.filled));
  }
  Tap("b_next");
  Tap("b_hairbag");
  EXPECT_EQ(BagUI.curTab, 4);
  EXPECT_EQ(BagUI.curPage, 1);
  EXPECT_EQ(PageAll(), 1);
  Tap("b_facebag");
  EXPECT_EQ(BagUI.curPage, 1) << "a tab opens on its first page";
}

TEST_F(Wardrobe, TouchingAnotherPartOfAKindMovesTheMarkAndPutsItOnAndLeavingSaves) {
  P().buy_avatars.insert(P().buy_avatars.end(), {"li_velra_hair_0102", "li_velra_hair_0103"});
  Open();
  Tap("b_hairbag");
  const int worn = SlotOf("li_velra_hair_0101");
  ASSERT_NE(worn, 0);
  EXPECT_EQ(Marked(), std::vector<int>{worn});
  const int other = SlotOf("li_velra_hair_0103");
  Mark();
  const int clicks = Clicks();
  Tap("b_hair" + std::to_string(other));
  EXPECT_EQ(Clicks(), clicks + 1);
  EXPECT_EQ(Marked(), std::vector<int>{other});
  EXPECT_FALSE(Have(worn).IsShown());
  EXPECT_EQ(Have(worn).State(), UIState::Default);
  EXPECT_EQ(P().hair, Mesh("velra_hair_0103"));
  EXPECT_EQ(A().hair, Mesh("velra_hair_0103"));
  EXPECT_EQ(Saves(), 0u) << "a change is kept in memory until the wardrobe is left";
  // A slot past the last part does nothing but click.
  Tap("b_hair6");
  EXPECT_EQ(P().hair, Mesh("velra_hair_0103"));
  EXPECT_EQ(Marked(), std::vector<int>{other});
  // Leaving saves it, so that quitting afterwards keeps it.
  Tap("b_back");
  EXPECT_EQ(Stored()["hair"], Mesh("velra_hair_0103"));
  EXPECT_TRUE(UIManager.MainUI.IsShown());
  for (int tab = 1; tab <= 4; ++tab) EXPECT_FALSE(BagUI.TabLayout(tab).IsShown()) << tab;
  EXPECT_TRUE(BagUI.itemImageUIList.empty());
}

TEST_F(Wardrobe, AWornMarkFromAnotherPageNeverHidesAMarkOnThisOne) {
  // Page 1: the worn hair in slot 1; page 2: the worn body in slot 1.
  P().buy_avatars = {"li_velra_hair_0101",  "li_velra_face_0101",  "li_velra_cloth_0102", "li_velra_cloth_0103",
                     "li_velra_cloth_0104", "li_velra_cloth_0105", "li_velra_cloth_0101", "li_velra_hair_0102"};
  Open();
  EXPECT_EQ(Marked(), (std::vector<int>{1, 2}));
  Tap("b_next");
  ASSERT_EQ(BagUI.curPage, 2);
  EXPECT_EQ(Marked(), std::vector<int>{1});
  Tap("b_all2");
  EXPECT_EQ(P().hair, Mesh("velra_hair_0102"));
  EXPECT_EQ(Marked(), (std::vector<int>{1, 2})) << "the body's mark stays";
}

TEST_F(Wardrobe, AWornPathTooShortForAKeyGivesNoMark) {
  Open();
  P().hair = "x.vsk";
  P().face = "";
  Tap("b_hairbag");
  EXPECT_TRUE(Marked().empty());
  EXPECT_EQ(Filled(), 1);
}

TEST_F(Wardrobe, ASlotShowsThePartsPictureAndBonusIcons) {
  P().buy_avatars.push_back("li_velra_cloth_0105");  // RunSpeed 2, ActionCDReduce 1
  Open();
  Tap("b_clothbag");
  const int n = SlotOf("li_velra_cloth_0105");
  ASSERT_NE(n, 0);
  const UIRef slot = Slot(n);
  EXPECT_EQ(slot.Find("n_s1_1").Number(), 2);
  EXPECT_TRUE(slot.Find("n_s1_1").IsShown());
  EXPECT_EQ(slot.Find("n_s2_1").Number(), 1);
  EXPECT_TRUE(slot.Find("s_runspeed"));
  EXPECT_TRUE(slot.Find("s_cdreduce"));
  // The default body has no bonus: no values shown.
  const UIRef plain = Slot(SlotOf("li_velra_cloth_0101"));
  EXPECT_FALSE(plain.Find("n_s1_1").IsShown());
  // The picture copy stands on the slot, by the placement rule.
  bool found = false;
  for (UIRef copy : BagUI.itemImageUIList) {
    if (copy.Name() == "s_icon" && copy.TopLeft().x == slot.TopLeft().x + copy.Size().x / 2 &&
        copy.TopLeft().y == slot.TopLeft().y + copy.Size().y / 2) {
      found = true;
      EXPECT_TRUE(copy.IsVisible());
    }
  }
  EXPECT_TRUE(found);
}

TEST_F(Wardrobe, ThePartsBoughtInTheShopShowAndTheShopButtonLeavesForTheShop) {
  P().coinNumber = 2000;
  Open();
  Mark();
  Tap("b_clothshop");
  EXPECT_EQ(StatValues("MY_TO_SHOP").size(), 1u);
  EXPECT_EQ(Saves(), 1u + 1u) << "the wardrobe's save and the shop's first showing";
  EXPECT_TRUE(UIManager.clothUI.IsShown());
  EXPECT_FALSE(BagUI.TabLayout(1).IsShown());
  Tap("li_velra_hair_0102");
  Tap("b_buy");
  ASSERT_TRUE(P().HasBuyCloth("li_velra_hair_0102"));
  Tap("b_mycloth");
  Frames(90, kDt);
  Tap("b_hairbag");
  EXPECT_NE(SlotOf("li_velra_hair_0102"), 0);
  // The part bought stays on; its slot carries the mark.
  EXPECT_EQ(Have(SlotOf("li_velra_hair_0102")).State(), UIState::Pressed);
}

}  // namespace
