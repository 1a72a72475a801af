// hv-sdl-selfcheck: draws a small known scene through the desktop backend
// (a recoloured static mesh, the skinned heroine running, particles, bloom, a
// UI element, printed text and debug lines) and saves a screenshot, so tests can check the
// renderer's pixels without depending on where the game's screens stand.
//   hv-sdl-selfcheck OUT.png [--no-bloom] [--width W --height H]
// Exits 77 when the generated models are missing or there is no display.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <engine/engine.h>
#include <engine/sdl.h>

#include "hv/BuildSettings.h"

namespace {

using namespace engine;

constexpr const char* kEffect = "effect/velra/eff_getcoin.ded";
constexpr Vec3 kEffectAt{-2, 3, 0};
constexpr Vec3 kLineFrom{4.5, -0.5, 0}, kLineTo{4.5, 3.5, 0};
bool g_bloom = true;
bool g_missing = false;

class Check : public Application {
 public:
  void Create() override {
    RenderView& v = DefaultRenderView();
    v.SetViewport({0, 0, v.Width(), v.Height()});
    v.SetClear(true, true, Color{0, 0, 0, 1});
    Bloom b;
    b.on = g_bloom;
    b.strength = 2;
    b.brightness = 0.3;  // low enough that the lit white platform glows
    v.SetBloom(b);
    v.SetAlphaSorting(true);
    render::SetUIDesignResolution(960, 640);

    cam_ = NewEmptyObject("camera");
    auto* c = cam_->AddComponent<Camera>();
    c->SetPerspective(0.8, v.Width() / v.Height(), 0.1, 500);
    c->LookAt({0, 1.5, 9}, {0, 1, 0});
    v.SetCamera(cam_);
    light_.SetDirection(Vec3{1, 1, 1}.Normalized());
    light_.SetIntensity(2);

    // A platform recoloured blue on the left, a plain one under the heroine.
    auto left = NewEmptyObject("blue platform");
    auto* mesh = left->AddComponent<StaticMesh>();
    if (!mesh->Load("Resources/Scene/level1_forest/pf_poker_01.vsm")) missing_ = true;
    for (int i = 0; i < mesh->SubmeshCount(); ++i) mesh->SetSubmeshMaterialColor(i, Color{0.1, 0.2, 1, 1});
    left->SetLocalTranslation({-6, -1, 0});
    auto right = NewEmptyObject("platform");
    auto* white = right->AddComponent<StaticMesh>();
    white->Load("Resources/Scene/level1_forest/pf_poker_02.vsm");
    right->SetLocalTranslation({0.5, -1, 0});

    hero_ = NewEmptyObject("heroine");
    auto* model = hero_->AddComponent<SkinnedModel>();
    for (const char* f : {"Resources/character/velra_hair_0101.vsk", "Resources/character/velra_face_0101.vsk",
                          "Resources/character/velra_cloth_0101.vsk"})
      if (model->AttachMesh(f) < 0) missing_ = true;
    model->PlaySequence("Resources/character/Velra_run.vsa", kRepeatForever);
    hero_->SetLocalTranslation({2, 0, 0});
    hero_->SetLocalRotation({90, 0, 0});
    hero_->SetScale(1.6);
    if (!resources::Exists(kEffect)) missing_ = true;

    // Where the checks look, in window pixels (y down).
    auto at = [&](Vec3 p) {
      Vec3 q = c->ProjectToScreen(p);
      return "[" + std::to_string(q.x) + ", " + std::to_string(q.y) + "]";
    };
    assets::Bounds lb = mesh->LocalBounds(), wb = white->LocalBounds();
    Vec3 blue = left->GetLocalTranslation() + lb.Center();
    Vec3 below = right->GetLocalTranslation() + Vec3{wb.Center().x, wb.min.y, wb.max.z};
    std::printf(
        "{\"points\": {\"blue\": %s, \"heroine\": %s, \"effect\": %s, \"belowWhite\": %s, \"debugLine\": %s}}\n",
        at(blue).c_str(), at(hero_->GetLocalTranslation() + Vec3{0, 1.0, 0}).c_str(), at(kEffectAt).c_str(),
        at(below).c_str(), at((kLineFrom + kLineTo) * 0.5).c_str());
    std::fflush(stdout);

    auto root = std::make_unique<UIElement>("selfcheck");
    UIElement* button = root->AddChild("b_check");
    button->place = {20, 560};
    button->size = {200, 60};
    UILook look;
    look.shape = "rect";
    look.fill = Color{0, 1, 0, 1};
    button->looks[0] = look;
    UIElement* round = root->AddChild("b_round");
    round->place = {260, 560};
    round->size = {200, 60};
    UILook roundLook;
    roundLook.shape = "round";
    roundLook.radius = 30;
    roundLook.fill = Color{1, 1, 0, 1};
    round->looks[0] = roundLook;
    // A half-clear fill over an opaque outline: the outline shows through it,
    // never what lies behind the button.
    UIElement* outlined = root->AddChild("b_outlined");
    outlined->place = {740, 560};
    outlined->size = {200, 60};
    UILook outlinedLook;
    outlinedLook.shape = "round";
    outlinedLook.radius = 20;
    outlinedLook.line = Color{1, 0, 0, 1};
    outlinedLook.fill = Color{0, 0, 1, 0.5};
    outlined->looks[0] = outlinedLook;
    ui::AddLayout("selfcheck.vui", std::move(root));
    DefaultDebugDraw().SetEnabled(true);
    if (missing_) std::fprintf(stderr, "selfcheck: generated models are missing\n");
    g_missing = missing_;
  }
  void Tick() override {
    DefaultRenderView().AttachLight(&light_);
    // A fresh burst every frame, so some are always in flight whatever the frame times.
    LaunchEffect(kEffect, kEffectAt);
    ui::PrintText({300, 20}, "Hopping Velra 跳跃的维拉", 40, Color{1, 1, 1, 1});
    DebugDraw& dd = DefaultDebugDraw();
    dd.Line(kLineFrom, kLineTo, Color{1, 0, 0, 1});
    if (auto* model = hero_->GetComponent<SkinnedModel>()) model->DrawSkeleton(dd);
    dd.Upload();
  }
  void Destroy() override {}

 private:
  bool missing_ = false;
  Handle<GameObject> cam_, hero_;
  DirectionalLight light_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: hv-sdl-selfcheck OUT.png [--no-bloom] [--width W --height H]\n");
    return 2;
  }
  sdl::Options o;
  o.screenshotPath = argv[1];
  o.frames = 30;
  o.fps = 0;
  o.vsync = false;
  for (int i = 2; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--no-bloom")) g_bloom = false;
    else if (!std::strcmp(argv[i], "--width") && i + 1 < argc) o.width = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--height") && i + 1 < argc) o.height = std::atoi(argv[++i]);
  }
  char dir[] = "/tmp/hv-selfcheck-XXXXXX";
  if (!mkdtemp(dir)) return 1;
  o.saveDir = dir;
  int rc = sdl::RunGame([] { return std::make_unique<Check>(); }, o, {});
  std::string cleanup = std::string("rm -rf '") + dir + "'";
  if (std::system(cleanup.c_str()) != 0) std::fprintf(stderr, "selfcheck: could not remove %s\n", dir);
  if (rc == sdl::kNoDisplay) return 77;
  if (g_missing) return 77;
  return rc;
}
