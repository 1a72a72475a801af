// The shop hub, the skill and item shops, their buyable counts, the money
// pop-up they share with other screens, and the ways in from the menus.
#include <gtest/gtest.h>

#include <engine/engine.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "loop/Config.h"
#include "loop/GameScene.h"
#include "progress/PlayerInfo.h"
#include "progress/ShopInfo.h"
#include "screens/GoldCoinUI.h"
#include "screens/MainMenu.h"
#include "screens/PlayModeUI.h"
#include "screens/ShopUI.h"
#include "support/game_fixture.h"
#include "ui/UIManager.h"

namespace {

using engine::UIEvent;
using engine::UIRef;
using engine::UIState;
namespace ui = engine::ui;

// 1/64 has an exact binary value, so sums of frames carry no rounding error: 120 frames are
// exactly 1.875 seconds.
constexpr double kDt = 1.0 / 64;

// Counts over the whole log, so callers read it before and after an action and compare.
int SoundCount(const std::string& file) {
  const auto& log = engine::audio::SoundLog();
  return static_cast<int>(std::count(log.begin(), log.end(), "Resources/Sounds/" + file));
}
// The sounds played since a log position, without their folder.
std::vector<std::string> SoundsSince(std::size_t from) {
  std::vector<std::string> out;
  const auto& log = engine::audio::SoundLog();
  // The folder is cut off by its length alone, so every logged path has to begin with it. The
  // start position is a log size read before the action under test.
  for (std::size_t i = from; i < log.size(); ++i) out.push_back(log[i].substr(std::string("Resources/Sounds/").size()));
  return out;
}
// An entry sent without a value matches an empty string here.
int StatCount(const std::string& name, const std::string& value) {
  int n = 0;
  for (const auto& e : engine::services::StatsLog())
    if (e.name == name && e.value.value_or("") == value) ++n;
  return n;
}

// Fixture for the shop screens. The item catalogue and its name table are globals that some tests
// replace, so both are copied before each test and put back after it; otherwise one test's goods
// would turn up in the next.
class Shops : public hvtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    items_ = ItemInfo;
    named_ = ItemInfoNameSet;
  }
  void TearDown() override {
    // The base fixture is torn down first, and only then are the tables exchanged.
    GameTest::TearDown();
    ItemInfo = items_;
    ItemInfoNameSet = named_;
  }
  // Brings the game to the main menu with the logo skipped and the shared shop resource loaded. A
  // failed ASSERT leaves only this helper: the test is marked as failed, but its body runs on.
  void StartInLobby() {
    Config.ShowLogo = false;
    Start();
    Frames(3, kDt);
    ASSERT_TRUE(UIManager.MainUI.IsShown());
    UIManager.LoadResource("shop_resource");
  }
  void SetPurse(int coins, int diamonds) {
    g_playinfo->coinNumber = coins;
    g_playinfo->diamondNumber = diamonds;
  }
  // Every skill at its top grade but the ones given.
  void AllSkillsAtTop() {
    // The catalogue is keyed by list row, such as li_skill_birdtime, but the player's grades by
    // skill name, such as BirdTime, so the row has to be looked up to reach the grade.
    for (const auto& [key, row] : SkillInfo) g_playinfo->SkillGradeInfo[row.skillName] = row.maxGrade;
  }
  // The key must be in the catalogue, as the result of the search is used without a check.
  static void SetGrade(const std::string& key, int grade) {
    g_playinfo->SkillGradeInfo[SkillInfo.Find(key)->skillName] = grade;
  }
  static UIRef Hub(const char* name) { return UIManager.ShopUI.Find(name); }
  static UIRef Skill(const char* name) { return UIManager.skillUI.Find(name); }
  static UIRef SkillRow(const std::string& key) { return UIManager.skillList.Find(key); }
  static UIRef Item(const char* name) { return UIManager.itemUI.Find(name); }
  static UIRef ItemRow(const std::string& key) { return UIManager.itemUI.Find("l_itemlist").Find(key); }
  // Reads the stored record, not the live player data, so a check against it proves that a change
  // was really written.
  static nlohmann::json Saved() { return engine::store::LoadRecord(kPlayerInfoFile).value; }
  // Every element of the tree, the root included.
  static void EachElement(UIRef e, const std::function<void(UIRef)>& fn) {
    fn(e);
    for (UIRef c : e.Children()) EachElement(c, fn);
  }
  // Press handlers are logged as well and are left out here, so one tap that is answered once
  // gives exactly one name.
  static std::vector<std::string> ReleaseHandlersSince(std::size_t from) {
    std::vector<std::string> out;
    const auto& log = ui::HandlerLog();
    for (std::size_t i = from; i < log.size(); ++i)
      if (log[i].handler.find("OnRelease") != std::string::npos) out.push_back(log[i].handler);
    return out;
  }
  // A fixture catalogue that sells scene 5 in the item shop, with a row in
  // the list and a preview sprite, made before the shop's first load.
  void SellASceneInTheItemShop() {
    // The name table ties the row key to scene 5 and to its preview sprite, so the key and the
    // sprite's name must be the same in the catalogue, the list and the layout.
    ItemInfo = ShopCatalogue<ItemInfoRow>{{"li_buttercake", {300, TypeCoin, ItemKind::RestorePower, 1}},
                                          {"li_scene5", {1000, TypeCoin, ItemKind::Scene, 1}}};
    ItemInfoNameSet = {{"li_scene5", {ItemKind::Scene, 5, "s_preview_scene5"}}};
    UIRef layout = LoadUIResource("ui_shop_item.vui");
    ASSERT_TRUE(layout);
    // Marks and prices are written into the rows at the shop's first load. A row added after that
    // would not get them.
    ASSERT_FALSE(UIManager.itemUI) << "the shop must not be loaded yet";
    // Cloning an existing row gives the new one the same child elements, such as the price number
    // and the owned mark, which the shop fills in by name.
    layout.Find("l_itemlist").Find("li_buttercake").Clone("li_scene5");
    layout.Find("s_skillword_dummy").Get()->AddChild("s_preview_scene5");
  }

  ShopCatalogue<ItemInfoRow> items_ = ItemInfo;
  std::vector<ItemInfoNameRow> named_ = ItemInfoNameSet;
};

// ---------------------------------------------------------------- hub badges

TEST_F(Shops, TheSkillBadgeCountsNextGradesInTheirOwnCurrency) {
  // Both skills sit one purchase from a known price. With 499 coins and 9 diamonds each is one
  // short, so the count is 0; reaching either price adds one, and reaching both gives 2.
  StartInLobby();
  AllSkillsAtTop();
  SetGrade("li_skill_birdtime", 0);     // next: 500 coins
  SetGrade("li_skill_speedupinc", 4);   // next: 10 diamonds
  struct Case {
    int coins, diamonds, count;
  };
  for (const Case& c : {Case{499, 9, 0}, Case{500, 9, 1}, Case{0, 10, 1}, Case{500, 10, 2}}) {
    SCOPED_TRACE(std::to_string(c.coins) + " coins, " + std::to_string(c.diamonds) + " diamonds");
    SetPurse(c.coins, c.diamonds);
    EXPECT_EQ(GetCanBuySkillCount(), c.count);
  }
  // Even a full purse adds nothing here, because a skill at its top grade has no next price.
  AllSkillsAtTop();
  SetPurse(100000, 1000);
  EXPECT_EQ(GetCanBuySkillCount(), 0) << "no grade is left to buy";
}

TEST_F(Shops, ItemCountsTakeTheFullPriceAndSkipFreeAndOwnedGoods) {
  StartInLobby();
  // With 1000 coins and no diamonds, the shield at 1000 is just affordable and the rabbit at 1001
  // is not. The free cake is skipped, and the pack for one diamond cannot be paid in coins. One
  // item remains.
  SetPurse(1000, 0);
  ItemInfo = ShopCatalogue<ItemInfoRow>{{"li_buttercake", {0, TypeCoin, ItemKind::RestorePower, 1}},
                                        {"li_shield", {1000, TypeCoin, ItemKind::Shield, 1}},
                                        {"li_rabbit", {1001, TypeCoin, ItemKind::Relife, 1}},
                                        {"li_shield10", {1, TypeDiamond, ItemKind::Shield, 10}}};
  UIManager.LoadItemUI();
  EXPECT_EQ(GetCanBuyItemCount(UIManager.itemUI, "l_itemlist", ItemInfo), 1) << "only the shield";
  // An outfit list: the free part and the owned one are not counted, one
  // dearer than the purse neither, whatever its discount.
  auto root = std::make_unique<engine::UIElement>("ui_outfits");
  // The outfit list is built by hand, so the test knows its rows. The last key has no catalogue
  // entry and must be passed over.
  engine::UIElement* list = root->AddChild("l_clotheslist");
  for (const char* key : {"li_velra_hair_0101", "li_velra_hair_0102", "li_velra_hair_0103", "li_velra_cloth_0102",
                          "li_not_in_the_catalogue"})
    list->AddChild(key);
  UIRef outfits = ui::AddLayout("fixture/ui_outfits.vui", std::move(root));
  SetPurse(3000, 0);
  // This part is within the purse, so ownership alone decides whether it counts: the same list
  // gives 2 with the ownership test and 3 without it.
  g_playinfo->buy_avatars.push_back("li_velra_cloth_0102");
  UIRef saved = UIManager.clothUI;
  // The counting function recognises the outfit shop by comparing its argument with this global,
  // so the hand-made list has to stand in its place for a moment.
  UIManager.clothUI = outfits;  // the outfit shop's layout: ownership counts
  EXPECT_EQ(GetCanBuyItemCount(outfits, "l_clotheslist", ClothInfo), 2);
  UIManager.clothUI = saved;  // any other layout: no ownership test
  EXPECT_EQ(GetCanBuyItemCount(outfits, "l_clotheslist", ClothInfo), 3);
}

TEST_F(Shops, HubBadgesCapAt99AndAZeroCountHidesItsBadgeOnly) {
  StartInLobby();
  AllSkillsAtTop();
  // Each row is compared with the whole purse, not with what earlier rows would leave. 60000 coins
  // therefore cover the shield's 300 in every copy.
  SetPurse(300 * 200, 0);
  UIManager.LoadItemUI();
  UIRef list = UIManager.itemUI.Find("l_itemlist");
  // 120 copies and the original take the count past 99, so the cap is what the badge shows.
  for (int i = 0; i < 120; ++i) list.Find("li_shield").Clone();
  UIManager.ShowShopUI(true);
  EXPECT_TRUE(Hub("s_itemshop").IsShown());
  EXPECT_EQ(Hub("n_itemshop_n").Number(), 99);
  EXPECT_FALSE(Hub("s_skillshop").IsShown());
  SetPurse(0, 0);
  // The badges are worked out anew at each showing, so a changed purse takes effect only when the
  // hub is shown again.
  UIManager.ShowShopUI(true);
  EXPECT_FALSE(Hub("s_itemshop").IsShown());
  EXPECT_EQ(Hub("n_itemshop_n").Number(), 99) << "the hidden badge keeps its number";
  // One skill goes back to grade 0 while the others stay at the top, and 500 coins reach its next
  // grade, so the badge must show exactly 1.
  SetGrade("li_skill_goodluck", 0);
  SetPurse(500, 0);
  UIManager.ShowShopUI(true);
  EXPECT_TRUE(Hub("s_skillshop").IsShown());
  EXPECT_EQ(Hub("n_skillshop_n").Number(), 1);
}

TEST_F(Shops, TheHubSlidesInHidesItsNewMarksAndHighlightsTheNewSkillShopUntilItIsShown) {
  StartInLobby();
  // The outfit mark is off and the skill mark is on, so of the hub's new marks only s_new2 may
  // show, with the highlight running on it.
  g_playinfo->bFirstTimeNewCloth = false;
  g_playinfo->bFirstTimeNewSkill = true;
  TestUIOnRelease("b_button_shop", true);
  EXPECT_TRUE(UIManager.ShopUI.IsShown());
  EXPECT_FALSE(UIManager.MainUI.IsShown());
  EXPECT_TRUE(UIManager.itemUI) << "the item shop is loaded with the hub";
  EXPECT_FALSE(Hub("s_newskill").IsShown());
  EXPECT_FALSE(Hub("s_new1").IsShown());
  EXPECT_FALSE(Hub("s_new3").IsShown());
  EXPECT_TRUE(Hub("s_new2").IsShown());
  auto* skillMark = UIManager.EffectAs<HLEffect>(UI_SKILL_NEW_HL_EFFECT);
  ASSERT_TRUE(skillMark);
  EXPECT_TRUE(skillMark->IsPlay());
  EXPECT_EQ(skillMark->UI, Hub("s_new2"));
  // No frame has run since the tap, so this is the starting offset of the slide. After 120 frames
  // it must have come to rest at 0.
  EXPECT_EQ(UIManager.ShopUI.Offset().y, 640) << "the slide-in starts below the screen";
  Frames(120, kDt);
  EXPECT_EQ(UIManager.ShopUI.Offset().y, 0);
  EXPECT_DOUBLE_EQ(UIManager.shopStaticUI.Find("n_player_price").Number(), g_playinfo->coinNumber);

  TestUIOnRelease("b_skillshop", true);
  EXPECT_FALSE(UIManager.ShopUI.IsShown());
  EXPECT_TRUE(UIManager.skillUI.IsShown());
  // Showing the skill shop is what uses up the mark. The flag is cleared and saved at once, so the
  // mark does not come back after a restart.
  EXPECT_FALSE(g_playinfo->bFirstTimeNewSkill);
  EXPECT_EQ(Saved()["bFirstTimeNewSkill"], false) << "saved";
  SkillUIOnRelease("b_back", true);
  EXPECT_TRUE(UIManager.ShopUI.IsShown());
  // The hub reads the cleared flag when it returns, so the effect is stopped as well as the mark
  // hidden.
  EXPECT_FALSE(skillMark->IsPlay());
  EXPECT_FALSE(Hub("s_new2").IsShown());
}

// ---------------------------------------------------------------- skill shop

TEST_F(Shops, BuyingTheTopGradePressesEveryStarHidesThePriceAndDisablesBuy) {
  StartInLobby();
  const std::string key = "li_skill_birdtime";
  // Grade 5 presses the first five stars and leaves the sixth, and the price shown is that of
  // grade 6, 20 diamonds. Buying it takes 100 down to 80 and reaches the top.
  SetGrade(key, 5);
  SetPurse(0, 100);
  UIManager.ShowSkillUI(true);
  UIRef row = SkillRow(key);
  EXPECT_TRUE(row.Find("s_diamon").IsShown());
  EXPECT_FALSE(row.Find("s_coin_star").IsShown());
  EXPECT_EQ(row.Find("n_skill_price").Number(), 20);
  EXPECT_EQ(row.Find("s_skillstar5").State(), UIState::Pressed);
  EXPECT_EQ(row.Find("s_skillstar6").State(), UIState::Default);
  SkillListItemSelect(key, true);
  EXPECT_EQ(Skill("b_buy").State(), UIState::Default);
  const std::size_t sounds = engine::audio::SoundLog().size();
  SkillUIOnRelease("b_buy", true);
  EXPECT_EQ(g_playinfo->diamondNumber, 80);
  EXPECT_EQ(Saved()["SkillGradeInfo"]["BirdTime"], 6);
  for (const char* star : SkillGradeUINames) EXPECT_EQ(row.Find(star).State(), UIState::Pressed) << star;
  EXPECT_FALSE(row.Find("n_skill_price").IsShown());
  EXPECT_FALSE(row.Find("s_diamon").IsShown());
  EXPECT_FALSE(row.Find("s_coin_star").IsShown());
  // With no next grade there is nothing left to sell, so the button is disabled along with the
  // price and both currency icons.
  EXPECT_EQ(Skill("b_buy").State(), UIState::Disabled);
  // The purchase is carried out before the click is played, so the order of the two sounds is part
  // of the check.
  EXPECT_EQ(SoundsSince(sounds), (std::vector<std::string>{Config.Buy, Config.ButtonPress}));
  EXPECT_DOUBLE_EQ(UIManager.shopStaticUI.Find("n_dimond").Number(), 80);
  // A grade below the top shows the coin price of the next one.
  UIRef coins = SkillRow("li_skill_flycost");
  EXPECT_TRUE(coins.Find("s_coin_star").IsShown());
  EXPECT_EQ(coins.Find("n_skill_price").Number(), 800);
}

// Two refusals that differ: without a selection the button is ignored completely, while a selected
// skill that is too dear plays the click and opens the pop-up, but neither the purchase sound nor
// the grade follows.
TEST_F(Shops, ARefusedGradeShowsTheMoneyPopUpAndBuyWithoutASelectionDoesNothing) {
  StartInLobby();
  SetPurse(0, 0);
  UIManager.ShowSkillUI(true);
  const std::size_t sounds = engine::audio::SoundLog().size();
  SkillUIOnRelease("b_buy", true);
  EXPECT_TRUE(SoundsSince(sounds).empty()) << "nothing selected: not even the click";
  EXPECT_FALSE(UIManager.resurrectConfirmUI.IsShown());
  SkillListItemSelect("li_skill_goodluck", true);
  SkillUIOnRelease("b_buy", true);
  EXPECT_EQ(g_playinfo->SkillGradeInfo["GoodLuck"], 0);
  EXPECT_TRUE(UIManager.resurrectConfirmUI.IsShown());
  EXPECT_EQ(SoundsSince(sounds), std::vector<std::string>{Config.ButtonPress});
  // The pop-up is shared with other screens that bind their own handlers, so every element in it
  // has to lead back to the common dispatcher when a shop shows it.
  EachElement(UIManager.resurrectConfirmUI, [](UIRef e) {
    EXPECT_EQ(e.Handler(UIEvent::Release), "TestUIOnRelease") << e.Name();
  });
  // The skill shop's way back plays no click.
  const int clicks = SoundCount(Config.ButtonPress);
  SkillUIOnRelease("b_back", true);
  EXPECT_EQ(SoundCount(Config.ButtonPress), clicks);
  EXPECT_FALSE(UIManager.skillUI.IsShown());
  EXPECT_FALSE(UIManager.shopStaticUI.IsShown());
}

// Descriptions are parked under a hidden holder and become visible only by being moved under the
// display place. Changing the selection moves the old one back first, so the place holds one child
// at a time.
TEST_F(Shops, SelectingASkillMovesItsDescriptionInAndPutsTheLastOneBack) {
  StartInLobby();
  UIManager.ShowSkillUI(true);
  UIRef holder = Skill("s_skillword_dummy"), place = Skill("s_skillword_position");
  UIRef first = holder.Find("s_skillword_birdtime"), second = holder.Find("s_skillword_goodluck");
  ASSERT_TRUE(first && second);
  EXPECT_FALSE(holder.IsShown());
  SkillListItemSelect("li_skill_birdtime", true);
  EXPECT_EQ(first.Parent(), place);
  EXPECT_TRUE(first.IsVisible());
  SkillListItemSelect("li_skill_goodluck", true);
  EXPECT_EQ(first.Parent(), holder);
  EXPECT_FALSE(first.IsVisible());
  EXPECT_EQ(second.Parent(), place);
  // Selecting the same skill again must not send its description back to the holder, nor leave a
  // second child in the place.
  SkillListItemSelect("li_skill_goodluck", true);  // the one shown: nothing moves
  EXPECT_EQ(second.Parent(), place);
  EXPECT_EQ(lastSkillWordUI, second);
  EXPECT_EQ(place.Children().size(), 1u);
}

// ---------------------------------------------------------------- item shop

TEST_F(Shops, APackCanBeBoughtAgainAtOnceAndEveryPurchaseIsCounted) {
  StartInLobby();
  // 650 coins pay for two cakes at 300 and leave 50, so the third attempt is the refused one.
  SetPurse(650, 0);
  const int cakes = g_playinfo->restorePower;
  UIManager.ShowItemUI(true);
  EXPECT_TRUE(UIManager.shopStaticUI.IsShown());
  UIRef row = ItemRow("li_buttercake");
  EXPECT_TRUE(row.Find("s_coin").IsShown());
  EXPECT_FALSE(row.Find("s_diamon").IsShown());
  EXPECT_EQ(row.Find("n_item_price").Number(), 300);
  EXPECT_TRUE(ItemRow("li_buttercake10").Find("s_diamon").IsShown());
  // Another row is chosen first, to show that a new selection resets the old row's state.
  ItemListSelect("li_shield", true);
  ItemListSelect("li_buttercake", true);
  EXPECT_EQ(row.State(), UIState::Pressed) << "the chosen row shows";
  EXPECT_EQ(ItemRow("li_shield").State(), UIState::Default);
  for (int i = 0; i < 2; ++i) {
    const std::size_t sounds = engine::audio::SoundLog().size();
    ItemUIOnRelease("b_buy", true);
    EXPECT_EQ(SoundsSince(sounds), (std::vector<std::string>{Config.Buy, Config.ButtonPress}));
    // A pack can be bought any number of times, so a purchase neither disables the button nor sets
    // the owned mark, unlike a scene.
    EXPECT_EQ(Item("b_buy").State(), UIState::Default);
    EXPECT_EQ(row.Find("s_have").State(), UIState::Default);
  }
  EXPECT_EQ(g_playinfo->restorePower, cakes + 2);
  EXPECT_DOUBLE_EQ(UIManager.shopStaticUI.Find("n_buttercake").Number(), cakes + 2);
  ItemUIOnRelease("b_buy", true);  // 50 coins left: refused
  EXPECT_TRUE(UIManager.resurrectConfirmUI.IsShown());
  EXPECT_EQ(g_playinfo->restorePower, cakes + 2);
  EXPECT_EQ(StatCount("BuyCount", "Item:li_buttercake"), 3) << "a refusal is counted too";
  // Its way back clicks.
  const int clicks = SoundCount(Config.ButtonPress);
  ItemUIOnRelease("b_back", true);
  EXPECT_EQ(SoundCount(Config.ButtonPress), clicks + 1);
  EXPECT_FALSE(UIManager.itemUI.IsShown());
  EXPECT_TRUE(UIManager.ShopUI.IsShown());
}

TEST_F(Shops, ASceneSoldInTheItemShopPreviewsAndIsMarkedOwnedOnceBought) {
  StartInLobby();
  // The scene has to be added between the start and the first showing: the layout needs a running
  // game, and the shop must not have been loaded yet.
  SellASceneInTheItemShop();
  SetPurse(2000, 0);
  UIManager.ShowItemUI(true);
  UIRef preview = Item("s_preview_scene5"), frame = Item("s_skillword_dummy");
  EXPECT_FALSE(frame.IsShown());
  EXPECT_EQ(ItemRow("li_scene5").Find("s_have").State(), UIState::Default);
  ItemListSelect("li_scene5", true);
  EXPECT_TRUE(frame.IsShown());
  EXPECT_TRUE(preview.IsShown());
  EXPECT_EQ(Item("b_buy").State(), UIState::Default);
  // A pack has no preview, so choosing one hides both the frame and the scene's sprite.
  ItemListSelect("li_buttercake", true);
  EXPECT_FALSE(frame.IsShown());
  EXPECT_FALSE(preview.IsShown());
  ItemListSelect("li_scene5", true);
  ItemUIOnRelease("b_buy", true);
  EXPECT_EQ(g_playinfo->coinNumber, 1000);
  EXPECT_EQ(Item("b_buy").State(), UIState::Disabled);
  EXPECT_EQ(ItemRow("li_scene5").Find("s_have").State(), UIState::Pressed);
  EXPECT_TRUE(g_playinfo->IsLevelOwned(5)) << "the paid scene is the player's";
  // The stored list counts from zero, so scene 5 is at index 4.
  EXPECT_EQ(Saved()["LevelState"][4], true);
  // The purse still holds 1000 coins, the scene's exact price, so only ownership keeps it out of
  // the count. The cake is the one that remains.
  EXPECT_EQ(GetCanBuyItemCount(UIManager.itemUI, "l_itemlist", ItemInfo), 1) << "an owned scene is not counted";

  // A fresh start: the marks follow the record.
  Stop();
  // The loaded shop is dropped together with its layout references, so the fixture scene can be
  // added again before a new first load.
  ResetUIManager();
  Start();
  Frames(3, kDt);
  SellASceneInTheItemShop();
  UIManager.LoadItemUI();
  EXPECT_EQ(ItemRow("li_scene5").Find("s_have").State(), UIState::Pressed);
  EXPECT_EQ(ItemRow("li_buttercake").Find("s_have").State(), UIState::Default);
  ItemListSelect("li_scene5", true);
  EXPECT_EQ(Item("b_buy").State(), UIState::Disabled);
}

TEST_F(Shops, ItemMarksAndPricesAreWrittenAtTheFirstLoadOnly) {
  StartInLobby();
  UIManager.ShowShopUI(true);
  UIRef price = ItemRow("li_shield").Find("n_item_price");
  ASSERT_EQ(price.Number(), 300);
  // A value the shop would never write serves as a marker: if a later showing wrote the prices
  // again, the 7 would be back at 300.
  price.SetNumber(7);
  UIManager.ShowShopUI(true);
  UIManager.ShowItemUI(true);
  EXPECT_EQ(price.Number(), 7);
}

// ---------------------------------------------------------------- money pop-up

TEST_F(Shops, TheMoneyPopUpAnswersThroughTheDispatcherAfterOtherScreensBoundIt) {
  StartInLobby();
  UIRef popup = UIManager.resurrectConfirmUI;
  ASSERT_TRUE(popup);
  // The scene selection binds its own answers when it shows the pop-up...
  SceneSelectUI.ShowBuyConfirmUI(true);
  SceneSelectUI.ShowBuyConfirmUI(false);
  // ...and another screen (here in the daily tasks' place) binds one button only.
  ui::RegisterHandler("FixtureConfirmOnRelease", [](const std::string&, bool) {});
  // Now one button differs from the rest, so rebinding only some of the elements would not pass.
  popup.Find("b_yes").Bind(UIEvent::Release, "FixtureConfirmOnRelease", false);

  // A refused purchase in a shop shows it.
  SetPurse(0, 0);
  UIManager.ShowItemUI(true);
  ItemListSelect("li_rabbit", true);
  ItemUIOnRelease("b_buy", true);
  EXPECT_TRUE(popup.IsShown());
  EachElement(popup, [](UIRef e) {
    SCOPED_TRACE(e.Name());
    EXPECT_EQ(e.Handler(UIEvent::Press), "TestUIOnPress");
    EXPECT_EQ(e.Handler(UIEvent::Release), "TestUIOnRelease");
  });
  // A finger on "b_no": the dispatcher alone answers and closes the pop-up.
  std::size_t from = ui::HandlerLog().size();
  TapElement("b_no", kDt);
  // Exactly one handler may run. If the shop's binding were added to the old ones instead of
  // replacing them, their names would appear here too.
  EXPECT_EQ(ReleaseHandlersSince(from), std::vector<std::string>{"TestUIOnRelease"});
  EXPECT_FALSE(popup.IsShown());
  EXPECT_TRUE(UIManager.itemUI.IsShown());
  // "b_yes": on to the coin packs, the shops hidden.
  ItemUIOnRelease("b_buy", true);
  from = ui::HandlerLog().size();
  TapElement("b_yes", kDt);
  EXPECT_EQ(ReleaseHandlersSince(from), std::vector<std::string>{"TestUIOnRelease"});
  EXPECT_FALSE(popup.IsShown());
  EXPECT_FALSE(UIManager.itemUI.IsShown());
  EXPECT_TRUE(UIManager.goldCoinUI.IsShown());
  EXPECT_TRUE(UIManager.shopStaticUI.IsShown());
}

// ---------------------------------------------------------------- ways in

TEST_F(Shops, EveryWayInShowsItsScreenWithTheBarUpToDate) {
  // The screen is given as a function because some screens are loaded only on the way in. A
  // reference taken while the table is built could still be empty.
  struct Case {
    const char* name;
    std::function<void()> open;
    std::function<UIRef()> screen;
    bool bar;  // the shared currency bar shows with it
  };
  const Case cases[] = {
      {"menu b_button_shop", [] { TestUIOnRelease("b_button_shop", true); }, [] { return UIManager.ShopUI; }, false},
      {"menu b_add_coin", [] { TestUIOnRelease("b_add_coin", true); }, [] { return UIManager.goldCoinUI; }, true},
      {"menu b_add_diamon", [] { TestUIOnRelease("b_add_diamon", true); }, [] { return UIManager.goldCoinUI; }, true},
      {"hub b_clothshop01", [] { TestUIOnRelease("b_button_shop", true); TestUIOnRelease("b_clothshop01", true); },
       [] { return UIManager.itemUI; }, true},
      {"hub b_skillshop", [] { TestUIOnRelease("b_button_shop", true); TestUIOnRelease("b_skillshop", true); },
       [] { return UIManager.skillUI; }, true},
      {"hub b_clothshop02", [] { TestUIOnRelease("b_button_shop", true); TestUIOnRelease("b_clothshop02", true); },
       [] { return UIManager.goldCoinUI; }, true},
      {"scene selection b_add_coin",
       [] {
         TestUIOnRelease("b_play", true);
         PlayModeUIOnRelease("b_scenceselect", true);
         SceneSelectUIOnRelease("b_add_coin", true);
       },
       [] { return UIManager.goldCoinUI; }, true},
      {"scene selection b_add_diamon",
       [] {
         TestUIOnRelease("b_play", true);
         PlayModeUIOnRelease("b_scenceselect", true);
         SceneSelectUIOnRelease("b_add_diamon", true);
       },
       [] { return UIManager.goldCoinUI; }, true},
      {"scene selection pop-up b_yes",
       [] {
         TestUIOnRelease("b_play", true);
         PlayModeUIOnRelease("b_scenceselect", true);
         SceneSelectUIOnRelease("b_sec2", true);
         // The purse is emptied just before the purchase, so it is refused and the pop-up is there
         // to answer.
         g_playinfo->coinNumber = 0;
         SceneSelectUIOnRelease("b_buy", true);
         SceneSelectBuyConfirmUIOnRelease("b_yes", true);
       },
       [] { return UIManager.goldCoinUI; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts the game and stops it again, so a screen or binding left by one way in
    // cannot help the next.
    StartInLobby();
    g_playinfo->coinNumber = 1234;
    g_playinfo->diamondNumber = 56;
    c.open();
    EXPECT_TRUE(c.screen().IsShown());
    EXPECT_FALSE(UIManager.MainUI.IsShown());
    EXPECT_EQ(UIManager.shopStaticUI.IsShown(), c.bar);
    // The bar's numbers must be right even where the bar itself is hidden, as with the hub. They
    // are compared with the live purse, not with 1234, since the pop-up case sets the coins to 0.
    EXPECT_DOUBLE_EQ(UIManager.shopStaticUI.Find("n_player_price").Number(), g_playinfo->coinNumber);
    EXPECT_DOUBLE_EQ(UIManager.shopStaticUI.Find("n_dimond").Number(), g_playinfo->diamondNumber);
    Stop();
  }
}

TEST_F(Shops, EveryShopLeadsBackToTheMainMenuThroughTheHub) {
  StartInLobby();
  using Back = void (*)(const std::string&, bool);
  // Each shop answers its own back button through its own handler, while the hub and the main menu
  // go through the common dispatcher. The handler is therefore part of the case.
  struct Case {
    const char* button;
    Back back;
    std::function<UIRef()> screen;
  };
  const Case cases[] = {{"b_clothshop01", ItemUIOnRelease, [] { return UIManager.itemUI; }},
                        {"b_skillshop", SkillUIOnRelease, [] { return UIManager.skillUI; }},
                        {"b_clothshop02", GoldCoinUIOnRelease, [] { return UIManager.goldCoinUI; }}};
  // The cases share one start of the game, so each has to end at the main menu, where the next one
  // taps b_button_shop.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    TestUIOnRelease("b_button_shop", true);
    TestUIOnRelease(c.button, true);
    c.back("b_back", true);
    EXPECT_FALSE(c.screen().IsShown());
    EXPECT_FALSE(UIManager.shopStaticUI.IsShown());
    EXPECT_TRUE(UIManager.ShopUI.IsShown());
    TestUIOnRelease("b_back", true);
    EXPECT_FALSE(UIManager.ShopUI.IsShown());
    EXPECT_TRUE(UIManager.MainUI.IsShown());
  }
}

}  // namespace
