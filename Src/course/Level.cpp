/*
 * Builds one constant table of lobby settings and scene themes during static initialisation, then
 * serves reads from it. MakeLevel fills each theme through Theme, and slot 0 keeps its defaults so
 * that theme numbers index the array directly. A number outside the range reads as an empty theme.
 * Platform mesh paths are put together on demand from a prefix and a number, while backdrop paths
 * are stored whole and their ending tells a mesh group from a single mesh.
 */
#include "course/Level.h"

namespace {

LevelTheme Theme(const std::string& bk, const std::string& prefix, int lo, int hi, const std::string& music,
                 double strength, double brightness, engine::Vec3 tint) {
  LevelTheme t;
  // Two copies of one backdrop leapfrog each other.
  t.background = {bk, bk};
  t.platform.prefix = prefix;
  t.platform.index = {lo, hi};
  t.music = music;
  t.bloom = {true, strength, brightness, tint};
  return t;
}

LevelTable MakeLevel() {
  LevelTable l;
  l.LobbyConfig.Music = "lobby.mp3";
  l.LobbyConfig.bloom = {true, 2, 0.8, {1, 1, 1}};
  const std::string S = "Resources/Scene/";
  // The prefix carries its own zero because the number is appended unpadded: mesh 2 becomes
  // "pf_poker_02.vsm".
  l.themes[1] = Theme(S + "level1_forest/bk_forest.vsm", S + "level1_forest/pf_poker_0", 1, 3, "forest.mp3", 1.8, 0.5,
                      {0.5, 0.8, 1.2});
  l.themes[2] = Theme(S + "mushroom/mogubk.vsm", S + "mushroom/mogupf0", 1, 3, "mushroom.mp3", 1.8, 0.52, {0.8, 0.8, 1});
  l.themes[3] = Theme(S + "stairs/stairbk.vsm", S + "stairs/stairpf0", 1, 1, "stairs.mp3", 1, 0.55, {1, 0.8, 0.6});
  l.themes[4] = Theme(S + "level1_forest/bk_forest_night.vsm", S + "level1_forest/pf_pokernight_0", 1, 3, "forest.mp3",
                      2.2, 0.6, {0.8, 0.4, 1});
  l.themes[5] = Theme(S + "mushroom/mogubk_night.vsm", S + "mushroom/mogupf0", 1, 3, "mushroom.mp3", 2.5, 0.5, {0.5, 1, 1});
  l.themes[6] = Theme(S + "stairs/stairbk_night.vsm", S + "stairs/stairpf0", 1, 1, "stairs.mp3", 3, 0.5, {1, 1, 1});
  l.themes[7] = Theme(S + "garden/bk_gardenday.vsm", S + "garden/pf_garden", 1, 2, "garden.mp3", 2, 0.5, {0, 0.5, 1});
  l.themes[8] = Theme(S + "garden/bk_gardennight.vsm", S + "garden/pf_garden", 1, 2, "garden.mp3", 2.5, 0.5,
                      {0.5, 0.5, 0.8});
  // Equal bounds leave one choice. Day uses mesh 2 and night mesh 1 of the same prefix.
  l.themes[9] = Theme(S + "christmas/christmas_day.vsm", S + "christmas/christmas_platform", 2, 2, "Wintrel.mp3", 2.5, 0.6,
                      {1, 1, 1});
  l.themes[10] = Theme(S + "christmas/christmas_night.vsm", S + "christmas/christmas_platform", 1, 1, "Wintrel.mp3", 2,
                       0.65, {1, 1, 1});
  l.themes[11] = Theme(S + "teacake/teacake_day.vsm", S + "teacake/pf_teacake", 1, 1, "canon.mp3", 2, 0.65, {1, 1, 1});
  l.themes[12] = Theme(S + "teacake/teacake_night.vsm", S + "teacake/pf_teacake", 1, 1, "canon.mp3", 3, 0.65,
                       {1.5, 1.8, 1});
  l.themes[13] = Theme(S + "fire_balloon/fire_balloon_blue.vsg", S + "fire_balloon/fire_balloon_pf", 1, 2, "Balloon.mp3",
                       2.5, 0.65, {1.2, 0.8, 1.2});
  l.themes[14] = Theme(S + "fire_balloon/fire_balloon_day.vsg", S + "fire_balloon/fire_balloon_pf", 1, 2, "Balloon.mp3", 2,
                       0.65, {1.5, 1, 1});
  l.themes[15] = Theme(S + "watch/watch_day.vsm", S + "watch/pf_watch_0", 1, 3, "clock.mp3", 2.5, 0.65, {0.5, 0.5, 1});
  l.themes[16] = Theme(S + "watch/watch_night.vsm", S + "watch/pf_watch_0", 1, 2, "clock.mp3", 2, 0.65, {1, 1, 1});
  return l;
}

}  // namespace

const LevelTable Level = MakeLevel();

const LevelTheme& LevelTable::operator[](int level) const {
  // Static, so the returned reference outlives the call. Its background list is empty, so check
  // the size before taking an entry.
  static const LevelTheme kNone{};
  if (level < 1 || level > kThemeCount) return kNone;
  return themes[static_cast<std::size_t>(level)];
}

std::string PlatformMeshPath(const LevelTheme& theme, int n) {
  return theme.platform.prefix + std::to_string(n) + ".vsm";
}

bool IsMeshGroupPath(const std::string& path) {
  // The size test must come first: for a shorter path the unsigned subtraction would wrap. The
  // match is case-sensitive.
  return path.size() >= 4 && path.compare(path.size() - 4, 4, ".vsg") == 0;
}
