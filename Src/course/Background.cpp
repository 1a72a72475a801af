/*
 * Keeps a row of backdrop meshes running across the screen. Load builds the copies from the
 * level's theme, attaches the first and sets music and bloom. Tick then follows the right ends of
 * the shown copies in screen pixels, drops the one that has passed on the left and joins a drawn
 * copy to the end of the current one. The active flag marks the current copy so that a draw can
 * avoid it. Create must run before Tick, which needs its camera and width.
 */
#include "course/Background.h"

#include "course/Level.h"
#include "loop/Common.h"
#include "loop/Config.h"
#include "loop/GameScene.h"
#include "loop/MainCamera.h"

namespace {
// Where the first copy starts, and how much the next copy overlaps the one before.
constexpr double kStartX = -100;
constexpr double kOverlap = 1.2;
const engine::Color kWhite{1, 1, 1, 1};

engine::GameObject* SceneObject() { return g_gameScene; }
}  // namespace

void Background::SetColor(engine::Color c) { SetMeshMaterialColor(mesh, c); }

engine::Handle<Background> CreateBackground(std::string_view path) {
  const std::string p(path);
  return engine::SpawnNew<Background>([&p](Background& b) {
    b.SetName("Background");
    b.GroupMesh = IsMeshGroupPath(p);
    b.mesh = b.AddComponent<engine::StaticMesh>();
    b.mesh->Load(p);
    // The bounds belong to the loaded mesh, so they are read after Load; Tick later measures with
    // length and thick.
    const engine::assets::Bounds bounds = b.mesh->LocalBounds();
    b.length = bounds.max.x - bounds.min.x;
    b.height = bounds.max.y - bounds.min.y;
    b.thick = bounds.min.z;
    b.SetColor(kWhite);
  });
}

engine::Color DreamTimeBackgroundColor(int starColor) {
  switch (starColor) {
    case 1:
      return {0.5, 0.4, 0.4, 1};
    case 2:
      return {0.5, 0.5, 0.4, 1};
    case 3:
      return {0.4, 0.4, 0.5, 1};
    default:
      return kWhite;
  }
}

void BackgroundManager::Create() {
  // Only captures; the copies are untouched, so a second run is harmless.
  winWidth = g_RenderScreenWidth;
  winHeight = g_RenderScreenHeight;
  if (g_gameScene) camera = g_gameScene->getCamera();
}

void BackgroundManager::UnLoad() {
  for (auto& e : Backgrounds) engine::DestroyObject(e.scene);
  Backgrounds.clear();
}

void BackgroundManager::Destroy() {
  UnLoad();
  lastBackground.Reset();
  currentBackground.Reset();
}

void BackgroundManager::Load() {
  UnLoad();
  const LevelTheme& theme = Level[g_gameScene ? g_gameScene->currentLevel : 1];
  for (const std::string& path : theme.background) {
    engine::Handle<Background> copy = CreateBackground(path);
    // A missing backdrop is not placed: a one-unit box would hop every frame.
    if (copy && !copy->Loaded()) {
      engine::DestroyObject(copy);
      continue;
    }
    if (copy) Backgrounds.push_back({copy, false});
  }
  lastBackground.Reset();
  currentBackground.Reset();
  if (!Backgrounds.empty()) {
    // The first copy that loaded, which need not be the theme's first path.
    currentBackground = Backgrounds.front().scene;
    if (engine::GameObject* scene = SceneObject()) scene->AttachChild(currentBackground.get());
    Backgrounds.front().active = true;
    ResetCurrentBackground();
  }

  const int mode = g_gameScene ? g_gameScene->gameMode : 1;
  if (mode == 2) {
    PlayBGMusic(Config.timeMode.music);
  } else if (mode == 3) {
    PlayBGMusic(Config.timeModeEx.music);
  } else {
    PlayBGMusic(theme.music);
  }

  engine::RenderView& view = (g_gameScene && g_gameScene->defaultRV) ? *g_gameScene->defaultRV : engine::DefaultRenderView();
  engine::Bloom bloom;
  bloom.on = theme.bloom.Enable;
  bloom.strength = theme.bloom.Strength;
  bloom.brightness = theme.bloom.Brightness;
  bloom.tint = {theme.bloom.TintColor.x, theme.bloom.TintColor.y, theme.bloom.TintColor.z, 1};
  view.SetBloom(bloom);
}

void BackgroundManager::Tick() {
  MainCamera* cam = camera.get();
  if (!cam) return;
  engine::GameObject* scene = SceneObject();

  if (Background* last = lastBackground.get()) {
    const engine::Vec3 p = last->GetWorldTranslation();
    // The right end must be more than one pixel past the left edge before the old copy goes.
    if (cam->ProjectToScreen({p.x + last->length, 0, last->thick}).x < -1) {
      if (scene) scene->DetachChild(last);
      lastBackground.Reset();
    }
  }

  Background* current = currentBackground.get();
  if (!current || Backgrounds.empty()) return;
  const double R = current->GetWorldTranslation().x + current->length;
  if (cam->ProjectToScreen({R, 0, current->thick}).x >= winWidth + 1) return;

  const int n = static_cast<int>(Backgrounds.size());
  int v = engine::random::Int(1, n);
  // A draw of the current copy moves on to its neighbour, wrapping at the end: with n = 3 and copy
  // 3 active, a draw of 3 gives 1. With n = 2 the copies simply alternate.
  if (Backgrounds[static_cast<std::size_t>(v - 1)].active) v = v + 1 > n ? 1 : v + 1;
  // The draw may have picked this very copy, so it is detached before it is placed and attached
  // again below.
  if (Background* last = lastBackground.get()) {
    if (scene) scene->DetachChild(last);
  }
  lastBackground = currentBackground;
  currentBackground = Backgrounds[static_cast<std::size_t>(v - 1)].scene;
  ResetBackgrounds();
  Backgrounds[static_cast<std::size_t>(v - 1)].active = true;
  if (Background* next = currentBackground.get()) {
    // R was taken from the old current copy before the swap. A copy at -100 with length 150 ends
    // at 50, so the next starts at 48.8 and the overlap hides the seam.
    next->SetLocalTranslation({R - kOverlap, 0, 0});
    if (scene) scene->AttachChild(next);
  }
}

void BackgroundManager::SetColor(engine::Color c) {
  // Detached copies are tinted too, so the colour holds when one of them comes in later.
  for (auto& e : Backgrounds)
    if (Background* b = e.scene.get()) b->SetColor(c);
}

void BackgroundManager::ResetBackgrounds() {
  for (auto& e : Backgrounds) e.active = false;
}

void BackgroundManager::ResetCurrentBackground() {
  if (Background* b = currentBackground.get()) b->SetLocalTranslation({kStartX, 0, 0});
}
