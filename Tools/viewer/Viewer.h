#pragma once
// The model viewer: its application object, scene and drawable object class,
// and the request operations a host (command line, standard input) calls with
// a game path. Everything lives in `viewer` so nothing clashes with the game.
#include <map>
#include <string>
#include <string_view>

#include <engine/engine.h>

namespace viewer {

// A model shown by the viewer: the skinned model or the static object.
class GameObjectBase : public engine::GameObject {
 public:
  static constexpr const char* kClassName = "GameObjectBase";

  int id = 0;                                     // its key in GameScene::SceneObjects
  engine::SkinnedModel* SkinAnimComp = nullptr;   // its own component, so it lives as long as the object
  bool visible = false;

  void Create() override;
  void Tick() override;
  void Move(double x, double y, double z);
  void Rotate(double a, double b, double c);
  void Destroy() override;
};

// Marks a static object made from a mesh group: groups take no material and
// no alpha-test change.
class MeshGroupComponent : public engine::StaticMesh {};

class GameScene : public engine::GameObject {
 public:
  static constexpr const char* kClassName = "GameScene";

  engine::Handle<engine::GameObject> camera;
  engine::DirectionalLight dirLight;
  engine::RenderView* defaultRV = nullptr;
  std::map<int, engine::Handle<GameObjectBase>> SceneObjects;
  bool UseInputProcess = true;

  void Create() override;
  void Add(GameObjectBase* o);
  void Remove(GameObjectBase* o);
  void Tick() override;
  void Destroy() override;

  engine::Camera* Cam() const;

 private:
  // Ids only grow: a cleared entry's id is never handed out again, so a new
  // object cannot overwrite one still shown.
  int lastId_ = 0;
};

class Wex : public engine::Application {
 public:
  engine::Handle<GameScene> Scene;
  engine::Handle<GameObjectBase> SkinGameObj;
  engine::Handle<GameObjectBase> StaticGameObj;
  engine::Font font;
  engine::UIRef UI;
  engine::Handle<engine::GameObject> particle;
  double animSpeed = 1;
  engine::RenderView* defaultRV = &engine::DefaultRenderView();

  void Create() override;
  void Tick() override;
  void Destroy() override;

 private:
  void Overlay();
  void Memory();
  void ProcessInput();
  void MoveCamera();
  void TurnModel();
  void HandleSkinRequest();
  void HandleSequenceRequest();
  void HandleStaticRequest();
  void HandleMaterialRequest();
  void HandleUIRequest();
  void HandleParticleRequest();
  void FrameCamera(const engine::assets::Bounds& b);
  void ApplySpeed();
};

extern Wex* WexObj;
extern engine::Handle<GameScene> g_gameScene;
extern double g_deltaTime;

// Requests: each is handled by the next frame, in the fixed order of Tick; a
// second request of a kind before then replaces the path.
void LoadSkinModel(std::string_view path);
void LoadStaticModel(std::string_view path);
void LoadStaticModelGroup(std::string_view path);
void LoadSkinSequence(std::string_view path);
void ChangeMaterial(std::string_view path);
void ReLoadUIElement(std::string_view path);
void ReLoadParticle(std::string_view path);
// 0 to 100: acts at once on the models shown.
void OnAlphaTestRefChange(double value);

// UI handlers bound on the shown layout.
void TestUIOnPress(const std::string& element, bool flag);
void TestUIOnRelease(const std::string& element, bool flag);

// The camera and turn state, for the host's report and for tests.
struct ViewState {
  double yaw = 0, pitch = 0;  // camera, degrees
  double A = 0, B = 0;        // model turn, degrees
  engine::Vec3 Vector{};      // this frame's move in the camera's axes
  int boneCount = 0;
  bool paused = false;
  double resumeSpeed = 1;     // the speed a paused animation gets back
  double focus = 50;          // distance from the eye to the target
};
const ViewState& View();

// Overlay texts (the engine's name and version, the rights notice).
inline constexpr const char* kOverlayTitle = "Velra Engine 1.0";
inline constexpr const char* kOverlayRights = "(c) The Hopping Velra team. All rights reserved.";
inline constexpr const char* kTreeIndent = "-------------";

// Puts every request and the view state back to the start (tests).
void ResetState();

}  // namespace viewer
