// Every asset the game's own tables name resolves to a generated or shipped
// file: the tuning record's sounds and rabbits, the themes' backdrops,
// platforms and music, and the catalogue's meshes, effects and sounds.
#include <gtest/gtest.h>

#include <engine/engine.h>

#include <string>
#include <vector>

#include "course/Level.h"
#include "course/Object.h"
#include "hv/BuildSettings.h"
#include "loop/Config.h"

namespace {

// Walks the game's catalogue, theme and tuning tables, expects each string with a known asset
// extension to resolve to a file, and then checks the triangle order of the theme backdrops. The
// fixture resets the engine and sets the resource roots before each test; its Check drops entries
// that are not asset paths, counts the others and passes them to the resolver. The minimum count
// at the end of each test keeps it from passing when the tables are empty or the filter turns
// everything away.
bool HasAssetExtension(const std::string& s) {
  // The comparison is case-sensitive, and a bare ".vsm" is refused because something must come
  // before the four characters of the extension.
  for (const char* ext : {".vsm", ".vsk", ".vsg", ".vsa", ".ded", ".wav", ".mp3"})
    if (s.size() > 4 && s.compare(s.size() - 4, 4, ext) == 0) return true;
  return false;
}

// The folders the game puts in front of a bare name, by kind.
bool Resolves(const std::string& s) {
  // The name as written comes first and the folders only after it fails: a bare "lobby.mp3" is
  // next tried as "Resources/Sounds/lobby.mp3".
  if (engine::resources::Resolve(s)) return true;
  for (const char* folder : {"Resources/Sounds/", "Resources/character/", "Resources/item/", "Resources/Scene/"})
    if (engine::resources::Resolve(std::string(folder) + s)) return true;
  return false;
}

class AssetTables : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset has to come before SetRoots, so that it cannot undo the roots chosen here.
    engine::ResetAll();
    engine::resources::SetRoots({hv::build::kSourceResources, hv::build::kGeneratedResources});
  }
  void Check(const std::string& what, const std::string& path) {
    // Empty slots and plain text pass without being counted, so callers can hand in a table field
    // without looking at it first.
    if (path.empty() || !HasAssetExtension(path)) return;
    ++checked_;
    EXPECT_TRUE(Resolves(path)) << what << ": " << path;
  }
  // Paths that got past the filter. GoogleTest builds a new fixture for each test, so the count
  // starts at 0 again.
  int checked_ = 0;
};

TEST_F(AssetTables, CatalogueAndThemesNameOnlyFilesThatExist) {
  // Rows are numbered from 1 up to and including size(), here and in the other catalogue loops.
  for (int i = 1; i <= Object.Coin.size(); ++i) {
    const auto& r = Object.Coin[i];
    for (const auto* s : {&r.res, &r.effect1, &r.effect2, &r.effect3}) Check("Coin " + r.name, *s);
  }
  for (int i = 1; i <= Object.Star.size(); ++i) {
    const auto& r = Object.Star[i];
    for (const auto* s : {&r.res, &r.effect1, &r.effect2}) Check("Star " + r.name, *s);
  }
  for (int i = 1; i <= Object.Item.size(); ++i) {
    const auto& r = Object.Item[i];
    for (const auto* s : {&r.res, &r.effect1, &r.effect2, &r.effect4, &r.effect5, &r.effect6, &r.StartSound,
                          &r.KeepSound, &r.EndSound, &r.leaveSound})
      Check("Item " + r.name, *s);
  }
  for (int i = 1; i <= Object.EquipItem.size(); ++i) {
    const auto& r = Object.EquipItem[i];
    for (const auto* s : {&r.effect1, &r.effect2, &r.effect3}) Check("EquipItem " + r.name, *s);
  }
  for (int i = 1; i <= Object.Obstacle.size(); ++i) {
    const auto& r = Object.Obstacle[i];
    for (const auto* s : {&r.res, &r.effect1, &r.effect2, &r.DoubleExpEffect, &r.flysound})
      Check("Obstacle " + r.name, *s);
  }
  Check("lobby music", Level.LobbyConfig.Music);
  for (int t = 1; t <= LevelTable::kThemeCount; ++t) {
    const LevelTheme& theme = Level[t];
    for (const auto& b : theme.background) Check("theme " + std::to_string(t) + " backdrop", b);
    Check("theme " + std::to_string(t) + " music", theme.music);
    // The two index values are the first and last mesh number, both included: 1 and 3 check the
    // meshes 1, 2 and 3.
    for (int n = theme.platform.index[0]; n <= theme.platform.index[1]; ++n)
      Check("theme " + std::to_string(t) + " platform", PlatformMeshPath(theme, n));
  }
  EXPECT_GT(checked_, 50);
}

TEST_F(AssetTables, TuningRecordNamesOnlyFilesThatExist) {
  for (const auto* s : {&Config.ButtonPress, &Config.VelraRun, &Config.VelraJump, &Config.VelraJump2,
                        &Config.VelraFly, &Config.VelraLand, &Config.VelraDie, &Config.GetSilver, &Config.GetGold,
                        &Config.GetGem, &Config.SnapshotSound, &Config.RabbitRes, &Config.RabbitAni,
                        &Config.AttackRabbitAni, &Config.RabbitEffect, &Config.AttackRabbitEffect,
                        &Config.LobbyEffect, &Config.VelraTimeOutEffect, &Config.timeMode.music,
                        &Config.timeModeEx.music})
    Check("Config", *s);
  EXPECT_GT(checked_, 15);
}

}  // namespace

// Software rendering shades a backdrop's sky only where nothing nearer hid it
// first: every backdrop lists its triangles nearest first (the camera looks
// down -z), so a new one built back to front shows up here.
TEST_F(AssetTables, BackdropsListTheirNearestTrianglesFirst) {
  int backdrops = 0;
  for (int t = 1; t <= LevelTable::kThemeCount; ++t)
    for (const auto& path : Level[t].background) {
      // LoadModel gets the name as written if that resolves, otherwise the name with the scene
      // folder in front.
      const std::string game = engine::resources::Resolve(path) ? path : "Resources/Scene/" + path;
      auto model = engine::assets::LoadModel(game);
      ASSERT_TRUE(model) << path;
      ++backdrops;
      for (std::size_t m = 0; m < model->submeshes.size(); ++m) {
        const auto& sm = model->submeshes[m];
        // Starts above any depth a backdrop has, so the first triangle passes. It is set again for
        // each submesh: order counts within a submesh, not between them.
        double last = 1e30;
        for (std::size_t i = 0; i + 2 < sm.indices.size(); i += 3) {
          double z = 0;
          // Adds the z of the three corners, which sorts like their average. Corners at -4, -4 and
          // -5 give -13, which may follow -12 but not -14.
          for (int k = 0; k < 3; ++k) z += sm.positions[sm.indices[i + k] * 3 + 2];
          ASSERT_LE(z, last + 1e-4) << path << " submesh " << m << " triangle " << i / 3;
          last = z;
        }
      }
    }
  EXPECT_GT(backdrops, 10);
}
