// How a run ends: the fall-death test with its save-me window, the offer of
// a rabbit, the forced and time-up deaths, the die state (an obstacle
// death's window in slow motion, the end screen one game second after the
// entry), and the two relives with the rabbit's rescue dash.
#include <algorithm>
#include <string>

#include "course/Obstacle.h"
#include "loop/CollisionComponent.h"
#include "loop/Common.h"
#include "loop/Config.h"
#include "loop/GameScene.h"
#include "loop/MainCamera.h"
#include "loop/TeachingMode.h"
#include "progress/Achievement.h"
#include "progress/DailyTaskUI.h"
#include "progress/ObjectiveConfig.h"
#include "progress/PlayerInfo.h"
#include "progress/UpgradeConfig.h"
#include "progress/ShopInfo.h"
#include "runner/Actor.h"
#include "runner/ActorStates.h"
#include "runner/RunnerCourse.h"
#include "runner/RunnerFx.h"
#include "ui/UIManager.h"

namespace {
// Loop count for the rescue dash's effect, which ExitRescueDash destroys itself when the dash
// ends.
constexpr std::uint32_t kLoops = 100000;
// The fall test looks at a point this far above yPos, so she has to be well under the screen's
// edge before she counts as gone.
constexpr double kHeadHeight = 2;

bool InTutorial() { return g_playinfo && g_playinfo->teachingMode; }
Actor* Runner() { return g_gameScene ? g_gameScene->actor.get() : nullptr; }
MainCamera* RunCamera() { return g_gameScene ? g_gameScene->camera.get() : nullptr; }
// Does nothing when there is no scene, no camera or no camera states, so callers send without
// checking first.
void SendCamera(const char* command) {
  if (MainCamera* cam = RunCamera(); cam && cam->HasStates()) cam->States().SendCommand(command);
}
bool CameraInState(const char* name) {
  MainCamera* cam = RunCamera();
  return cam && cam->HasStates() && cam->States().CurrentStateName() == name;
}

bool InFallingState(const Actor& a) {
  return a.IsInState(kActorRunToDropState) || a.IsInState(kActorDropState) || a.IsInState(kActorDropState2) ||
         a.IsInState(kActorNoPowerDropState);
}

void HideFourSaveMeButtons() {
  UIManager.SetSaveMeVisible(false);
  UIManager.SetSaveMe10CoinVisible(false);
  UIManager.SetSaveMeFreeVisible(false);
  UIManager.SetSaveMeNoVisible(false);
}

// The modal hold is released before the popup is hidden. Repeated calls are harmless because the
// modal state is tested first.
void HideSaveMePopup() {
  if (!UIManager.FastRelifeUI) return;
  if (engine::ui::IsModal(UIManager.FastRelifeUI)) engine::ui::ShowModal(UIManager.FastRelifeUI, false);
  UIManager.FastRelifeUI.Show(false);
}

// Runs from 1 (window just opened) to 0 (used up). It is skipped while the popup is hidden, as
// when SaveMeProc offered a button instead.
void SetPopupProgress(double v) {
  if (!UIManager.FastRelifeUI || !UIManager.FastRelifeUI.IsVisible()) return;
  UIManager.FastRelifeUI.Find("p_time").SetProgress(v);
}

// The flag is set only once AchievementProc reports more than 0, so a relive that awards nothing
// leaves the rule open for the next one.
void FirstReliveRule(Actor& a) {
  if (!g_playinfo || g_playinfo->useReliveItemYet) return;
  if (a.AchievementProc(7, 1) > 0) g_playinfo->useReliveItemYet = true;
}

// The first rabbit ever used is free.
void PayRabbit() {
  if (!g_playinfo) return;
  // With 3 rabbits in hand the first relive only sets the flag, and the second is the first to
  // take one off the count. SaveMeProc tests the same flag to show the free button.
  if (g_playinfo->useNewRabbitItemYet) g_playinfo->DecRabbit(1);
  else g_playinfo->useNewRabbitItemYet = true;
}

std::string ModeLabel() { return "Mode " + std::to_string(g_gameScene ? g_gameScene->gameMode : 1); }
}  // namespace

// ---------------------------------------------------------------- the fall

bool Actor::IsDropDead() {
  // 1.
  if (IsInState(kActorDieState)) return false;
  if (!InFallingState(*this)) {
    // She left the falls with the window open (landed, or a dream jump): no
    // relive can happen any more, so the window goes.
    if (enableCallForHelp) CloseFallWindow();
    return false;
  }
  // 2.
  RunnerCourse& course = GetRunnerCourse();
  // Without a camera there is no screen position to test, so a fall cannot end the run in this
  // frame.
  if (!course.HasCamera()) return false;
  // Screen y grows downwards, so a value above the render height means the head point has passed
  // the bottom edge.
  const bool below = course.ScreenY({xPos, yPos + kHeadHeight, 0}) > course.RenderHeight();
  // 3.
  if (InTutorial()) return below;
  // 4. The opening frame counts no time.
  if (below && !enableCallForHelp) {
    enableCallForHelp = true;
    callForHelpAccumTime = 0;
    UIManager.PlayBloodEdgeHLUIEffect(true);
    // Stays set when the window runs out below. CloseFallWindow and both relives clear it.
    readyToDie = true;
    SaveMeProc();
    return false;
  }
  // 5.
  if (enableCallForHelp) {
    // Once open, the window counts on every call made while she is in a falling state, whether or
    // not the head point is still below the edge.
    callForHelpAccumTime += g_deltaTime;
    if (callForHelpAccumTime > Config.CallForHelpTime) {
      HideFourSaveMeButtons();
      HideSaveMePopup();
      UIManager.PlayBloodEdgeHLUIEffect(false);
      // With the flag cleared, another call while she is still falling below the edge would open a
      // fresh window, so the caller must act on the returned true at once.
      enableCallForHelp = false;
      return true;
    }
    SetPopupProgress(1 - callForHelpAccumTime / Config.CallForHelpTime);
  }
  // 6.
  return false;
}

// Closes the window without a death. The accumulated time is left alone, since IsDropDead zeroes
// it when the next window opens.
void Actor::CloseFallWindow() {
  HideFourSaveMeButtons();
  HideSaveMePopup();
  UIManager.PlayBloodEdgeHLUIEffect(false);
  // SaveMeProc may have put up the first-rabbit tip, and it must not outlast the offer it
  // explains.
  if (UIManager.isTipPause) UIManager.DetachTipsPause();
  enableCallForHelp = false;
  readyToDie = false;
}

// Makes one of three offers: the free button for a first rabbit, the normal button when she owns
// one, or the popup when she owns none. IsDropDead calls it for a fall and the die state's Tick
// for an obstacle death.
void Actor::SaveMeProc() {
  if (!g_playinfo) return;
  // 1.
  if (g_playinfo->GetRabbitCount() >= 1) {
    if (!g_playinfo->useNewRabbitItemYet) {
      UIManager.SetTipsPause(Config.NewRabbitIntroPos, 11);
      UIManager.SetSaveMeFreeVisible(true);
    } else {
      UIManager.SetSaveMeVisible(true);
    }
    return;
  }
  // 2.
  bool affordable = false;
  // The price is compared with the purse its money type names, and an exact match is enough: a
  // price of 5 with 5 diamonds is affordable. If the row is not found, the popup shows the buy
  // button.
  if (const ItemInfoRow* row = ItemInfo.Find("li_rabbithelp")) {
    affordable = IsCoinPrice(row->MoneyType) ? row->price <= g_playinfo->coinNumber
                                             : row->price <= g_playinfo->diamondNumber;
  }
  engine::UIRef pop = UIManager.FastRelifeUI;
  if (!pop) return;
  pop.Find("b_saveme_diamond").Show(affordable);
  pop.Find("b_saveme_buy").Show(!affordable);
  pop.Show(true);
  engine::ui::ShowModal(pop, true);
}

// The reason is set before the command because the die state's Enter copies dieReason. An open
// fall window is closed there too.
void Actor::ForceDead() {
  StopSpeedupEffect();
  dieReason = DR_FORCE_DIE;
  SendCommand("Die");
}

void Actor::TimeoutDead() {
  StopSpeedupEffect();
  // A fall window still open cannot lead to a relive any more.
  if (enableCallForHelp) CloseFallWindow();
  dieReason = DR_TIMEOUT_DIE;
  SendCommand("Die");
}

// ---------------------------------------------------------------- the die state

void Actor_DieState::Enter(const std::any&) {
  Actor& a = *actor();
  // 1.
  accumTime = 0;
  dieAniLastTime = 0;
  accumBulletTime = 0;
  // These fields belong to one death, and Enter resets them because the state can be entered again
  // after a relive.
  teachingResetAsked = false;
  reason = a.dieReason;
  if (a.enableCallForHelp) a.CloseFallWindow();
  // 2.
  switch (reason) {
    case DR_TMFLY:
    case DR_TMOBS:
      a.PlayAnimation(aniName, true);
      PlaySoundEffect(Config.VelraDie);
      if (reason == DR_TMOBS) {
        a.PlayInsertTempAnimation(aniName);
        engine::services::StatsEvent("DeadCount", "TEACHING MODE:OBSTACLE");
      } else {
        engine::services::StatsEvent("DeadCount", "TEACHING MODE:FALL OFF");
      }
      SendCamera("ShakingFinished");
      break;
    case DR_OBSTACLE:
      a.PlayAnimation(aniName, false);
      // Tick counts this down and hides her when it reaches zero. Without an animation component
      // it is 0, so she is hidden on the first Tick.
      dieAniLastTime = a.skinAnimComp ? a.skinAnimComp->SequenceLength() : 0;
      engine::services::StatsEvent("DeadCount", ModeLabel() + ":OBSTACLE");
      SendCamera("Shaking");
      accumBulletTime = 0;
      a.callForHelpAccumTime = 0;
      break;
    case DR_FALL_OFF:
      SendCamera("ShakingFinished");
      engine::services::StatsEvent("DeadCount", ModeLabel() + ":FALL OFF");
      break;
    default:
      break;
  }
  // 3.
  a.CalculateExtraModeBonusAndRates();
  // ActorAttackRelive switches this on again before it sends the Attack command.
  if (g_gameScene) g_gameScene->enableAttack = false;
  // Both flags are cleared so that Tick opens the end screen once for this death and not on every
  // frame.
  enableShowObjectiveUI = false;
  enableShowDailyTaskUI = false;
  DailyTaskUI.enableDailyTaskUITick = false;
  // Taken once at entry, so the choice of end screen in Tick rests on how the task stood when she
  // died. Without player info it counts as finished.
  dailyTaskIsFinished = g_playinfo ? g_playinfo->dailyTaskFinished : true;
  // 4.
  if (reason < DR_FORCE_DIE) PlaySoundEffect(Config.VelraDie);
  // 5.
  if (reason == DR_TIMEOUT_DIE) {
    a.PlayAnimation(aniName, true);
    engine::LaunchEffect(Config.VelraTimeOutEffect, a.GetWorldTranslation() + engine::Vec3{0, 1, 0});
    // She vanishes at once here, without waiting for an animation as after an obstacle. Exit makes
    // her visible again.
    a.visible = false;
    SendCamera("Frozen");
    runnerfx::Stop(a.shieldEffect);
    runnerfx::Stop(a.invincibleEffect);
    a.DetachItemEffect();
    a.DetachBearEffect();
    if (auto* fx = engine::EffectOf(a.particle)) fx->ResetToStart();
  }
}

// Two clocks run here. accumTime follows game time and leads to the end screen, while
// accumBulletTime follows real time, so slow motion does not stretch the save-me window.
void Actor_DieState::Tick() {
  Actor& a = *actor();
  const double dt = g_deltaTime;
  // 1.
  accumTime += dt;
  // 2.
  if (reason == DR_OBSTACLE) {
    if (dieAniLastTime > 0) dieAniLastTime -= dt;
    if (!(dieAniLastTime > 0)) {
      dieAniLastTime = 0;
      a.visible = false;
    }
    // The window waits for the camera to reach its frozen state and stands still during a pause.
    // Until then accumBulletTime stays 0.
    if (CameraInState("MainCamera_FrozenState") && g_gameScene && !g_gameScene->IsGamePause()) {
      // Zero marks the window's opening frame, and the addition at the end of this block moves the
      // clock past it.
      if (accumBulletTime == 0) {
        engine::time::SetFrameTimeMultiplier(0.1);
        UIManager.PlayBloodEdgeHLUIEffect(true);
        a.SaveMeProc();
      } else if (accumBulletTime > bulletTime) {
        // Normal speed and the buttons go by bulletTime, while the popup goes by
        // Config.CallForHelpTime, so the two offers can end at different moments.
        engine::time::SetFrameTimeMultiplier(1);
        UIManager.PlayBloodEdgeHLUIEffect(false);
        HideFourSaveMeButtons();
      }
      if (accumBulletTime > Config.CallForHelpTime) HideSaveMePopup();
      else SetPopupProgress(1 - accumBulletTime / Config.CallForHelpTime);
      // A long real frame (back from the background) does not use the window up.
      if (g_ActualDeltaTime < 1) accumBulletTime += g_ActualDeltaTime;
    }
  }
  // 3.
  if (!(accumTime > 1)) return;
  if (reason == DR_TMFLY || reason == DR_TMOBS) {
    if (!teachingResetAsked) {
      teachingResetAsked = true;
      if (TeachingMode* t = GetTeachingMode()) t->ResetTeaching();
    }
    // A tutorial death asks for one reset and never reaches the end screens below.
    return;
  }
  // A negative dailyMileage means that no daily task is running.
  const bool noDailyTask = !g_playinfo || g_playinfo->dailyMileage < 0;
  if (noDailyTask || dailyTaskIsFinished) {
    if (!enableShowObjectiveUI) {
      enableShowObjectiveUI = true;
      UIManager.ShowInGamePauseUI(false);
      DailyTaskUI.ShowObjectiveUI(false);
    }
  } else if (!enableShowDailyTaskUI) {
    enableShowDailyTaskUI = true;
    // That opening shows the objective screen as well and may clear a task
    // that expired in the run: the branch above must not open it again.
    enableShowObjectiveUI = true;
    DailyTaskUI.ShowInGame();
  }
}

void Actor_DieState::Exit() {
  Actor& a = *actor();
  a.visible = true;
  UIManager.ShowSettlementUI(false);
}

// ---------------------------------------------------------------- the relives

void ActorAttackRelive() {
  Actor* a = Runner();
  // Only a heroine dead on an obstacle can be rescued by the dash (not one
  // whose time ran out, nor one who left the run).
  if (!a || !a->IsInState(kActorDieState)) return;
  // The reason lives in the state object, so the current state is cast to reach the copy made at
  // entry.
  auto* dying = dynamic_cast<Actor_DieState*>(a->States().CurrentState());
  if (!dying || dying->reason != DR_OBSTACLE) return;
  // 1.
  a->readyToDie = false;
  // 2.
  FirstReliveRule(*a);
  // 3.
  SendCamera("Continue");
  // 4.
  ObstacleManager* obstacles = g_gameScene->obstacleManager.get();
  // OnCollideObstacle disables the collider of what she hits. The front one is enabled again for
  // the check in step 8, which comes after the Attack command so that the hit breaks the obstacle
  // instead of killing her again.
  if (obstacles && !obstacles->obstacleQueue.empty())
    if (Obstacle* first = obstacles->obstacleQueue.front().get())
      if (BoxCollider* c = first->collider.get()) c->Enable(true);
  // 5.
  g_gameScene->enableAttack = true;
  // 6.
  a->SendCommand("Attack", 1);
  // 7.
  a->UseStartItems();
  // 8.
  if (obstacles) CollisionManager::CheckCollision(a->collider, obstacles->obstacleQueue);
  // 9.
  PayRabbit();
  // 10.
  a->RemoveGoldenShieldEffect();
  HideSaveMePopup();
  // Saved after PayRabbit, so the stored data already holds the spent rabbit and the first-use
  // flags.
  SavePlayerInfo();
  // Undoes the shrinking that the LittleVelra start item applies on a hit.
  a->Scale(1);
  UIManager.EndPowerSlotUIEffect(false);
  // 11.
  a->OnGetPolarItem(3, 0);
}

// Unlike the dash relive, this one does not ask for the die state, so it can also serve a fall
// whose window is still open. The jump is commanded first, then she is moved to the camera's x,
// and the magnet she gets pulls coins but not gems.
void ActorSuperJumpRelive() {
  Actor* a = Runner();
  // A rabbit is spent only on a jump that can happen.
  if (!a || !a->HasStates() || !a->States().Declares("SuperJump")) return;
  // 1.
  a->readyToDie = false;
  // 2.
  FirstReliveRule(*a);
  // 3.
  PayRabbit();
  // 4.
  a->RemoveGoldenShieldEffect();
  SavePlayerInfo();
  a->Scale(1);
  // 5.
  SendCamera("Start");
  // 6.
  a->SendCommand("SuperJump");
  // 7.
  HideSaveMePopup();
  // 8.
  if (MainCamera* cam = RunCamera()) a->xPos = cam->GetEyePos().x;
  // 9.
  UIManager.EndPowerSlotUIEffect(false);
  // 10.
  a->OnGetPolarItem(3, 0);
  // 11.
  a->UseStartItems();
}

// ---------------------------------------------------------------- the rescue dash

void Actor_AttackState::EnterRescueDash() {
  Actor& a = *actor();
  // Matches the argument 1 that ActorAttackRelive sends with the Attack command.
  attackType = 1;
  a.power = a.maxPower;
  a.ResetGameItem();
  if (rabbit) {
    if (auto* model = rabbit->GetComponent<engine::SkinnedModel>()) model->PlaySequence(Config.AttackRabbitAni, 1, 1);
    a.AttachChild(rabbit.get());
  }
  PlaySoundEffect(Config.AttackRabbitVelraSound);
  // The old effect is destroyed before the handle is overwritten, otherwise nothing would be left
  // to remove it by.
  runnerfx::Destroy(&a, itemEffect);
  itemEffect = runnerfx::LoadLooping(Config.AttackRabbitEffect, kLoops, engine::Follow::Always, &a, true);
  aniName = Config.AttackRabbitVelraAni;
}

void Actor_AttackState::ExitRescueDash() {
  Actor& a = *actor();
  engine::LaunchEffect(Config.AttackRabbitLeaveEffect, a.GetWorldTranslation() + engine::Vec3{1, 0, 0});
  if (rabbit) {
    if (auto* model = rabbit->GetComponent<engine::SkinnedModel>()) model->Stop();
    // The rabbit is detached only if it still hangs on her, since it may have been moved or never
    // attached.
    if (rabbit->Parent() == &a) a.DetachChild(rabbit.get());
  }
  runnerfx::Destroy(&a, itemEffect);
  attackType = 0;
}

// ---------------------------------------------------------------- progress forwards

void Actor::UpdateAttr() { ::UpdateAttr(*this); }

// The leading :: picks the free function. Inside the class the plain name would find this member
// instead.
void Actor::ResetObjectiveParams() { ::ResetObjectiveParams(*this); }

// A result above 0 means that a step was awarded, and the first-use rules set their flags on it.
int Actor::AchievementProc(int group, double value) { return ::AchievementProc(*this, group, value); }
