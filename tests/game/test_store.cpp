// The coin-pack store: the gold-coin shop, store results reaching the game
// through the platform's callback and applied on the next frame, the
// save-me pop-up's purchases in a run, and redeem codes.
#include <gtest/gtest.h>

#include <engine/engine.h>
#include <engine/headless.h>

#include <string>
#include <vector>

#include "loop/Config.h"
#include "loop/GameScene.h"
#include "progress/PlayerInfo.h"
#include "progress/ShopInfo.h"
#include "screens/GoldCoinUI.h"
#include "screens/MainMenu.h"
#include "screens/PauseSaveMe.h"
#include "support/game_fixture.h"
#include "test_run_fixture.h"
#include "ui/UIManager.h"

namespace {

using engine::UIRef;
using engine::UIState;
namespace ui = engine::ui;
namespace services = engine::services;

// A power of two, so every frame time is exact in binary and sums of frames carry no rounding
// error.
constexpr double kDt = 1.0 / 64;

// A callback as the platform delivers it (the headless script's "callback").
void PlatformCalls(engine::Application& app, const std::string& name, const nlohmann::json& args) {
  // The event is stamped 0 and applied for 0, so it is delivered during this call and not by a
  // later `Frames`. That lets a test look at the state between the callback and the next frame.
  std::vector<engine::headless::ScriptEvent> events{{0, {{"callback", name}, {"args", args}}}};
  engine::headless::ApplyEvents(app, events, 0);
}

// Counts over the whole sound log, which keeps growing, so callers take the count before a press
// and compare the difference. The comparison yields 0 or 1 and binds looser than the `+` that
// builds the path.
int Clicks() {
  int n = 0;
  for (const auto& s : engine::audio::SoundLog()) n += s == "Resources/Sounds/" + Config.ButtonPress;
  return n;
}

class Store : public hvtest::GameTest {
 protected:
  // The logo is switched off before `Start`, so that three frames are enough to reach the main
  // menu. A failed assertion here leaves only this helper; the calling test would go on.
  void StartInLobby() {
    Config.ShowLogo = false;
    Start();
    Frames(3, kDt);
    ASSERT_TRUE(UIManager.MainUI.IsShown());
    services::SetStoreAvailable(true);
  }
  // The braces make a JSON array of the pack's store id and the success flag, the order in which
  // the callback gets them.
  void Result(const std::string& id, bool ok) { PlatformCalls(app_, "CBPurchaseProductState", {id, ok}); }
  void Redeem(const nlohmann::json& code) { PlatformCalls(app_, "OnRedeemSuccess", {code}); }
  static UIRef Buy() { return UIManager.goldCoinUI.Find("b_buy"); }
  static std::uint64_t Saves() { return engine::store::SaveCount(); }
};

// The coin result arrives although only the diamond pack was asked for, so a result is credited by
// its own id and not by the pack selected in the shop.
TEST_F(Store, TwoResultsBetweenFramesAreBothAppliedInOrderAndBuyEndsEnabled) {
  StartInLobby();
  TestUIOnRelease("b_add_diamon", true);
  GoldCoinListSelect("li_diamond1", true);
  GoldCoinUIOnRelease("b_buy", true);
  // The request carries the id that `GetCoinID` makes from the list item's name. The bare name is
  // no store id: the next test shows that a result for "li_coin1" credits nothing.
  EXPECT_EQ(services::StoreRequests().back(), GetCoinID("li_diamond1"));
  EXPECT_EQ(Buy().State(), UIState::Disabled);
  const int coins = g_playinfo->coinNumber, diamonds = g_playinfo->diamondNumber;
  Result(GetCoinID("li_coin1"), true);
  Result(GetCoinID("li_diamond1"), true);
  EXPECT_EQ(g_playinfo->diamondNumber, diamonds) << "queued until the next frame";
  // Remembers where the log ends now, so that the loop below reads just the entries these two
  // results add.
  const std::size_t stats = services::StatsLog().size();
  const auto saves = Saves();
  Frames(1, kDt);
  EXPECT_EQ(g_playinfo->coinNumber, coins + 3000);
  EXPECT_EQ(g_playinfo->diamondNumber, diamonds + 6);
  EXPECT_DOUBLE_EQ(UIManager.shopStaticUI.Find("n_dimond").Number(), diamonds + 6);
  EXPECT_EQ(Buy().State(), UIState::Default);
  EXPECT_GT(Saves(), saves) << "each credit is saved at once";
  // A second frame with nothing new queued. Had the first one left a result in the queue, it would
  // be applied again here and `bought` would hold more than two entries.
  Frames(1, kDt);
  std::vector<std::string> bought;
  for (std::size_t i = stats; i < services::StatsLog().size(); ++i)
    if (services::StatsLog()[i].name == "BuyCount") bought.push_back(services::StatsLog()[i].value.value_or(""));
  EXPECT_EQ(bought, (std::vector<std::string>{"Coin:li_coin1", "Diamond:li_diamond1"}));
  EXPECT_EQ(runtest::StatCount("BuyCount", "Diamond:li_diamond1"), 1);
}

// A result can fail to credit for two reasons, a false flag or an id that names no pack of this
// bundle. In both cases the shop must leave its waiting state, or the player could not buy again.
TEST_F(Store, AFailedOrUnknownResultCreditsNothingAndAShopResultNeverResumesAPausedGame) {
  StartInLobby();
  UIManager.ShowGoldCoinUI(true);
  struct Case {
    std::string id;
    bool ok;
  };
  // The first case is a real pack with a failed purchase. The others report success, so there the
  // id alone has to stop the credit, even when a valid list name is part of it.
  const Case cases[] = {{GetCoinID("li_coin2"), false},
                        {"IPATest.coin1", true},  // another bundle's pack
                        {"li_coin1", true},
                        {"FastRelife.li_coin1", true},
                        {"", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    UIManager.PausePurchasing(true);
    g_gameScene->Pause();  // paused for another reason: a tip, the photo preview
    const int coins = g_playinfo->coinNumber, diamonds = g_playinfo->diamondNumber;
    const std::size_t stats = services::StatsLog().size();
    Result(c.id, c.ok);
    Frames(2, kDt);
    EXPECT_EQ(g_playinfo->coinNumber, coins);
    EXPECT_EQ(g_playinfo->diamondNumber, diamonds);
    for (std::size_t i = stats; i < services::StatsLog().size(); ++i) EXPECT_NE(services::StatsLog()[i].name, "BuyCount");
    EXPECT_EQ(Buy().State(), UIState::Default);
    EXPECT_TRUE(g_gameScene->IsGamePause()) << "only a save-me purchase resumes";
    // Lifts the pause this test made itself, so that the next case starts from a running game.
    g_gameScene->Resume();
  }
}

// The two refusals differ in the click sound: without a pack the press is ignored before the
// sound, while with a pack it clicks and then finds that no request was started.
TEST_F(Store, BuyNeedsAPackAndARequestTheStoreDidNotStartLeavesBuyEnabled) {
  StartInLobby();
  UIManager.ShowGoldCoinUI(true);
  const int clicks = Clicks();
  const std::size_t requests = services::StoreRequests().size();
  GoldCoinUIOnRelease("b_buy", true);
  EXPECT_EQ(Clicks(), clicks) << "no pack: not even the click";
  EXPECT_EQ(services::StoreRequests().size(), requests);
  // A pack is chosen before the store is switched off, so the store is now the one thing that can
  // stop the purchase.
  GoldCoinListSelect("li_coin3", true);
  services::SetStoreAvailable(false);
  GoldCoinUIOnRelease("b_buy", true);
  EXPECT_EQ(Clicks(), clicks + 1);
  EXPECT_EQ(Buy().State(), UIState::Default);
}

// Each pass starts and stops a whole game. `isTakingPhoto` is what tells the back button where to
// return, and exactly one of the two screens may be shown afterwards.
TEST_F(Store, BackReturnsToTheStudioWhileItIsOpenAndToTheHubOtherwise) {
  for (bool photo : {true, false}) {
    SCOPED_TRACE(photo ? "photo studio open" : "from the menu");
    StartInLobby();
    UIManager.LoadResource("shop_resource");
    UIManager.LoadResource("camera_resource");
    UIManager.PhotoShopUI.Show(false);  // the layout outlives the last game of this loop
    UIManager.isTakingPhoto = photo;
    TestUIOnRelease("b_add_coin", true);
    const int clicks = Clicks();
    GoldCoinUIOnRelease("b_back", true);
    EXPECT_EQ(Clicks(), clicks + 1);
    EXPECT_FALSE(UIManager.goldCoinUI.IsShown());
    EXPECT_FALSE(UIManager.shopStaticUI.IsShown());
    EXPECT_EQ(UIManager.ShopUI.IsShown(), !photo);
    EXPECT_EQ(UIManager.PhotoShopUI.IsShown(), photo);
    Stop();
  }
}

// For this layout "cnt" under the IPATest bundle counts as not Chinese, "cns" as Chinese, and the
// HoppingVelraCN bundle takes the Chinese folder even with "en".
TEST_F(Store, TheShopLayoutFollowsItsOwnFolderRule) {
  struct Case {
    const char* bundle;
    const char* language;
    const char* folder;
  };
  for (const Case& c : {Case{"IPATest", "cnt", "Resources/ui/"}, Case{"IPATest", "en", "Resources/ui/"},
                        Case{"IPATest", "cns", "Resources/ui_cn/"}, Case{"HoppingVelraCN", "en", "Resources/ui_cn/"}}) {
    SCOPED_TRACE(std::string(c.bundle) + " " + c.language);
    // The game is started before the bundle and language are set, because start-up writes both
    // from the device facts and would overwrite the case's values.
    StartInLobby();
    Config.AppBundleID = c.bundle;
    Config.Language = c.language;
    // The folder is chosen when the layout is loaded, so it has to be loaded again after the
    // settings change.
    UIManager.LoadGoldCoinUI();
    EXPECT_EQ(ui::LayoutPath(UIManager.goldCoinUI), std::string(c.folder) + "ui_shop_goldcoin.vui");
    Stop();
  }
  // The other layouts keep the language rule: Chinese folders for "cnt".
  StartInLobby();
  Config.AppBundleID = "IPATest";
  Config.Language = "cnt";
  UIManager.LoadItemUI();
  EXPECT_EQ(ui::LayoutPath(UIManager.itemUI), "Resources/ui_cn/ui_shop_item.vui");
}

// Codes count from 100, so 100 is the first row of `ExchangeInfo` and 102 the third. The purse
// changes inside the callback, while the save waits for a frame.
TEST_F(Store, RedeemCodesPayTheirRowAtOnceAndSaveOnTheNextFrame) {
  StartInLobby();
  const int coins = g_playinfo->coinNumber, diamonds = g_playinfo->diamondNumber;
  auto saves = Saves();
  Redeem(100);
  EXPECT_EQ(g_playinfo->coinNumber, coins + 1000);
  EXPECT_EQ(Saves(), saves);
  Frames(1, kDt);
  EXPECT_GT(Saves(), saves);
  Redeem(102);  // a diamond row
  EXPECT_EQ(g_playinfo->diamondNumber, diamonds + 5);
  Frames(1, kDt);
  const int coinsNow = g_playinfo->coinNumber;
  saves = Saves();
  // The codes just outside the table come first: 99 lies below the first row and 100 plus the size
  // is one past the last. Then come a fraction, a string, and the smallest 32-bit integer, from
  // which subtracting 100 would overflow an `int`.
  for (const nlohmann::json& code : {nlohmann::json(99), nlohmann::json(100 + static_cast<int>(ExchangeInfo.size())),
                                     nlohmann::json(100.5), nlohmann::json("100"), nlohmann::json(-2147483648LL)}) {
    SCOPED_TRACE(code.dump());
    Redeem(code);
    Frames(2, kDt);
    EXPECT_EQ(g_playinfo->coinNumber, coinsNow);
    EXPECT_EQ(g_playinfo->diamondNumber, diamonds + 5);
    EXPECT_EQ(Saves(), saves);
  }
}

// ---------------------------------------------------------------- in a run

class StoreInRun : public runtest::RunTest {
 protected:
  // Puts the runner in the save-me pop-up with no rescue rabbit in hand, so a revive must come
  // from a purchase. A fatal failure in here makes the framework skip the test body.
  void SetUp() override {
    runtest::RunTest::SetUp();
    UIManager.LoadResource("play_resource");
    services::SetStoreAvailable(true);
    StartRun(1);
    g_playinfo->relife = 0;
    g_playinfo->useNewRabbitItemYet = true;
    FallBelowScreen();
    ASSERT_TRUE(a->enableCallForHelp);
    ASSERT_TRUE(UIManager.FastRelifeUI.IsShown());
  }
  void Result(const std::string& id, bool ok) { PlatformCalls(app_, "CBPurchaseProductState", {id, ok}); }
  static bool Shown(const char* name) { return UIManager.InGameUI.Find(name).IsShown(); }
};

// The purse goes 1 + 6 - 2 = 5: one diamond is too few for the rabbit's price of two, so the pack
// is bought first and the rabbit is paid from it in the same step.
TEST_F(StoreInRun, ABoughtDiamondPackBuysTheRescueRabbitAndTheRunGoesOn) {
  g_playinfo->diamondNumber = 1;
  SaveMeUIOnRelease("b_saveme_buy", true);
  // This flag marks a purchase begun in a run. It is what lets the result resume the game, which a
  // result for the lobby shop must not do.
  ASSERT_TRUE(g_InGamePurchase);
  ASSERT_TRUE(g_gameScene->IsGamePause());
  Result(GetCoinID("li_diamond1"), true);
  Step(1);
  EXPECT_EQ(g_playinfo->diamondNumber, 1 + 6 - 2);
  EXPECT_EQ(g_playinfo->relife, 0) << "the bought rabbit is spent on the revive";
  EXPECT_FALSE(g_InGamePurchase);
  EXPECT_FALSE(g_gameScene->IsGamePause());
  EXPECT_EQ(State(), kActorSuperJumpState);
  for (const char* b : {"b_saveme", "b_saveme_free", "b_saveme_10coin"}) EXPECT_FALSE(Shown(b)) << b;
  EXPECT_FALSE(UIManager.FastRelifeUI.IsShown());
  EXPECT_FALSE(UIManager.bloodEdge.IsShown());
  // The rabbit's purchase is counted under this button's name, although the press was on
  // b_saveme_buy.
  EXPECT_EQ(runtest::StatCount("ClickMainButtonCount", "b_saveme_10coin"), 1);
}

// The pause is lifted even on failure, since otherwise the run would stay frozen. She can still
// call for help, so the pop-up's other offers remain open.
TEST_F(StoreInRun, AFailedPackLeavesTheRunnerDeadWithTimeRunning) {
  g_playinfo->diamondNumber = 1;
  SaveMeUIOnRelease("b_saveme_buy", true);
  Result(GetCoinID("li_diamond1"), false);
  Step(1);
  EXPECT_EQ(g_playinfo->diamondNumber, 1);
  EXPECT_FALSE(g_InGamePurchase);
  EXPECT_FALSE(g_gameScene->IsGamePause());
  EXPECT_TRUE(a->enableCallForHelp);
  EXPECT_NE(State(), kActorSuperJumpState);
}

// This product has a plain id without a bundle prefix and is used at once, so neither purse number
// may move.
TEST_F(StoreInRun, ABoughtFastReliveKeepsThePurseAndRevivesOnTheNextRunFrame) {
  const int coins = g_playinfo->coinNumber, diamonds = g_playinfo->diamondNumber;
  SaveMeUIOnRelease("b_saveme_fast", true);
  Result("FastRelife", true);
  Step(1);
  EXPECT_EQ(g_playinfo->coinNumber, coins);
  EXPECT_EQ(g_playinfo->diamondNumber, diamonds);
  EXPECT_FALSE(g_InGamePurchase);
  EXPECT_EQ(State(), kActorSuperJumpState);
}

}  // namespace
