// The screen manager: the per-frame tick and its deferred queues, the start-up
// stages, the language folders, the groups, the shared displays, the colour
// fade, the loading screen, the slide starters and the text printing.
#include <gtest/gtest.h>

#include <engine/engine.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "loop/Config.h"
#include "loop/GameScene.h"
#include "progress/PlayerInfo.h"
#include "progress/ShopInfo.h"
#include "runner/Actor.h"
#include "support/game_fixture.h"
#include "ui/UIManager.h"

namespace {

using engine::Color;
using engine::UIRef;
using engine::Vec2;
namespace ui = engine::ui;

// The log and save helpers measure from a position or count the test took earlier, so what
// start-up wrote never enters an expectation. Take that baseline after StartInLogos, not before
// it.
class UIManagerTest : public hvtest::GameTest {
 protected:
  void SetUp() override {
    hvtest::GameTest::SetUp();
    ResetUIManager();
  }
  void TearDown() override {
    hvtest::GameTest::TearDown();
    // The manager is a global that outlives the fixture. Resetting it after the engine has gone
    // down keeps its effect slots, queues and layout handles from reaching the next test.
    ResetUIManager();
  }
  // Started with the logos on: the scene stays in its logo state and saves
  // nothing of its own in the first frames.
  void StartInLogos(engine::headless::Options o = {}) {
    // Measures how many store writes one SavePlayerInfo makes, so Saves() can count whole saves.
    // The first frame runs before the measurement, which keeps its writes out. The floor of 1
    // protects the division in Saves() if a save were to write nothing.
    Start(o);
    Frames(1);
    auto before = engine::store::SaveCount();
    SavePlayerInfo();
    perSave_ = std::max<std::uint64_t>(1, engine::store::SaveCount() - before);
  }
  // The statistics events of these names sent since the given log position.
  std::vector<std::pair<std::string, std::string>> StatsSince(std::size_t from,
                                                               std::vector<std::string> names = {"BuyCount"}) const {
    // Keeps log order, so callers can compare whole vectors and check the sending order too. An
    // event sent without a value comes back with an empty string.
    std::vector<std::pair<std::string, std::string>> out;
    const auto& log = engine::services::StatsLog();
    for (std::size_t i = from; i < log.size(); ++i)
      if (std::find(names.begin(), names.end(), log[i].name) != names.end())
        out.emplace_back(log[i].name, log[i].value.value_or(""));
    return out;
  }
  // Player-record saves so far: one save writes both records.
  std::uint64_t Saves() const { return engine::store::SaveCount() / perSave_; }
  std::uint64_t perSave_ = 1;
  // The parse is checked with EXPECT because gtest's ASSERT macros need a void function and this
  // one returns the layout handle.
  UIRef AddLayout(const char* path, const char* json) {
    std::string err;
    auto root = ui::ParseLayout(json, &err);
    EXPECT_TRUE(root) << err;
    return ui::AddLayout(path, std::move(root));
  }
};

// Two layouts are built from this one text, so a number that differs between them can only come
// from which layout is the run display.
const char* kNumbers = R"({"name": "numbers", "children": [
  {"name": "n_player_price"}, {"name": "n_dimond"}, {"name": "n_rabbithelp"},
  {"name": "n_buttercake"}, {"name": "n_shield"}, {"name": "n_whole_dis"}]})";

// ---------------------------------------------------------------- the queues

TEST_F(UIManagerTest, AnEmptyFrameSendsNothingAndSavesNothing) {
  StartInLogos();
  const auto saves = Saves();
  const auto stats = engine::services::StatsLog().size();
  Frames(3);
  EXPECT_EQ(Saves(), saves);
  // The filter matters: other events may be logged during idle frames without failing this, as
  // only the two queued kinds are looked at.
  EXPECT_TRUE(StatsSince(stats, {"BuyCount", "Redeem"}).empty());
}

// A purchase passes through two ticks. The first empties productList, credits the player and
// queues an event and a save; the second sends the event and does the save. Handling the queues in
// the other order within a tick would send everything one frame early and break the counts below.
TEST_F(UIManagerTest, StoreResultsBetweenFramesApplyInOrderAndSaveOneFrameLater) {
  StartInLogos();
  const auto saves = Saves();
  const auto stats = engine::services::StatsLog().size();
  // The platform's callbacks only queue.
  CBPurchaseProductState(GetCoinID("li_coin1"), true);
  CBPurchaseProductState(GetCoinID("li_coin2"), false);
  CBPurchaseProductState(GetCoinID("li_diamond1"), true);
  // The failed purchase is queued like the others; it is sorted out when the queue is applied, not
  // in the callback.
  EXPECT_EQ(UIManager.productList.size(), 3u);
  EXPECT_FALSE(UIManager.DeferredSavePlayinfo);

  Frames(1);  // applied in arrival order, each credit saved at once; what they queue waits a frame
  EXPECT_TRUE(UIManager.productList.empty());
  EXPECT_EQ(UIManager.statisticEventList,
            (std::vector<std::pair<std::string, std::string>>{{"BuyCount", "Coin:li_coin1"},
                                                               {"BuyCount", "Diamond:li_diamond1"}}));
  EXPECT_TRUE(UIManager.DeferredSavePlayinfo);
  // Two credits, two saves: the failed li_coin2 adds neither a save nor an event. The deferred
  // save is still pending here and makes the third one a frame later.
  EXPECT_EQ(Saves(), saves + 2);
  EXPECT_TRUE(StatsSince(stats).empty());

  Frames(1);  // the events go out in queue order, then the asked-for save
  EXPECT_EQ(StatsSince(stats), (std::vector<std::pair<std::string, std::string>>{
                                   {"BuyCount", "Coin:li_coin1"}, {"BuyCount", "Diamond:li_diamond1"}}));
  EXPECT_EQ(Saves(), saves + 3);
  EXPECT_FALSE(UIManager.DeferredSavePlayinfo);
  EXPECT_TRUE(UIManager.statisticEventList.empty());

  // Two more idle frames show that both queues were emptied and the save flag cleared, so nothing
  // is sent or saved twice.
  Frames(2);
  EXPECT_EQ(Saves(), saves + 3);
  EXPECT_EQ(StatsSince(stats).size(), 2u);
}

TEST_F(UIManagerTest, ASaveAskedBetweenFramesRunsOnceInTheNextTick) {
  StartInLogos();
  const auto saves = Saves();
  UIManager.DeferredSavePlayinfo = true;
  UIManager.statisticEventList.emplace_back("Redeem", "100");
  // Tick is called directly, without a frame, so the save and the event can only come from the
  // manager's own queues. The second call proves that the flag was taken down by the first.
  UIManager.Tick();
  EXPECT_EQ(Saves(), saves + 1);
  EXPECT_EQ(engine::services::StatsLog().back().name, "Redeem");
  UIManager.Tick();
  EXPECT_EQ(Saves(), saves + 1);
}

// ---------------------------------------------------------------- effect slots

TEST_F(UIManagerTest, SlotsTickInOrderAndTheGemFlashHidesAnEmptyTray) {
  StartInLogos();
  UIRef tray = AddLayout("tray.vui", R"({"name": "tray", "children": [{"name": "s_flash"}, {"name": "s_gem"}]})");
  UIManager.GemsCollectUI = tray.Find("s_gem");
  // The star count decides the tray's fate when the flash ends: with 1 star it stays shown, with 0
  // it is hidden. The second pass also runs on the effect object of the first, so it must start
  // cleanly after an earlier play.
  for (int stars : {1, 0}) {
    SCOPED_TRACE(stars);
    g_gameScene->actor->starNumber = stars;
    UIManager.GemsCollectUI.Show(true);
    DTHLEffect* e = UIManager.MakeEffect<DTHLEffect>(GEMS_HL_EFFECT);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(UIManager.MakeEffect<DTHLEffect>(GEMS_HL_EFFECT), e);  // made once, reused
    e->Init(tray, "s_flash", 0.125, 0.125, 1, 1, false);
    e->StopStage = 2;
    e->ShowUI(true);
    // Three steps of 0.125 s make 0.375 s, more than the two times of 0.125 s given to Init
    // together, so the flash has run out by the check.
    for (int i = 0; i < 3; ++i) Frames(1, 0.125);
    EXPECT_FALSE(e->IsPlay());
    EXPECT_EQ(UIManager.GemsCollectUI.IsShown(), stars != 0);
  }
  // Slot 0 and a slot beyond the range give null instead of an object, and MakeEffect refuses slot
  // 0 as well. Code that picks a slot by number has to check the pointer.
  EXPECT_EQ(UIManager.Effect(0), nullptr);
  EXPECT_EQ(UIManager.Effect(UI_HL_EFFECT_NUMS + 5), nullptr);
  EXPECT_EQ(UIManager.MakeEffect<HLEffect>(0), nullptr);
}

TEST_F(UIManagerTest, ResetOfTheSlotsLeavesARunningSlideGoing) {
  StartInLogos();
  UIRef l = AddLayout("l.vui", R"({"name": "l", "children": [{"name": "s_a"}]})");
  UIManager.PlayMovementUIEffect(l);
  HLEffect* pulse = UIManager.MakeEffect<HLEffect>(UI_SHOP_HL_EFFECT);
  pulse->Init(l, "s_a", 0.5, 0.5, 1, true);
  pulse->ShowUI(true);
  // Lets the slide get under way first, so the reset meets it in mid-movement. Steps of 1/32 s are
  // exact in binary and add up without rounding.
  Frames(3, 1.0 / 32);
  UIManager.ResetUIEFfects();
  EXPECT_FALSE(pulse->IsPlay());
  EXPECT_FALSE(l.Find("s_a").IsShown());
  auto* slide = UIManager.EffectAs<MovementUIEffect>(UI_MOVEMENT_EFFECT);
  ASSERT_NE(slide, nullptr);
  EXPECT_TRUE(slide->bEnable);
  // The enabled flag alone would not show that the slide still moves, so its height is compared
  // across one more frame: y must go on falling.
  const double y = l.Offset().y;
  Frames(1, 1.0 / 32);
  EXPECT_LT(l.Offset().y, y);
}

// ---------------------------------------------------------------- start-up

TEST_F(UIManagerTest, CreateAndStageZeroLoadOnceAndBindThePopup) {
  StartInLogos();
  // Create prepares the daily-task pulse with its timings but binds no element to it, hence the
  // empty UI below. The shop bar is loaded but left hidden.
  UIManager.Create();
  auto* tip = UIManager.EffectAs<HLEffect>(UI_DAILYTASK_TIP_HL_EFFECT);
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->Time, 0.5);
  EXPECT_EQ(tip->EndTime, 0.5);
  EXPECT_EQ(tip->ScaleRate, 0.5);
  EXPECT_TRUE(tip->Loop);
  EXPECT_FALSE(tip->UI);
  ASSERT_TRUE(UIManager.shopStaticUI);
  EXPECT_FALSE(UIManager.shopStaticUI.IsShown());

  UIManager.CreateWithStage(0);
  ASSERT_TRUE(UIManager.resurrectConfirmUI);
  ASSERT_TRUE(UIManager.LoadingUI);
  EXPECT_EQ(ui::LayoutPath(UIManager.LoadingUI), "Resources/ui_cn/ui_loding.vui");
  EXPECT_EQ(UIManager.resurrectConfirmUI.Find("b_yes").Handler(engine::UIEvent::Press), "TestUIOnPress");
  EXPECT_EQ(UIManager.resurrectConfirmUI.Find("b_no").Handler(engine::UIEvent::Release), "TestUIOnRelease");
  const auto layouts = ui::Layouts().size();
  const UIRef loading = UIManager.LoadingUI;
  // Puts an entry in the banner list so that finding it empty afterwards proves it was cleared,
  // not merely never filled. The layout count and the kept handles show that the repeated calls
  // load nothing again.
  UIManager.achieveBanners.push_back(loading);
  UIManager.CreateWithStage(0);
  UIManager.Create();
  EXPECT_EQ(ui::Layouts().size(), layouts);
  EXPECT_EQ(UIManager.LoadingUI, loading);
  EXPECT_TRUE(UIManager.achieveBanners.empty());
  EXPECT_EQ(UIManager.EffectAs<HLEffect>(UI_DAILYTASK_TIP_HL_EFFECT), tip);
}

TEST_F(UIManagerTest, GroupsLoadOnceAndOtherNamesLoadNothing) {
  StartInLogos();
  // The first round does the loading, whatever that amounts to; the second must leave the layout
  // count unchanged, both for the repeated groups and for an unknown or empty name.
  for (const char* group : {"shop_resource", "play_resource", "camera_resource"}) UIManager.LoadResource(group);
  const auto layouts = ui::Layouts().size();
  for (const char* group : {"shop_resource", "play_resource", "camera_resource", "other", ""})
    UIManager.LoadResource(group);
  EXPECT_EQ(ui::Layouts().size(), layouts);
}

TEST_F(UIManagerTest, LayoutFoldersFollowBundleAndLanguageAndStayEnglish) {
  struct Case {
    const char* bundle;
    const char* language;
    const char* ui;
    const char* story;
  };
  // English folders need both the IPATest bundle and the language "en". Any other pair here falls
  // to the Chinese folders: the same bundle with "cnt" or "cns", another bundle with "en", and
  // even the unlisted language "fr".
  const Case cases[] = {
      {"IPATest", "en", "Resources/ui/", "Resources/StoryBoard/"},
      {"IPATest", "cnt", "Resources/ui_cn/", "Resources/StoryBoard_cn/"},
      {"IPATest", "cns", "Resources/ui_cn/", "Resources/StoryBoard_cn/"},
      {"HoppingVelraCN", "en", "Resources/ui_cn/", "Resources/StoryBoard_cn/"},
      {"Other", "fr", "Resources/ui_cn/", "Resources/StoryBoard_cn/"},
  };
  StartInLogos();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.bundle) + " " + c.language);
    // The English choice sticks once made, so without this reset the first case would decide all
    // the later ones. Clearing the log keeps a story-board path of an earlier case from satisfying
    // the check below.
    ResetUIManager();
    ui::Reset();
    engine::ClearLog();
    Config.AppBundleID = c.bundle;
    Config.Language = c.language;
    EXPECT_EQ(ui::LayoutPath(LoadUIResource("ui_loding.vui")), std::string(c.ui) + "ui_loding.vui");
    EXPECT_EQ(ui::LayoutPath(PreLoadPopupDialog("ui_popupwindow.vui")), std::string(c.ui) + "ui_popupwindow.vui");
    // This board does not exist, so there is no layout to ask for its path; the folder is read
    // from the message that the failed load leaves in the log.
    LoadUIStoryBoradResource("ui_no_such_board.vui");
    EXPECT_TRUE(engine::LogContains(std::string(c.story) + "ui_no_such_board.vui"));
  }
  // Once English, always English.
  Config.AppBundleID = "IPATest";
  // No reset comes before this. The manager still carries the "Other"/"fr" case, which used the
  // Chinese folders, yet the next load goes English: only the English choice is lasting.
  Config.Language = "en";
  // The returned layout is not needed. The load itself fixes the choice, and the switch to "cns"
  // after it no longer has an effect.
  LoadUIResource("ui_flash.vui");
  Config.Language = "cns";
  EXPECT_EQ(ui::LayoutPath(LoadUIResource("ui_loding.vui")), "Resources/ui/ui_loding.vui");
  // The English copy carries the English text.
  EXPECT_EQ(LoadUIResource("ui_loding.vui").Find("s_loading_text").Text(), "Loading...");
  // A full path bypasses the folder choice, so the Chinese copy can still be read while the
  // manager is fixed on English.
  EXPECT_EQ(ui::LoadLayout("Resources/ui_cn/ui_loding.vui").Find("s_loading_text").Text(), "加载中……");
}

// ---------------------------------------------------------------- shared displays

TEST_F(UIManagerTest, CurrencyNumbersShowTheRunsCoinsOnlyOnTheRunDisplay) {
  StartInLogos();
  UpdateCoinItems(UIRef());  // no layout: nothing
  g_playinfo->coinNumber = 1200;
  g_playinfo->diamondNumber = 7;
  g_playinfo->relife = 2;
  g_playinfo->restorePower = 3;
  g_playinfo->shield = 4;
  g_playinfo->totalMileage = 5678;
  g_gameScene->actor->curScore = 42;
  UIRef run = AddLayout("run.vui", kNumbers);
  UIRef shop = AddLayout("shop.vui", kNumbers);
  // Being UIManager.InGameUI is what makes a layout show curScore (42) as its coin number; any
  // other layout gets the saved coinNumber (1200). The remaining numbers come from the player
  // record in both.
  UIManager.InGameUI = run;
  for (UIRef l : {run, shop}) UpdateCoinItems(l);
  EXPECT_EQ(run.Find("n_player_price").Number(), 42);
  EXPECT_EQ(shop.Find("n_player_price").Number(), 1200);
  for (UIRef l : {run, shop}) {
    EXPECT_EQ(l.Find("n_dimond").Number(), 7);
    EXPECT_EQ(l.Find("n_rabbithelp").Number(), 2);
    EXPECT_EQ(l.Find("n_buttercake").Number(), 3);
    EXPECT_EQ(l.Find("n_shield").Number(), 4);
    EXPECT_EQ(l.Find("n_whole_dis").Number(), 5678);
  }
  // The run display's numbers are looked up once and kept.
  EXPECT_EQ(UIManager.n_whole_dis, run.Find("n_whole_dis"));
  // The second update is read through the stored handle rather than a new lookup, which shows that
  // the handle still points at the live element.
  g_gameScene->actor->curScore = 50;
  UpdateCoinItems(run);
  EXPECT_EQ(UIManager.n_player_price.Number(), 50);
}

TEST_F(UIManagerTest, ShopsHideTheirOwnCopiesOfTheCurrencyBar) {
  StartInLogos();
  UIManager.Create();
  UIRef bar = UIManager.shopStaticUI;
  UIManager.HideGameDataUI(bar);
  for (const char* n : {"n_player_price", "n_buttercake", "n_rabbithelp", "n_shield", "n_dimond", "n_whole_dis",
                        "s_coin_player01", "s_coin_player", "s_buttercake_number", "s_rabbithelp_number",
                        "s_shield_icon", "s_whole_disicon"}) {
    // Asserting that the element exists comes first, since a misspelt or removed name could
    // otherwise pass for a hidden one.
    ASSERT_TRUE(bar.Find(n)) << n;
    EXPECT_FALSE(bar.Find(n).IsShown()) << n;
  }
  EXPECT_TRUE(bar.Find("s_shop_static_bar").IsShown());
  UIManager.HideGameDataUI(UIRef());
}

TEST_F(UIManagerTest, ColourFadeGoesBlackToWhiteAndBack) {
  StartInLogos();
  UIRef l = AddLayout("logo.vui", R"({"name": "logo", "children": [{"name": "s_logo", "color": [1, 1, 1, 0]}]})");
  FadeIn = true;
  FadeOut = false;
  FadeTickTime = 0;
  // FadeUI is called without any frames, so the globals it works on are set by hand. A step of 0.5
  // s in a fade of 2 s moves the grey by 0.25.
  g_deltaTime = 0.5;
  // The colour is set before the clock moves on, so the first call gives 0. Calls 1 to 5 rise to
  // white, 6 to 9 fall to black, and the tenth is black again because a new rise begins there. The
  // alpha is 1 throughout, although the layout starts it at 0.
  const double grey[] = {0, 0.25, 0.5, 0.75, 1, 0.75, 0.5, 0.25, 0, 0};
  for (std::size_t i = 0; i < std::size(grey); ++i) {
    FadeUI(l, 2);
    double g = grey[i];
    EXPECT_EQ(l.Find("s_logo").GetColor(), Color(g, g, g, 1)) << "call " << i + 1;
  }
  EXPECT_TRUE(FadeIn);
  EXPECT_FALSE(FadeOut);
}

TEST_F(UIManagerTest, LoadingScreenShowsHidesAndDrawsAFrameAtOnce) {
  StartInLogos();
  BeginLoadingProcess();
  ASSERT_TRUE(UIManager.LoadingUI);
  EXPECT_TRUE(UIManager.LoadingUI.IsShown());
  const int renders = engine::render::RenderFrameNowCount();
  UpdateLoadingProcess();
  // No frame is stepped in between: the drawing happens inside the call, which lets the screen
  // update while a long load blocks the main loop.
  EXPECT_EQ(engine::render::RenderFrameNowCount(), renders + 1);
  EndLoadingProcess();
  EXPECT_FALSE(UIManager.LoadingUI.IsShown());
}

TEST_F(UIManagerTest, SlideStartersReuseTheirSlots) {
  StartInLogos();
  UIRef drop_in = AddLayout("d.vui", R"({"name": "d"})");
  UIRef l = AddLayout("l.vui", R"({"name": "l", "children": [{"name": "s_drawer", "rect": [0, 0, 100, 40]}]})");
  int ends = 0;
  UIManager.PlayMovementUIEffect(drop_in, [&] { ++ends; });
  auto* drop = UIManager.EffectAs<MovementUIEffect>(UI_MOVEMENT_EFFECT);
  ASSERT_NE(drop, nullptr);
  // Restarting the slot without a callback drops the earlier one. That is why the count below ends
  // at 1: only the sideways slide reports its end.
  UIManager.PlayMovementUIEffect(drop_in);
  EXPECT_EQ(UIManager.EffectAs<MovementUIEffect>(UI_MOVEMENT_EFFECT), drop);
  EXPECT_FALSE(drop->cb);  // no callback given: none

  PlayHoriMoveUIEffect(l, 1, 500, UI_HORI_MOVE_EFFECT, 35, [&] { ++ends; });
  auto* side = UIManager.EffectAs<HoriMoveUIEff>(UI_HORI_MOVE_EFFECT);
  ASSERT_NE(side, nullptr);
  EXPECT_EQ(side->YOffset, 35);
  // With direction 1 the layout starts one design width (960) to the left, already at its height
  // of 35, and slides to x = 0 without changing y.
  EXPECT_EQ(l.Offset(), Vec2(-960, 35));
  for (int i = 0; i < 60; ++i) Frames(1, 1.0 / 32);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(l.Offset(), Vec2(0, 35));

  UIManager.PlayDrawerMoveUIEffect(l.Find("s_drawer"), -1, 175, UI_DRAWER_EFFECT);
  auto* drawer = UIManager.EffectAs<DrawerUIEff>(UI_DRAWER_EFFECT);
  ASSERT_NE(drawer, nullptr);
  EXPECT_EQ(drawer->moveDistance, 175);
  for (int i = 0; i < 20; ++i) Frames(1, 1.0 / 32);
  // The end point is direction times distance: -1 * 175. The drawer moves only the element, so the
  // layout around it keeps its own offset.
  EXPECT_EQ(l.Find("s_drawer").Offset(), Vec2(-175, 0));
  EXPECT_EQ(drop_in.Offset(), Vec2(0, 0));
}

// ---------------------------------------------------------------- text

TEST_F(UIManagerTest, TextLandsOnItsDesignPointOnAnyScreenShape) {
  struct Case {
    double w, h;
  };
  for (Case c : {Case{960, 640}, Case{1136, 640}, Case{1024, 768}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    // Each pass needs a fresh engine, since the view size is given at start. Config and the
    // manager are reset before Start so that nothing bound to the previous screen is carried over.
    engine::ResetAll();
    ResetConfig();
    ResetUIManager();
    engine::headless::Options o;
    o.width = c.w;
    o.height = c.h;
    Start(o);
    UIRef l = AddLayout("t.vui", R"({"name": "t", "children": [{"name": "s_box", "rect": [200, 500, 100, 50]}]})");
    PrintTextWithDummyPos(Vec2(480, 600), "a", 200, Color(1, 1, 1, 1));
    PrintTextWithDummyUI(l.Find("s_box"), "b", 32, Color(1, 0, 0, 1));
    const auto& p = ui::PendingPrints();
    ASSERT_EQ(p.size(), 2u);
    Vec2 want = ui::DesignToView(Vec2(480, 600));
    EXPECT_NEAR(p[0].pos.x, want.x, 1e-9);
    EXPECT_NEAR(p[0].pos.y, want.y, 1e-9);
    // Sizes are given for a height of 640 and scaled to the rendered height, then capped at 50. A
    // size of 200 reaches the cap on any height above 160; the 32 below stays under it and scales
    // freely.
    EXPECT_EQ(p[0].size, std::min(200 / 640.0 * g_RenderScreenHeight, 50.0));
    want = ui::DesignToView(Vec2(200, 500));
    EXPECT_NEAR(p[1].pos.y, want.y, 1e-9);
    EXPECT_NEAR(p[1].size, 32 / 640.0 * g_RenderScreenHeight, 1e-9);
    Stop();
  }
  EXPECT_EQ(ui::PendingPrints()[0].size, 50);  // 200 design units on a 640-unit-high band
}

TEST_F(UIManagerTest, BorderedTextPrintsFourShadowsThenTheText) {
  StartInLogos();
  PrintTextBorder(Vec2(100, 100), "x", 20, Color(1, 1, 1, 1), Color(0, 0, 0, 1));
  const auto& p = ui::PendingPrints();
  ASSERT_EQ(p.size(), 5u);
  // The shadows lie one unit away on each diagonal and are queued before the text, so the text is
  // drawn last and stays on top.
  const Vec2 at[] = {{101, 101}, {99, 101}, {99, 99}, {101, 99}, {100, 100}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(p[i].pos, at[i]);
    EXPECT_EQ(p[i].color, i < 4 ? Color(0, 0, 0, 1) : Color(1, 1, 1, 1));
  }
  // A print lasts for a single frame: the pending ones are shown by the next frame and gone in the
  // one after. Text that should stay has to be printed again every frame.
  Frames(1);
  EXPECT_EQ(ui::FramePrints().size(), 5u);
  Frames(1);
  EXPECT_TRUE(ui::FramePrints().empty());
}

TEST_F(UIManagerTest, DestroyUnloadsTheOutfitRowsAndEmptiesTheBanners) {
  StartInLogos();
  UIRef l = AddLayout("rows.vui", R"({"name": "rows", "children": [{"name": "li_a"}, {"name": "li_b"}, {"name": "s_c"}]})");
  g_clothItems = {l.Find("li_a"), l.Find("li_b")};
  UIManager.achieveBanners = {l.Find("s_c")};
  UIManager.Destroy();
  EXPECT_TRUE(g_clothItems.empty());
  EXPECT_TRUE(UIManager.achieveBanners.empty());
  // The two lists are treated differently: the outfit rows are unloaded from their layout, while
  // the banners are only dropped from the list and their element lives on.
  EXPECT_FALSE(l.Find("li_a"));
  EXPECT_TRUE(l.Find("s_c"));
}

TEST_F(UIManagerTest, APopupTapReachesItsReleaseHandlerByName) {
  StartInLogos();
  UIManager.CreateWithStage(0);
  std::vector<std::string> released;
  // Records the element name with "+" or "-" for the flag, so one string comparison checks both
  // arguments of the handler.
  ui::RegisterHandler("TestUIOnRelease", [&](const std::string& e, bool f) { released.push_back(e + (f ? "+" : "-")); });
  ui::ShowModal(UIManager.resurrectConfirmUI, true);
  auto at = engine::LocateElement("b_no");
  ASSERT_TRUE(at);
  // LocateElement answers in design units, while touches are pushed in view pixels, so the point
  // has to be converted.
  Vec2 px = ui::DesignToView(Vec2(at->first, at->second));
  engine::Touch t;
  t.phase = engine::TouchPhase::Pressed;
  t.x = px.x;
  t.y = px.y;
  engine::input::PushTouch(t);
  // Press and release go into separate frames, so the press is handled before the release arrives.
  Frames(1);
  t.phase = engine::TouchPhase::Released;
  engine::input::PushTouch(t);
  Frames(1);
  EXPECT_EQ(released, std::vector<std::string>{"b_no+"});
  // The shared press handler ran too and does nothing.
  EXPECT_EQ(ui::HandlerLog().front().handler, "TestUIOnPress");
  // The handler holds a reference to the local vector, so it must be gone before this test
  // returns.
  ui::UnregisterHandler("TestUIOnRelease");
}

}  // namespace
