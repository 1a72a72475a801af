#include "runner/AutoPlay.h"

#include <engine/engine.h>

#include <algorithm>
#include <cmath>

#include "course/Obstacle.h"
#include "loop/GameScene.h"
#include "loop/GameSceneState.h"
#include "progress/PlayerInfo.h"
#include "runner/Actor.h"
#include "runner/ActorStates.h"
#include "runner/RunnerCourse.h"
#include "ui/UIManager.h"

namespace {
constexpr int kJumpTouch = 1;
constexpr int kRushTouch = 2;

bool DefaultButtons() { return !g_playinfo || g_playinfo->EnableDefaultButton; }
double JumpSideX() { return g_RenderScreenWidth * (DefaultButtons() ? 0.25 : 0.75); }
double RushSideX() { return g_RenderScreenWidth * (DefaultButtons() ? 0.75 : 0.25); }

// Ground ahead that she can run onto from the height she is at.
bool GroundAt(const RunnerCourse& course, double x, double y) {
  auto box = course.PlatformUnder(x);
  return box && box->Top() <= y + 0.5 && y > box->centerY - box->halfHeight;
}

// Ground under x that a fall from height y can still land on.
bool LandingAt(const RunnerCourse& course, double x, double y) {
  auto box = course.PlatformUnder(x);
  return box && y > box->centerY - 2 * box->halfHeight;
}

bool Airborne(const Actor& a) {
  return a.IsInState(kActorJumpState) || a.IsInState(kActorJumpState2) || a.IsInState(kActorDropState) ||
         a.IsInState(kActorDropState2) || a.IsInState(kActorRunToDropState) || a.IsInState(kActorFlyState);
}

// The nearest live thorns ahead, as the distance from her to their left edge.
double ThornsAhead(const Actor& a) {
  if (!g_gameScene || !g_gameScene->obstacleManager) return 1e9;
  double best = 1e9;
  for (const auto& h : g_gameScene->obstacleManager->obstacleQueue) {
    const Obstacle* o = h.get();
    const BoxCollider* c = o ? o->collider.get() : nullptr;
    if (!c || !c->IsEnable() || o->Type != 1) continue;
    const double d = (c->center.x - c->size.x) - a.xPos;
    if (d > -0.5) best = std::min(best, d);
  }
  return best;
}
}  // namespace

void AutoPlayer::Press(double x, int id) {
  engine::Touch t;
  t.id = id;
  t.phase = engine::TouchPhase::Pressed;
  t.x = x;
  t.y = g_RenderScreenHeight * 0.5;
  engine::input::PushTouch(t);
  lastPressFrame_ = frame_;
}

void AutoPlayer::Release(double x, int id) {
  engine::Touch t;
  t.id = id;
  t.phase = engine::TouchPhase::Released;
  t.x = x;
  t.y = g_RenderScreenHeight * 0.5;
  engine::input::PushTouch(t);
}

void AutoPlayer::BeforeFrame() {
  ++frame_;
  GameScene* scene = g_gameScene;
  if (!scene || !scene->HasStates() || scene->States().CurrentStateName() != kSceneIngameState) return;
  Actor* a = scene->actor.get();
  if (!a) return;
  // A tip that holds the run: a tap closes it once it may be closed.
  if (UIManager.isTipPause) {
    if (UIManager.CanDetachTipsPause()) {
      Press(g_RenderScreenWidth * 0.5, kJumpTouch);
      ++tipsClosed;
    }
    return;
  }
  if (idle || scene->IsGamePause() || a->readyToDie || a->IsInState(kActorDieState)) return;
  const RunnerCourse& course = GetRunnerCourse();
  const double x = a->xPos;
  const double v = std::max(a->moveSpeed, 1.0);
  const bool fresh = frame_ - lastPressFrame_ > 2;

  // Flying: hold until there is ground below to come down on.
  if (flying_) {
    if (!a->IsInState(kActorFlyState) || GroundAt(course, x + v * 0.1, a->yPos)) {
      Release(JumpSideX(), kJumpTouch);
      flying_ = false;
    }
    return;
  }

  // Thorns close ahead: rush through them when the rush is there, else jump
  // (again) over them.
  const double thorns = ThornsAhead(*a);
  const bool running = a->IsInState(kActorRunningState);
  const bool canRush = scene->enableAttack && a->power >= a->attackCostPower && a->States().Declares("Attack");
  // A dash covers 4.5 units: started close, it is still on when it reaches them.
  const double reach = canRush ? 1.6 : v * 0.25 + 0.6;
  if ((running || Airborne(*a)) && thorns < reach && fresh) {
    if (canRush) {
      Press(RushSideX(), kRushTouch);
      Release(RushSideX(), kRushTouch);
      ++rushes;
      return;
    }
    if (running || a->IsInState(kActorJumpState) || a->IsInState(kActorDropState) ||
        a->IsInState(kActorRunToDropState)) {
      Press(JumpSideX(), kJumpTouch);
      Release(JumpSideX(), kJumpTouch);
      ++jumps;
      return;
    }
  }

  if (a->IsInState(kActorRunningState)) {
    // A gap or a step up ahead: jump in time to clear it.
    if (!GroundAt(course, x + v * 0.18 + 0.4, a->yPos) && fresh) {
      Press(JumpSideX(), kJumpTouch);
      Release(JumpSideX(), kJumpTouch);
      ++jumps;
    }
    return;
  }

  if (Airborne(*a) && a->curYSpeed < 0 && fresh) {
    // Coming down with no ground below or just ahead: jump again, and from
    // the second jump fly, holding the touch.
    const bool ground = LandingAt(course, x, a->yPos) || LandingAt(course, x + v * 0.3, a->yPos);
    if (!ground) {
      const bool third = a->IsInState(kActorDropState2) || a->IsInState(kActorJumpState2);
      Press(JumpSideX(), kJumpTouch);
      if (third && a->power > 5) {
        flying_ = true;
      } else {
        Release(JumpSideX(), kJumpTouch);
      }
      ++jumps;
    }
  }
}
