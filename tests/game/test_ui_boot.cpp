// The boot screens: the logos of each channel with their fades and skips,
// the first-run storyboard, the title and its start button, the storyboard
// that the main menu opens and the lobby's taps page, and the carrier test.
#include <gtest/gtest.h>

#include <engine/engine.h>

#include <string>
#include <vector>

#include "loop/Config.h"
#include "loop/GameScene.h"
#include "loop/GameSceneState.h"
#include "progress/PlayerInfo.h"
#include "support/game_fixture.h"
#include "ui/UIManager.h"

namespace {

using engine::Color;
using engine::UIRef;
using engine::UIState;
namespace ui = engine::ui;

// A binary-exact step below the logo state's 1/60 s cap: the logo clock
// advances by exactly this much per frame.
constexpr double kDt = 1.0 / 64;

std::string PathOf(UIRef layout) {
  const std::string p = ui::LayoutPath(layout);
  const auto slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

class BootScreens : public hvtest::GameTest {
 protected:
  void SetUp() override {
    hvtest::GameTest::SetUp();
    ui::RegisterHandler("TestUIOnRelease", TestUIOnRelease);
  }
  // Started with the logos on; the first frame loads the boot layouts.
  void StartBoot(int channel, bool firstStart) {
    Start();
    Config.AgentPathIndex = channel;
    g_playinfo->FirstTime = firstStart;
    g_playinfo->forceShowStoryBoard = false;
    Frames(1, kDt);
    ASSERT_TRUE(UIManager.EngineLogoUI);
  }
  const std::string& SceneState() { return g_gameScene->States().CurrentStateName(); }
  // Frames until the logo clock stands at t (it is read before it grows).
  void ClockTo(double t) {
    while (LogoShowTickTime < t) Frames(1, kDt);
    ASSERT_EQ(LogoShowTickTime, t);
  }
  void Release(double x, double y) { TouchAt(engine::TouchPhase::Released, x, y); }
  void Touch(engine::TouchPhase phase, double x, double y) { TouchAt(phase, x, y); }
  void Tap(const char* element) { TapElement(element, kDt); }
  static Color Grey(double g) { return Color(g, g, g, 1); }
};

TEST_F(BootScreens, EachChannelHasItsLogosAndOnlyTheCarriersAreSP) {
  struct Case {
    int channel;
    const char* first;
    const char* second;
    const char* third;
    bool sp;
  };
  const Case cases[] = {
      {266, "ui_logoengine.vui", "ui_logostudio.vui", "", true},
      {32, "ui_logo_rilto.vui", "ui_logotarnwick.vui", "ui_logostudio.vui", true},
      {56, "ui_logoengine.vui", "ui_logostudio.vui", "", true},
      {5, "ui_logo_pemda.vui", "ui_logoengine.vui", "ui_logostudio.vui", false},
      {255, "ui_logo_ky.vui", "ui_logoengine.vui", "ui_logostudio.vui", false},
      {111, "ui_logo_sorva.vui", "ui_logoengine.vui", "ui_logostudio.vui", false},
      {72, "ui_logo_4q.vui", "ui_logoengine.vui", "ui_logostudio.vui", false},
      {7, "ui_logotarnwick.vui", "ui_logoengine.vui", "ui_logostudio.vui", false},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channel);
    ResetUIManager();
    ui::Reset();
    Config.AgentPathIndex = c.channel;
    UIManager.ShowLogo();
    EXPECT_EQ(PathOf(UIManager.EngineLogoUI), c.first);
    EXPECT_EQ(PathOf(UIManager.StudioLogoUI), c.second);
    EXPECT_EQ(PathOf(UIManager.TarnwickLogoUI), c.third);
    EXPECT_EQ(static_cast<bool>(UIManager.TarnwickLogoUI), *c.third != '\0');
    // The first logo shows, transparent until its fade; the others wait hidden.
    EXPECT_TRUE(UIManager.EngineLogoUI.IsShown());
    EXPECT_EQ(UIManager.EngineLogoUI.Alpha(), 0);
    EXPECT_FALSE(UIManager.StudioLogoUI.IsShown());
    EXPECT_TRUE(FadeIn);
    // The title and the storyboard load too, hidden; the title's button is bound.
    EXPECT_EQ(ui::LayoutPath(UIManager.GameTitleUI), "Resources/ui_cn/ui_start.vui");
    EXPECT_EQ(ui::LayoutPath(UIManager.StoryboardUI), "Resources/StoryBoard_cn/ui_storyboard.vui");
    EXPECT_FALSE(UIManager.GameTitleUI.IsShown());
    EXPECT_EQ(UIManager.GameTitleUI.Find("b_start").Handler(engine::UIEvent::Release), "GameTitleUIOnRelease");
    EXPECT_EQ(UIManager.GameTitleUI.Find("b_start").Handler(engine::UIEvent::Press), "TestUIOnPress");
    EXPECT_EQ(IsSP(), c.sp);
  }
}

TEST_F(BootScreens, ALaterStartOnChannel266ShowsTwoLogosAndEndsAtTenSeconds) {
  StartBoot(266, false);
  UIRef first = UIManager.EngineLogoUI;
  UIRef second = UIManager.StudioLogoUI;
  // The first logo fades in over 2 s, stays white, and fades out from 3 s.
  ClockTo(1);
  Frames(1, kDt);
  EXPECT_EQ(first.GetColor(), Grey(0.5));
  ClockTo(2.5);
  Frames(1, kDt);
  EXPECT_EQ(first.GetColor(), Grey(1));
  // The frame that ended the fade-in took the first fade-out step.
  ClockTo(4 - kDt);
  Frames(1, kDt);
  EXPECT_EQ(first.GetColor(), Grey(0.5));
  // Then the second.
  ClockTo(6);
  Frames(1, kDt);
  EXPECT_FALSE(first.IsShown());
  EXPECT_TRUE(second.IsShown());
  EXPECT_EQ(second.GetColor(), Grey(0.5));
  // No third logo: the clock jumps past 15 on the first frame after 10 and
  // the sequence ends in that same frame.
  ClockTo(10);
  Frames(1, kDt);
  EXPECT_EQ(SceneState(), kSceneLogoState);
  Frames(1, kDt);
  EXPECT_EQ(LogoShowTickTime, 15.01);
  EXPECT_EQ(SceneState(), kSceneLoadingState);
  // Both logos and the storyboard are unloaded; nothing of them is left.
  EXPECT_FALSE(first);
  EXPECT_FALSE(second);
  EXPECT_FALSE(UIManager.StoryboardUI);
  EXPECT_FALSE(ui::LoadedLayout("Resources/StoryBoard_cn/ui_storyboard.vui"));
}

TEST_F(BootScreens, AFirstStartOnChannel32ShowsThreeLogosThenThreeStoryPages) {
  StartBoot(32, true);
  UIRef third = UIManager.TarnwickLogoUI;
  UIRef board = UIManager.StoryboardUI;
  UIRef page = board.Find("s_stroy1");
  ASSERT_TRUE(page);
  ClockTo(11);
  Frames(1, kDt);
  EXPECT_TRUE(third.IsShown());
  EXPECT_FALSE(UIManager.StudioLogoUI.IsShown());
  EXPECT_EQ(third.GetColor(), Grey(0.5));
  struct Page {
    double t;
    UIState state;
    bool white;  // between its fades
  };
  // Each page fades in over its first second and out over its last.
  const Page pages[] = {{15.5, UIState::Default, false},    {20, UIState::Default, true},
                        {24.5, UIState::Default, false},    {25.5, UIState::Pressed, false},
                        {30, UIState::Pressed, true},       {35.5, UIState::Highlighted, false},
                        {45, UIState::Highlighted, true},   {54.5, UIState::Highlighted, false}};
  for (const Page& p : pages) {
    SCOPED_TRACE(p.t);
    ClockTo(p.t);
    Frames(1, kDt);
    EXPECT_FALSE(third.IsShown());
    EXPECT_TRUE(board.IsShown());
    EXPECT_EQ(page.State(), p.state);
    const double g = board.GetColor().r;
    EXPECT_EQ(board.GetColor(), Grey(g));
    if (p.white) {
      EXPECT_EQ(g, 1);
    } else {
      EXPECT_GT(g, 0.3);
      EXPECT_LT(g, 0.7);
    }
  }
  ClockTo(55);
  Frames(1, kDt);
  EXPECT_EQ(SceneState(), kSceneLogoState);
  Frames(1, kDt);
  EXPECT_EQ(SceneState(), kSceneLoadingState);
  // The logo state cleared the first-run flags on its way out.
  EXPECT_FALSE(g_playinfo->FirstTime);
  EXPECT_FALSE(g_playinfo->forceShowStoryBoard);
  EXPECT_FALSE(board);
  // The third logo is only hidden.
  EXPECT_TRUE(third);
  EXPECT_FALSE(third.IsShown());
}

TEST_F(BootScreens, ATapSkipsToTheNextBoundaryAndTheNextLogoFadesInFromBlack) {
  StartBoot(32, false);
  ClockTo(3);
  Release(480, 320);
  Frames(1, kDt);
  EXPECT_EQ(LogoShowTickTime, 5);
  // The boundary frame takes the first logo back to black, then the second
  // starts its fade-in from there.
  Frames(1, kDt);
  EXPECT_EQ(UIManager.EngineLogoUI.GetColor(), Grey(0));
  Frames(1, kDt);
  EXPECT_FALSE(UIManager.EngineLogoUI.IsShown());
  EXPECT_TRUE(UIManager.StudioLogoUI.IsShown());
  EXPECT_EQ(UIManager.StudioLogoUI.GetColor(), Grey(kDt / 2));
}

TEST_F(BootScreens, TapsMoveTheClockToTheNextBoundaryOfItsSequence) {
  struct Case {
    bool story;
    double from, to;
  };
  const Case cases[] = {
      {false, 0, 5},   {false, 3, 5},   {false, 5, 5},   {false, 7.5, 10}, {false, 10, 10},
      {false, 12, 15}, {true, 12, 15},  {true, 15, 15},  {true, 20, 25},   {true, 30, 35},
      {true, 40, 55},  {true, 54.9, 55}, {true, 55, 55},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + (c.story ? " with the storyboard" : ""));
    g_playinfo->FirstTime = c.story;
    g_playinfo->forceShowStoryBoard = false;
    LogoShowTickTime = c.from;
    FadeIn = false;
    FadeOut = true;
    FadeTickTime = 0.7;
    UIManager.IgnoreCurLogoStage();
    EXPECT_EQ(LogoShowTickTime, c.to);
    EXPECT_TRUE(FadeIn);
    EXPECT_FALSE(FadeOut);
    EXPECT_EQ(FadeTickTime, 0);
  }
  // The record's own request adds the storyboard just as a first start does.
  g_playinfo->FirstTime = false;
  g_playinfo->forceShowStoryBoard = true;
  LogoShowTickTime = 40;
  UIManager.IgnoreCurLogoStage();
  EXPECT_EQ(LogoShowTickTime, 55);
}

TEST_F(BootScreens, ATapAtFortySecondsOfAFirstRunEndsTheSequenceOnTheFrameAfterNext) {
  StartBoot(32, true);
  ClockTo(40);
  Release(480, 320);
  Frames(1, kDt);
  EXPECT_EQ(LogoShowTickTime, 55);
  Frames(1, kDt);
  EXPECT_EQ(SceneState(), kSceneLogoState);
  Frames(1, kDt);
  EXPECT_EQ(SceneState(), kSceneLoadingState);
}

TEST_F(BootScreens, TheTitleShowsOverTheLobbyAndItsStartButtonOpensTheMainMenu) {
  StartBoot(266, false);
  for (int i = 0; i < 2000 && SceneState() != kScenePrepareState; ++i) Frames(1, kDt);
  ASSERT_EQ(SceneState(), kScenePrepareState);
  UIRef title = UIManager.GameTitleUI;
  ASSERT_TRUE(title);
  EXPECT_TRUE(title.IsShown());
  EXPECT_FALSE(g_bStartGame);
  EXPECT_FALSE(UIManager.MainUI.IsShown());
  // A tap beside the button does nothing.
  Release(100, 100);
  Frames(2, kDt);
  EXPECT_TRUE(title.IsShown());
  EXPECT_FALSE(g_bStartGame);

  Tap("b_start");
  EXPECT_TRUE(g_bStartGame);
  EXPECT_TRUE(UIManager.MainUI.IsShown());
  EXPECT_TRUE(UIManager.StaticMainUI.IsShown());
  // The title went for good once its own handler had returned.
  EXPECT_FALSE(UIManager.GameTitleUI);
  EXPECT_FALSE(title);
  EXPECT_FALSE(ui::LoadedLayout("Resources/ui_cn/ui_start.vui"));
  Frames(2, kDt);
  EXPECT_TRUE(UIManager.MainUI.IsShown());
}

TEST_F(BootScreens, TheTitlesHandlerAnswersItsStartButtonAlone) {
  Start();
  Config.ProgressiveLoadingResource = true;
  UIManager.ShowLogo();
  UIManager.ShowGameTitleUI(true);
  GameTitleUIOnRelease("s_title", true);
  EXPECT_TRUE(UIManager.GameTitleUI.IsShown());
  EXPECT_FALSE(g_bStartGame);
  EXPECT_EQ(UIManager.createdStages & 2, 0);
  // With progressive loading the start button also runs the second stage.
  GameTitleUIOnRelease("b_start", true);
  EXPECT_TRUE(g_bStartGame);
  EXPECT_NE(UIManager.createdStages & 2, 0);
  EXPECT_FALSE(UIManager.GameTitleUI);
}

TEST_F(BootScreens, WithLogosOffTheBootLayoutsStayLoadedAndInvisibleToTouches) {
  Config.ShowLogo = false;
  Start();
  Frames(3, kDt);
  ASSERT_EQ(SceneState(), kScenePrepareState);
  // Never ended: the first logo is still "shown" at alpha 0 and takes no touch.
  EXPECT_TRUE(UIManager.EngineLogoUI.IsShown());
  EXPECT_EQ(UIManager.EngineLogoUI.Alpha(), 0);
  EXPECT_FALSE(UIManager.GameTitleUI.IsShown());
  EXPECT_FALSE(ui::HitTest(engine::Vec2(480, 320)));
}

TEST_F(BootScreens, TheMenuStoryboardOpensFromItsButtonAndTheLobbyTapsPageIt) {
  Config.ShowLogo = false;
  Start();
  Frames(3, kDt);
  ASSERT_EQ(SceneState(), kScenePrepareState);
  ASSERT_TRUE(UIManager.StaticMainUI.IsShown());
  // The boot sequence was skipped, so its storyboard never went: the button
  // opens that one.
  ASSERT_TRUE(UIManager.StoryboardUI);
  EXPECT_FALSE(UIManager.StoryboardUI.IsShown());

  // The button's own release reaches the lobby first and pages nothing:
  // the button shows page 1.
  Tap("b_booK");
  UIRef board = UIManager.StoryboardUI;
  ASSERT_TRUE(board);
  EXPECT_TRUE(board.IsShown());
  EXPECT_EQ(board.Find("s_stroy1").State(), UIState::Default);
  EXPECT_EQ(board.Alpha(), 1);
  EXPECT_FALSE(UIManager.MainUI.IsShown());
  EXPECT_EQ(Stage, 2);

  const UIState next[] = {UIState::Pressed, UIState::Highlighted};
  for (UIState s : next) {
    Release(480, 320);
    Frames(1, kDt);
    EXPECT_TRUE(board.IsShown());
    EXPECT_EQ(board.Find("s_stroy1").State(), s);
    EXPECT_FALSE(UIManager.MainUI.IsShown());
  }
  // The tap after page 3 closes it and brings the menu back...
  Release(480, 600);
  Frames(1, kDt);
  EXPECT_FALSE(board.IsShown());
  EXPECT_TRUE(UIManager.MainUI.IsShown());
  EXPECT_TRUE(board);
  // ...and the one after that unloads it.
  Release(480, 600);
  Frames(1, kDt);
  EXPECT_FALSE(board);
  EXPECT_FALSE(UIManager.StoryboardUI);
  const int frees = engine::render::ReleaseCount();
  Release(480, 600);
  Frames(1, kDt);
  EXPECT_EQ(engine::render::ReleaseCount(), frees + 1) << "a tap with no storyboard only frees resources";
  EXPECT_TRUE(UIManager.MainUI.IsShown());
}

}  // namespace
