// Keys and mouse: camera moves, model turns, animation speed and pause.
#include "viewer_fixture.h"

#include <vector>

namespace viewer_test {
namespace {

using engine::Key;
using engine::Vec3;

struct MoveCase {
  const char* name;
  // Pushed in this order within one frame, which lets two rows hold the same keys in opposite
  // orders.
  std::vector<Key> held;
  Vec3 eyeMove;
};

TEST_F(ViewerApp, HeldKeysMoveTheCameraOneUnitAFrameInItsOwnAxes) {
  const MoveCase cases[] = {
      {"W forward", {Key::W}, {0, 0, -1}},
      {"S back", {Key::S}, {0, 0, 1}},
      {"S wins over W", {Key::W, Key::S}, {0, 0, 1}},
      {"S wins over W, either order", {Key::S, Key::W}, {0, 0, 1}},
      {"A left", {Key::A}, {-1, 0, 0}},
      {"D wins over A", {Key::A, Key::D}, {1, 0, 0}},
      {"R does nothing", {Key::R}, {0, 0, 0}},
  };
  Frame();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Read anew for each case: the camera is never put back, so only the step since this point
    // counts. It has not been turned, so its own axes are the world's and forward is -z.
    const Vec3 eye = Cam()->Eye();
    for (Key k : c.held) engine::input::PushKey(k, true);
    Frame();
    for (Key k : c.held) engine::input::PushKey(k, false);
    ExpectNear(Cam()->Eye(), eye + c.eyeMove);
    // A frame with the keys up, so the next case starts with nothing held.
    Frame();
  }
}

TEST_F(ViewerApp, WheelNotchZoomsAndMiddleDragPans) {
  Frame();
  Vec3 eye = Cam()->Eye();
  engine::input::PushMouseWheel(1);  // one notch
  Frame();
  // One notch moves the eye 0.6 forward.
  ExpectNear(Cam()->Eye(), eye + Vec3{0, 0, -0.6});

  eye = Cam()->Eye();
  engine::input::PushKey(Key::D, true);  // the pan replaces the keys' x
  engine::input::PushMouseButton(1, true, 200, 200);
  engine::input::PushMouseMove(250, 220);
  Frame();
  // The drag is 50 pixels right and 20 down, at 0.01 a pixel: x goes by -0.5 and y by +0.2. Had D
  // still counted, its +1 would have made x +0.5.
  ExpectNear(Cam()->Eye(), eye + Vec3{-0.5, 0.2, 0});
}

TEST_F(ViewerApp, RightDragTurnsTheCameraRightAndDown) {
  Frame();
  engine::input::PushMouseButton(2, true, 100, 100);
  engine::input::PushMouseMove(200, 100);  // yaw 30
  Frame();
  Vec3 look = Cam()->Target() - Cam()->Eye();
  EXPECT_GT(look.x, 0) << "dragging right turns right";
  EXPECT_NEAR(look.y, 0, 1e-9);
  // Only y differs from the last position, so the yaw stays and 50 pixels at 0.3 degrees add the
  // pitch of 15.
  engine::input::PushMouseMove(200, 150);  // pitch 15
  Frame();
  look = Cam()->Target() - Cam()->Eye();
  EXPECT_LT(look.y, 0) << "dragging down looks down";
}

TEST_F(ViewerApp, LeftDragTurnsTheStaticModelRatherThanTheSkinnedOne) {
  viewer::LoadSkinModel(kSkin);
  Frame();
  engine::input::PushMouseButton(0, true, 100, 100);
  engine::input::PushMouseMove(110, 100);  // B = 3
  Frame();
  // 10 pixels at 0.3 give 3.
  ExpectNear(Skin()->GetLocalRotation(), {3, 0, 0});

  viewer::LoadStaticModel(kPoker1);
  Frame();  // the static object appears this frame; turned from the next
  engine::input::PushKey(Key::LCtrl, true);
  engine::input::PushMouseMove(110, 120);  // A = 6 with Ctrl
  Frame();
  // The button is still down from the first drag. The static object did not exist then, yet it
  // carries the 3 from it: the angles belong to the drag and not to one model. The 20 pixels down
  // add 6, and the skinned model keeps what it had.
  ExpectNear(Static()->GetLocalRotation(), {3, 6, 0});
  ExpectNear(Skin()->GetLocalRotation(), {3, 0, 0});
}

TEST_F(ViewerApp, NumpadMinusStopsAtExactlyZero) {
  viewer::LoadSkinModel(kSkin);
  viewer::LoadSkinSequence(kRun);
  Frame();
  // A hundred steps of 0.01 lead from 1 to 0, but repeated subtraction in binary can leave a tiny
  // rest, hence the exact comparison. The fifty presses after it must not take the speed below
  // zero and play backwards.
  for (int i = 0; i < 100; ++i) Press(Key::KpMinus);
  EXPECT_EQ(app_.animSpeed, 0.0);
  for (int i = 0; i < 50; ++i) Press(Key::KpMinus);
  EXPECT_EQ(app_.animSpeed, 0.0);
  EXPECT_EQ(Skin()->SkinAnimComp->PlaybackSpeed(), 0.0);
}

struct SpeedCase {
  const char* name;
  std::vector<Key> presses;
  // Expected after the presses, counted from 1.0.
  double speed;
};

TEST_F(ViewerApp, NumpadKeysStepTheSpeedPerPress) {
  const SpeedCase cases[] = {
      {"plus", {Key::KpPlus, Key::KpPlus}, 1.02},
      {"minus", {Key::KpMinus}, 0.99},
      {"divide resets", {Key::KpPlus, Key::KpDivide}, 1.0},
  };
  viewer::LoadSkinModel(kSkin);
  viewer::LoadSkinSequence(kRun);
  Frame();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Back to 1.0 first, so the cases do not add up: two presses of plus then give 1.02 whatever
    // ran before.
    Press(Key::KpDivide);
    for (Key k : c.presses) Press(k);
    EXPECT_NEAR(app_.animSpeed, c.speed, 1e-12);
    EXPECT_NEAR(Skin()->SkinAnimComp->PlaybackSpeed(), c.speed, 1e-12);
  }
  // Held for many frames it is still one press.
  Press(Key::KpDivide);
  engine::input::PushKey(Key::KpPlus, true);
  // A step on every frame would end at 1.10 instead of 1.01.
  for (int i = 0; i < 10; ++i) Frame();
  engine::input::PushKey(Key::KpPlus, false);
  EXPECT_NEAR(app_.animSpeed, 1.01, 1e-12);
}

TEST_F(ViewerApp, ModelKeysDoNothingWithoutASkinnedModel) {
  Frame();
  Press(Key::KpMinus);
  Press(Key::Space);
  // The presses must leave no trace, or the next model loaded would start slowed or paused.
  EXPECT_EQ(app_.animSpeed, 1.0);
  EXPECT_FALSE(viewer::View().paused);
}

TEST_F(ViewerApp, SpacePausesAndResumesAndAPausedModelStaysPaused) {
  viewer::LoadSkinModel(kSkin);
  viewer::LoadSkinSequence(kRun);
  Frame();
  engine::SkinnedModel* m = Skin()->SkinAnimComp;
  Press(Key::Space);
  // Pausing shows as a playback speed of 0 on the model, while the chosen speed is kept in the
  // app.
  EXPECT_EQ(m->PlaybackSpeed(), 0.0);
  const double t = m->SequenceTime();
  Frame();
  EXPECT_EQ(m->SequenceTime(), t);
  Press(Key::KpPlus);  // a speed change while paused does not start it
  EXPECT_EQ(m->PlaybackSpeed(), 0.0);
  Press(Key::Space);
  // The plus pressed during the pause counts now: 1.0 + 0.01.
  EXPECT_NEAR(m->PlaybackSpeed(), 1.01, 1e-12);
}

TEST_F(ViewerApp, HReleasedHidesTheSkinnedMeshButNotItsSkeleton) {
  Frame();
  Frame();
  // Baseline without a model; whatever exceeds it later is the skeleton.
  const std::size_t gridOnly = engine::DefaultDebugDraw().Shown().size();
  viewer::LoadSkinModel(kSkin);
  Frame();
  engine::input::PushKey(Key::H, true);
  Frame();
  EXPECT_TRUE(Skin()->visible) << "H acts on release";
  engine::input::PushKey(Key::H, false);
  Frame();
  EXPECT_FALSE(Skin()->visible);
  // The flag fell during the last frame; this one starts with the mesh already hidden, so its draw
  // requests can be checked.
  Frame();
  EXPECT_FALSE(Skin()->IsVisible());
  EXPECT_TRUE(engine::DefaultRenderView().DrawRequests().empty());
  EXPECT_GT(engine::DefaultDebugDraw().Shown().size(), gridOnly) << "the skeleton is drawn while hidden";
  Press(Key::H);
  EXPECT_TRUE(Skin()->IsVisible());
  EXPECT_EQ(engine::DefaultRenderView().DrawRequests().size(), 1u);
}

}  // namespace
}  // namespace viewer_test
