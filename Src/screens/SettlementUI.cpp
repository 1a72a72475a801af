/*
 * Settles a finished run: it pays the run's coins into the purse, sends the statistics, saves, and
 * then reveals the result screen step by step. Opening goes through OpenSettlement, which also has
 * a view-only path that shows the same screen without paying, reporting, pausing or saving. After
 * that, TickSettlementUI drives the reveal from a timer and a stage number held in globals, and a
 * stage may hold itself until it has finished. The release handler closes the screen and leads on
 * to the next one, and the share functions build the score text and reward the first share to each
 * service.
 */
#include "screens/SettlementUI.h"

#include <engine/engine.h>

#include <algorithm>
#include <cmath>

#include "hv/BuildSettings.h"
#include "loop/Common.h"
#include "loop/Config.h"
#include "loop/GameScene.h"
#include "loop/StatConfig.h"
#include "progress/DailyTaskUI.h"
#include "progress/ObjectiveConfig.h"
#include "progress/PlayerInfo.h"
#include "progress/ShopInfo.h"
#include "runner/Actor.h"
#include "screens/DailyChallenge.h"
#include "screens/PlayModeUI.h"
#include "screens/ShopUI.h"
#include "screens/StartItemUI.h"
#include "screens/UIGlobalFunction.h"
#include "ui/UIManager.h"

bool bTickSettlementUI = false;
// Next stage for RunStage, starting at 1. Stages 1 to 6 do something; higher numbers fall through
// to its empty default.
int SettlementUIEffectStage = 1;
double SettlementUIEffectTickTime = 0;
// Number of the next star to light. It ends one past the rating, so after three stars it is 4, and
// InitTimedCover must put it back to 1 before the next reveal.
int RateStage = 1;
bool g_bShareScore = false;
// Empty until a run has been paid; a view-only opening leaves it as it was.
std::optional<SettlementPayment> g_lastSettlementPayment;

namespace {

using engine::UIRef;

constexpr double kStageInterval = 0.5;
constexpr int kMaxShopBadge = 99;

// Set once the authored layout has been adjusted. The shifts are relative, so a second pass would
// add to the first.
bool settlementLaidOut = false;

// Borrowed pointer, null without a scene, so callers test it before use.
Actor* Runner() { return g_gameScene ? g_gameScene->actor.get() : nullptr; }
// Without a scene the mode counts as 1, which has no bonus and no star cover.
int Mode() { return g_gameScene ? g_gameScene->gameMode : 1; }
std::string ModePrefix() { return "Mode " + std::to_string(Mode()); }
UIRef Find(std::string_view name) { return UIManager.SettlementUI.Find(name); }

// A value without an entry in the table gives an empty label, and the event is still sent, for
// example as "Mode 1:".
std::string Label(const StatTable& table, double value) { return GetStatDescIndex(table, value).value_or(""); }

// The timed modes' bonus as the purse takes it: whole coins, rounded down
// once, and shown as paid.
int ModeBonus(Actor& a) {
  // Modes other than 2 and 3 pay no bonus. A bonus of 12.7 gives 12.
  switch (Mode()) {
    case 2: return static_cast<int>(std::floor(a.GetTimeModeBonus()));
    case 3: return static_cast<int>(std::floor(a.GetTimeModeExBonus()));
    default: return 0;
  }
}

// The first load: placements that must not drift with every opening.
void LayOutOnce() {
  UIRef layout = UIManager.SettlementUI;
  // The flag stays false while the layout is missing, so a later opening can still do the work.
  if (settlementLaidOut || !layout) return;
  settlementLaidOut = true;
  // Moved in their authored place, which the drop-in's offsets leave alone.
  const auto shift = [&](const char* name, engine::Vec2 d) {
    if (engine::UIElement* e = layout.Find(name).Get()) ShiftPlace(e, d);
  };
  if (IsSP()) {
    layout.Find("s_ach_cat").Attach(layout.Find("Plane001"));
    layout.Find("b_ach_share").Show(false);
    shift("b_ach_ach", {0, -50});
  }
  for (const char* n : {"n_run_dis2", "n_player_price", "n_bonus"}) shift(n, {-15, 0});
}

void ResetShopGlow() {
  // The effect is first made when the reveal finds something affordable, so there may be none yet.
  if (UIEffect* e = UIManager.Effect(UI_SHOP_HL_EFFECT)) e->Reset();
}

// The steps of the opening that pay, send and save.
void PayAndReport(Actor& a) {
  PlayerInfo* p = g_playinfo;
  SettlementPayment paid;
  // Read before the first IncCoin, so that the record holds the purse from before both payments.
  paid.purseBefore = p ? p->coinNumber : 0;
  // 5.
  if (p) p->IncCoin(static_cast<int>(a.curScore));
  // 6.
  const std::string mode = ModePrefix();
  engine::services::StatsEvent("CollectCoinCount", mode + ":" + Label(StatConfig.CollectCoinStat, a.curScore));
  const std::pair<const char*, int> gems[] = {{"RUBY:", a.curRedStar}, {"SAPPHIRE:", a.curBlueStar}, {"TOPAZ:", a.curYellowStar}};
  // Gem events put " - " after the mode where the other events put ":", as in "Mode 2 - RUBY:".
  // The text is what the statistics receive, so changing a separator changes the event's label.
  for (const auto& [gem, count] : gems)
    engine::services::StatsEvent("CollectGemCount", mode + " - " + gem + Label(StatConfig.GemCollectStat, count));
  const std::pair<const char*, int> uses[] = {{"USE CAKE COUNT:", a.curUseCakeCount},
                                              {"USE SHIELD COUNT:", a.curUseShieldCount},
                                              {"USE RABBIT COUNT:", a.curUseRabbitCount}};
  for (const auto& [use, count] : uses)
    engine::services::StatsEvent("UseItemCount", mode + ":" + use + Label(StatConfig.UseItemStat, count));
  // 7.
  if (p) p->IncCoin(ModeBonus(a));
  // Score and bonus are cut to whole coins separately, just as they were paid: a score of 10.6
  // with a bonus of 5.9 makes 10 + 5 = 15, not 16. The sum is filled in even without a player
  // record, when both purse fields are 0.
  paid.coinsPaid = static_cast<int>(a.curScore) + ModeBonus(a);
  paid.purseAfter = p ? p->coinNumber : 0;
  g_lastSettlementPayment = paid;
  // Saved after both payments, so the stored purse includes the bonus.
  SavePlayerInfo();
}

void ShowNumbers(Actor& a, bool viewOnly) {
  Find("n_run_dis2").SetNumber(a.mileage);
  // The daily task's coins are added to the displayed price; a timed mode's bonus is not, as it
  // has its own number, n_bonus.
  Find("n_player_price").SetNumber(a.curScore + DailyTaskUI.coinCount);
  // Cleared after it has been shown, so the next run doesn't count it again. A view leaves it
  // alone.
  if (!viewOnly) DailyTaskUI.coinCount = 0;
}

// Steps 10 to 13: the drop-in and what shows at first.
void ShowFirstLook(bool viewOnly) {
  UIManagerRecord& m = UIManager;
  m.ShowInGameUI(false);
  // A view passes an empty callback, so looking at the result again doesn't bring up the
  // first-game award.
  m.PlayMovementUIEffect(m.SettlementUI, viewOnly ? std::function<void()>() : std::function<void()>(CBFirstGameAward));
  // RunStage brings back the distance, price, shop and achievement icons one stage at a time. One
  // missing from this list could already be in sight before its stage.
  for (const char* n : {"s_run_dis_icon", "s_player_price_icon", "s_ach_icon002", "s_rjew", "s_ach_shop_light",
                        "s_ach_shop_light001", "s_buy"})
    Find(n).Show(false);
  Find("s_dis_record").Show(m.BreakMileageRecord);
  Find("s_distandce_normal").SetState(m.BreakMileageRecord ? engine::UIState::Pressed : engine::UIState::Default);
  // The flag is true while the first-share reward is still open; OnShareSucceed clears it.
  Find("s_2domend").Show(!IsSP() && g_playinfo && g_playinfo->bFirstShareSina);
  m.InitExtraModeSettlementUI();
}

// Every call with viewOnly false pays the run again, so it must be made once per run. The numbered
// steps keep their order in both paths, and the view skips those that change the game or the
// record.
void OpenSettlement(bool viewOnly) {
  UIManagerRecord& m = UIManager;
  Actor* a = Runner();
  // 1.
  bTickSettlementUI = true;
  if (!m.SettlementUI) m.SettlementUI = LoadUIResource("ui_settlement.vui");
  LayOutOnce();
  m.SettlementUI.Bind(engine::UIEvent::Press, "TestUIOnPress");
  m.SettlementUI.Bind(engine::UIEvent::Release, "TestUIOnRelease");
  // 2. A won challenge's award comes first; the screen shows once it is taken.
  m.SettlementUI.Show(true);
  if (!viewOnly && a && DailyChallengeAwardDue(*a)) m.SettlementUI.Show(false);
  // 3.
  if (!viewOnly && g_gameScene) g_gameScene->Pause();
  // AffordableGoods counts entries in the cloth and item lists at stage 4, so both layouts are
  // loaded before the reveal starts.
  m.LoadClothUI();
  m.LoadItemUI();
  // 4.
  SettlementUIEffectStage = 1;
  SettlementUIEffectTickTime = 0;
  // Without a runner there is nothing to pay or show. The reveal still ticks, and the stages that
  // need the runner test for it themselves.
  if (!a) return;
  // 5.-7.
  if (!viewOnly) PayAndReport(*a);
  // 8.
  ShowNumbers(*a, viewOnly);
  // 9.
  if (!viewOnly) {
    const std::string mode = ModePrefix();
    engine::services::StatsEvent("MileageStat", mode + ":" + Label(StatConfig.MileageStat, a->mileage));
    engine::services::StatsEvent("EnterDreamTimeCount",
                                 mode + ":" + std::to_string(a->oneGameEnterDreamTimeMileage.size()));
  }
  // 10.-13.
  ShowFirstLook(viewOnly);
  // 14.
  if (viewOnly) return;
  m.ResetInGameUI();
  SavePlayerInfo();
}

int AffordableGoods() {
  const int count = GetCanBuySkillCount() + GetCanBuyItemCount(UIManager.clothUI, "l_clotheslist", ClothInfo) +
                    GetCanBuyItemCount(UIManager.itemUI, "l_itemlist", ItemInfo);
  // The badge stops at 99: 70 skills, 20 clothes and 15 items make 105 and show as 99.
  return std::min(count, kMaxShopBadge);
}

void RevealAffordableGoods() {
  UIManagerRecord& m = UIManager;
  const int count = AffordableGoods();
  // With nothing affordable the badge and glow stay hidden, but the stage still plays its sound.
  if (count > 0) {
    Find("s_buy").Show(true);
    UIRef light = Find("s_ach_shop_light");
    light.Show(true);
    Find("n_shop").SetNumber(count);
    HLEffect* glow = m.EffectAs<HLEffect>(UI_SHOP_HL_EFFECT);
    // Made once and kept under its effect id. Init gets an empty element because Play names the
    // one to light.
    if (!glow) {
      glow = m.MakeEffect<HLEffect>(UI_SHOP_HL_EFFECT);
      glow->Init(UIRef(), "", 0.5, 0.5, Config.GemsHLScale, true);
    }
    glow->Play(light, true);
  }
  PlaySoundEffect(Config.SettleUIEffect);
}

// One stage of the reveal; true when the stage must run again.
bool RunStage(int stage) {
  Actor* a = Runner();
  switch (stage) {
    case 1:
      Find("s_run_dis_icon").Show(true);
      PlaySoundEffect(Config.SettleUIEffect);
      break;
    case 2:
      Find("s_player_price_icon").Show(true);
      PlaySoundEffect(Config.SettleCoin);
      break;
    case 3: PlaySoundEffect(Config.SettleUIEffect); break;
    case 4: RevealAffordableGoods(); break;
    // In mode 1 this returns false at once, so the stage takes a single run.
    case 5: return UIManager.TickExtraModeSettlementUI();
    case 6:
      if (a && !a->achievementList.empty()) {
        UIRef badge = Find("s_ach_icon002");
        badge.Show(true);
        badge.Find("n_ach").SetNumber(static_cast<double>(a->achievementList.size()));
      }
      break;
    default: break;
  }
  return false;
}

// A timed mode's stars, one per stage run; true while more are to come.
bool TickRating(int rate, int bonus) {
  // A rating of 0 ends the stage right away, and the bonus number stays at the 0 set by
  // InitTimedCover.
  if (rate == 0) return false;
  UIManagerRecord& m = UIManager;
  Find("n_bonus").SetNumber(bonus);
  // Compared before RateStage goes up, so the run that lights the last star also releases the
  // stage. For a rating of 3, stars 1 and 2 return true, and star 3 returns false and leaves
  // RateStage at 4.
  const bool held = RateStage != rate;
  if (RateStage <= rate) {
    UIRef star = Find("s_ratestar" + std::to_string(RateStage));
    star.Show(true);
    HLEffect* pulse = m.EffectAs<HLEffect>(UI_RATE_STAR_HL_EFFECT);
    if (!pulse) {
      pulse = m.MakeEffect<HLEffect>(UI_RATE_STAR_HL_EFFECT);
      pulse->Init(UIRef(), "", 0, 0.2, 2, false);
    }
    pulse->Play(star, false);
    PlaySoundEffect(Config.RankStarEffect);
    ++RateStage;
  }
  return held;
}

void SendGameOver() {
  if (g_gameScene && g_gameScene->HasStates()) g_gameScene->States().SendCommand("GameOver");
}
void ResumeGame() {
  if (g_gameScene) g_gameScene->Resume();
}

// The service a share went to, and its first-share flag in the record.
bool* FirstShareFlag(PlayerInfo& p, const std::string& target) {
  if (target == "sina") return &p.bFirstShareSina;
  if (target == "tencent") return &p.bFirstShareTencent;
  if (target == "renren") return &p.bFirstShareRenren;
  if (target == "twitter") return &p.bFirstShareTwitter;
  if (target == "facebook") return &p.bFirstShareFacebook;
  if (target == "wechat") return &p.bFirstShareWeChat;
  return nullptr;
}

void ShareScore() {
  engine::services::ShareScreenImage(ScoreShareText(), "");
  engine::services::StatsEvent("ShareScoreCount");
  // OnShareSucceed ignores answers until this is set, so a score share must have been started
  // first.
  g_bShareScore = true;
}

}  // namespace

// ---------------------------------------------------------------- opening and closing

void UIManagerRecord::ShowSettlementUI(bool show) {
  if (show) {
    OpenSettlement(false);
  } else {
    // Stops the reveal where it stands; the next opening starts again from stage 1.
    bTickSettlementUI = false;
    SettlementUI.Show(false);
  }
  ResetShopGlow();
}

void UIManagerRecord::ShowSettlementView(bool show) {
  // Closing is the same for a view and a settlement, since neither pays anything at that point.
  if (!show) return ShowSettlementUI(false);
  OpenSettlement(true);
  ResetShopGlow();
}

void CBFirstGameAward() {
  if (UIManager.enableDailyChallenge) UIManager.ShowDailyFirstGameAward();
}

// ---------------------------------------------------------------- the timed-mode cover

void UIManagerRecord::InitExtraModeSettlementUI() {
  // Hidden first, so a cover left from a timed run doesn't show over a mode 1 result.
  Find("s_cover_timemode(3)").Show(false);
  if (Mode() == 2) InitTimModeSettlementUI();
  else if (Mode() == 3) InitTimeModeExSettlementUI();
}

namespace {
void InitTimedCover() {
  for (int n = 1; n <= 5; ++n) Find("s_ratestar" + std::to_string(n)).Show(false);
  Find("n_bonus").SetNumber(0);
  Find("s_cover_timemode(3)").Show(true);
  // Without this, a run rated 3 after another rated 3 would start at 4, light no star and hold
  // stage 5 for good.
  RateStage = 1;
}
}  // namespace

void UIManagerRecord::InitTimModeSettlementUI() { InitTimedCover(); }
void UIManagerRecord::InitTimeModeExSettlementUI() { InitTimedCover(); }

bool UIManagerRecord::TickExtraModeSettlementUI() {
  if (Mode() == 2) return TickTimModeSettlementUI();
  if (Mode() == 3) return TickTimModeExSettlementUI();
  return false;
}

bool UIManagerRecord::TickTimModeSettlementUI() {
  Actor* a = Runner();
  // A missing runner gives false, which lets the reveal move on instead of waiting.
  return a && TickRating(a->GetTimeModeRate(), ModeBonus(*a));
}

bool UIManagerRecord::TickTimModeExSettlementUI() {
  Actor* a = Runner();
  return a && TickRating(a->GetTimeModeExRate(), ModeBonus(*a));
}

// ---------------------------------------------------------------- the reveal

void UIManagerRecord::TickSettlementUI() {
  if (!bTickSettlementUI) return;
  // The timer must pass 0.5, not just reach it, and the tick that runs a stage adds no time. With
  // deltas of 0.125, four ticks make 0.5, the fifth makes 0.625 and the sixth runs the stage.
  if (SettlementUIEffectTickTime > kStageInterval) {
    const bool held = RunStage(SettlementUIEffectStage);
    SettlementUIEffectTickTime = 0;
    if (!held) ++SettlementUIEffectStage;
  } else {
    SettlementUIEffectTickTime += g_ActualDeltaTime;
  }
}

// ---------------------------------------------------------------- buttons

bool SettlementUIOnRelease(const std::string& n) {
  UIManagerRecord& m = UIManager;
  if (n == "b_ach_continue") {
    m.ShowSettlementUI(false);
    // Set before Show, so the start-item screen opens already knowing that this is a restart. This
    // branch neither sends GameOver nor resumes the game.
    StartItemUI.bRestart = true;
    StartItemUI.Show(true);
    UpdateObjectiveProgress();
  } else if (n == "b_ach_mainmenu") {
    m.ShowSettlementUI(false);
    SendGameOver();
    ResumeGame();
    m.enableDailyChallenge = true;
  } else if (n == "b_ach_continue001") {
    m.ShowSettlementUI(false);
    SendGameOver();
    m.ShowMainUI(false);
    m.ShowShopUI(true);
    ResumeGame();
  } else if (n == "b_ach_ach") {
    m.ShowSettlementUI(false);
    SendGameOver();
    m.ShowMainUI(false);
    m.LoadAchievementUI();
    m.ShowMainAchievementUI(true);
    ResumeGame();
  } else if (n == "b_mode") {
    m.ShowSettlementUI(false);
    SendGameOver();
    m.ShowMainUI(false);
    PlayModeUI.ShowPlayModeUI();
    ResumeGame();
  } else if (n == "b_dailytask") {
    SendGameOver();
    m.ShowSettlementUI(false);
    m.ShowMainUI(false);
    m.ShowDailyTaskUI();
    ResumeGame();
  } else if (n == "b_ach_share") {
    ShareScore();
  } else {
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- the share

std::string ScoreShareText() {
  Actor* a = Runner();
  if (!a) return "";
  // Distance is rounded up and coins are cut: 1200.2 becomes 1201, while 35.9 becomes 35.
  const std::string m = std::to_string(static_cast<long long>(std::ceil(a->mileage)));
  const std::string c = std::to_string(static_cast<long long>(a->curScore));
  const std::string alias = engine::services::PlayerAlias();
  const std::string link = std::string("\n下载地址: ") + hv::build::kDownloadLink;
  const int mode = Mode();
  // The bundle id picks the language of the text; an id that matches neither gives an empty
  // string.
  if (Config.AppBundleID == "IPATest") {
    if (mode == 1)
      return "I ran " + m + " miles and collected " + c + " coins in Hopping Velra. My nickname is:" + alias +
             ". It's really a wonderful game, you should never miss it!";
    // Past the mode 1 return, whatever is not mode 2 gets the rush wording and rating.
    const bool time = mode == 2;
    return "I ran " + m + " miles and collected " + c +
           (time ? " coins in the Time Mode of Hopping Velra, got a " : " coins in the Rushing Mode of Hopping Velra, got a ") +
           std::to_string(time ? a->timeModeRate : a->timeModeExRate) + "-star rating. My nickname is:" + alias +
           ". It's really a exciting game mode, you should never miss it.";
  }
  if (Config.AppBundleID == "HoppingVelraCN") {
    if (mode == 1)
      return "我在《薇拉快跳》里跑了 " + m + " 米，收集了 " + c + " 个银币。这真的是好玩的游戏，一起来玩吧！" + link;
    const bool time = mode == 2;
    return std::string(time ? "我在《薇拉快跳》的“时间模式”里跑了 " : "我在《薇拉快跳》的“冲击模式”里跑了 ") + m +
           " 米，收集了 " + c + " 个银币，得到 " + std::to_string(time ? a->timeModeRate : a->timeModeExRate) +
           " 星级的评价。这真的是很棒很刺激的玩法，一起来玩吧！我的昵称是：" + alias + link;
  }
  return "";
}

void OnShareSucceed(const std::string& target) {
  if (!g_bShareScore || !g_playinfo) return;
  bool* flag = FirstShareFlag(*g_playinfo, target);
  // A cleared flag means this service's reward has been given. It is cleared before the diamonds
  // are added, so a repeated answer pays nothing.
  if (!flag || !*flag) return;
  *flag = false;
  g_playinfo->IncDiamond(Config.FristShareDiamondBunes);
}

void RegisterSettlementCallbacks() {
  // The service name is expected as the first array element, as in ["sina"].
  engine::RegisterCallback("OnShareSucceed", [](const nlohmann::json& args) {
    // An answer without a service name rewards nothing.
    if (!args.is_array() || args.empty() || !args[0].is_string()) return;
    OnShareSucceed(args[0].get<std::string>());
  });
}

void ResetSettlementGlobals() {
  bTickSettlementUI = false;
  SettlementUIEffectStage = 1;
  SettlementUIEffectTickTime = 0;
  RateStage = 1;
  g_bShareScore = false;
  g_lastSettlementPayment.reset();
  // The next opening will shift the elements again, so the layout must have been loaded afresh by
  // then; on the same layout, n_bonus would end up 30 to the left instead of 15.
  settlementLaidOut = false;
}
