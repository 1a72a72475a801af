/*
 * Runs an interactive model viewer. The request functions store a flag and a path in one shared
 * Requests record, and Wex::Tick carries them out in a fixed order after input, camera and model
 * turning. The alpha change is the exception and acts at once. Camera angles, model angles and
 * pause state live in one shared ViewState, while Wex holds the handles of what is shown and
 * GameScene ticks the objects added to it. None of this shared state is locked, so it has to be
 * used from one thread.
 */
#include "Viewer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Material.h"

namespace viewer {

using namespace engine;

// Set at the end of Wex::Create and cleared in Wex::Destroy; null means there is no viewer to act
// on.
Wex* WexObj = nullptr;
Handle<GameScene> g_gameScene;
double g_deltaTime = 0;

namespace {

// One flag and one path per kind of request.
struct Requests {
  bool skin = false, sequence = false, statics = false, group = false;
  bool material = false, ui = false, particle = false;
  std::string skinPath, sequencePath, staticPath, materialPath, uiPath, particlePath;
};

Requests& Pending() {
  static Requests r;
  return r;
}

ViewState& MutableView() {
  static ViewState v;
  return v;
}

// The SDL wheel counts notches; the move factor assumes 120 units per notch.
constexpr double kWheelUnitsPerNotch = 120;
// One notch moves the camera 120 * 0.005 = 0.6 units along its view direction.
constexpr double kWheelFactor = 0.005;
constexpr double kTurnFactor = 0.3;
constexpr double kPanFactor = 0.01;
constexpr double kSpeedStep = 0.01;
constexpr double kCollectAboveKB = 1024;
constexpr int kSequenceRepeats = 10000;
constexpr std::uint32_t kParticleLoops = 100000;

// Null when there is no object or it has no skinned model, so callers need a single test for both.
SkinnedModel* SkinOf(const Handle<GameObjectBase>& h) {
  GameObjectBase* o = h.get();
  return o ? o->SkinAnimComp : nullptr;
}

// The static-mesh component of a static object, or nullptr for a mesh group.
StaticMesh* PlainMeshOf(const Handle<GameObjectBase>& h) {
  GameObjectBase* o = h.get();
  if (!o) return nullptr;
  StaticMesh* m = o->GetComponent<StaticMesh>();
  if (!m || dynamic_cast<MeshGroupComponent*>(m)) return nullptr;
  return m;
}

// Takes null so that the result of PlainMeshOf can be passed straight in.
void SetMeshAlphaTestRef(StaticMesh* mesh, double ref) {
  if (!mesh) return;
  for (int i = 0; i < mesh->SubmeshCount(); ++i) mesh->SetSubmeshAlphaTestRef(i, ref);
}

void SetAnimCompAlphaTestRef(SkinnedMeshComponent* comp, double ref) {
  if (!comp) return;
  for (int m = 0; m < comp->MeshCount(); ++m)
    for (int s = 0; s < comp->SubmeshCount(m); ++s) comp->SetAlphaTestRef(m, s, ref);
}

// Writes a layout's element tree to the debug log, one line per element, the
// indent growing by "----" a level.
void LogLayoutTree(UIRef root, const std::string& indent) {
  const std::string path = ui::LayoutPath(root);
  if (path.empty()) return;
  ui::Walk([&](const std::string& layoutPath, const ui::DrawItem& item) {
    // The walk also reaches elements of other layouts, told apart by their path.
    if (layoutPath != path) return;
    std::string line = indent;
    for (int i = 0; i < item.depth; ++i) line += "----";
    Log(line + item.element->Name());
  });
}

Vec3 CameraAxis(Vec3 local) {
  const ViewState& v = MutableView();
  // Must use the same angles as the camera object's rotation in MoveCamera, or movement would stop
  // following the view.
  return Mat4::RotationYXZ({-v.yaw, -v.pitch, 0}).TransformVector(local);
}

void DestroyShown(Handle<GameObjectBase>& h) {
  if (GameObjectBase* o = h.get()) {
    // Removed from the scene while the object still exists, because Remove reads its id and
    // compares its pointer. An object that failed to load was not added, and Remove then does
    // nothing.
    if (g_gameScene) g_gameScene->Remove(o);
    DestroyObject(o);
  }
  h.Reset();
}

}  // namespace

const ViewState& View() { return MutableView(); }

// Forgets requests, view state, viewer and scene without calling Destroy on them, so tear the
// viewer down first.
void ResetState() {
  Pending() = Requests{};
  MutableView() = ViewState{};
  WexObj = nullptr;
  g_gameScene.Reset();
  g_deltaTime = 0;
}

// ---- Requests

void LoadSkinModel(std::string_view path) {
  // Only recorded: loading happens in the next Wex::Tick, and a second call before then replaces
  // the path.
  Pending().skin = true;
  Pending().skinPath = std::string(path);
}

void LoadStaticModel(std::string_view path) {
  Pending().statics = true;
  // A plain model asked after a group in the same frame is a plain model.
  Pending().group = false;
  Pending().staticPath = std::string(path);
}

// Shares flag and path with LoadStaticModel, so the last call wins: static a, then group b in one
// frame loads just group b.
void LoadStaticModelGroup(std::string_view path) {
  Pending().statics = true;
  Pending().group = true;
  Pending().staticPath = std::string(path);
}

// May be called before or after LoadSkinModel in the same frame, since the tick handles the skin
// first.
void LoadSkinSequence(std::string_view path) {
  Pending().sequence = true;
  Pending().sequencePath = std::string(path);
}

void ChangeMaterial(std::string_view path) {
  Pending().material = true;
  Pending().materialPath = std::string(path);
}

void ReLoadUIElement(std::string_view path) {
  Pending().ui = true;
  Pending().uiPath = std::string(path);
}

void ReLoadParticle(std::string_view path) {
  Pending().particle = true;
  Pending().particlePath = std::string(path);
}

// Works on the models shown now, both static and skinned: 30 becomes a reference of 0.3. Models
// loaded later keep their own value. NaN is refused first because clamp would let it through.
void OnAlphaTestRefChange(double value) {
  if (!WexObj || !std::isfinite(value)) return;
  const double ref = std::clamp(value, 0.0, 100.0) / 100.0;
  SetMeshAlphaTestRef(PlainMeshOf(WexObj->StaticGameObj), ref);
  SetAnimCompAlphaTestRef(SkinOf(WexObj->SkinGameObj), ref);
}

void TestUIOnPress(const std::string& element, bool) {
  ui::PrintText({500, 500}, element, 20, Color{1, 1, 1, 1});
}

void TestUIOnRelease(const std::string&, bool) {}

// ---- GameObjectBase

void GameObjectBase::Create() {
  // A new skinned model has no sequence to play yet: the sequence request starts it.
  SkinAnimComp = GetComponent<SkinnedModel>();
  visible = true;
}

void GameObjectBase::Tick() {
  // Static objects stop here; the rest is for skinned models.
  if (!SkinAnimComp) return;
  // The renderer draws every visible object: the flag is what hides it.
  SetVisible(visible);
  if (visible) DefaultRenderView().DrawObject(Self());
  // Outside the visibility test, so hiding the mesh with H leaves the skeleton drawn.
  SkinAnimComp->DrawSkeleton(DefaultDebugDraw());
}

void GameObjectBase::Move(double x, double y, double z) { SetLocalTranslation({x, y, z}); }

// The first angle of a rotation turns about the vertical axis.
void GameObjectBase::Rotate(double a, double b, double c) { SetLocalRotation({b, a, c}); }

// The pointer is a cached copy of a component's address and must not outlive the component.
void GameObjectBase::Destroy() { SkinAnimComp = nullptr; }

// ---- GameScene

Camera* GameScene::Cam() const {
  GameObject* c = camera.get();
  return c ? c->GetComponent<Camera>() : nullptr;
}

void GameScene::Create() {
  RenderView& rv = defaultRV ? *defaultRV : DefaultRenderView();
  camera = NewEmptyObject("camera");
  auto* cam = camera->AddComponent<Camera>();
  // A quarter of pi is a 45 degree field of view. A view with no height yet gets the aspect 1.5
  // instead of a division by zero.
  cam->SetPerspective(0.25 * kPi, rv.Height() > 0 ? rv.Width() / rv.Height() : 1.5, 0.01, 8000);
  cam->LookAt({0, 10, 50}, {0, 0, 0});
  camera->SetLocalTranslation({0, 10, 50});
  rv.SetCamera(camera);
  dirLight.SetDirection(Vec3{1, 1, 1}.Normalized());
  dirLight.SetIntensity(2);
  dirLight.SetColor({1, 1, 1, 1});
  // Published for DestroyShown, which needs the scene but is not a member of Wex.
  g_gameScene = Self<GameScene>();
}

// Gives the object a new id as its key in SceneObjects. Add an object once: a second call would
// change its id and leave the old entry behind.
void GameScene::Add(GameObjectBase* o) {
  if (!o) return;
  o->id = ++lastId_;
  SceneObjects[o->id] = o->Self<GameObjectBase>();
  AttachChild(o);
}

void GameScene::Remove(GameObjectBase* o) {
  if (!o) return;
  auto it = SceneObjects.find(o->id);
  // The entry must hold this very object, so one that was not added cannot remove another that has
  // the same id.
  if (it == SceneObjects.end() || it->second.get() != o) return;
  SceneObjects.erase(it);
  DetachChild(o);
}

void GameScene::Tick() {
  RenderView& rv = defaultRV ? *defaultRV : DefaultRenderView();
  for (auto& [id, h] : SceneObjects)
    if (GameObjectBase* o = h.get()) TickObject(o);
  // The window may have been resized since the last frame.
  if (Camera* cam = Cam(); cam && rv.Height() > 0) {
    // Only the aspect changes; field of view and clip distances are read back from the camera.
    cam->SetPerspective(cam->FovY(), rv.Width() / rv.Height(), cam->Near(), cam->Far());
  }
  rv.AttachLight(&dirLight);
  // The renderer culls against the camera's frustum itself.
  DefaultDebugDraw().Upload();
}

// Also destroys the listed models, which is why Wex::Destroy merely resets its handles to them.
void GameScene::Destroy() {
  DestroyObject(camera);
  for (auto& [id, h] : SceneObjects) DestroyObject(h);
  SceneObjects.clear();
  // Leaves the global alone if it already refers to another scene.
  if (g_gameScene.get() == this) g_gameScene.Reset();
}

// ---- Wex

void Wex::Create() {
  // defaultRV must be set before this runs; unlike GameScene, there is no fallback here.
  RenderView& rv = *defaultRV;
  rv.SetClear(true, true, Color{0.125, 0.125, 0.125, 1});
  rv.SetViewport({0, 0, rv.Width(), rv.Height()});
  RegisterScriptClass<GameObjectBase>("GameObjectBase");
  RegisterScriptClass<GameScene>("GameScene");
  // Texts printed and layout presses go through the UI's frame hooks, which
  // otherwise arrive only with the first layout.
  SetUIPrepass(ui::TakeTouches);
  SetUIDispatcher(ui::DispatchFrame);
  // HandleUIRequest binds by these names, so they have to be registered before a layout is loaded.
  ui::RegisterHandler("TestUIOnPress", TestUIOnPress);
  ui::RegisterHandler("TestUIOnRelease", TestUIOnRelease);
  Spawn<GameScene>(Scene, [&](GameScene& s) {
    s.SetName("GameScene");
    s.UseInputProcess = false;
    s.defaultRV = defaultRV;
  });
  font = LoadFont("MSYaHei.ttf");
  WexObj = this;
  time::SetFrameRateCap(60);
  DefaultDebugDraw().SetEnabled(true);
  animSpeed = 1;
  Log("Wex:Create()");
}

void Wex::Overlay() {
  ui::PrintText({10, 10}, kOverlayTitle, 28, Color{0.55, 0.55, 0.56, 1});
  ui::PrintText({10, 36}, kOverlayRights, 18, Color{0.35, 0.35, 0.35, 1});
  ui::PrintText({10, 56}, "Bone count = " + std::to_string(MutableView().boneCount), 18, Color{1, 1, 1, 1});
}

void Wex::Memory() {
  // Destroyed objects are reclaimed by hand, and only above the threshold, so
  // turning a model never stalls on a collection.
  if (memory::InUseKB() > kCollectAboveKB) {
    memory::FullCollect();
    memory::SetAutoCollect(false);
  }
}

// While paused, the new speed is kept for later and the model stays at 0. Paused at 1, one keypad
// plus stores 1.01, and Space then resumes at 1.01.
void Wex::ApplySpeed() {
  SkinnedModel* skin = SkinOf(SkinGameObj);
  if (!skin) return;
  ViewState& v = MutableView();
  if (v.paused) v.resumeSpeed = animSpeed;
  else skin->SetPlaybackSpeed(animSpeed);
}

void Wex::ProcessInput() {
  ViewState& v = MutableView();
  g_deltaTime = time::GameFrameTime();
  // Movement is rebuilt each tick, so it stops when the keys are released, while the angles below
  // add up from tick to tick.
  v.Vector = {};

  using input::KeyHeld;
  using input::KeyPressed;
  if (KeyHeld(Key::W)) v.Vector.z = 1;
  // Tested after W, so S wins when both are held; D wins over A likewise.
  if (KeyHeld(Key::S)) v.Vector.z = -1;
  if (KeyHeld(Key::A)) v.Vector.x = -1;
  if (KeyHeld(Key::D)) v.Vector.x = 1;

  if (SkinnedModel* skin = SkinOf(SkinGameObj)) {
    if (input::KeyReleased(Key::H)) SkinGameObj->visible = !SkinGameObj->visible;
    if (KeyPressed(Key::Space)) {
      v.paused = !v.paused;
      if (v.paused) {
        // Takes the model's actual speed rather than animSpeed, as a sequence may have been
        // started at another speed.
        v.resumeSpeed = skin->PlaybackSpeed();
        skin->SetPlaybackSpeed(0);
      } else {
        skin->SetPlaybackSpeed(v.resumeSpeed);
      }
    }
    bool changed = true;
    if (KeyPressed(Key::KpPlus)) {
      animSpeed += kSpeedStep;
    } else if (KeyPressed(Key::KpMinus)) {
      // Repeated subtraction of 0.01 drifts; the last step must land on 0 itself.
      double s = animSpeed - kSpeedStep;
      animSpeed = s < 1e-9 ? 0.0 : s;
    } else if (KeyPressed(Key::KpDivide)) {
      animSpeed = 1;
    } else {
      changed = false;
    }
    if (changed) ApplySpeed();
  }

  const MouseState& m = input::Mouse();
  // Added to the key movement: W plus one notch gives 1 + 0.6 = 1.6.
  v.Vector.z += m.wheel * kWheelUnitsPerNotch * kWheelFactor;
  // Turning takes precedence: with buttons 1 and 2 both held, the drag does not pan.
  if (m.held[2]) {
    v.pitch += m.dy * kTurnFactor;
    v.yaw += m.dx * kTurnFactor;
  } else if (m.held[1]) {
    v.Vector.y = m.dy * kPanFactor;
    // Replaces the A and D movement. The sign is reversed so the scene follows the pointer: a drag
    // of 50 to the right moves the camera 0.5 to the left.
    v.Vector.x = -m.dx * kPanFactor;
  }
  if (m.held[0]) {
    // A vertical drag with Ctrl tilts the model, a horizontal one without it turns the model about
    // the vertical axis; TurnModel applies both angles.
    if (KeyHeld(Key::LCtrl)) v.A += m.dy * kTurnFactor;
    else v.B += m.dx * kTurnFactor;
  }
}

void Wex::MoveCamera() {
  GameScene* scene = Scene.get();
  Camera* cam = scene ? scene->Cam() : nullptr;
  if (!cam) return;
  ViewState& v = MutableView();
  GameObject* co = scene->camera.get();
  co->SetLocalRotation({-v.yaw, -v.pitch, 0});
  // Rotation zero looks along -z, as the framing's eye c + (0, 0, 1.5 r) needs.
  const Vec3 right = CameraAxis({1, 0, 0}), up = CameraAxis({0, 1, 0}), forward = CameraAxis({0, 0, -1});
  // The step is per tick and not scaled by time: holding W moves one unit each frame.
  Vec3 eye = cam->Eye() + right * v.Vector.x + up * v.Vector.y + forward * v.Vector.z;
  co->SetLocalTranslation(eye);
  // Position and rotation are set on the camera object and again on the camera itself, so both
  // have to change together. focus keeps the target at the distance chosen by FrameCamera.
  cam->LookAt(eye, eye + forward * v.focus, up);
}

// A static object takes the turn if there is one, otherwise the skinned model does. The angles are
// not reset on loading, so a new model takes the current turn on the next tick.
void Wex::TurnModel() {
  const ViewState& v = MutableView();
  if (GameObjectBase* o = StaticGameObj.get()) o->Rotate(v.A, v.B, 0);
  else if (GameObjectBase* s = SkinGameObj.get()) s->Rotate(v.A, v.B, 0);
}

// Places the eye 1.5 times half the bounds' diagonal in front of the centre along +z. Size (2, 2,
// 1) has diagonal 3, so r is 1.5 and the eye and focus distance are 2.25.
void Wex::FrameCamera(const assets::Bounds& b) {
  GameScene* scene = Scene.get();
  Camera* cam = scene ? scene->Cam() : nullptr;
  if (!cam) return;
  const Vec3 c = b.Center();
  const double r = b.Size().Length() * 0.5;
  // Bounds of nothing (or of broken data) give no place to look at.
  if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z) || !std::isfinite(r) || r <= 0) return;
  ViewState& v = MutableView();
  // The eye in front of the centre only looks at it with the camera unturned.
  v.yaw = v.pitch = 0;
  v.focus = 1.5 * r;
  const Vec3 eye = c + Vec3{0, 0, 1.5 * r};
  cam->LookAt(eye, c);
  scene->camera->SetLocalTranslation(eye);
  scene->camera->SetLocalRotation({0, 0, 0});
}

void Wex::HandleSkinRequest() {
  Requests& p = Pending();
  if (!p.skin) return;
  // Cleared before loading, so a file that fails is tried once and not again on each tick.
  p.skin = false;
  DestroyShown(SkinGameObj);
  // Reset now so the overlay shows 0 if the load fails.
  MutableView().boneCount = 0;
  bool loaded = false;
  Spawn<GameObjectBase>(SkinGameObj, [&](GameObjectBase& o) {
    o.SetName("SkinGameObj");
    // Added in the callback because GameObjectBase::Create looks the component up and caches it;
    // SkinAnimComp is relied on below.
    auto* model = o.AddComponent<SkinnedModel>();
    loaded = model->AttachMesh(p.skinPath) >= 0;
  });
  if (!loaded) {
    Log("viewer: cannot load skinned model " + p.skinPath);
    // The object was spawned even though its mesh failed, so it has to be destroyed. The previous
    // model is already gone, and nothing skinned is shown.
    DestroyShown(SkinGameObj);
    return;
  }
  SkinnedModel* model = SkinGameObj->SkinAnimComp;
  if (model->MeshCount() > 0) FrameCamera(model->LocalBounds());
  MutableView().boneCount = model->BoneCount();
  // A pause carries over to the new model: its own speed is saved for Space and it starts stopped.
  if (MutableView().paused) {
    MutableView().resumeSpeed = model->PlaybackSpeed();
    model->SetPlaybackSpeed(0);
  }
  // Done last, so the scene and the report list just objects that loaded.
  if (Scene) Scene->Add(SkinGameObj.get());
}

void Wex::HandleSequenceRequest() {
  Requests& p = Pending();
  if (!p.sequence) return;
  p.sequence = false;
  SkinnedModel* skin = SkinOf(SkinGameObj);
  // Without a skinned model the request is dropped, not kept for a later one.
  if (!skin) return;
  skin->PlaySequence(p.sequencePath, kSequenceRepeats, 1.0);
  if (MutableView().paused) {
    // Has to match the speed passed to PlaySequence above, since this is what Space restores.
    MutableView().resumeSpeed = 1.0;
    skin->SetPlaybackSpeed(0);
  }
}

void Wex::HandleStaticRequest() {
  Requests& p = Pending();
  if (!p.statics) return;
  p.statics = false;
  const bool group = p.group;
  // Cleared with the main flag so that a group request does not affect the next static one.
  p.group = false;
  DestroyShown(StaticGameObj);
  bool loaded = false;
  Spawn<GameObjectBase>(StaticGameObj, [&](GameObjectBase& o) {
    o.SetName("StaticGameObj");
    // A mesh group is a kind of StaticMesh, so loading and framing share one path; PlainMeshOf
    // tells them apart later.
    StaticMesh* mesh = group ? o.AddComponent<MeshGroupComponent>() : o.AddComponent<StaticMesh>();
    loaded = mesh->Load(p.staticPath);
  });
  if (!loaded) {
    Log(std::string("viewer: cannot load ") + (group ? "mesh group " : "static model ") + p.staticPath);
    DestroyShown(StaticGameObj);
    return;
  }
  // Runs after the skin handler, so when both kinds load in one tick the camera ends up framing
  // the static model.
  FrameCamera(StaticGameObj->GetComponent<StaticMesh>()->LocalBounds());
  if (Scene) Scene->Add(StaticGameObj.get());
}

void Wex::HandleMaterialRequest() {
  Requests& p = Pending();
  if (!p.material) return;
  p.material = false;
  const bool staticShown = static_cast<bool>(StaticGameObj);
  StaticMesh* mesh = PlainMeshOf(StaticGameObj);
  SkinnedModel* skin = SkinOf(SkinGameObj);
  // A mesh group takes no material, and then neither does the skinned model.
  if (staticShown ? !mesh : !skin) return;
  std::string why;
  // Read only once there is a model to put it on. The values are applied a single time; a model
  // loaded later keeps its own.
  auto mat = LoadMaterial(p.materialPath, &why);
  if (!mat) {
    Log("viewer: cannot load material " + p.materialPath + ": " + why);
    return;
  }
  if (staticShown) {
    for (int i = 0; i < mesh->SubmeshCount(); ++i) {
      if (mat->color) mesh->SetSubmeshMaterialColor(i, *mat->color);
      if (mat->alphaTestRef) mesh->SetSubmeshAlphaTestRef(i, *mat->alphaTestRef);
    }
    return;
  }
  for (int m = 0; m < skin->MeshCount(); ++m)
    for (int s = 0; s < skin->SubmeshCount(m); ++s) {
      if (mat->color) skin->SetMaterialColor(m, s, *mat->color);
      if (mat->alphaTestRef) skin->SetAlphaTestRef(m, s, *mat->alphaTestRef);
    }
}

void Wex::HandleUIRequest() {
  Requests& p = Pending();
  if (!p.ui) return;
  p.ui = false;
  // The old layout goes before the new one is tried, so a failed load leaves no layout.
  if (UI) ui::Unload(UI);
  UI = ui::LoadLayout(p.uiPath);
  if (!UI) {
    Log("viewer: cannot load layout " + p.uiPath);
    return;
  }
  UI.Show(true);
  UI.Bind(UIEvent::Press, "TestUIOnPress", true);
  UI.Bind(UIEvent::Release, "TestUIOnRelease", true);
  LogLayoutTree(UI, kTreeIndent);
}

void Wex::HandleParticleRequest() {
  Requests& p = Pending();
  if (!p.particle) return;
  p.particle = false;
  // The running effect is destroyed before its cached parse is dropped and the file is loaded
  // again.
  DestroyObject(particle);
  particle.Reset();
  // Live editing: the file on disk, not the parse cached from an earlier load.
  DropEffectCache(p.particlePath);
  particle = LoadEffect(p.particlePath);
  ParticleEffect* fx = EffectOf(particle);
  if (!fx) {
    Log("viewer: cannot load particle " + p.particlePath);
    return;
  }
  fx->SetLoopCount(kParticleLoops);
  fx->Play();
}

void Wex::Tick() {
  // The window may have been resized: the view stays whole, not letterboxed.
  RenderView& rv = *defaultRV;
  // Compared first so that the viewport is set just when the size has changed.
  if (rv.GetViewport() != Viewport{0, 0, rv.Width(), rv.Height()}) rv.SetViewport({0, 0, rv.Width(), rv.Height()});
  Overlay();
  Memory();
  // Must come before the camera and model steps, which use the movement and angles it sets.
  ProcessInput();
  MoveCamera();
  TurnModel();
  // The order matters: a sequence needs its skin, and a material needs the models requested in the
  // same frame.
  HandleSkinRequest();
  HandleSequenceRequest();
  HandleStaticRequest();
  HandleMaterialRequest();
  HandleUIRequest();
  HandleParticleRequest();
  // Ticked after the handlers, so a model loaded in this tick is also drawn in it.
  if (GameScene* s = Scene.get()) TickObject(s);
  // Effects advance with the engine's frame; asking for the draw is what is left.
  if (particle) rv.DrawObject(particle);
  DefaultDebugDraw().XYPlane();
}

void Wex::Destroy() {
  DestroyObject(particle);
  particle.Reset();
  if (UI) ui::Unload(UI);
  UI = UIRef();
  // The scene destroys the models it lists, so the handles below are only reset.
  DestroyObject(Scene);
  Scene.Reset();
  SkinGameObj.Reset();
  StaticGameObj.Reset();
  // A viewer created since then keeps its place in the global.
  if (WexObj == this) WexObj = nullptr;
  Log("Wex:Destroy()");
}

}  // namespace viewer
