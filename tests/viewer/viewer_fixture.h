/*
 * Gives each test a freshly created viewer and a temporary directory of its own. A test writes
 * input files with Write, passes their paths to Ask, then calls Frame to let the application act
 * on them before checking results. Engine and viewer state is global, so it is reset both before
 * and after each test.
 */
#pragma once
// A viewer application on the headless backend, driven a fixed frame at a time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <engine/engine.h>
#include <engine/headless.h>

#include "Host.h"
#include "Viewer.h"

namespace viewer_test {

inline constexpr const char* kSkin = "Resources/character/velra_cloth_0101.vsk";
inline constexpr const char* kRun = "Resources/character/Velra_run.vsa";
inline constexpr const char* kPoker1 = "Resources/Scene/level1_forest/pf_poker_01.vsm";
inline constexpr const char* kPoker2 = "Resources/Scene/level1_forest/pf_poker_02.vsm";
inline constexpr const char* kGroup = "Resources/Scene/fire_balloon/fire_balloon_day.vsg";

class ViewerApp : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetAll();
    viewer::ResetState();
    engine::headless::Options o;
    o.saveDir = (std::filesystem::temp_directory_path() / "hv-viewer-tests-save").string();
    engine::headless::Prepare(o);
    // The directory is named after the test alone, so two tests of the same name in different
    // suites would share it.
    dir_ = std::filesystem::temp_directory_path() /
           ("hv-viewer-tests-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    app_.Create();
  }
  void TearDown() override {
    // A test that called DestroyApp has already torn the application down, and it must not happen
    // twice.
    if (!destroyed_) app_.Destroy();
    viewer::host::ExternalFiles::Get().Clear();
    std::filesystem::remove_all(dir_);
    engine::ResetAll();
    viewer::ResetState();
  }

  void Frame() { engine::RunOneFrame(app_, 1.0 / 60); }
  // Takes two frames, so the key is seen down in one and up in the next.
  void Press(engine::Key k) {
    engine::input::PushKey(k, true);
    Frame();
    engine::input::PushKey(k, false);
    Frame();
  }
  void DestroyApp() {
    app_.Destroy();
    destroyed_ = true;
  }

  // Writes a file of the test's own and gives its absolute path.
  std::string Write(const std::string& name, const std::string& text) {
    auto p = dir_ / name;
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is returned. Writing the same name again replaces the content.
    std::ofstream(p) << text;
    return p.string();
  }
  // Hands a request over as the host does (absolute paths made loadable).
  void Ask(const std::string& kind, const std::string& arg) {
    std::string why;
    // A failed ASSERT returns from this helper only; the calling test is marked failed but runs
    // on.
    ASSERT_TRUE(viewer::host::Apply({kind, arg}, &why)) << why;
  }

  engine::Camera* Cam() { return app_.Scene->Cam(); }
  viewer::GameObjectBase* Skin() { return app_.SkinGameObj.get(); }
  viewer::GameObjectBase* Static() { return app_.StaticGameObj.get(); }

  viewer::Wex app_;
  std::filesystem::path dir_;
  bool destroyed_ = false;
};

inline void ExpectNear(engine::Vec3 a, engine::Vec3 b, double eps = 1e-9) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace viewer_test
