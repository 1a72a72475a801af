#pragma once
// The lobby settings and the sixteen scene themes of the course: backdrop
// meshes, platform meshes, music and bloom. Themes are numbered 1 to 16, as
// the scene's `currentLevel` names them.
#include <engine/math.h>

#include <array>
#include <string>
#include <vector>

struct BloomConfig {
  bool Enable = true;
  double Strength = 0;
  double Brightness = 0;
  engine::Vec3 TintColor{1, 1, 1};  // red, green, blue
};

struct LobbyLevelConfig {
  std::string Music;
  BloomConfig bloom;
};

struct PlatformMeshConfig {
  std::string prefix;
  std::array<int, 2> index{1, 1};  // low, high (both included)
};

struct LevelTheme {
  std::vector<std::string> background;  // one backdrop copy per entry
  PlatformMeshConfig platform;
  std::string music;
  BloomConfig bloom;
};

struct LevelTable {
  static constexpr int kThemeCount = 16;
  LobbyLevelConfig LobbyConfig;
  std::array<LevelTheme, kThemeCount + 1> themes;  // [0] unused

  // Theme 1 to 16; any other number reads as an empty theme.
  const LevelTheme& operator[](int level) const;
};

extern const LevelTable Level;

// The mesh path of platform mesh n of a theme: prefix, n without leading zeros, ".vsm".
std::string PlatformMeshPath(const LevelTheme& theme, int n);
// True for a mesh group (".vsg"); any other path is a single static mesh.
bool IsMeshGroupPath(const std::string& path);
