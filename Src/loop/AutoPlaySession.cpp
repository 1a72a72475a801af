#include "loop/AutoPlaySession.h"

#include <array>

#include <engine/engine.h>

#include <cstdlib>
#include <optional>

#include "course/Platform.h"
#include "loop/GameScene.h"
#include "loop/GameSceneState.h"
#include "runner/Actor.h"
#include "runner/ActorStates.h"
#include "ui/UIManager.h"

namespace {
// A tap every so many frames: a frame with a release skips a logo stage and
// does not advance the logo clock, so the taps are spaced.
constexpr std::uint64_t kLogoTapEvery = 20;
constexpr int kTapTouch = 0;

// The centre of a shown element in view pixels, where a finger would tap it.
std::optional<engine::Vec2> TapPoint(const engine::UIRef& e) {
  const engine::UIElement* target = e.Get();
  if (!target || !e.IsVisible()) return std::nullopt;
  std::optional<engine::Vec2> at;
  engine::ui::Walk([&](const std::string&, const engine::ui::DrawItem& item) {
    if (item.element == target && item.visible)
      at = engine::ui::DesignToView({item.topLeft.x + item.size.x * 0.5, item.topLeft.y + item.size.y * 0.5});
  });
  return at;
}

std::string SceneState() {
  if (!g_gameScene || !g_gameScene->HasStates()) return {};
  return g_gameScene->States().CurrentStateName();
}
}  // namespace

PlayPhase CurrentPlayPhase() {
  const std::string s = SceneState();
  if (s == kSceneLogoState) return PlayPhase::Logo;
  if (s == kScenePrepareState) return UIManager.GameTitleUI.IsVisible() ? PlayPhase::Title : PlayPhase::Lobby;
  if (s == kSceneIngameState) return PlayPhase::Run;
  return PlayPhase::None;
}

std::optional<PlayPhase> PlayPhaseFromName(const std::string& name) {
  if (name == "logo") return PlayPhase::Logo;
  if (name == "title") return PlayPhase::Title;
  if (name == "lobby") return PlayPhase::Lobby;
  if (name == "run") return PlayPhase::Run;
  return std::nullopt;
}

void AutoPlaySession::Tap(double x, double y) {
  engine::Touch t;
  t.id = kTapTouch;
  t.phase = engine::TouchPhase::Pressed;
  t.x = x;
  t.y = y;
  engine::input::PushTouch(t);
  touchDown_ = true;
  touchX_ = x;
  touchY_ = y;
}

void AutoPlaySession::BeforeFrame() {
  ++frame_;
  // Whatever went down last frame comes up now, as a finger or key would.
  if (touchDown_) {
    engine::Touch t;
    t.id = kTapTouch;
    t.phase = engine::TouchPhase::Released;
    t.x = touchX_;
    t.y = touchY_;
    engine::input::PushTouch(t);
    touchDown_ = false;
  }
  if (fDown_) {
    engine::input::PushKey(engine::Key::F, false);
    fDown_ = false;
  }
  Note();
  switch (CurrentPlayPhase()) {
    case PlayPhase::Logo:
      if (frame_ % kLogoTapEvery == 0) Tap(g_RenderScreenWidth * 0.5, g_RenderScreenHeight * 0.5);
      break;
    case PlayPhase::Title:
      titleText_ = UIManager.GameTitleUI.Find("s_title_sub").Text();
      // As a player would: the start button, then the lobby's key.
      if (frame_ % kLogoTapEvery == 0)
        if (auto at = TapPoint(UIManager.GameTitleUI.Find("b_start"))) Tap(at->x, at->y);
      break;
    case PlayPhase::Lobby:
      // The lobby's desktop key for a classic run; it works under the title too.
      if (runsStarted_ == 0) {
        engine::input::PushKey(engine::Key::F, true);
        fDown_ = true;
        ++runsStarted_;
      }
      break;
    case PlayPhase::Run: {
      if (runFrames_ > 0) runTime_ += engine::time::RealFrameTime();
      ++runFrames_;
      // An idle run has shown what it is for once the fall's choices are gone.
      const bool watched = player_.idle && saveMe_.over && died_;
      const bool timeUp = runSeconds_ > 0 && runTime_ >= runSeconds_ && (!hold_ || !hold_() || runTime_ >= 4 * runSeconds_);
      if ((timeUp || watched) && !quitAsked_) {
        quitAsked_ = true;
        engine::services::Quit();
        break;
      }
      player_.BeforeFrame();
      break;
    }
    case PlayPhase::None: break;
  }
}

void AutoPlaySession::Note() {
  if (SceneState() != kSceneIngameState || !g_gameScene) return;
  const Actor* a = g_gameScene->actor.get();
  if (!a) return;
  // The frame that ran last showed the choices or not; its steps are the ones
  // the player watched them for. Game time is the game's own capped step: a
  // slow frame gives the run no more than 1/30 s.
  const bool shown = UIManager.InGameUI && (UIManager.InGameUI.Find("b_saveme").IsVisible() ||
                                            UIManager.InGameUI.Find("b_saveme_free").IsVisible() ||
                                            UIManager.FastRelifeUI.IsVisible());
  if (!saveMe_.over) {
    if (shown) {
      if (saveMe_.open) {
        saveMe_.realSeconds += engine::time::RealFrameTime();
        saveMe_.gameSeconds += g_deltaTime;
      }
      saveMe_.open = true;
      ++saveMe_.frames;
    } else if (saveMe_.open) {
      saveMe_.realSeconds += engine::time::RealFrameTime();
      saveMe_.gameSeconds += g_deltaTime;
      saveMe_.over = true;
    }
  }
  mileage_ = a->mileage;
  score_ = a->curScore;
  actorState_ = a->CurrentStateName();
  if (a->IsInState(kActorDieState) || a->readyToDie) {
    if (!died_) dieReason_ = a->dieReason;
    died_ = true;
  }
}

nlohmann::json AutoPlaySession::Report() const {
  nlohmann::json saveMe = nullptr;
  if (saveMe_.open)
    saveMe = {{"frames", saveMe_.frames}, {"realSeconds", saveMe_.realSeconds}, {"gameSeconds", saveMe_.gameSeconds},
              {"closed", saveMe_.over}};
  return {{"saveMe", saveMe}, {"titleText", titleText_}, {"runSeconds", runTime_},    {"runFrames", runFrames_},     {"mileage", mileage_},
          {"score", score_},           {"actorState", actorState_},   {"died", died_},
          {"dieReason", dieReason_},   {"jumps", player_.jumps},      {"rushes", player_.rushes},
          {"tipsClosed", player_.tipsClosed}};
}

// ---------------------------------------------------------------- captures

namespace {
bool StateNamed(const std::string& name) {
  for (auto s : {engine::UIState::Default, engine::UIState::Pressed, engine::UIState::Highlighted,
                 engine::UIState::Disabled})
    if (engine::UIStateName(s) == name) return true;
  return false;
}

// A capture's element: NAME anywhere, or OUTER.NAME under OUTER.
engine::UIRef CapturedElement(const std::string& name) {
  const auto dot = name.find('.');
  return dot == std::string::npos ? engine::ui::FindAnywhere(name)
                                  : engine::ui::FindAnywhere(name.substr(0, dot)).Find(name.substr(dot + 1));
}

// Shown with its parents, not fully transparent, and in `state` when one is named.
bool OnScreen(const std::string& name, const std::string& state) {
  const engine::UIRef e = CapturedElement(name);
  return e && e.IsVisible() && e.Alpha() > 0 && (state.empty() || engine::UIStateName(e.State()) == state);
}

// How far an element and its layouts have slid and how big it is: a screen
// still sliding or growing in changes it every frame. (Fades do not count: a
// flash is watched while it fades.)
std::array<double, 3> Motion(const std::string& name) {
  engine::UIRef e = CapturedElement(name);
  std::array<double, 3> m{0, 0, e.Scale()};
  for (; e; e = e.Parent()) {
    m[0] += e.Offset().x;
    m[1] += e.Offset().y;
  }
  return m;
}

bool KnownPart(const std::string& part) {
  return part == "heroine" || part == "platforms" || part == "title" ||
         (part.rfind("display:", 0) == 0 && part.size() > 8);
}

// Hides a game object for a moment; the handle keeps it safe if it goes.
std::function<void()> HideObject(engine::GameObject* o) {
  if (!o || !o->IsVisible()) return {};
  o->SetVisible(false);
  return [h = o->Self()] {
    if (engine::GameObject* p = h.get()) p->SetVisible(true);
  };
}

std::function<void()> HideElement(const engine::UIRef& e) {
  if (!e || !e.IsShown()) return {};
  e.Show(false);
  return [e] { e.Show(true); };
}
}  // namespace

std::function<void()> HideForCapture(const std::string& part) {
  if (!g_gameScene) return {};
  if (part == "heroine") return HideObject(g_gameScene->actor.get());
  if (part == "title") return HideElement(UIManager.GameTitleUI);
  if (part.rfind("display:", 0) == 0) {
    if (!UIManager.InGameUI) return {};
    return HideElement(UIManager.InGameUI.Find(part.substr(8)));
  }
  if (part == "platforms" && g_gameScene->platformManager) {
    std::vector<std::function<void()>> undo;
    for (const auto& p : g_gameScene->platformManager->platformQueue)
      if (auto u = HideObject(p.get())) undo.push_back(std::move(u));
    return [undo = std::move(undo)] {
      for (const auto& u : undo) u();
    };
  }
  return {};
}

bool ParseCaptureAt(const std::string& text, CaptureAt& out, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = std::string(why) + ": " + text;
    return false;
  };
  out = CaptureAt{};
  // WHEN ends at the first colon, but "display:NAME" carries one of its own.
  std::size_t colon = text.find(':');
  if (colon != std::string::npos && colon >= 8 && text.compare(colon - 8, 8, "-display") == 0)
    colon = text.find(':', colon + 1);
  if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return fail("expected WHEN:FILE");
  std::string when = text.substr(0, colon);
  out.path = text.substr(colon + 1);
  if (when[0] == '=' || when[0] == '!') {
    const std::size_t plus = when.find('+');
    if (plus == std::string::npos || plus == 1) return fail("expected =NAME+N or !NAME+N");
    out.element = when.substr(1, plus - 1);
    out.elementShown = when[0] == '=';
    if (const auto slash = out.element.find('/'); slash != std::string::npos) {
      out.elementState = out.element.substr(slash + 1);
      out.element.resize(slash);
      if (out.element.empty() || !StateNamed(out.elementState))
        return fail("unknown state (default, pressed, highlighted, disabled)");
    }
    when.erase(0, plus);  // "+N", perhaps "-PART"
  }
  if (const auto minus = when.find('-'); minus != std::string::npos) {
    out.without = when.substr(minus + 1);
    when.resize(minus);
    if (!KnownPart(out.without)) return fail("unknown part (heroine, platforms, title, display:NAME)");
  }
  std::string count = when;
  if (!out.element.empty()) {
    count = when.substr(1);
  } else if (const auto plus = when.find('+'); plus != std::string::npos) {
    out.phase = PlayPhaseFromName(when.substr(0, plus));
    if (!out.phase) return fail("unknown phase (logo, title, lobby, run)");
    count = when.substr(plus + 1);
  }
  if (count.empty() || count.find_first_not_of("0123456789") != std::string::npos || count.size() > 9)
    return fail("expected a frame count");
  out.frames = std::strtoull(count.c_str(), nullptr, 10);
  if (!out.phase && out.element.empty() && out.frames == 0) return fail("frames count from 1");
  return true;
}

std::vector<CaptureAt> CaptureSchedule::Due(std::uint64_t frame) {
  taken_.resize(captures_.size(), false);
  holds_.resize(captures_.size(), 0);
  shownSince_.resize(captures_.size(), 0);
  motion_.resize(captures_.size());
  const PlayPhase now = CurrentPlayPhase();
  std::uint64_t& first = seen_[static_cast<int>(now)];
  if (now != PlayPhase::None && first == 0) first = frame;
  std::vector<CaptureAt> due;
  bool watching = false;  // the first element capture not taken yet is the one watched
  for (std::size_t i = 0; i < captures_.size(); ++i) {
    if (taken_[i]) continue;
    const CaptureAt& c = captures_[i];
    if (!c.element.empty()) {
      if (watching) continue;
      watching = true;
      if (OnScreen(c.element, c.elementState) != c.elementShown) {
        holds_[i] = 0;
        continue;
      }
      // The frames are counted from when it came to rest, for at most
      // two seconds of moving (an element that never rests is still taken).
      const std::array<double, 3> m = Motion(c.element);
      if (holds_[i] == 0) {
        holds_[i] = shownSince_[i] = frame;
      } else if (c.elementShown && m != motion_[i] && frame < shownSince_[i] + 120) {
        holds_[i] = frame;
      }
      motion_[i] = m;
      if (frame >= holds_[i] + c.frames) {
        taken_[i] = true;
        due.push_back(c);
      }
      continue;
    }
    std::uint64_t at = c.frames;
    if (c.phase) {
      const std::uint64_t since = seen_[static_cast<int>(*c.phase)];
      if (since == 0) continue;
      at = since + c.frames;
    }
    if (frame >= at) {
      taken_[i] = true;
      due.push_back(c);
    }
  }
  return due;
}
