// Layout and particle requests.
#include "viewer_fixture.h"

#include <algorithm>
#include <vector>

namespace viewer_test {
namespace {

// The root is marked hidden, yet a request is expected to show it. With rects as x, y, width,
// height, b_ok has its centre at 170, 145, outside s_icon, which ends at 140, 140, so a touch
// there lands on b_ok and not on its child.
constexpr const char* kLayout = R"({"name": "root", "rect": [0, 0, 960, 640], "visible": false, "children": [
  {"name": "panel", "rect": [100, 100, 400, 300], "children": [
    {"name": "b_ok", "rect": [120, 120, 100, 50], "children": [{"name": "s_icon", "rect": [130, 130, 10, 10]}]}]},
  {"name": "s_footer", "rect": [0, 600, 960, 40]}]})";

std::vector<std::string> TreeLines() {
  std::vector<std::string> out;
  // Searching from position 0 backwards can match only at the start of the line, so this is a
  // prefix test.
  for (const auto& l : engine::LogLines())
    if (l.rfind(viewer::kTreeIndent, 0) == 0) out.push_back(l);
  return out;
}

// Expects parents before children and siblings in file order, with four more dashes per level:
// s_footer follows the whole panel subtree but has panel's indent.
TEST_F(ViewerApp, LayoutRequestWritesTheElementTreeWithGrowingIndents) {
  Ask("ui", Write("tree.vui", kLayout));
  Frame();
  const std::vector<std::string> want = {
      "-------------root",
      "-----------------panel",
      "---------------------b_ok",
      "-------------------------s_icon",
      "-----------------s_footer",
  };
  EXPECT_EQ(TreeLines(), want);
  ASSERT_TRUE(app_.UI);
  EXPECT_TRUE(app_.UI.IsShown());
  // The layout text names no handlers, so they must be attached while the request is handled.
  EXPECT_EQ(app_.UI.Find("s_icon").Handler(engine::UIEvent::Press), "TestUIOnPress");
  EXPECT_EQ(app_.UI.Find("s_icon").Handler(engine::UIEvent::Release), "TestUIOnRelease");
}

TEST_F(ViewerApp, LayoutRequestAgainReadsTheEditedFile) {
  const std::string path = Write("live.vui", kLayout);
  Ask("ui", path);
  Frame();
  Write("live.vui", R"({"name": "root2", "children": [{"name": "only"}]})");
  // Without this, the five tree lines of the first load would still come ahead of the two new
  // ones.
  engine::ClearLog();
  Ask("ui", path);
  Frame();
  EXPECT_EQ(TreeLines(), (std::vector<std::string>{"-------------root2", "-----------------only"}));
  EXPECT_EQ(engine::ui::Layouts().size(), 1u) << "the earlier layout is unloaded";
}

bool PrintedAt500(const std::string& text) {
  for (const auto& p : engine::ui::FramePrints())
    if (p.text == text && p.pos == engine::Vec2{500, 500} && p.size == 20 && p.color == engine::Color{1, 1, 1, 1})
      return true;
  return false;
}

TEST_F(ViewerApp, PressPrintsTheElementNameAt500ForThatFrameOnly) {
  Ask("ui", Write("press.vui", kLayout));
  Frame();
  const engine::Vec2 at = engine::ui::DesignToView(app_.UI.Find("b_ok").Centre());
  engine::input::PushTouch({0, engine::TouchPhase::Pressed, at.x, at.y});
  Frame();
  EXPECT_TRUE(PrintedAt500("b_ok"));
  // No new touch is queued and the finger is still down, so the print must come from the press
  // event, not from the held state.
  Frame();
  EXPECT_FALSE(PrintedAt500("b_ok"));
  engine::input::PushTouch({0, engine::TouchPhase::Released, at.x, at.y});
  Frame();
  EXPECT_FALSE(PrintedAt500("b_ok")) << "a release prints nothing";
  const auto& calls = engine::ui::HandlerLog();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().handler, "TestUIOnRelease");
}

TEST_F(ViewerApp, ParticleRequestRereadsTheFileAndReplacesTheShownEffect) {
  const std::string path = Write("fx.ded", R"({"duration": 2, "emitters": []})");
  Ask("particle", path);
  Frame();
  auto first = app_.particle;
  engine::ParticleEffect* fx = engine::EffectOf(first);
  ASSERT_TRUE(fx);
  EXPECT_TRUE(fx->IsPlaying());
  EXPECT_EQ(fx->LoopCount(), 100000u);
  EXPECT_DOUBLE_EQ(fx->LoopDuration(), 2);

  // Same path, other duration: a cached copy of the file would still report 2.
  Write("fx.ded", R"({"duration": 3, "emitters": []})");
  Ask("particle", path);
  Frame();
  EXPECT_FALSE(first) << "the earlier effect is destroyed";
  // Fetched again because the old pointer belonged to the destroyed effect.
  fx = engine::EffectOf(app_.particle);
  ASSERT_TRUE(fx);
  EXPECT_DOUBLE_EQ(fx->LoopDuration(), 3);
}

TEST_F(ViewerApp, CreateAndDestroyLogTheirLines) {
  EXPECT_TRUE(engine::LogContains("Wex:Create()"));
  Ask("ui", Write("d.vui", kLayout));
  Ask("particle", Write("d.ded", R"({"duration": 1})"));
  Frame();
  // Keeps a copy of the handle from before the teardown, so that it can be seen to turn false
  // afterwards.
  auto fx = app_.particle;
  DestroyApp();
  EXPECT_TRUE(engine::LogContains("Wex:Destroy()"));
  EXPECT_FALSE(fx);
  EXPECT_TRUE(engine::ui::Layouts().empty());
  EXPECT_EQ(viewer::WexObj, nullptr);
}

}  // namespace
}  // namespace viewer_test

namespace viewer_test {
namespace {

// The program never loads a layout before its first frame: the overlay and
// presses must not depend on one having been loaded.
TEST_F(ViewerApp, OverlayReachesTheScreenWithNoLayoutEverLoaded) {
  // Swaps the application made by SetUp for a fresh one, with the UI hooks emptied in between. It
  // calls Destroy directly, not DestroyApp, so destroyed_ stays false and TearDown still destroys
  // the new application.
  app_.Destroy();
  engine::SetUIDispatcher({});
  engine::SetUIPrepass({});
  app_ = viewer::Wex();
  app_.Create();
  Frame();
  bool shown = false;
  for (const auto& p : engine::ui::FramePrints()) shown |= p.text == "Bone count = 0";
  EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace viewer_test
