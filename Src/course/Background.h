#pragma once
// The scrolling backdrop: two copies of the theme's backdrop mesh leapfrog
// each other so that it seems endless. The manager also starts the run's
// music and sets the render view's bloom from the theme.
#include <engine/engine.h>

#include <string>
#include <string_view>
#include <vector>

class MainCamera;

class Background : public engine::GameObject {
 public:
  static constexpr const char* kClassName = "Background";

  void Create() override {}
  void Tick() override {}
  void Destroy() override {}

  // Material colour of every submesh.
  void SetColor(engine::Color c);
  bool Loaded() const { return mesh && mesh->Loaded(); }

  bool GroupMesh = false;
  double length = 0;
  double height = 0;
  double thick = 0;  // the bounds' minimum z
  engine::StaticMesh* mesh = nullptr;
};

// One backdrop copy of a mesh path, tinted white; not placed or attached.
engine::Handle<Background> CreateBackground(std::string_view path);

// The dream-time tint by the colour of the gem that started it (1 red,
// 2 yellow, 3 blue); white for any other.
engine::Color DreamTimeBackgroundColor(int starColor);

class BackgroundManager : public engine::GameObject {
 public:
  static constexpr const char* kClassName = "BackgroundManager";

  // Takes the render size and the run camera; may run more than once.
  void Create() override;
  void Tick() override;
  void Destroy() override;

  void Load();
  void UnLoad();
  void SetColor(engine::Color c);
  void ResetBackgrounds();
  void ResetCurrentBackground();

  struct BackgroundEntry {
    engine::Handle<Background> scene;
    bool active = false;
  };

  double winWidth = 0;
  double winHeight = 0;
  engine::Handle<MainCamera> camera;
  std::vector<BackgroundEntry> Backgrounds;
  engine::Handle<Background> currentBackground;
  engine::Handle<Background> lastBackground;
};
