/*
 * Answers questions about the course from the current game scene, testing each link first so that
 * a missing scene gives a neutral result, and lets an installed course replace this default.
 */
#include "runner/RunnerCourse.h"

#include "course/Platform.h"
#include "loop/GameScene.h"
#include "loop/MainCamera.h"

namespace {
RunnerCourse& GameCourse() {
  static RunnerCourse course;
  return course;
}
RunnerCourse* g_course = nullptr;
}  // namespace

bool RunnerCourse::HasCamera() const { return g_gameScene && g_gameScene->camera; }

double RunnerCourse::ScreenY(engine::Vec3 world) const {
  // Zero is also a real screen height, so ask HasCamera to tell the two apart.
  if (!g_gameScene || !g_gameScene->camera) return 0;
  return g_gameScene->camera->ProjectToScreen(world).y;
}

std::optional<PlatformBox> RunnerCourse::PlatformUnder(double x) const {
  if (!g_gameScene || !g_gameScene->platformManager) return std::nullopt;
  engine::Handle<Platform> p = g_gameScene->platformManager->getItemByXPos(x);
  if (!p || !p->collider) return std::nullopt;
  // The collider's size.y serves as the half height: centre 2 and size 0.5 put the top at 2.5.
  return PlatformBox{p->collider->center.y, p->collider->size.y};
}

void RunnerCourse::Shaking(double x) {
  if (g_gameScene && g_gameScene->platformManager) g_gameScene->platformManager->Shaking(x);
}

void RunnerCourse::ResetPlatforms() {
  if (g_gameScene && g_gameScene->platformManager) g_gameScene->platformManager->ResetPlatforms();
}

double RunnerCourse::RenderHeight() const { return g_RenderScreenHeight; }

RunnerCourse& GetRunnerCourse() { return g_course ? *g_course : GameCourse(); }
// Ownership stays with the caller, so the course must outlive its use here.
void SetRunnerCourse(RunnerCourse* course) { g_course = course; }
