// The in-run display through real runs: its numbers and button states, the
// button sides, the cool-downs and flashes, the start-item icons, the
// save-me buttons and the red edge, and what the screen halves make of
// touches on its buttons.
#include <gtest/gtest.h>

#include <engine/engine.h>

#include <cmath>
#include <string>

#include "screens/StartItemUI.h"
#include "test_run_fixture.h"
#include "ui/UIManager.h"

namespace {

using engine::UIRef;
using engine::UIState;
namespace ui = engine::ui;
using runtest::kDt;

int SoundCount(const std::string& sound) {
  int n = 0;
  for (const auto& s : engine::audio::SoundLog()) n += s == "Resources/Sounds/" + sound;
  return n;
}

class InGameDisplay : public runtest::RunTest {
 protected:
  void SetUp() override {
    runtest::RunTest::SetUp();
    ui::RegisterHandler("TestUIOnRelease", TestUIOnRelease);
    // Runs that are not about the first-sight tips.
    g_playinfo->StarTipsFlag = false;
    g_playinfo->ItemTipsFlag.assign(6, true);
    g_playinfo->ObstacleTipsFlag.assign(5, true);
  }
  UIRef Display() const { return UIManager.InGameUI; }
  UIRef El(const char* name) const { return UIManager.InGameUI.Find(name); }
  // A press and a release at a design point, a frame apart.
  void TapAt(double x, double y) {
    const engine::Vec2 px = ui::DesignToView(engine::Vec2(x, y));
    Touch(engine::TouchPhase::Pressed, px.x, px.y);
    StepQuiet(1);
    Touch(engine::TouchPhase::Released, px.x, px.y);
    StepQuiet(1);
  }
  void TapOn(const char* element) {
    auto at = engine::LocateElement(element);
    ASSERT_TRUE(at) << element;
    TapAt(at->first, at->second);
  }
  // The start-item screen, as far as the run display borrows its icons.
  void LoadStartItemScreen() {
    std::string json = R"({"name": "ui_item_select", "visible": false, "children": [)";
    for (int i = 1; i <= 6; ++i) {
      if (i > 1) json += ",";
      json += R"({"name": "s_item)" + std::to_string(i) + R"(", "rect": [)" + std::to_string(100 * i) +
              R"(, 300, 80, 80], "children": [{"name": "s_item_icon", "rect": [10, 10, 60, 60]}]})";
    }
    json += "]}";
    std::string err;
    auto root = ui::ParseLayout(json, &err);
    ASSERT_TRUE(root) << err;
    StartItemUI.mainUI = ui::AddLayout("Resources/ui_cn/ui_item_select.vui", std::move(root));
  }
};

TEST_F(InGameDisplay, ItsNumbersFollowTheRunAndItsButtonsThePower) {
  g_playinfo->mileageRecord = 321;
  g_playinfo->totalMileage = 5000;
  StartRun(1);
  ASSERT_TRUE(Display().IsShown());
  EXPECT_FALSE(El("s_rabbithelp_back").IsShown());
  EXPECT_TRUE(El("b_jump").IsShown());
  EXPECT_TRUE(El("b_action").IsShown());
  EXPECT_FALSE(El("b_jump2").IsShown());
  EXPECT_FALSE(El("b_action2").IsShown());
  EXPECT_FALSE(El("b_snap").IsShown());
  EXPECT_TRUE(UIManager.DreamTimeUI.IsShown());
  Hit(LayCoin(1)->collider.get());
  StepQuiet(20);
  EXPECT_GT(a->mileage, 0);
  EXPECT_EQ(El("n_run_dis").Number(), a->mileage);
  EXPECT_EQ(El("n_run_hsitorydis").Number(), 321);
  EXPECT_GT(a->curScore, 0);
  EXPECT_EQ(El("n_player_price").Number(), a->curScore);
  EXPECT_EQ(El("n_whole_dis").Number(), g_playinfo->totalMileage);
  EXPECT_EQ(El("n_rabbithelp").Number(), g_playinfo->relife);
  EXPECT_EQ(UIManager.DreamTimeProgressUI.Progress(), a->dreamPoint / a->dream_time_length);

  // Running at full power: both buttons plain.
  EXPECT_EQ(UIManager.JumpUI.State(), UIState::Default);
  EXPECT_EQ(UIManager.ActionUI.State(), UIState::Default);
  // In the second jump the jump button shows whether a flight is left.
  ASSERT_TRUE(a->SendCommand("Jump"));
  ASSERT_TRUE(a->SendCommand("Jump"));
  ASSERT_EQ(State(), kActorJumpState2);
  a->power = 30;
  StepQuiet(1);
  EXPECT_EQ(UIManager.JumpUI.State(), UIState::Pressed);
  EXPECT_EQ(UIManager.ActionUI.State(), UIState::Default);
  // Short of the base costs of the tuning table (8 to fly, 26 to rush).
  a->power = 7;
  StepQuiet(1);
  EXPECT_EQ(UIManager.JumpUI.State(), UIState::Highlighted);
  EXPECT_EQ(UIManager.ActionUI.State(), UIState::Disabled);
  auto* lowPower = UIManager.EffectAs<HLEffect>(UI_NO_ENERGY_HL_EFFECT);
  ASSERT_NE(lowPower, nullptr);
  EXPECT_TRUE(lowPower->IsPlay());
  EXPECT_EQ(lowPower->UI, El("s_energyshort(3)"));
  // The display keeps those base costs even where the runner's own are lower.
  a->power = 25;
  StepQuiet(1);
  EXPECT_EQ(UIManager.ActionUI.State(), UIState::Disabled);
  // Back above them the action button returns once, as the pulse stops.
  a->power = 40;
  StepQuiet(1);
  EXPECT_EQ(UIManager.ActionUI.State(), UIState::Default);
  EXPECT_FALSE(lowPower->IsPlay());
  UIManager.ActionUI.SetState(UIState::Highlighted);
  StepQuiet(1);
  EXPECT_EQ(UIManager.ActionUI.State(), UIState::Highlighted) << "written only when the pulse stops";
}

TEST_F(InGameDisplay, ARunEndedShortOfPowerDoesNotHandItsDisabledButtonToTheNext) {
  StartRun(1);
  a->power = 5;
  StepQuiet(1);
  ASSERT_EQ(El("b_action").State(), UIState::Disabled);
  g_gameScene->ForceReturnToMainUI();
  ASSERT_EQ(g_gameScene->States().CurrentStateName(), kScenePrepareState);
  StartRun(1);
  ASSERT_GE(a->GetPower(), Config.power.attackCostPower);
  EXPECT_EQ(El("b_action").State(), UIState::Default);
  StepQuiet(3);
  EXPECT_EQ(El("b_action").State(), UIState::Default);
}

TEST_F(InGameDisplay, TheButtonSidesSwapTheButtonsTheirSpritesAndTheHands) {
  struct Side {
    bool defaultSide;
    const char *jump, *action, *sweep, *ready, *lowPower, *sign, *arrowJump;
    int jumpHand, actionHand;
  };
  const Side sides[] = {
      {true, "b_jump", "b_action", "s_action_cooling", "s_action_light", "s_energyshort(3)", "s_cdsign1(5)",
       "s_tutorial_arrow2", UI_LEFT_HAND_EFFECT, UI_RIGHT_HAND_EFFECT},
      {false, "b_jump2", "b_action2", "s_action_cooling2", "s_action_light2", "s_energyshort02(3)", "s_cdsign2(5)",
       "s_arrow_flash2", UI_RIGHT_HAND_EFFECT, UI_LEFT_HAND_EFFECT},
  };
  for (const Side& s : sides) {
    SCOPED_TRACE(s.jump);
    g_playinfo->EnableDefaultButton = s.defaultSide;
    StartRun(1);
    EXPECT_EQ(UIManager.bJump, s.jump);
    EXPECT_EQ(UIManager.bAction, s.action);
    EXPECT_EQ(UIManager.JumpUI, El(s.jump));
    EXPECT_EQ(UIManager.ActionUI, El(s.action));
    EXPECT_TRUE(El(s.jump).IsShown());
    EXPECT_TRUE(El(s.action).IsShown());
    EXPECT_FALSE(UIManager.JumpUI2.IsShown());
    EXPECT_FALSE(UIManager.ActionUI2.IsShown());
    EXPECT_EQ(Config.CD_Effect_Config[ACTION_CD_EFFECT].CDUIName, s.sweep);
    EXPECT_EQ(Config.CD_Effect_Config[ACTION_CD_EFFECT].HLUIName, s.ready);
    EXPECT_EQ(Config.HL_Effect_Config[UI_NO_ENERGY_HL_EFFECT].HLUIName, s.lowPower);
    EXPECT_EQ(Config.HL_Effect_Config[UI_CD_HL_EFFECT].HLUIName, s.sign);
    EXPECT_EQ(UIManager.jumpHandEffectIndex, s.jumpHand);
    EXPECT_EQ(UIManager.actionHandEffectIndex, s.actionHand);
    EXPECT_EQ(UIManager.bArrowAction, "s_tutorial_arrow");
    EXPECT_EQ(UIManager.bArrowJump, s.arrowJump);
    // A rush sweeps on this side's sprite and pulses this side's sign.
    UIManager.PlayRushCDUIEffect(true);
    auto* sweep = UIManager.EffectAs<UICDEffect>(ACTION_CD_EFFECT);
    ASSERT_NE(sweep, nullptr);
    EXPECT_EQ(sweep->CDUI, El(s.sweep));
    EXPECT_TRUE(El(s.sweep).IsShown());
    auto* sign = UIManager.EffectAs<HLEffect>(UI_CD_HL_EFFECT);
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->UI, El(s.sign));
    EXPECT_TRUE(sign->IsPlay());
    UIManager.PlayRushCDUIEffect(false);
    EXPECT_FALSE(sign->IsPlay());
    g_gameScene->ForceReturnToMainUI();
  }
}

TEST_F(InGameDisplay, CoolDownsPlayTheirSoundsAndARushRestartsTheSweepFromBlack) {
  StartRun(1);
  const int shield = SoundCount(Config.UseShield), cake = SoundCount(Config.UsePower);
  UIManager.PlayCDUIEffect(SHIELD_CD_EFFECT);
  UIManager.PlayCDUIEffect(REPOWER_CD_EFFECT);
  EXPECT_EQ(SoundCount(Config.UseShield), shield + 1);
  EXPECT_EQ(SoundCount(Config.UsePower), cake + 1);
  for (int slot : {SHIELD_CD_EFFECT, REPOWER_CD_EFFECT}) {
    auto* e = UIManager.EffectAs<UICDEffect>(slot);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->CDUITime, Config.ItemCDTime);
    EXPECT_EQ(e->CDUI, El(Config.CD_Effect_Config[slot].CDUIName.c_str()));
  }
  Config.AttackCDTime = 2.5;
  const int before = static_cast<int>(engine::audio::SoundLog().size());
  UIManager.PlayRushCDUIEffect(true);
  EXPECT_EQ(static_cast<int>(engine::audio::SoundLog().size()), before) << "the action sweep plays no sound";
  auto* rush = UIManager.EffectAs<UICDEffect>(ACTION_CD_EFFECT);
  ASSERT_NE(rush, nullptr);
  EXPECT_EQ(rush->CDUITime, 2.5);
  StepQuiet(16);
  EXPECT_GT(El("s_action_cooling").GetColor().r, 0.1);
  // Started again with no cool-down left: from black and opaque.
  UIManager.PlayRushCDUIEffect(true);
  StepQuiet(1);
  EXPECT_EQ(El("s_action_cooling").GetColor(), engine::Color(0, 0, 0, 1));
  // A paused game holds the sweep.
  g_gameScene->Pause();
  StepQuiet(1);  // the frame shows the step the last one took
  const engine::Color c = El("s_action_cooling").GetColor();
  StepQuiet(8);
  EXPECT_EQ(El("s_action_cooling").GetColor(), c);
}

TEST_F(InGameDisplay, FlashesOfTheRecordTheCoinsAndDreamTime) {
  StartRun(1);
  // A new record: its sound, its pulse on the distance, and the mark the
  // result screen reads, until the next run's reset.
  UIManager.PlayBreakRecordeHLUIEffect();
  EXPECT_TRUE(runtest::Played(Config.BreakRecord));
  EXPECT_TRUE(UIManager.BreakMileageRecord);
  auto* record = UIManager.EffectAs<HLEffect>(UI_BREAK_RECORD_HL_EFFECT);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->UI, El("s_distance_light"));
  EXPECT_TRUE(record->IsPlay());
  EXPECT_FALSE(record->Loop);

  // A coin pulses the run's coin number without hiding it: to 1 + 1.2 at its
  // peak under a multiple, 1 + 0.7 otherwise.
  for (auto [multiple, peak] : {std::pair{2, 2.2}, std::pair{1, 1.7}}) {
    SCOPED_TRACE(multiple);
    UIManager.PlayGetCoinHLUIEffect(multiple);
    auto* pulse = UIManager.EffectAs<HLEffect>(UI_GET_COIN_HL_EFFECT);
    ASSERT_NE(pulse, nullptr);
    EXPECT_EQ(pulse->UI, El("n_player_price"));
    EXPECT_FALSE(pulse->bAlphaFade);
    for (int i = 0; i < 4; ++i) Frames(1, 0.025);  // the end of the 0.1 s rise
    Frames(1, 0.025);
    EXPECT_NEAR(El("n_player_price").Scale(), peak, 1e-9);
    EXPECT_TRUE(El("n_player_price").IsShown());
    for (int i = 0; i < 20; ++i) Frames(1, 0.025);
    EXPECT_FALSE(pulse->IsPlay());
    EXPECT_TRUE(El("n_player_price").IsShown());
  }

  // Dream time: its end plays the gem sound and flashes nothing.
  const int gems = SoundCount(Config.GetAllGems);
  UIManager.PlayDreamTimeHLUIEffect();
  EXPECT_EQ(SoundCount(Config.GetAllGems), gems + 1);
  EXPECT_EQ(UIManager.Effect(GEMS_HL_EFFECT), nullptr);
  EXPECT_EQ(UIManager.Effect(DREAM_TIME_FLASH_EFFECT), nullptr);
  // Its start flashes both, the light without its hold.
  g_gameScene->EnableDreamTime(true);
  UIManager.PlayDreamTimeHLUIEffect();
  auto* flash = UIManager.EffectAs<DTHLEffect>(GEMS_HL_EFFECT);
  auto* light = UIManager.EffectAs<DTHLEffect>(DREAM_TIME_FLASH_EFFECT);
  ASSERT_TRUE(flash && light);
  EXPECT_EQ(flash->UI, El("s_dream_time_effect"));
  EXPECT_EQ(light->UI, El("s_dream_time_light"));
  EXPECT_TRUE(flash->IsPlay());
  EXPECT_TRUE(light->IsPlay());
  EXPECT_EQ(flash->StopStage, 0);
  EXPECT_EQ(light->StopStage, 2);
  EXPECT_EQ(flash->Time, 0.15);
  EXPECT_EQ(light->EndTime, 0.8);
  g_gameScene->EnableDreamTime(false);

  // The run reset takes the record mark away and stops every pulse.
  UIManager.ResetInGameUI();
  EXPECT_FALSE(UIManager.BreakMileageRecord);
  EXPECT_FALSE(record->IsPlay());
  EXPECT_FALSE(El("s_distance_light").IsShown());
  EXPECT_FALSE(El("s_dream_time_effect").IsShown());
  EXPECT_FALSE(El("s_dream_time_light").IsShown());
}

TEST_F(InGameDisplay, TheSwanFlightShowsTheSnapshotButtonInPlaceOfTheOthers) {
  StartRun(1);
  a->BirdItem.height = 3;
  ASSERT_TRUE(a->SendCommand("BirdFly"));
  UIManager.ShowInGameUI(true);
  EXPECT_TRUE(El("b_snap").IsShown());
  EXPECT_FALSE(UIManager.JumpUI.IsShown());
  EXPECT_FALSE(UIManager.ActionUI.IsShown());
  EXPECT_FALSE(UIManager.DreamTimeUI.IsShown());
  ShowInGameActionUI(true);
  EXPECT_TRUE(UIManager.JumpUI.IsShown());
  EXPECT_TRUE(UIManager.ActionUI.IsShown());
  EXPECT_TRUE(UIManager.DreamTimeUI.IsShown());
}

TEST_F(InGameDisplay, StartItemIconsPackInFlagOrderOntoThePanel) {
  LoadStartItemScreen();
  g_playinfo->StartItemState["GoldenSpeedUp"] = true;
  g_playinfo->StartItemState["DreamTimeLastLong"] = true;
  StartRun(1);
  UIRef panel = UIManager.DreamTimeUI;
  std::vector<UIRef> icons;
  for (UIRef c : panel.Children())
    if (c.Name() == "s_item_icon") icons.push_back(c);
  ASSERT_EQ(icons.size(), 2u) << "only the icons of the items in use";
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(icons[i].IsShown());
    EXPECT_EQ(icons[i].TopLeft(), panel.Find("s_item_dummy" + std::to_string(i + 1)).TopLeft());
    EXPECT_EQ(icons[i].Scale(), 0.55);
    EXPECT_EQ(icons[i].GetColor(), engine::Color(1, 1, 1, 1));
  }
  // Shown again the same run: the same two icons, not new ones.
  UIManager.ShowInGameUI(true);
  int count = 0;
  for (UIRef c : panel.Children()) count += c.Name() == "s_item_icon";
  EXPECT_EQ(count, 2);
}

TEST_F(InGameDisplay, ASpentSmallHeroineIconStaysAwayAfterAPauseAndContinue) {
  LoadStartItemScreen();
  g_playinfo->StartItemState["DoubleItem"] = true;
  g_playinfo->StartItemState["LittleVelra"] = true;
  StartRun(1);
  auto shownIcons = [&] {
    int n = 0;
    for (UIRef c : UIManager.DreamTimeUI.Children()) n += c.Name() == "s_item_icon" && c.IsShown();
    return n;
  };
  ASSERT_EQ(shownIcons(), 2);
  // The thorns take the small heroine's item: the runner redraws without it.
  Hit(LayObstacle(1)->collider.get());
  ASSERT_EQ(a->littleVelra, 1);
  ASSERT_EQ(shownIcons(), 1);
  // Pause and continue show the display again before 1000 m.
  UIManager.ShowInGameUI(false);
  UIManager.ShowInGameUI(true);
  ASSERT_LT(a->mileage, Config.StartItemConfig.DoubleItem.distance);
  EXPECT_EQ(shownIcons(), 1);
}

TEST_F(InGameDisplay, SaveMeButtonsAndTheRedEdge) {
  StartRun(1);
  EXPECT_FALSE(UIManager.IsSaveMeFreeVisible());
  UIManager.SetSaveMeFreeVisible(true);
  UIManager.SetSaveMeVisible(true);
  UIManager.SetSaveMeNoVisible(true);
  EXPECT_TRUE(UIManager.IsSaveMeFreeVisible());
  EXPECT_TRUE(El("b_saveme").IsShown());
  EXPECT_TRUE(El("b_saveme_no").IsShown());
  UIManager.PlayBloodEdgeHLUIEffect(true);
  auto* edge = UIManager.EffectAs<HLEffect>(UI_BLOOD_EDGE_HL_EFFECT);
  ASSERT_NE(edge, nullptr);
  EXPECT_EQ(edge->UI, El("s_redsave"));
  EXPECT_EQ(edge->ScaleRate, 0);
  EXPECT_TRUE(edge->Loop);
  EXPECT_TRUE(El("s_redsave").IsShown());
  StepQuiet(4);
  // Asked again while it runs: it goes on where it was.
  const double clock = edge->TickTime;
  UIManager.PlayBloodEdgeHLUIEffect(true);
  EXPECT_EQ(edge->TickTime, clock);
  // The free button's showing runs the tip clock on real time.
  const double tip = UIManager.tipTimer;
  StepQuiet(2);
  EXPECT_EQ(UIManager.tipTimer, tip + 2 * kDt);

  UIManager.FastRelifeUI.Show(true);
  ui::ShowModal(UIManager.FastRelifeUI, true);
  UIManager.HideSaveMeButtons();
  for (const char* b : {"b_saveme_free", "b_saveme", "b_saveme_10coin", "b_saveme_no"})
    EXPECT_FALSE(El(b).IsShown()) << b;
  EXPECT_FALSE(UIManager.FastRelifeUI.IsShown());
  EXPECT_FALSE(ui::IsModal(UIManager.FastRelifeUI));
  EXPECT_FALSE(El("s_redsave").IsShown());
  EXPECT_FALSE(edge->IsPlay());
}

TEST_F(InGameDisplay, TheSaveMeButtonsAnswerTheSharedHandlerAndThePopupItsOwn) {
  StartRun(1);
  for (const char* b : {"b_saveme_free", "b_saveme", "b_saveme_10coin", "b_saveme_no"}) {
    EXPECT_EQ(El(b).Handler(engine::UIEvent::Press), "TestUIOnPress") << b;
    EXPECT_EQ(El(b).Handler(engine::UIEvent::Release), "TestUIOnRelease") << b;
  }
  for (const char* b : {"b_plause", "b_next", "b_snap"}) {
    EXPECT_EQ(El(b).Handler(engine::UIEvent::Release), "TestUIOnRelease") << b;
    EXPECT_EQ(El(b).Handler(engine::UIEvent::Press), "TestUIOnPress") << b;
  }
  EXPECT_EQ(UIManager.FastRelifeUI.Find("b_saveme_fast").Handler(engine::UIEvent::Release), "SaveMeUIOnRelease");
  EXPECT_EQ(ui::LayoutPath(UIManager.FastRelifeUI), "Resources/ui_cn/ui_relief_pop.vui");
  EXPECT_FALSE(UIManager.FastRelifeUI.IsShown());
  // The display's own buttons only show state: no handler, no target.
  EXPECT_EQ(El("b_jump").Handler(engine::UIEvent::Release), "");
  EXPECT_EQ(El("b_action").Handler(engine::UIEvent::Press), "");
}

TEST_F(InGameDisplay, ATapOnThePauseButtonPausesAndDoesNotJump) {
  StartRun(1);
  ASSERT_EQ(State(), kActorRunningState);
  TapOn("b_plause");
  EXPECT_TRUE(g_gameScene->IsGamePause());
  EXPECT_EQ(State(), kActorRunningState);
}

TEST_F(InGameDisplay, ATouchOnTheJumpButtonStillJumps) {
  StartRun(1);
  auto at = engine::LocateElement("b_jump");
  ASSERT_TRUE(at);
  EXPECT_FALSE(ui::HitTest(engine::Vec2(at->first, at->second))) << "not a target";
  const engine::Vec2 px = ui::DesignToView(engine::Vec2(at->first, at->second));
  Touch(engine::TouchPhase::Pressed, px.x, px.y);
  StepQuiet(1);
  EXPECT_EQ(State(), kActorJumpState);
}

TEST_F(InGameDisplay, ShowingAndHidingFollowTheRunsLifeCycle) {
  StartRun(1);
  EXPECT_TRUE(Display().IsShown());
  // Paused and continued through the shared handler.
  TapOn("b_plause");
  ASSERT_TRUE(g_gameScene->IsGamePause());
  UIManager.ShowInGameUI(false);
  EXPECT_FALSE(Display().IsShown());
  TestUIOnRelease("b_continue", true);
  EXPECT_TRUE(Display().IsShown());
  EXPECT_FALSE(g_gameScene->IsGamePause());
  // Leaving the run hides it and its revive buttons.
  UIManager.SetSaveMeVisible(true);
  g_gameScene->ForceReturnToMainUI();
  EXPECT_FALSE(Display().IsShown());
  EXPECT_FALSE(El("b_saveme").IsShown());
}

}  // namespace
