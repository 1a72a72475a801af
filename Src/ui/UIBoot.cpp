// The screens that open the game: up to three logos chosen by the
// distribution channel, the first-run storyboard, the title over the lobby,
// and the storyboard that the main menu opens again and the lobby's taps page.
#include <array>
#include <string>

#include "loop/GameScene.h"
#include "progress/PlayerInfo.h"
#include "ui/UIManager.h"

namespace {

using engine::UIState;

// The logo layouts of each channel, first to third slot ("" for no slot).
std::array<const char*, 3> LogoLayouts(int channel) {
  switch (channel) {
    case 266:
    case 56: return {"ui_logoengine.vui", "ui_logostudio.vui", ""};
    case 32: return {"ui_logo_rilto.vui", "ui_logotarnwick.vui", "ui_logostudio.vui"};
    case 5: return {"ui_logo_pemda.vui", "ui_logoengine.vui", "ui_logostudio.vui"};
    case 255: return {"ui_logo_ky.vui", "ui_logoengine.vui", "ui_logostudio.vui"};
    case 111: return {"ui_logo_sorva.vui", "ui_logoengine.vui", "ui_logostudio.vui"};
    case 72: return {"ui_logo_4q.vui", "ui_logoengine.vui", "ui_logostudio.vui"};
    default: return {"ui_logotarnwick.vui", "ui_logoengine.vui", "ui_logostudio.vui"};
  }
}

UIRef LoadSlot(const char* file) { return *file ? LoadUIResource(file) : UIRef(); }

// The storyboard joins the boot sequence on a first start, or when the
// record asks for it.
bool StoryboardInSequence() { return g_playinfo && (g_playinfo->FirstTime || g_playinfo->forceShowStoryBoard); }

constexpr double kLogoFade = 2;
constexpr double kPageFade = 1;

}  // namespace

bool IsSP() { return Config.AgentPathIndex == 266 || Config.AgentPathIndex == 32 || Config.AgentPathIndex == 56; }

void UIManagerRecord::ShowLogo() {
  const auto files = LogoLayouts(Config.AgentPathIndex);
  EngineLogoUI = LoadSlot(files[0]);
  StudioLogoUI = LoadSlot(files[1]);
  TarnwickLogoUI = LoadSlot(files[2]);
  GameTitleUI = LoadUIResource("ui_start.vui");
  StoryboardUI = LoadUIStoryBoradResource("ui_storyboard.vui");
  // Shown transparent: its colour fade makes it visible.
  EngineLogoUI.Show(true);
  EngineLogoUI.SetAlpha(0);
  FadeIn = true;
  GameTitleUI.Bind(engine::UIEvent::Press, "TestUIOnPress", true);
  GameTitleUI.Bind(engine::UIEvent::Release, "GameTitleUIOnRelease", true);
}

bool UIManagerRecord::TickLogo() {
  double& t = LogoShowTickTime;
  if (t <= 5) {
    if (t <= 2 || t >= 3) FadeUI(EngineLogoUI, kLogoFade);
  }
  if (t > 5 && t <= 10) {
    EngineLogoUI.Show(false);
    StudioLogoUI.Show(true);
    if (t <= 7 || t >= 8) FadeUI(StudioLogoUI, kLogoFade);
  }
  if (t > 10 && t <= 15) {
    EngineLogoUI.Show(false);
    StudioLogoUI.Show(false);
    if (TarnwickLogoUI) {
      TarnwickLogoUI.Show(true);
      if (t <= 12 || t >= 13) FadeUI(TarnwickLogoUI, kLogoFade);
    } else {
      t = 15.01;  // no third logo: straight on, in this same frame
    }
  }
  double end = 15;
  if (StoryboardInSequence()) {
    end = 25;
    if (t > 15 && t <= 25) {
      EngineLogoUI.Show(false);
      StudioLogoUI.Show(false);
      TarnwickLogoUI.Show(false);
      StoryboardUI.Show(true);
      ShowStoryPage(UIState::Default, t, 16, 24);
    } else if (t > 25 && t <= 35) {
      end = 35;
      ShowStoryPage(UIState::Pressed, t, 26, 34);
    } else if (t > 35 && t <= 55) {
      end = 55;
      ShowStoryPage(UIState::Highlighted, t, 36, 54);
    }
  }
  if (t > end) {
    EndLogo();
    return true;
  }
  t += g_deltaTime;
  return false;
}

void UIManagerRecord::ShowStoryPage(UIState page, double t, double fadeInEnd, double fadeOutStart) {
  // The page's picture, its icon and its caption all take the page's state.
  StoryboardUI.Find("s_stroy1").SetState(page, true);
  if (t <= fadeInEnd || t >= fadeOutStart) FadeUI(StoryboardUI, kPageFade);
}

void UIManagerRecord::IgnoreCurLogoStage() {
  const double end = StoryboardInSequence() ? 55 : 15;
  const double bounds[] = {5, 10, 15, 25, 35, end};
  double& t = LogoShowTickTime;
  double prev = -1;
  for (double b : bounds) {
    if (b > end) break;
    if (t < b) {
      // A clock exactly on a boundary stays.
      if (t > prev) t = b;
      break;
    }
    prev = b;
  }
  // The next logo or page fades in from black at once.
  FadeTickTime = 0;
  FadeIn = true;
  FadeOut = false;
}

void UIManagerRecord::EndLogo() {
  engine::ui::Unload(StudioLogoUI);
  engine::ui::Unload(EngineLogoUI);
  TarnwickLogoUI.Show(false);
  engine::ui::Unload(StoryboardUI);
  StudioLogoUI = UIRef();
  EngineLogoUI = UIRef();
  StoryboardUI = UIRef();
  engine::render::ReleaseUnreferencedResources();
}

// ---------------------------------------------------------------- title

void UIManagerRecord::ShowGameTitleUI(bool show) { GameTitleUI.Show(show); }

void GameTitleUIOnRelease(const std::string& element, bool) {
  if (element != "b_start") return;
  UIManagerRecord& m = UIManager;
  if (Config.ProgressiveLoadingResource) m.CreateWithStage(1);
  m.GameTitleUI.Show(false);
  g_bStartGame = true;
  m.ShowMainUI(true);
  // The title goes for good; unloading inside its own handler waits for the
  // dispatch to return.
  engine::ui::Unload(m.GameTitleUI);
  m.GameTitleUI = UIRef();
  engine::render::ReleaseUnreferencedResources();
}

// ---------------------------------------------------------------- menu storyboard

void UIManagerRecord::ShowStoryBoard() {
  Stage = 1;
  ShowStoryboard = true;
  if (!StoryboardUI) StoryboardUI = LoadUIStoryBoradResource("ui_storyboard.vui");
  ShowNextStoryBoard();
}

void UIManagerRecord::ShowNextStoryBoard() {
  if (!ShowStoryboard) {
    if (StoryboardUI) {
      engine::ui::Unload(StoryboardUI);
      StoryboardUI = UIRef();
    }
    engine::render::ReleaseUnreferencedResources();
    return;
  }
  ShowStoryboard = false;
  switch (Stage) {
    case 1: ShowNextStoryPage(UIState::Default); break;
    case 2: ShowNextStoryPage(UIState::Pressed); break;
    case 3: ShowNextStoryPage(UIState::Highlighted); break;
    default: break;
  }
  StoryboardUI.Show(ShowStoryboard);
  ShowMainUI(!ShowStoryboard);
  ++Stage;
}

void UIManagerRecord::ShowNextStoryPage(UIState page) {
  StoryboardUI.Find("s_stroy1").SetState(page, true);
  StoryboardUI.SetAlpha(1);
  ShowStoryboard = true;
}
