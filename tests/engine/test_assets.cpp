// The generated asset tree: every path the game loads is present and well
// formed, the model loader refuses damaged files without crashing, the
// platforms and backdrops keep the rules the course relies on, and the game's
// font has a glyph for every character of the game's own texts.
#include <gtest/gtest.h>

#include <engine/engine.h>
#include <hv/BuildSettings.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Every asset path the game asks for, as the game writes it (the tables of
// Config, Level, Object, the outfit and photo catalogues and the runner).
std::vector<std::string> GamePaths() {
  // The names are spelled out here and not taken from the manifest, so that the comparison between
  // the two means something: a file the manifest lost is still asked for. Letter case is part of a
  // name, as in Velra_run and velra_run_bear.
  std::vector<std::string> p;
  const std::string C = "Resources/character/", I = "Resources/item/", S = "Resources/Scene/", P = "Resources/photo/";
  // Effect paths carry no "Resources/" in front, unlike the other folders. The manifest has to
  // list them in just this form, since whole strings are compared.
  const std::string E = "effect/velra/", SND = "Resources/Sounds/";
  // Heroine: outfit parts, wings, sequences.
  for (const char* n : {"velra_hair_0101", "velra_hair_0102", "velra_hair_0103", "velra_hair_0104", "velra_hair_0201",
                        "velra_hair_3002", "velra_face_0101", "velra_face_3001", "velra_face_3003", "velra_cloth_0101",
                        "velra_cloth_0102", "velra_cloth_0103", "velra_cloth_0104", "velra_cloth_0105", "velra_cloth_0201",
                        "velra_cloth_3001", "velra_cloth_3002", "velra_cloth_3003"})
    p.push_back(C + n + ".vsk");
  p.push_back(C + "velra_cloth2l_3001.vsm");
  p.push_back(C + "velra_cloth2r_3001.vsm");
  for (const char* n : {"velra_lobby_idle", "velra_lobby_idle2", "velra_lobby_idle3", "velra_lobby_idle4", "velra_lobby_idle5",
                        "Velra_run", "Velra_fastrun", "velra_run_bear", "Velra_1jump_jump", "Velra_2jump_jump",
                        "Velra_1jump_fall", "Velra_2jump_fall", "Velra_JumpFLY_fly", "Velra_dush", "Velra_driveswan",
                        "Velra_rabbitsave", "Velra_rabbitsave2", "velra_falldown", "velra_behit", "velra_blowfly"})
    p.push_back(C + n + ".vsa");
  for (const char* n : {"pose1", "pose2", "pose3", "pose5", "pose6"}) p.push_back(P + n + ".vsa");
  for (const char* n : {"pose1_bear", "pose2_bear", "pose3_bat", "pose5_bear", "pose3_rabbit"}) p.push_back(P + n + ".vsm");
  for (int i = 1; i <= 9; ++i) {
    p.push_back(P + "rahmen" + std::to_string(i) + ".vsm");
    p.push_back(P + "rahmen" + std::to_string(i) + "_i5.vsm");
  }
  // Course: platforms of every theme, backdrops, the lobby.
  for (int i = 1; i <= 3; ++i) {
    // This loop adds twelve platforms, the next one six, and stairs and teacake one each. That
    // makes 20, the number the platform test expects the manifest to flag.
    p.push_back(S + "level1_forest/pf_poker_0" + std::to_string(i) + ".vsm");
    p.push_back(S + "level1_forest/pf_pokernight_0" + std::to_string(i) + ".vsm");
    p.push_back(S + "mushroom/mogupf0" + std::to_string(i) + ".vsm");
    p.push_back(S + "watch/pf_watch_0" + std::to_string(i) + ".vsm");
  }
  for (int i = 1; i <= 2; ++i) {
    p.push_back(S + "garden/pf_garden" + std::to_string(i) + ".vsm");
    p.push_back(S + "christmas/christmas_platform" + std::to_string(i) + ".vsm");
    p.push_back(S + "fire_balloon/fire_balloon_pf" + std::to_string(i) + ".vsm");
  }
  p.push_back(S + "stairs/stairpf01.vsm");
  p.push_back(S + "teacake/pf_teacake1.vsm");
  for (const char* n : {"level1_forest/bk_forest.vsm", "level1_forest/bk_forest_night.vsm", "mushroom/mogubk.vsm",
                        "mushroom/mogubk_night.vsm", "stairs/stairbk.vsm", "stairs/stairbk_night.vsm", "garden/bk_gardenday.vsm",
                        "garden/bk_gardennight.vsm", "christmas/christmas_day.vsm", "christmas/christmas_night.vsm",
                        "teacake/teacake_day.vsm", "teacake/teacake_night.vsm", "fire_balloon/fire_balloon_blue.vsg",
                        "fire_balloon/fire_balloon_day.vsg", "watch/watch_day.vsm", "watch/watch_night.vsm",
                        "ui_scence/ui_scencebk.vsm", "ui_scence/ui_scencebk_i5.vsm"})
    p.push_back(S + n);
  // Pickups, obstacles, the rabbit and the swan.
  for (const char* n : {"goldcoin.vsm", "slivercoin.vsm", "rgem.vsm", "ygem.vsm", "bgem.vsm", "item_speed.vsm",
                        "item_goldenspeed.vsm", "item_double.vsm", "item_inhale.vsm", "item_goldeninhale.vsm",
                        "item_unrivaled.vsm", "item_weight.vsm", "item_unknown.vsm", "item_sandglass.vsm", "obstacle.vsm",
                        "o_bat_skin.vsk", "o_bat_fly.vsa", "soldier02_skin.vsk", "solider02_idle.vsa", "soldier02_hit.vsa",
                        "o_soldier_skin.vsk", "o_soldier_left_idle.vsa", "o_soldier_hit.vsa", "dandelion.vsk",
                        "dandelion_idle.vsa", "rabbit.vsk", "rabbit_save.vsa", "rabbit_save2.vsa", "item_swan_fly.vsk",
                        "item_swan_fly.vsa"})
    p.push_back(I + n);
  p.push_back(E + "stone.vsm");
  p.push_back(E + "storm.vsm");
  // Particle effects.
  for (const char* n :
       {"eff_scence_light_", "eff_item_rabbitrush", "eff_item_rabbitrush2", "eff_item_rabbitdie", "eff_item_rabbitdie2", "timeout",
        "eff_item_shield", "eff_item_shield02", "eff_item_shield03", "eff_item_buttercake", "toofar", "itstime", "velra_maxspeed",
        "velra_middlespeed", "velra_higherspeed", "velra_dream_time_yellow", "Velra_JumpFLY", "velra_invincible", "Velra_run_Dust",
        "Velra_run_line", "Velra_dush", "eff_o_swan_1", "eff_o_swan_2", "eff_golden_speedup", "eff_item_double02", "eff_item_inhale",
        "eff_item_sandglass", "add25", "add50", "dream_time_red", "dream_time_yellow", "dream_time_blue", "smaller_velra",
        "velra_steal", "velra_steal2", "velra_steal3", "velra_steal4", "eff_getcoin", "eff_getcoind", "eff_getscoin",
        "eff_getscoind", "eff_getrgem", "eff_getygem", "eff_getbgem", "eff_item_speed", "eff_item_double", "eff_item_weight",
        "eff_obstacle01", "eff_obstacle02", "eff_obstacle03", "eff_o_bat1", "eff_o_bat2", "eff_o_bat5", "velra_behit",
        "eff_o_soldier2_1", "eff_o_soldier2_3", "eff_o_soldier_4", "eff_o_soldier_1", "eff_o_soldier_3", "eff_item_dandelion02",
        "eff_item_dandelion03", "eff_item_dandelion04", "eff_combo1", "eff_combo2", "eff_combo3", "item_idle", "item_idle_r",
        "item_idle_y", "item_idle_b", "item_idle02", "eff_o_bat4", "eff_o_soldier_2", "eff_item_dandelion"})
    p.push_back(E + n + ".ded");
  // Sounds and music.
  for (const char* n :
       {"ui/click.wav", "ui/move.wav", "ui/get_gem.wav", "ui/get_all_gems.wav", "ui/break_record.wav", "ui/cd_over.wav",
        "ui/timeout.wav", "ui/no_time.wav", "ui/Coin.wav", "ui/settle_effect.wav", "ui/rank_star.wav",
        "ui/daily_challege_complete.wav", "ui/photo.wav", "ui/accept.wav", "ui/refresh.wav", "ui/point.wav", "ui/complete.wav",
        "ui/reset.wav", "ui/bar.wav", "character/run.wav", "character/jump.wav", "character/jump2.wav", "character/fly.wav",
        "character/land.wav", "character/action.wav", "character/rushing.wav", "character/die.wav", "character/get_item.wav",
        "character/speed_level.wav", "character/max_speedup.wav", "character/use_shield.wav", "character/use_relive.wav",
        "character/change_cloth.wav", "character/buy_cloth.wav", "character/speed_down.wav", "character/revival.wav",
        "character/revival_end.wav", "character/revival2.wav", "character/bird_start.wav", "character/bird_keep.wav",
        "character/bird_end.wav", "character/end_bear.wav", "character/behit.wav", "character/broken.wav",
        "character/damage_bat.wav", "character/bat_broken.wav", "character/damage_chess.wav", "character/chess_broken.wav",
        "character/Dandelion_broken.wav", "character/bat_fly.wav", "complete.wav", "get_gold.wav", "lobby.mp3", "forest.mp3",
        "mushroom.mp3", "stairs.mp3", "garden.mp3", "Wintrel.mp3", "canon.mp3", "Balloon.mp3", "clock.mp3", "time_mode.mp3",
        "rush_mode.mp3"})
    p.push_back(SND + n);
  return p;
}

// One file of the manifest. The kind decides which tests look at it; sequence and events are
// compared for animations, bones for skinned meshes, and platform marks the meshes the runner
// walks on. A field the JSON leaves out keeps its default.
struct Entry {
  std::string path, kind, sequence;
  std::vector<std::string> bones, events;
  size_t bytes = 0;
  bool platform = false;
};

// Reads manifest.json on the first call and returns the same list from then on, so a manifest
// changed during the run is not noticed. If the file is absent, does not parse or has no "files",
// the list is empty and loops over it have nothing to check; ManifestHoldsEveryPathTheGameLoads
// therefore asserts first that it holds something.
const std::vector<Entry>& Manifest() {
  static std::vector<Entry> entries = [] {
    std::vector<Entry> v;
    std::ifstream in(fs::path(hv::build::kGeneratedResources) / "manifest.json");
    // The last argument turns parse exceptions off: a missing or broken file comes back as a
    // discarded value, which the next line tests for.
    json j = json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.contains("files")) return v;
    for (const auto& f : j["files"]) {
      Entry e;
      e.path = f.value("path", "");
      e.kind = f.value("kind", "");
      e.sequence = f.value("sequence", "");
      e.bytes = f.value("bytes", size_t{0});
      e.platform = f.value("platform", false);
      if (f.contains("bones")) e.bones = f["bones"].get<std::vector<std::string>>();
      if (f.contains("events")) e.events = f["events"].get<std::vector<std::string>>();
      v.push_back(e);
    }
    return v;
  }();
  return entries;
}

// A file that cannot be read gives an empty vector. Callers notice it through their size check or
// because parsing nothing fails.
std::vector<unsigned char> ReadBytes(const std::string& gamePath) {
  auto b = engine::resources::ReadFile(gamePath);
  return b ? *b : std::vector<unsigned char>{};
}

// Gives each test a reset engine, an empty model cache and the real resource folders. A test may
// point the roots elsewhere, as the one for damaged models does, because the next SetUp sets them
// again.
class Assets : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetAll();
    engine::assets::ClearCache();
    engine::resources::SetRoots({hv::build::kSourceResources, hv::build::kGeneratedResources});
  }
  void TearDown() override {
    engine::assets::ClearCache();
    engine::ResetAll();
  }
};

// "effect/velra/add25.ded" gives "add25". Without a slash rfind returns npos, and npos + 1 wraps
// to 0, so the whole name is used; without a dot nothing is cut off.
std::string Stem(const std::string& path) {
  std::string f = path.substr(path.rfind('/') + 1);
  return f.substr(0, f.rfind('.'));
}

bool Finite(engine::Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TEST_F(Assets, ManifestHoldsEveryPathTheGameLoads) {
  ASSERT_FALSE(Manifest().empty()) << "no manifest in " << hv::build::kGeneratedResources;
  std::set<std::string> listed;
  // insert reports false for a path already in the set, so duplicates show up while the set is
  // being filled.
  for (const auto& e : Manifest()) EXPECT_TRUE(listed.insert(e.path).second) << "listed twice: " << e.path;
  for (const auto& p : GamePaths()) {
    // The two checks differ: the first wants the exact text in the manifest, the second a file the
    // resource roots can find. Manifest entries the game does not ask for are allowed.
    EXPECT_TRUE(listed.count(p)) << "not generated: " << p;
    EXPECT_TRUE(engine::resources::Exists(p)) << "does not resolve: " << p;
  }
}

TEST_F(Assets, EveryModelLoadsWithGeometryOrItsSequence) {
  for (const auto& e : Manifest()) {
    // Effects, sounds and music are left to their own tests further down.
    if (e.kind != "mesh" && e.kind != "group" && e.kind != "skinned" && e.kind != "animation") continue;
    SCOPED_TRACE(e.path);
    auto m = engine::assets::LoadModel(e.path);
    // The lines below dereference the model, so a failed load has to end the test here; the trace
    // above names the file.
    ASSERT_TRUE(m);
    if (e.kind == "animation") {
      ASSERT_EQ(m->sequences.size(), 1u);
      const auto& s = m->sequences[0];
      // The sequence name must equal both the file's stem and the name in the manifest.
      EXPECT_EQ(s.name, Stem(e.path));
      EXPECT_EQ(s.name, e.sequence);
      EXPECT_GT(s.duration, 0.0);
      EXPECT_FALSE(s.channels.empty());
      for (const auto& c : s.channels) {
        ASSERT_GE(c.bone, 0);
        ASSERT_LT(c.bone, static_cast<int>(m->bones.size()));
        // A rotation key has four components, keys of the other channels three: ten rotation keys
        // need 40 values, ten others 30.
        size_t per = c.path == "rotation" ? 4 : 3;
        EXPECT_EQ(c.values.size(), c.times.size() * per);
      }
      std::vector<std::string> handlers;
      for (const auto& ev : s.events) handlers.push_back(ev.handler);
      // Vectors are compared in order, so the same handlers in another order fail as well.
      EXPECT_EQ(handlers, e.events);
      // An animation file is finished here; the geometry checks below would refuse it for having
      // no submeshes.
      continue;
    }
    ASSERT_FALSE(m->submeshes.empty());
    for (const auto& sm : m->submeshes) {
      // Positions are flat x, y, z triples, and the other arrays are measured against the vertex
      // count: 24 vertices mean 72 position and normal values, 96 colour values and, when skinned,
      // 96 joint numbers.
      size_t verts = sm.positions.size() / 3;
      ASSERT_GT(verts, 0u);
      EXPECT_EQ(sm.normals.size(), sm.positions.size());
      EXPECT_EQ(sm.colors.size(), verts * 4);
      ASSERT_EQ(sm.indices.size() % 3, 0u);
      // Indices, materials and joints are all used as positions in other lists, so one number too
      // high would read past an end.
      for (unsigned i : sm.indices) ASSERT_LT(i, verts);
      ASSERT_GE(sm.material, 0);
      ASSERT_LT(sm.material, static_cast<int>(m->materials.size()));
      if (e.kind == "skinned") {
        ASSERT_EQ(sm.joints.size(), verts * 4);
        // This covers all four joint slots of a vertex, so a slot that has no influence must still
        // name an existing bone.
        for (auto j : sm.joints) ASSERT_LT(j, m->bones.size());
      }
    }
    EXPECT_TRUE(Finite(m->bounds.min) && Finite(m->bounds.max));
    auto size = m->bounds.Size();
    // Width and height must not collapse. Depth is not checked, so a flat mesh facing the camera
    // passes.
    EXPECT_GT(size.x, 0.05);
    EXPECT_GT(size.y, 0.05);
    if (e.kind == "skinned") {
      EXPECT_TRUE(m->skinned);
      std::vector<std::string> names;
      for (const auto& b : m->bones) names.push_back(b.name);
      // The order matters here, not just the set of names, because vertices refer to bones by
      // their position in this list.
      EXPECT_EQ(names, e.bones);
    }
  }
}

// Uses one cloth mesh as the reference and compares the bones of the other heroine files with it.
// Bones are matched by name, so files may list them in a different order, but count, parents and
// rest pose have to agree.
TEST_F(Assets, HeroinePartsAndSequencesShareOneSkeleton) {
  auto base = engine::assets::LoadModel("Resources/character/velra_cloth_0101.vsk");
  ASSERT_TRUE(base);
  // The pointers lead into base->bones, so base must stay alive and its bone list unchanged while
  // the map is in use.
  std::map<std::string, const engine::assets::Bone*> byName;
  for (const auto& b : base->bones) byName[b.name] = &b;
  // The bones the game looks up by name.
  for (const char* n : {"Bip01", "Bip01 Spine2", "Bip01 R Hand", "Bip01 L Hand"}) EXPECT_TRUE(byName.count(n)) << n;
  for (const auto& e : Manifest()) {
    // Searching with rfind from position 0 can only match at the start, which makes it a prefix
    // test. Names occur with velra_ and Velra_. Of the photo files only pose animations count, so
    // a prop such as pose1_bear.vsm stays out.
    bool heroine = e.path.rfind("Resources/character/velra_", 0) == 0 || e.path.rfind("Resources/character/Velra_", 0) == 0 ||
                   (e.path.rfind("Resources/photo/pose", 0) == 0 && e.kind == "animation");
    if (!heroine || (e.kind != "skinned" && e.kind != "animation")) continue;
    SCOPED_TRACE(e.path);
    auto m = engine::assets::LoadModel(e.path);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->bones.size(), base->bones.size());
    for (size_t i = 0; i < m->bones.size(); ++i) {
      const auto& b = m->bones[i];
      ASSERT_TRUE(byName.count(b.name)) << b.name;
      const auto& r = *byName[b.name];
      // Parents are compared by name, since their index may differ between files. A root, whose
      // parent is negative, counts as having an empty parent name.
      EXPECT_EQ(b.parent >= 0 ? m->bones[b.parent].name : "", r.parent >= 0 ? base->bones[r.parent].name : "");
      EXPECT_NEAR((b.translation - r.translation).Length(), 0.0, 1e-6);
      // Components are compared one by one, so the same rotation stored with all four signs
      // flipped would count as a difference.
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(b.rotation[k], r.rotation[k], 1e-6);
    }
  }
}

// Follows debug lines through their two stages: DrawSkeleton gathers them while drawing is
// enabled, and Upload makes the gathered lines the shown ones and empties the first list.
TEST_F(Assets, TheSkeletonIsDrawnAsOneLineFromEachBoneToItsParent) {
  engine::DebugDraw& dd = engine::DefaultDebugDraw();
  auto o = engine::NewEmptyObject("heroine");
  auto* model = o->AddComponent<engine::SkinnedModel>();
  ASSERT_GE(model->AttachMesh("Resources/character/velra_cloth_0101.vsk"), 0);
  // The shift by 5 lets the later check on from.x tell world positions from positions relative to
  // the object.
  o->SetLocalTranslation({5, 0, 0});
  auto rest = engine::assets::LoadModel("Resources/character/velra_cloth_0101.vsk");
  ASSERT_TRUE(rest);
  int children = 0;
  // The comparison adds 0 or 1, so this counts the bones that have a parent. A root gets no line:
  // three bones with one root give two lines.
  for (const auto& b : rest->bones) children += b.parent >= 0;
  ASSERT_EQ(model->BoneCount(), static_cast<int>(rest->bones.size()));

  model->DrawSkeleton(dd);
  EXPECT_TRUE(dd.Gathered().empty()) << "nothing is gathered while debug drawing is off";
  dd.SetEnabled(true);
  model->DrawSkeleton(dd);
  ASSERT_EQ(static_cast<int>(dd.Gathered().size()), children);
  EXPECT_TRUE(dd.Shown().empty()) << "shown only from the upload";
  // The lines join the bones where the pose puts them, moved with the object.
  const int hand = model->FindBone("Bip01 R Hand");
  // The bone number found through the component is applied to the list from the file, so both must
  // number their bones alike.
  const int parent = rest->bones[hand].parent;
  const engine::Vec3 from = model->BoneWorldMatrix(parent).GetTranslation();
  const engine::Vec3 to = model->BoneWorldMatrix(hand).GetTranslation();
  bool found = false;
  // The line has to start at the parent and end at the hand; the same line drawn the other way
  // round would not match.
  for (const auto& l : dd.Gathered()) found |= (l.from - from).Length() < 1e-9 && (l.to - to).Length() < 1e-9;
  EXPECT_TRUE(found);
  EXPECT_GT(from.x, 4.0);
  dd.Upload();
  EXPECT_EQ(static_cast<int>(dd.Shown().size()), children);
  EXPECT_TRUE(dd.Gathered().empty());
  dd.Upload();  // a frame that gathers nothing shows nothing
  EXPECT_TRUE(dd.Shown().empty());
  dd.XYPlane(2, 1);
  dd.Upload();
  ASSERT_EQ(dd.Shown().size(), 10u);  // five lines each way
  for (const auto& l : dd.Shown()) {
    EXPECT_EQ(l.from.z, 0.0);
    EXPECT_EQ(l.to.z, 0.0);
  }
  // Switching drawing off must clear the lines already shown at once, without another Upload.
  dd.SetEnabled(false);
  EXPECT_TRUE(dd.Shown().empty());
}

TEST_F(Assets, SequencesCarryTheEventsTheGameBinds) {
  // The times are moments within the sequence, in the order the file has to list them; one handler
  // serves all events of a case.
  struct Case {
    const char* path;
    std::vector<double> times;
    const char* handler;
  };
  const Case cases[] = {
      {"Resources/character/Velra_run.vsa", {0.03, 0.3}, "PlayRunSoundEffect"},
      {"Resources/character/Velra_fastrun.vsa", {0.03, 0.1667}, "PlayRunSoundEffect"},
      {"Resources/character/velra_run_bear.vsa", {0.0666667, 0.36666}, "PlayRunSoundEffect"},
      {"Resources/item/item_swan_fly.vsa", {1.25}, "PlayBirdFlySoundEffect"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto m = engine::assets::LoadModel(c.path);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->sequences.size(), 1u);
    const auto& s = m->sequences[0];
    // Equal sizes keep the index below within both lists, and they also make an additional event
    // in the file fail.
    ASSERT_EQ(s.events.size(), c.times.size());
    for (size_t i = 0; i < c.times.size(); ++i) {
      EXPECT_NEAR(s.events[i].time, c.times[i], 1e-4);
      EXPECT_EQ(s.events[i].handler, c.handler);
      EXPECT_LT(s.events[i].time, s.duration);  // reached within one loop
    }
  }
  // The swan's trail follows two named bones.
  auto swan = engine::assets::LoadModel("Resources/item/item_swan_fly.vsk");
  ASSERT_TRUE(swan);
  std::set<std::string> names;
  for (const auto& b : swan->bones) names.insert(b.name);
  EXPECT_TRUE(names.count("Bone20") && names.count("Bone21"));
}

// The run animations carry their footsteps and the runner binds them again at
// the same moments: each footstep still sounds once; a binding at a moment the
// file has no event adds one.
TEST_F(Assets, ABindingAtAnEventTheFileCarriesReplacesIt) {
  int steps = 0, extra = 0;
  engine::RegisterEventHandler("PlayRunSoundEffect", [&](engine::GameObject*) { ++steps; });
  engine::RegisterEventHandler("Extra", [&](engine::GameObject*) { ++extra; });
  auto o = engine::NewEmptyObject("runner");
  auto* model = o->AddComponent<engine::SkinnedModel>();
  ASSERT_GE(model->AttachMesh("Resources/character/velra_cloth_0101.vsk"), 0);
  // The sequence has to repeat, because the test advances it past its end twice.
  model->PlaySequence("Resources/character/Velra_run.vsa", engine::kRepeatForever);
  const double len = model->SequenceLength();
  // The later footstep sits at 0.3, so the sequence must be longer than that for one pass to sound
  // both.
  ASSERT_GT(len, 0.31);

  // Stops just before the end, so both footsteps are passed but the next loop has not begun: with
  // a length of 0.31 this is 0.3097, still beyond 0.3. Each later advance by the full length runs
  // from 0.999 of one pass to 0.999 of the next and so meets every moment exactly once.
  model->Advance(len * 0.999);
  EXPECT_EQ(steps, 2) << "the file's own two footsteps";
  steps = 0;
  model->AddAnimEvent(0.03, "PlayRunSoundEffect");
  model->AddAnimEvent(0.3, "PlayRunSoundEffect");
  model->AddAnimEvent(0.3, "PlayRunSoundEffect");  // bound twice: still one
  model->AddAnimEvent(0.2, "Extra");
  model->Advance(len);
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(extra, 1);
  model->ClearAnimEvents();
  steps = 0;
  model->Advance(len);
  EXPECT_EQ(steps, 2) << "clearing the bindings leaves the file's events";
  // The handlers hold references to the local counters of this test and must not outlive them.
  engine::ClearEventHandlers();
}

TEST_F(Assets, PlatformsStandOnTheirLeftEndAtMidHeightAndCanBeJumped) {
  // A single jump at the base speed (jump 10 up, gravity 30, run 5) stays in
  // the air for 2 * 10 / 30 s; the narrowest gap is one platform length.
  const double reach = 5.0 * 2 * 10.0 / 30.0;
  // The length of the first platform met under each key; later ones with the same key are measured
  // against it.
  std::map<std::string, double> lengthOfFolder;
  int platforms = 0;
  for (const auto& e : Manifest()) {
    if (!e.platform) continue;
    ++platforms;
    SCOPED_TRACE(e.path);
    auto m = engine::assets::LoadModel(e.path);
    ASSERT_TRUE(m);
    const auto& b = m->bounds;
    EXPECT_NEAR(b.min.x, 0.0, 1e-4) << "origin at the left end";
    // A mesh from y -0.5 to 0.5 passes, one from 0 to 1 does not.
    EXPECT_NEAR(b.max.y, -b.min.y, 1e-4) << "origin at mid-height, walking surface at the top";
    double len = b.max.x - b.min.x;
    // The reach is 5 * 20 / 30 = 3.33, so a length of 3 passes and 3.5 fails. As the gap is one
    // platform long, a longer platform would also mean a gap the jump cannot cross.
    EXPECT_LT(len, reach);
    EXPECT_GT(b.max.z, 1.0) << "the runner stands at z 1";
    // Every mesh of one theme has one length, so a continued course has no holes.
    std::string folder = e.path.substr(0, e.path.rfind('/')) + (e.path.find("night") != std::string::npos ? "/night" : "");
    // emplace leaves an existing entry alone, and fresh tells whether this platform set the length
    // or has to match it. Paths containing "night" get a key of their own, so pf_pokernight_01 is
    // compared with the other night meshes and not with pf_poker_01.
    auto [it, fresh] = lengthOfFolder.emplace(folder, len);
    if (!fresh) {
      EXPECT_NEAR(it->second, len, 1e-4);
    }
  }
  // An exact number: adding a platform, or losing the flag on one, changes it.
  EXPECT_EQ(platforms, 20);
}

TEST_F(Assets, BackdropsStartAtTheirLeftEndAndAreWiderThanTheScreen) {
  const std::string S = "Resources/Scene/";
  for (const char* n : {"level1_forest/bk_forest.vsm", "mushroom/mogubk_night.vsm", "stairs/stairbk.vsm", "garden/bk_gardenday.vsm",
                        "christmas/christmas_night.vsm", "teacake/teacake_day.vsm", "fire_balloon/fire_balloon_blue.vsg",
                        "watch/watch_night.vsm"}) {
    SCOPED_TRACE(n);
    auto m = engine::assets::LoadModel(S + n);
    ASSERT_TRUE(m);
    const auto& b = m->bounds;
    EXPECT_NEAR(b.min.x, 0.0, 1e-4);
    // The far side must lie behind z 0; the visible width is worked out for that depth, where the
    // view is widest.
    ASSERT_LT(b.min.z, 0.0);
    // The run camera stands at z 10 with a 45 degree vertical view; allow a 2.2:1 screen.
    double visible = 2 * (10 - b.min.z) * std::tan(engine::kPi / 8) * 2.2;
    // With a far side at z -10 the view there is 2 * 20 * 0.414 = 16.6 high and 36.5 wide, and the
    // backdrop must be wider than that.
    EXPECT_GT(b.max.x - b.min.x, visible);
  }
}

// ---------------------------------------------------------------- effects

bool IsNumberPair(const json& j) {
  // A range of a low and a high number. Equal ends are allowed, so [1, 1] is a fixed value, while
  // [2, 1] fails. The type checks come first because get<double> throws on a string.
  return j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number() && j[0].get<double>() <= j[1].get<double>();
}

// Accepts a non-empty list of keys with exactly width numbers each, the first being a time from 0
// to 1 that never goes back. [[0, 1], [0.5, 2], [0.5, 0]] passes with width 2: two keys may share
// a time, and the last need not be at 1.
bool IsCurve(const json& j, size_t width) {
  if (!j.is_array() || j.empty()) return false;
  // Lies below the lowest allowed time, so the first key passes the order check.
  double last = -1;
  for (const auto& k : j) {
    if (!k.is_array() || k.size() != width) return false;
    for (const auto& v : k)
      if (!v.is_number()) return false;
    double t = k[0].get<double>();
    if (t < 0 || t > 1 || t < last) return false;
    last = t;
  }
  return true;
}

TEST_F(Assets, EffectsFollowTheEmitterSchema) {
  std::map<std::string, std::set<std::string>> emitterNames;
  for (const auto& e : Manifest()) {
    if (e.kind != "effect") continue;
    SCOPED_TRACE(e.path);
    auto bytes = ReadBytes(e.path);
    // An unreadable file arrives as no bytes at all and is caught here as a discarded value.
    json j = json::parse(bytes.begin(), bytes.end(), nullptr, false);
    ASSERT_FALSE(j.is_discarded());
    // value returns the given default for a missing key, so a missing format fails the comparison
    // and does not throw.
    EXPECT_EQ(j.value("format", ""), "hv-particles");
    EXPECT_EQ(j.value("version", 0), 1);
    EXPECT_EQ(j.value("name", ""), Stem(e.path));
    ASSERT_TRUE(j.contains("duration") && j["duration"].is_number() && j["duration"].get<double>() > 0);
    ASSERT_TRUE(j.contains("loop") && j["loop"].is_boolean());
    ASSERT_TRUE(j.contains("emitters") && j["emitters"].is_array() && !j["emitters"].empty());
    for (const auto& em : j["emitters"]) {
      ASSERT_TRUE(em.contains("name") && em["name"].is_string());
      emitterNames[e.path].insert(em["name"].get<std::string>());
      // The default of -1 makes a missing rate or burst fail: both keys are required, although
      // either may be 0.
      EXPECT_TRUE(em.value("rate", -1.0) >= 0 && em.value("burst", -1.0) >= 0);
      // Rate and burst may both be 0 only for an emitter that has a trail; otherwise it would give
      // off nothing.
      EXPECT_TRUE(em.value("rate", 0.0) > 0 || em.value("burst", 0.0) > 0 || em.contains("trail"));
      // The pair check runs first, so the lower end is read only when it exists. A lifetime must
      // be above 0, while speed has no such limit.
      EXPECT_TRUE(IsNumberPair(em["lifetime"]) && em["lifetime"][0].get<double>() > 0);
      EXPECT_TRUE(IsNumberPair(em["speed"]));
      EXPECT_TRUE(em["direction"].is_array() && em["direction"].size() == 3);
      EXPECT_TRUE(em["gravity"].is_array() && em["gravity"].size() == 3);
      // The width is the time plus the values of a key: one for size, four for color.
      EXPECT_TRUE(IsCurve(em["size"], 2));
      EXPECT_TRUE(IsCurve(em["color"], 5));
      EXPECT_TRUE(em["additive"].is_boolean());
      static const std::set<std::string> shapes = {"point", "sphere", "box", "ring", "segment"};
      EXPECT_TRUE(shapes.count(em.value("shape", ""))) << em.value("shape", "");
      if (em.value("shape", "") == "segment") {
        EXPECT_TRUE(em.contains("segment") && em["segment"].contains("start"));
      }
    }
  }
  // The emitters the game moves by name.
  EXPECT_TRUE(emitterNames["effect/velra/Velra_JumpFLY.ded"].count("ParticleEmmiter1"));
  // Asking for an effect the manifest does not list adds an empty set, so the check fails without
  // throwing.
  EXPECT_TRUE(emitterNames["effect/velra/Velra_JumpFLY.ded"].count("ParticleEmmiter2"));
  EXPECT_TRUE(emitterNames["effect/velra/eff_o_swan_1.ded"].count("swantail"));
  EXPECT_TRUE(emitterNames["effect/velra/eff_o_swan_1.ded"].count("swantail2"));
}

// ---------------------------------------------------------------- sounds

uint32_t U32(const std::vector<unsigned char>& b, size_t o) { return b[o] | b[o + 1] << 8 | b[o + 2] << 16 | uint32_t(b[o + 3]) << 24; }
// The low byte comes first, as in U32: 0x44 followed by 0xAC gives 0xAC44, which is 44100. Neither
// function checks the length, so callers must make sure beforehand that the offset lies within the
// data.
uint16_t U16(const std::vector<unsigned char>& b, size_t o) { return static_cast<uint16_t>(b[o] | b[o + 1] << 8); }

TEST_F(Assets, SoundsArePcmWaveAndMusicIsMp3) {
  int sounds = 0, music = 0;
  for (const auto& e : Manifest()) {
    if (e.kind != "sound" && e.kind != "music") continue;
    SCOPED_TRACE(e.path);
    auto b = ReadBytes(e.path);
    // Covers the fixed header offsets below; the last one read is the data size in bytes 40 to 43.
    ASSERT_GT(b.size(), 64u);
    if (e.kind == "sound") {
      ++sounds;
      ASSERT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
      ASSERT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
      // The size field leaves out the tag and itself, eight bytes together: a file of 1044 bytes
      // stores 1036.
      EXPECT_EQ(U32(b, 4) + 8, b.size());
      EXPECT_EQ(U16(b, 20), 1);  // PCM
      uint16_t channels = U16(b, 22), bits = U16(b, 34);
      uint32_t rate = U32(b, 24);
      EXPECT_TRUE(channels == 1 || channels == 2);
      EXPECT_TRUE(rate == 22050 || rate == 44100);
      EXPECT_EQ(bits, 16);
      // The samples' chunk must follow the format directly, so a file with another chunk in
      // between fails. With a header of 44 bytes, the data has to reach exactly to the end of the
      // file.
      ASSERT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
      uint32_t data = U32(b, 40);
      EXPECT_EQ(data + 44, b.size());
      // A 16-bit sample takes two bytes: 88200 bytes at 44100 Hz in mono last one second.
      double seconds = double(data) / (rate * channels * 2);
      EXPECT_GT(seconds, 0.03);
      EXPECT_LT(seconds, 3.0);  // short effects
    } else {
      ++music;
      // An MP3 file begins with an ID3 tag or directly with a frame, whose first eleven bits are
      // all set: 0xFF and the top three bits of the next byte.
      bool id3 = b[0] == 'I' && b[1] == 'D' && b[2] == '3';
      bool sync = b[0] == 0xFF && (b[1] & 0xE0) == 0xE0;
      EXPECT_TRUE(id3 || sync);
    }
  }
  EXPECT_GE(sounds, 50);
  // Eleven is the number of .mp3 names in GamePaths. The effects only have to reach a minimum, so
  // one more of them needs no change here.
  EXPECT_EQ(music, 11);
}

TEST_F(Assets, GeneratedTreeStaysSmall) {
  size_t total = 0;
  for (const auto& e : fs::recursive_directory_iterator(hv::build::kGeneratedResources))
    if (e.is_regular_file()) total += e.file_size();
  // Counts the regular files in all subfolders, the manifest included, against 31457280 bytes.
  EXPECT_LT(total, 30u * 1024 * 1024);
}

// ---------------------------------------------------------------- damaged files

std::vector<unsigned char> Glb(const json& j, const std::vector<unsigned char>& bin) {
  // Packs a JSON text and optional binary data into one binary glTF file. The text is padded with
  // spaces to a multiple of four before its length is written, so 101 bytes become 104. The binary
  // data is not padded here and must come with a suitable length.
  std::string js = j.dump();
  while (js.size() % 4) js.push_back(' ');
  std::vector<unsigned char> out;
  // Writes the lowest byte first, the order in which U32 reads.
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i))); };
  u32(0x46546C67);
  u32(2);
  // The total includes the 12-byte header and the 8-byte head of each chunk: 104 bytes of text and
  // 40 of data give 12 + 8 + 104 + 8 + 40 = 172.
  u32(static_cast<uint32_t>(12 + 8 + js.size() + (bin.empty() ? 0 : 8 + bin.size())));
  u32(static_cast<uint32_t>(js.size()));
  u32(0x4E4F534A);
  out.insert(out.end(), js.begin(), js.end());
  // Without data the second chunk is left out altogether, head included.
  if (!bin.empty()) {
    u32(static_cast<uint32_t>(bin.size()));
    u32(0x004E4942);
    out.insert(out.end(), bin.begin(), bin.end());
  }
  return out;
}

TEST_F(Assets, DamagedModelsGiveNoModelAndOneLogLine) {
  // The damaged files start from a mesh that loads, so a refusal comes from the one change made to
  // it.
  auto good = ReadBytes("Resources/item/goldcoin.vsm");
  // The header and two chunk heads take 28 bytes; the JSON length is read from within them at
  // offset 12.
  ASSERT_GT(good.size(), 28u);
  uint32_t jsonLen = U32(good, 12);
  json j = json::parse(good.begin() + 20, good.begin() + 20 + jsonLen);
  // The text starts at 20, and the next chunk's 8-byte head follows it. For a text of 1000 bytes
  // the binary data therefore starts at 1028.
  std::vector<unsigned char> bin(good.begin() + 20 + jsonLen + 8, good.end());

  std::map<std::string, std::vector<unsigned char>> cases;
  cases["truncated.vsm"] = std::vector<unsigned char>(good.begin(), good.begin() + good.size() / 2);
  cases["empty.vsm"] = {};
  auto magic = good;
  magic[0] = 'X';
  cases["magic.vsm"] = magic;
  auto garbage = good;
  // Overwrites only the start of the JSON text. The header and the lengths stay correct, so the
  // refusal has to come from parsing.
  for (size_t i = 20; i < 60 && i < garbage.size(); ++i) garbage[i] = '#';
  cases["json.vsm"] = garbage;
  json huge = j;
  // Claims far more elements than the binary data holds; a loader that believed the count would
  // read past the end.
  huge["accessors"][0]["count"] = 100000000;
  cases["count.vsm"] = Glb(huge, bin);
  json view = j;
  // Beyond the largest signed 32-bit value, so the offset would turn negative if it were kept in
  // such a type.
  view["bufferViews"][0]["byteOffset"] = 4000000000u;
  cases["view.vsm"] = Glb(view, bin);
  json index = j;
  index["meshes"][0]["primitives"][0]["indices"] = 9999;
  cases["index.vsm"] = Glb(index, bin);
  json cycle = j;
  // Node 0 becomes its own child; a walk down the tree that does not look for this would never
  // end.
  cycle["nodes"][0]["children"] = json::array({0});
  cases["cycle.vsm"] = Glb(cycle, bin);
  json external = j;
  // Points the buffer at a file outside the model and leaves out the binary data, so the geometry
  // could only come from that other file.
  external["buffers"][0]["uri"] = "../../../../etc/passwd";
  cases["external.vsm"] = Glb(external, {});

  // The process id gives test runs at the same time separate folders.
  fs::path dir = fs::temp_directory_path() / ("hv_assets_damaged_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  for (const auto& [name, bytes] : cases) {
    std::ofstream f(dir / name, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // With this single root "Resources/count.vsm" means count.vsm directly in the temporary folder,
  // and the real assets are out of reach.
  engine::resources::SetRoots({dir.string()});
  // The count of log lines below must start from nothing, so the log is cleared right before the
  // loads.
  engine::ClearLog();
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    std::string path = "Resources/" + name;
    EXPECT_FALSE(engine::assets::LoadModel(path));
    EXPECT_FALSE(engine::assets::LoadModel(path));  // asked again: still none, no second line
  }
  EXPECT_FALSE(engine::assets::LoadModel("Resources/missing.vsm"));
  size_t lines = 0;
  for (const auto& l : engine::LogLines())
    if (l.find("model") != std::string::npos) ++lines;
  // Nine damaged files and the missing one make ten lines, although each damaged file was asked
  // for twice. Only lines with the word "model" are counted.
  EXPECT_EQ(lines, cases.size() + 1);
  // The untouched file still loads from the same place.
  {
    // The surrounding block closes the stream, which writes its last bytes out before the model is
    // loaded.
    std::ofstream f(dir / "good.vsm", std::ios::binary);
    f.write(reinterpret_cast<const char*>(good.data()), static_cast<std::streamsize>(good.size()));
  }
  EXPECT_TRUE(engine::assets::LoadModel("Resources/good.vsm"));
  fs::remove_all(dir);
}

// ---------------------------------------------------------------- font

// Looks characters up in the cmap of a TrueType font or of the first font
// of a collection.
class Cmap {
 public:
  // Reads the whole file and looks for the tables that Has uses. If the file is too short or has
  // no cmap, both table offsets stay 0 and ok returns false; Has would then answer false for any
  // character, so ok should be asked first.
  explicit Cmap(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    b_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (b_.size() < 12) return;
    size_t font = 0;
    // A collection stores the place of its first font at offset 12. Table offsets still count from
    // the start of the file, so the font's place is not added to them later.
    if (Tag(0) == "ttcf") font = Be32(12);
    uint16_t tables = Be16(font + 4);
    for (uint16_t i = 0; i < tables; ++i) {
      // Table records of 16 bytes follow the font's 12-byte header: in a plain font the record
      // with index 2 is at 44.
      size_t rec = font + 12 + 16 * i;
      if (rec + 16 > b_.size()) return;
      if (Tag(rec) == "cmap") cmap_ = Be32(rec + 8);
    }
    if (!cmap_) return;
    uint16_t n = Be16(cmap_ + 2);
    for (uint16_t i = 0; i < n; ++i) {
      size_t rec = cmap_ + 4 + 8 * i;
      uint16_t platform = Be16(rec), encoding = Be16(rec + 2);
      // Unlike the table offsets above, this one counts from the start of the cmap.
      size_t sub = cmap_ + Be32(rec + 4);
      uint16_t format = Be16(sub);
      // Format 12 reaches all of Unicode, format 4 only up to 0xFFFF. Both places are kept, and
      // Has uses format 12 when there is one.
      if (platform == 3 && encoding == 10 && format == 12) sub12_ = sub;
      if (platform == 3 && encoding == 1 && format == 4) sub4_ = sub;
    }
  }
  bool ok() const { return sub12_ || sub4_; }
  bool Has(uint32_t cp) const {
    if (sub12_) {
      uint32_t groups = Be32(sub12_ + 12);
      for (uint32_t g = 0; g < groups; ++g) {
        // A group takes 12 bytes: first character, last character and the glyph of the first. If a
        // group starts at 0x4E00 with glyph 500, then 0x4E03 has glyph 503. Glyph 0 stands for a
        // missing character and so counts as none.
        size_t o = sub12_ + 16 + 12 * g;
        uint32_t lo = Be32(o), hi = Be32(o + 4);
        if (cp >= lo && cp <= hi) return Be32(o + 8) + (cp - lo) != 0;
      }
      return false;
    }
    if (!sub4_ || cp > 0xFFFF) return false;
    // The field holds twice the number of segments.
    uint16_t segs = Be16(sub4_ + 6) / 2;
    // Four lists of 16-bit values lie one after the other, with two unused bytes after the first.
    // For ten segments they start at 14, 36, 56 and 76 within the table.
    size_t ends = sub4_ + 14, starts = ends + 2 * segs + 2, deltas = starts + 2 * segs, offs = deltas + 2 * segs;
    for (uint16_t s = 0; s < segs; ++s) {
      uint16_t end = Be16(ends + 2 * s), start = Be16(starts + 2 * s);
      // Segments are sorted by their end, so the first one that reaches the character is the only
      // candidate; if it starts later, the character lies in a gap.
      if (cp > end) continue;
      if (cp < start) return false;
      uint16_t ro = Be16(offs + 2 * s);
      // The sum wraps at 65536, which lets a delta work as a negative number: 0x4E00 with delta
      // 0xB205 gives glyph 5.
      if (ro == 0) return static_cast<uint16_t>(cp + Be16(deltas + 2 * s)) != 0;
      // Otherwise the offset counts in bytes from its own place in the list, plus two for each
      // character after the start: an offset of 8 and the fourth character lead 14 bytes on.
      size_t at = offs + 2 * s + ro + 2 * (cp - start);
      return at + 2 <= b_.size() && Be16(at) != 0;
    }
    return false;
  }

 private:
  // The high byte comes first, the reverse of U32 above. A read beyond the end gives 0, and Tag
  // gives an empty text, so a cut-off font ends up without a table or glyph.
  uint32_t Be32(size_t o) const {
    return o + 4 <= b_.size() ? uint32_t(b_[o]) << 24 | b_[o + 1] << 16 | b_[o + 2] << 8 | b_[o + 3] : 0;
  }
  uint16_t Be16(size_t o) const { return o + 2 <= b_.size() ? static_cast<uint16_t>(b_[o] << 8 | b_[o + 1]) : 0; }
  std::string Tag(size_t o) const { return o + 4 <= b_.size() ? std::string(b_.begin() + o, b_.begin() + o + 4) : ""; }
  std::vector<unsigned char> b_;
  // Places within the file; 0 means not found, which no real table can have because the file
  // header is there.
  size_t cmap_ = 0, sub4_ = 0, sub12_ = 0;
};

// Code points of a UTF-8 text (invalid bytes are skipped).
void CodePoints(const std::string& s, std::set<uint32_t>& out) {
  for (size_t i = 0; i < s.size();) {
    unsigned char c = s[i];
    // The top bits of the first byte give the length of the character; 0 marks a byte that cannot
    // start one.
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) {
      ++i;
      continue;
    }
    // Keeps the value bits of the first byte, and each following byte adds six more. E4 BD A0
    // gives 4, then 0x3D and 0x20, together 0x4F60.
    uint32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
    bool valid = true;
    for (int k = 1; k < n; ++k) {
      unsigned char d = s[i + k];
      if ((d & 0xC0) != 0x80) valid = false;
      cp = cp << 6 | (d & 0x3F);
    }
    // Control characters, the delete character and the byte order mark are not printed and need no
    // glyph.
    if (valid && cp >= 0x20 && cp != 0x7F && cp != 0xFEFF) out.insert(cp);
    // After a broken sequence only one byte is skipped, since the next one may start a proper
    // character.
    i += valid ? n : 1;
  }
}

// The string literals of a C++ source (comments are not the game's text).
std::string Literals(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // Reached only outside literals, because the branches below consume a literal whole; a "//"
    // inside a string is therefore not taken for a comment.
    if (s.compare(i, 2, "//") == 0) {
      i = s.find('\n', i);
      if (i == std::string::npos) break;
    } else if (s.compare(i, 2, "/*") == 0) {
      i = s.find("*/", i + 2);
      if (i == std::string::npos) break;
      // i stands on the star of the comment's end; this step and the one of the loop move past
      // both characters.
      ++i;
    } else if (s[i] == '\'') {
      // Character literals are skipped so that a quotation mark inside one does not open a string.
      for (++i; i < s.size() && s[i] != '\''; ++i)
        if (s[i] == '\\') ++i;
    } else if (s[i] == '"') {
      for (++i; i < s.size() && s[i] != '"'; ++i) {
        // Drops the backslash and the character after it, so an escaped quotation mark does not
        // end the string and "\n" adds no letter n.
        if (s[i] == '\\') ++i;
        else out += s[i];
      }
      // Keeps the bytes of neighbouring literals apart; CodePoints ignores the line break itself.
      out += '\n';
    }
  }
  return out;
}

TEST_F(Assets, GameFontHasAGlyphForEveryCharacterOfTheGameTexts) {
  engine::Font font = engine::LoadFont("MiniHei.TTF");
  ASSERT_TRUE(font.ok);
  Cmap cmap(font.file);
  ASSERT_TRUE(cmap.ok()) << font.file;
  std::set<uint32_t> cps;
  std::map<uint32_t, std::string> where;  // first file a character was seen in
  // Texts the game prints or shares, and whatever texts its sources and
  // layouts hold as they land.
  for (const char* t : {"Hi，我正在玩一个超级可爱的游戏，《薇拉快跳》！这是我的新衣服，很漂亮吧？！快来跟我一起玩吧！！",
                        "Hi，我正在玩一个超级可爱的游戏，《薇拉快跳》！我正在骑着天鹅飞行，很厉害吧？快来跟我一起玩吧！！",
                        "下载地址: ", "官方贴吧: ", "是否使用蛋糕和护盾", "免费试用 ", " 次", "敬请期待",
                        "恭喜你解锁开局道具！开始游戏可选择使用！",
                        "Hey, I am playing the Hopping Velra! It's a pretty cute game. This is my new dress! It's very beautiful, "
                        "isn't it?!",
                        "0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz .,:;!?'\"()[]+-*/=%<>~#&_@"})
    CodePoints(t, cps);
  fs::path src = fs::path(hv::build::kSourceResources).parent_path();
  static const std::set<std::string> textFiles = {".cpp", ".h", ".vui", ".json", ".txt", ".csv"};
  for (const fs::path& dir : {src / "Src", src / "Resources"}) {
    // The error code makes a folder that does not exist a quiet skip, where the other overload
    // would throw.
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) continue;
    for (const auto& f : fs::recursive_directory_iterator(dir, ec)) {
      if (!f.is_regular_file() || !textFiles.count(f.path().extension().string())) continue;
      std::ifstream in(f.path(), std::ios::binary);
      std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      std::string ext = f.path().extension().string();
      std::set<uint32_t> found;
      // Only sources are reduced to their literals. Layout and data files count in full, keys and
      // comments included.
      CodePoints(ext == ".cpp" || ext == ".h" ? Literals(s) : s, found);
      // ASCII is left to the fixed texts above. insert succeeds only for a new character, so where
      // names the first file that held it, and characters of the fixed texts have no file.
      for (uint32_t cp : found)
        if (cp >= 0x80 && cps.insert(cp).second) where[cp] = fs::relative(f.path(), src, ec).string();
    }
  }
  std::string missing;
  for (uint32_t cp : cps)
    if (!cmap.Has(cp)) {
      char buf[16];
      // Pads to at least four digits, as in U+0041; the longest result is "U+" with six digits,
      // which fits the buffer.
      std::snprintf(buf, sizeof buf, "U+%04X", cp);
      missing += std::string(buf) + (where.count(cp) ? " (" + where[cp] + ") " : " ");
    }
  // The missing characters are collected first, so one failure lists all of them with their files.
  EXPECT_TRUE(missing.empty()) << "no glyph in " << font.file << ": " << missing;
}

}  // namespace
