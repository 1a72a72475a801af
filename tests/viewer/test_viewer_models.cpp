// Model requests: framing, replacing, ids, failed loads, materials, alpha test.
#include "viewer_fixture.h"

#include <algorithm>

namespace viewer_test {
namespace {

using engine::Vec3;

// Looks for the whole text, not a part of it. `at` may be null and is written only on a match,
// with the position of the first one.
bool PrintedThisFrame(const std::string& text, engine::Vec2* at = nullptr) {
  for (const auto& p : engine::ui::FramePrints())
    if (p.text == text) {
      if (at) *at = p.pos;
      return true;
    }
  return false;
}

TEST_F(ViewerApp, SkinnedModelFramesTheCameraAndShowsItsBoneCount) {
  // An orbit made before the request must not spoil the framing.
  engine::input::PushMouseButton(2, true, 100, 100);
  // Turns the camera away from its starting direction, so framing that only shifted the eye would
  // miss the point expected below.
  engine::input::PushMouseMove(140, 120);
  Frame();
  engine::input::PushMouseButton(2, false, 140, 120);
  EXPECT_TRUE(PrintedThisFrame("Bone count = 0"));

  viewer::LoadSkinModel(kSkin);
  Frame();
  Frame();

  // Loaded apart from the viewer, so the expected centre, radius and bone count come from the
  // model file and not from fixed numbers.
  engine::SkinnedModel probe;
  ASSERT_GE(probe.AttachMesh(kSkin), 0);
  const engine::assets::Bounds b = probe.LocalBounds();
  const Vec3 c = b.Center();
  const double r = b.Size().Length() / 2;
  // With a zero radius the eye and the target would coincide and the check below would prove
  // nothing.
  ASSERT_GT(r, 0);
  // Straight in front on z, at one and a half radii: a box of 3 by 4 by 12 has a diagonal of 13,
  // so r is 6.5 and the distance 9.75.
  ExpectNear(Cam()->Eye(), c + Vec3{0, 0, 1.5 * r});
  ExpectNear(Cam()->Target(), c);

  ASSERT_GT(probe.BoneCount(), 0);
  engine::Vec2 at;
  EXPECT_TRUE(PrintedThisFrame("Bone count = " + std::to_string(probe.BoneCount()), &at));
  EXPECT_EQ(at, (engine::Vec2{10, 56}));
  ASSERT_TRUE(Skin());
  EXPECT_EQ(Skin()->Name(), "SkinGameObj");
}

TEST_F(ViewerApp, ModelAndSequenceAskedTogetherPlayTogether) {
  viewer::LoadSkinSequence(kRun);  // before any model: lost
  // This frame uses up the sequence request while there is no model to play it on, so the model
  // loaded next stands still.
  Frame();
  viewer::LoadSkinModel(kSkin);
  Frame();
  ASSERT_TRUE(Skin());
  EXPECT_TRUE(Skin()->SkinAnimComp->CurrentSequence().empty());

  viewer::LoadSkinModel(kSkin);
  // No frame lies between the two requests here, so they are handled together.
  viewer::LoadSkinSequence(kRun);
  Frame();
  engine::SkinnedModel* m = Skin()->SkinAnimComp;
  EXPECT_EQ(m->CurrentSequence(), kRun);
  EXPECT_TRUE(m->IsPlaying());
  EXPECT_EQ(m->RepeatCount(), 10000u);
}

TEST_F(ViewerApp, NewStaticModelReplacesTheOldAndKeepsTheSkinnedOne) {
  viewer::LoadSkinModel(kSkin);
  viewer::LoadStaticModel(kPoker1);
  Frame();
  // Copies of the app's handles. They turn false when their object is destroyed, so they can still
  // be asked after the replacement.
  auto oldStatic = app_.StaticGameObj;
  auto skin = app_.SkinGameObj;
  ASSERT_TRUE(oldStatic);
  ASSERT_TRUE(skin);

  viewer::LoadStaticModel(kPoker2);
  Frame();
  EXPECT_FALSE(oldStatic) << "the replaced static object is destroyed";
  ASSERT_TRUE(Static());
  EXPECT_EQ(Static()->Name(), "StaticGameObj");
  EXPECT_EQ(Static()->GetComponent<engine::StaticMesh>()->Path(), kPoker2);
  EXPECT_TRUE(skin);
  EXPECT_EQ(app_.SkinGameObj, skin);

  // The camera is on the new static model.
  engine::StaticMesh probe;
  ASSERT_TRUE(probe.Load(kPoker2));
  const auto b = probe.LocalBounds();
  ExpectNear(Cam()->Target(), b.Center());

  auto& objs = app_.Scene->SceneObjects;
  // One entry for each object shown; a third would be the replaced model left behind.
  EXPECT_EQ(objs.size(), 2u);
  EXPECT_EQ(objs.at(skin->id), skin);
  EXPECT_EQ(objs.at(Static()->id), app_.StaticGameObj);
}

TEST_F(ViewerApp, ReplacingAModelNeverReusesAnIdStillShown) {
  viewer::LoadSkinModel(kSkin);
  Frame();
  viewer::LoadStaticModel(kPoker1);
  Frame();
  auto staticObj = app_.StaticGameObj;
  const int staticId = staticObj->id;

  // With ids 1 and 2 and the first gone, an id made from the number of entries left, 1 + 1, would
  // be 2 again and push the static object out of the map.
  viewer::LoadSkinModel(kSkin);  // the first entry is cleared, one entry is left
  Frame();
  ASSERT_TRUE(Skin());
  EXPECT_NE(Skin()->id, staticId);
  // A reference, so the checks after the next replacement see the map as it is then. It must not
  // be used after DestroyApp.
  auto& objs = app_.Scene->SceneObjects;
  ASSERT_EQ(objs.size(), 2u);
  EXPECT_EQ(objs.at(staticId), staticObj);

  // Removing the static object leaves the skinned one in the scene.
  viewer::LoadStaticModel(kPoker2);
  Frame();
  EXPECT_EQ(objs.at(Skin()->id), app_.SkinGameObj);

  // The scene's Destroy reaches every object shown.
  auto skin = app_.SkinGameObj, statics = app_.StaticGameObj;
  DestroyApp();
  EXPECT_FALSE(skin);
  EXPECT_FALSE(statics);
}

struct FailedLoad {
  const char* name;
  // The three load functions share this signature, so one loop can run them all.
  void (*ask)(std::string_view);
};

TEST_F(ViewerApp, FailedLoadsLeaveTheCameraAlone) {
  const FailedLoad cases[] = {
      {"missing skin", viewer::LoadSkinModel},
      {"missing static", viewer::LoadStaticModel},
      {"missing group", viewer::LoadStaticModelGroup},
  };
  viewer::LoadSkinModel(kSkin);
  Frame();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken again for each case, so a camera moved by one failure is not blamed on the next.
    const Vec3 eye = Cam()->Eye(), target = Cam()->Target();
    // Without this, the message of an earlier case would satisfy the check below.
    engine::ClearLog();
    c.ask("Resources/character/no_such_model.vsk");
    Frame();
    Frame();
    ExpectNear(Cam()->Eye(), eye);
    ExpectNear(Cam()->Target(), target);
    EXPECT_TRUE(engine::LogContains("viewer: cannot load"));
    EXPECT_TRUE(std::none_of(app_.Scene->SceneObjects.begin(), app_.Scene->SceneObjects.end(),
                             [](const auto& e) { return e.second && e.second->Name() == "StaticGameObj"; }));
  }
  // The failed skin request still took away the model loaded at the start, so the count is back to
  // 0.
  EXPECT_TRUE(PrintedThisFrame("Bone count = 0"));
}

TEST_F(ViewerApp, PlainModelAskedAfterAGroupInTheSameFrameIsPlain) {
  viewer::LoadStaticModelGroup(kGroup);
  viewer::LoadStaticModel(kPoker1);
  Frame();
  ASSERT_TRUE(Static());
  auto* mesh = Static()->GetComponent<engine::StaticMesh>();
  EXPECT_EQ(mesh->Path(), kPoker1);
  // The path alone would not show it: a group component left over from the first request has to be
  // ruled out by type.
  EXPECT_EQ(dynamic_cast<viewer::MeshGroupComponent*>(mesh), nullptr);
}

// What a material request changes, by what is shown.
struct MaterialCase {
  const char* name;
  bool skin;
  const char* staticPath;  // nullptr: none
  // Chooses which loader gets `staticPath`; without a path it is not read.
  bool group;
  bool staticChanges, skinChanges;
};

TEST_F(ViewerApp, MaterialGoesOnThePlainModelShownAndNeverOnAGroup) {
  const engine::Color red{1, 0, 0, 1};
  const std::string mat = Write("red.vmt", R"({"color": [1, 0, 0, 1], "alphaTestRef": 0.25})");
  const MaterialCase cases[] = {
      {"static model and skin: the static one", true, kPoker1, false, true, false},
      {"skin alone", true, nullptr, false, false, true},
      {"group and skin: nothing", true, kGroup, true, false, false},
      {"group alone: nothing", false, kGroup, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new app, since a material set in one would still show in the next. The old
    // app is destroyed before the state under it is reset, and the engine is prepared before the
    // new one is created.
    app_.Destroy();
    viewer::ResetState();
    engine::ResetAll();
    engine::headless::Options o;
    o.saveDir = (dir_ / "save").string();
    engine::headless::Prepare(o);
    app_ = viewer::Wex();
    app_.Create();
    if (c.skin) viewer::LoadSkinModel(kSkin);
    // Picks the function first, then calls it with the path.
    if (c.staticPath) (c.group ? viewer::LoadStaticModelGroup : viewer::LoadStaticModel)(c.staticPath);
    // The models must be shown before the material is asked for, as the request goes by what is
    // there.
    Frame();
    Ask("material", mat);
    Frame();
    if (c.staticPath) {
      auto* mesh = Static()->GetComponent<engine::StaticMesh>();
      ASSERT_GT(mesh->SubmeshCount(), 0);
      for (int i = 0; i < mesh->SubmeshCount(); ++i) {
        // Compares two truths, so the row checks both ways: red where a change is due, and not red
        // where none is.
        EXPECT_EQ(mesh->SubmeshMaterialColor(i) == red, c.staticChanges);
        EXPECT_EQ(mesh->SubmeshAlphaTestRef(i) == 0.25, c.staticChanges);
      }
    }
    if (c.skin) {
      engine::SkinnedModel* m = Skin()->SkinAnimComp;
      ASSERT_GT(m->SubmeshCount(0), 0);
      for (int s = 0; s < m->SubmeshCount(0); ++s) {
        EXPECT_EQ(m->Mesh(0)->materials[s].color == red, c.skinChanges);
        EXPECT_EQ(m->AlphaTestRef(0, s) == 0.25, c.skinChanges);
      }
    }
  }
}

TEST_F(ViewerApp, BadMaterialFilesChangeNothing) {
  viewer::LoadStaticModel(kPoker1);
  Frame();
  auto* mesh = Static()->GetComponent<engine::StaticMesh>();
  const engine::Color before = mesh->SubmeshMaterialColor(0);
  // In turn: no JSON, a colour component above 1, a colour of the wrong type, and a reference
  // below 0.
  for (const char* text : {"not json", R"({"color": [2, 0, 0]})", R"({"color": "red"})", R"({"alphaTestRef": -1})"}) {
    SCOPED_TRACE(text);
    Ask("material", Write("bad.vmt", text));
    Frame();
    // Compared with the model's own colour from before the loop; as no request succeeds, it holds
    // for each text.
    EXPECT_EQ(mesh->SubmeshMaterialColor(0), before);
    EXPECT_EQ(mesh->SubmeshAlphaTestRef(0), 0);
  }
}

TEST_F(ViewerApp, AlphaTestRefActsAtOnceOnPlainModelsAndSkipsGroups) {
  viewer::OnAlphaTestRefChange(50);  // nothing shown: nothing happens
  viewer::LoadSkinModel(kSkin);
  viewer::LoadStaticModel(kPoker1);
  Frame();
  // A percentage: 40 becomes 0.4. No frame runs before the checks, because the change must act
  // within the call.
  viewer::OnAlphaTestRefChange(40);
  auto* mesh = Static()->GetComponent<engine::StaticMesh>();
  EXPECT_DOUBLE_EQ(mesh->SubmeshAlphaTestRef(0), 0.4);
  EXPECT_DOUBLE_EQ(Skin()->SkinAnimComp->AlphaTestRef(0, 0), 0.4);

  viewer::LoadStaticModelGroup(kGroup);
  Frame();
  viewer::OnAlphaTestRefChange(70);
  // Fetched again, since `mesh` belonged to the model that the group replaced.
  EXPECT_EQ(Static()->GetComponent<engine::StaticMesh>()->SubmeshAlphaTestRef(0), 0);
  // Unlike a material request, a group on show does not keep this one from the skinned model.
  EXPECT_DOUBLE_EQ(Skin()->SkinAnimComp->AlphaTestRef(0, 0), 0.7);
}

}  // namespace
}  // namespace viewer_test
