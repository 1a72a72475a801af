// Messages over a run: the sliding banners (an achievement, a classic-mode
// speed rise) that pass one after another, the tutorial's tips, pre-tips and
// award hint, and the tips that pause the run at the first sight of an item,
// an obstacle or a gem until the player touches the screen.
#include <string>
#include <vector>

#include "loop/Common.h"
#include "loop/GameScene.h"
#include "progress/ShopInfo.h"
#include "ui/UIManager.h"

int achieveBannersFlyState = 0;
double achieveBannersFlyTime = 0;
double achieveBannersFlyState1Time = 0;
bool bFirstPlayEffect = true;

namespace {

// Tip sprite of each tutorial stage (1 to 7); stage 4 is never entered.
const char* const kTutorialStageTips[] = {"", "s_tutorial_jump", "s_tutorial_jump_second", "s_tutorial_fly2",
                                          "s_tutorial_jew", "s_tutorial_ation", "s_tutorial_awardcloth",
                                          "s_tutorial_2jump"};
// Pre-tips of each stage, taken by a 1-based index.
const std::vector<std::vector<const char*>> kTutorialStagePreTips = {
    {},
    {"s_tutorial_01"},
    {"s_tutorial_02"},
    {"s_tutorial_04"},
    {"s_tutorial_05"},
    {"s_tutorial_06"},
    {"s_tutorial_2jump"},
    {"s_tutorial_2jump"},
};
constexpr int kLastTutorialStage = 7;

constexpr double kBannerStep = 0.0166;
constexpr double kBannerSpeed = 3000;
constexpr double kBannerInTime = 0.18;
constexpr double kBannerHoldTime = 3;
constexpr double kBannerOutTime = 0.23;
constexpr double kTipFadeTime = 1;

UIManagerRecord& M() { return UIManager; }

// Puts a display element that is done with under the hidden parking
// element: hidden, kept for its next showing.
void Park(UIRef e) { e.Attach(M().InGame_AchievementRoot); }

// Tutorial tips, pre-tips and the award hint stand above the middle of the
// screen; their place is worked out from where the layout puts them.
void PlaceTip(UIRef tip) {
  if (!tip) return;
  const engine::Vec2 size = tip.Size();
  const engine::Vec2 centre = tip.Centre() - tip.Offset();
  tip.MoveTo(engine::Vec2((g_UIResolutionWidth - size.x - centre.x) * 0.5,
                          -(g_UIResolutionHeight + centre.y) * 0.1 * Config.InGameTipsY));
  tip.Attach(M().InGameUI);
}

// Fades one element in or out over a second with the shared fade effect;
// nothing when the effect has not been made. The effect serves one element
// at a time: a fade-out that a new fade cuts short is finished at once (its
// element hidden), or it would stay on screen, forgotten by its owner.
void FadeTip(UIRef tip, bool fadeOut) {
  FadeEffect* fade = M().EffectAs<FadeEffect>(UI_FADE_EFFECT);
  if (!fade) return;
  if (fade->bfadeout)
    for (UIRef& e : fade->UI)
      if (!(e == tip)) e.Show(false);
  fade->Reset();
  fade->AddUI(tip);
  fade->Play(fadeOut, kTipFadeTime);
}

// The looping pointing hand of a slot, made by the tutorial.
HLEffect* Hand(int slot) { return M().EffectAs<HLEffect>(slot); }

}  // namespace

// ---------------------------------------------------------------- banners

void UIManagerRecord::AddBanner(UIRef banner) {
  if (!banner) return;
  const engine::Vec2 size = banner.Size();
  banner.MoveTo(engine::Vec2((g_UIResolutionWidth + size.x) * Config.InGameTipsX, size.y - 55));
  banner.Attach(InGameUI);
  achieveBanners.push_back(banner);
}

void UIManagerRecord::AddAchievementBanner(std::string_view achievementName) {
  for (const AchievementConfigRow& row : AchievementConfig) {
    if (row.achieveName != achievementName) continue;
    AddBanner(InGameUI.Find(row.BannerUIName));
    return;
  }
}

void UIManagerRecord::ShowSpeedUp() { AddBanner(InGameUI.Find("s_flayinpannel_speed")); }

void UIManagerRecord::TickAchieveBanners() {
  if (achieveBanners.empty()) return;
  // Real time: banners pass while the game is paused.
  achieveBannersFlyTime += g_ActualDeltaTime;
  achieveBannersFlyState1Time += g_ActualDeltaTime;
  UIRef banner = achieveBanners.front();
  switch (achieveBannersFlyState) {
    case 0:
      if (bFirstPlayEffect) {
        PlaySoundEffect(Config.GetAchievement);
        bFirstPlayEffect = false;
      }
      if (achieveBannersFlyTime >= kBannerStep) {
        banner.MoveBy(engine::Vec2(-kBannerSpeed * achieveBannersFlyTime, 0));
        achieveBannersFlyTime = 0;
      }
      if (achieveBannersFlyState1Time >= kBannerInTime) {
        achieveBannersFlyState = 1;
        achieveBannersFlyState1Time = 0;
      }
      break;
    case 1:
      if (achieveBannersFlyState1Time >= kBannerHoldTime) {
        achieveBannersFlyState = 2;
        achieveBannersFlyState1Time = 0;
        achieveBannersFlyTime = 0;
      }
      break;
    default:
      if (achieveBannersFlyTime >= kBannerStep) {
        banner.MoveBy(engine::Vec2(kBannerSpeed * achieveBannersFlyTime, 0));
        achieveBannersFlyTime = 0;
      }
      if (achieveBannersFlyState1Time >= kBannerOutTime) {
        achieveBanners.erase(achieveBanners.begin());
        Park(banner);
        achieveBannersFlyState = 0;
        achieveBannersFlyState1Time = 0;
        achieveBannersFlyTime = 0;
        bFirstPlayEffect = true;
      }
      break;
  }
}

void UIManagerRecord::ResetTips() {
  achieveBannersFlyState = 0;
  achieveBannersFlyTime = 0;
  achieveBannersFlyState1Time = 0;
  bFirstPlayEffect = true;
  for (UIRef banner : achieveBanners) Park(banner);
  achieveBanners.clear();
}

// ---------------------------------------------------------------- tutorial tips

void UIManagerRecord::ShowTutorialTips(int stage, bool show, bool fade) {
  if (stage < 1 || stage > kLastTutorialStage) return;
  if (show) {
    UIRef tip = InGameUI.Find(kTutorialStageTips[stage]);
    PlaceTip(tip);
    TutorialTipsUI = tip;
    if (fade) FadeTip(tip, false);
    // The jump, second jump and flight lessons point at the jump side.
    if (stage <= 3)
      if (HLEffect* hand = Hand(jumpHandEffectIndex)) hand->ShowUI(true);
    return;
  }
  if (fade) {
    FadeTip(TutorialTipsUI, true);
  } else {
    Park(TutorialTipsUI);
    TutorialTipsUI = UIRef();
  }
  for (int slot : {jumpHandEffectIndex, actionHandEffectIndex, UI_GEM_HAND_EFFECT}) {
    if (HLEffect* hand = Hand(slot)) {
      hand->Reset();
      hand->ShowUI(false);
    }
  }
}

void UIManagerRecord::ShowTutorialPreTips(int stage, int index, bool show, bool fade) {
  if (stage < 1 || stage > kLastTutorialStage) return;
  const UIRef arrow = InGameUI.Find("s_tutorial_arrow3");
  if (show) {
    const auto& list = kTutorialStagePreTips[static_cast<std::size_t>(stage)];
    if (index < 1 || index > static_cast<int>(list.size())) return;
    UIRef tip = InGameUI.Find(list[static_cast<std::size_t>(index - 1)]);
    PlaceTip(tip);
    TutorialPreTipsUI = tip;
    if (fade) FadeTip(tip, false);
    // The flight and the obstacle lessons point at the power bar.
    if (stage == 3 || stage == 5) arrow.Show(true);
    return;
  }
  if (fade) {
    FadeTip(TutorialPreTipsUI, true);
  } else {
    Park(TutorialPreTipsUI);
    TutorialPreTipsUI = UIRef();
  }
  arrow.Show(false);
}

void UIManagerRecord::ShowPreTutorialHint(bool show, bool fade) {
  preTeachingTip = InGameUI.Find("s_tutorial_award");
  if (show) {
    PlaceTip(preTeachingTip);
    if (fade) FadeTip(preTeachingTip, false);
    else preTeachingTip.Show(true);
    return;
  }
  if (fade) {
    FadeTip(preTeachingTip, true);
  } else {
    Park(preTeachingTip);
    preTeachingTip = UIRef();
  }
}

// ---------------------------------------------------------------- pause tips

void UIManagerRecord::ShowItemPauseTips(UIRef tip, bool show, bool fade) {
  if (!tip) return;
  if (show) {
    tip.Attach(InGameUI);
    if (fade) FadeTip(tip, false);
    else tip.Show(true);
  } else {
    if (fade) FadeTip(tip, true);
    else tip.Show(false);
  }
}

void UIManagerRecord::SetTipsPause(engine::Vec2, int kind) {
  isTipPause = true;
  // The scene turns the request into a real pause at its next tick.
  if (g_gameScene) g_gameScene->bGamePause = true;
  if (pauseTipUI) ShowItemPauseTips(pauseTipUI, false, false);
  auto it = Config.PauseTipName.find(kind);
  const std::string name = it != Config.PauseTipName.end() ? it->second : std::string();
  pauseTipUI = name.empty() ? UIRef() : InGameUI.Find(name);
  if (pauseTipUI) ShowItemPauseTips(pauseTipUI, true, true);
}

void UIManagerRecord::DetachTipsPause() {
  isTipPause = false;
  if (g_gameScene) g_gameScene->Resume();
  tipTimer = 0;
  if (pauseTipUI) {
    ShowItemPauseTips(pauseTipUI, false, true);
    pauseTipUI = UIRef();
  }
}

bool UIManagerRecord::CanDetachTipsPause() const { return tipTimer > 1; }
