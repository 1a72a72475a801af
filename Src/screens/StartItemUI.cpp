/*
 * Runs the choice of boosts before a run and charges for them at the start. A tap flips a slot's
 * tick, mirrors it into the player record and adds or removes the slot's price, while the purse
 * itself stays untouched until the start button. Showing the screen reloads ticks and prices and
 * works out both totals from zero, so Load must come before any sum. The start then checks both
 * currencies, pays, uses up free tries and begins or restarts the run; a short purse leads to the
 * pop-up, and from there to the coin shop or back here.
 */
#include "screens/StartItemUI.h"

#include <engine/services.h>

#include "loop/Config.h"
#include "loop/GameScene.h"
#include "loop/GameSceneState.h"
#include "progress/ObjectiveConfig.h"
#include "progress/PlayerInfo.h"
#include "progress/ShopInfo.h"
#include "screens/MainMenu.h"
#include "screens/ObjectivePanel.h"
#include "screens/PlayModeUI.h"
#include "ui/TextForLanguage.h"
#include "ui/UIManager.h"

using engine::Color;
using engine::UIEvent;
using engine::UIRef;

StartItemUIRecord StartItemUI;

double StartItemTextSize(double fraction) { return fraction * Config.PlayModeUI.leaderBoardFont; }

namespace {

const Color kWhite{1, 1, 1, 1};
const Color kGrey{0.55, 0.55, 0.55, 1};
const Color kFreeUseText{1, 0.937, 0.647, 1};
const Color kFreeUseBorder{0.31, 0.2, 0.03, 1};
// The free-use line stands this far below the top of the slot's text.
constexpr double kFreeUseLineDrop = 38;
// Roll lengths (the effect's time argument) of the two totals.
constexpr double kCoinRollTime = 2;
constexpr double kDiamondRollTime = 1;

// What each slot is in the record: its flag in StartItemState, its free-use
// counter and its unlock flag (none for the two that are always open).
struct SlotFields {
  const char* flag;
  int PlayerInfoFields::*freeUses;
  bool PlayerInfoFields::*unlock;
};
// The order is the slot order and must agree with the price list built in Load and with the
// layout's s_item1 to s_item6.
const std::array<SlotFields, StartItemUIRecord::kSlots> kSlotFields = {{
    {"DoubleItem", &PlayerInfoFields::FirstUseDoubleItem, nullptr},
    {"GoldenSpeedUp", &PlayerInfoFields::FirstUseGoldenSpeedUp, nullptr},
    {"StarPolar", &PlayerInfoFields::FirstUseStarPolar, &PlayerInfoFields::unlockStarPolar},
    {"DreamTimeChargeSpeedUp", &PlayerInfoFields::FirstUseDreamTimeChargeSpeedUp,
     &PlayerInfoFields::unlockDreamTimeChargeSpeedUp},
    {"DreamTimeLastLong", &PlayerInfoFields::FirstUseDreamTimeLastLong, &PlayerInfoFields::unlockDreamTimeLastLong},
    {"LittleVelra", &PlayerInfoFields::FirstUseLittleVelra, &PlayerInfoFields::unlockLittleVelra},
}};

bool ValidSlot(int k) { return k >= 1 && k <= StartItemUIRecord::kSlots; }
// Slot 3 reads index 2. There is no range check here, so a number from outside goes through
// ValidSlot first.
const SlotFields& Fields(int k) { return kSlotFields[static_cast<std::size_t>(k) - 1]; }
std::string Group(int k) { return "s_item" + std::to_string(k); }

Actor* Runner() { return g_gameScene ? g_gameScene->actor.get() : nullptr; }
// Without a scene the mode counts as 1, the classic one.
int GameMode() { return g_gameScene ? g_gameScene->gameMode : 1; }

bool InRun() {
  return g_gameScene && g_gameScene->HasStates() && g_gameScene->States().CurrentStateName() == kSceneIngameState;
}

bool Chosen(int k) {
  if (!g_playinfo) return false;
  // A lookup with find does not add a missing flag to the record; a flag that is absent means not
  // ticked.
  auto it = g_playinfo->StartItemState.find(Fields(k).flag);
  return it != g_playinfo->StartItemState.end() && it->second;
}

// The unlock flags alone (slots 1 and 2 are always open).
bool Unlocked(int k) {
  const SlotFields& f = Fields(k);
  return !f.unlock || (g_playinfo && g_playinfo->*f.unlock);
}

// A slot can be ticked: unlocked, and the small heroine only in the classic mode.
bool Available(int k) { return Unlocked(k) && (k != 6 || GameMode() == 1); }

UIRef Slot(int k) { return StartItemUI.mainUI.Find(Group(k)); }

// One roll for both totals: a roll that a new one replaces first shows its
// own target, so neither total is left at a partial value.
void RollTotal(UIRef total, double time, int from, int to) {
  UINumberEffect& roll = StartItemUI.NumberEffect;
  if (roll.IsPlay() && roll.UI) roll.UI.SetNumber(roll.to);
  roll.Play(total, time, from, to);
}

// A total changed at once: a roll still heading for its old value stops.
void WriteTotal(UIRef total, int value) {
  UINumberEffect& roll = StartItemUI.NumberEffect;
  // Only a roll on this same total is stopped; one running on the other total plays on.
  if (roll.IsPlay() && roll.UI == total) roll.Reset();
  total.SetNumber(value);
}

// The ways to the coin shop: the chosen boosts' prices come off the totals,
// a run waiting to restart ends, and the gold-coin shop opens over the lobby.
void GoToCoinShop() {
  // The ticks survive this, so the next showing adds the same prices again.
  StartItemUI.UndoSelectedStartItems();
  if (InRun()) g_gameScene->ForceReturnToMainUI();
  UIManager.ShowMainUI(false);
  StartItemUI.Show(false);
  UIManager.ShowGoldCoinUI(true);
}

void StartRun() {
  StartItemUIRecord& s = StartItemUI;
  if (!g_playinfo) return;
  PlayerInfo& p = *g_playinfo;
  // 1. All or nothing.
  if (p.GetCoin() < s.costCoin || p.GetDiamond() < s.costDiamond) {
    // One short currency refuses the whole start: with 500 coins and no diamonds, a cost of 300
    // coins and 1 diamond takes nothing.
    s.Show(false);
    ShowConfirmUI(true);
    return;
  }
  // The totals hold only slots without free uses, so a start on free tries alone deducts 0.
  p.DecCoin(s.costCoin);
  p.DecDiamond(s.costDiamond);
  // 2.
  s.Show(false);
  // The payment is stored before the free uses are counted down; the second save below stores
  // those counts.
  SavePlayerInfo();
  // 3.-4.
  for (int k = 1; k <= StartItemUIRecord::kSlots; ++k) StatUseStartItem(Chosen(k), Fields(k).flag);
  // A ticked slot with 3 free uses has 2 after this start. At 0 nothing is taken, because its
  // price was already part of the totals.
  for (int k = 1; k <= StartItemUIRecord::kSlots; ++k)
    if (Chosen(k) && p.*Fields(k).freeUses > 0) p.*Fields(k).freeUses -= 1;
  // 5.
  SavePlayerInfo();
  if (g_gameScene) g_gameScene->Resume();
  // 6.
  if (s.bRestart) {
    RestartGame();
    // The flag serves one start; unless it is set again, the next one goes through StartGame.
    s.bRestart = false;
  } else {
    StartGame();
  }
}

const bool kStartItemHandlersRegistered = [] {
  engine::ui::RegisterHandler("StartItemUIOnPress", StartItemUIOnPress);
  engine::ui::RegisterHandler("StartItemUIOnRelease", StartItemUIOnRelease);
  engine::ui::RegisterHandler("StartItemBuyConfirmUIOnRelease", StartItemBuyConfirmUIOnRelease);
  return true;
}();

}  // namespace

// The fresh record has no layout handle, so the next Load reads and binds the layout again.
void ResetStartItemUI() { StartItemUI = StartItemUIRecord(); }

void StartItemUIRecord::Load() {
  if (!mainUI) {
    // The objective panel copies outfit icons from the outfit shop's rows.
    UIManager.LoadClothUIResource();
    mainUI = LoadUIResource("ui_item_select.vui");
    mainUI.Bind(UIEvent::Press, "StartItemUIOnPress", true);
    mainUI.Bind(UIEvent::Release, "StartItemUIOnRelease", true);
    NumberEffect = UINumberEffect();
  }
  // Must run before the ticks are copied at the end of Load; otherwise the sixth boost would be
  // ticked and charged in a mode that does not offer it.
  if (g_playinfo && GameMode() > 1) {
    auto it = g_playinfo->StartItemState.find("LittleVelra");
    if (it != g_playinfo->StartItemState.end()) it->second = false;
  }
  // Without a runner the prices and descriptions of the last load stay in place.
  if (const Actor* a = Runner()) {
    items = {PriceRow{a->DoubleItem.priceType, a->DoubleItem.price, a->DoubleItem.desc},
             PriceRow{a->SpeedUpItem.priceType, a->SpeedUpItem.price, a->SpeedUpItem.desc},
             PriceRow{a->PolarItem.priceType, a->PolarItem.price, a->PolarItem.desc},
             a->DreamTimeChargeSpeedUpItem,
             a->DreamTimeLastLongItem,
             a->LittleVelraItem};
  }
  // The record is the source of the ticks, which is how a choice carries over from one showing to
  // the next.
  for (int k = 1; k <= kSlots; ++k) useItems[static_cast<std::size_t>(k) - 1] = Chosen(k);
}

void StartItemUIRecord::Show(bool show) {
  if (!show) {
    engine::ui::ShowModal(mainUI, false);
    mainUI.Show(false);
    return;
  }
  // 1.
  Load();
  engine::ui::ShowModal(mainUI, true);
  mainUI.Show(true);
  // 2.
  mainUI.Find("n_player_price").SetNumber(g_playinfo ? g_playinfo->GetCoin() : 0);
  mainUI.Find("n_dimond").SetNumber(g_playinfo ? g_playinfo->GetDiamond() : 0);
  // 3.
  UpdateObjectiveProgress();
  // 4.
  const Actor* a = Runner();
  // Without a runner there is no setting to read, and the switch is drawn as on.
  mainUI.Find("s_autouse_item").Find("s_check").Show(a ? a->autoUseItem : true);
  // 5. The totals are worked out afresh; a roll left from an earlier showing
  // belongs to the old ones.
  NumberEffect.Reset();
  // BuyStartItem adds to these sums, so they must be 0 before the loop or a second showing would
  // count every ticked price twice.
  costCoin = 0;
  costDiamond = 0;
  for (int k = 1; k <= kSlots; ++k) {
    const UIRef slot = Slot(k);
    const bool ticked = useItems[static_cast<std::size_t>(k) - 1];
    slot.Find("s_check").Show(ticked);
    // Goes by Available, so the sixth slot is grey outside mode 1 even when it is unlocked.
    slot.SetColor(Available(k) ? kWhite : kGrey, true);
    // Two coin boosts at 100 and 200 bring the total to 100 and then to 300; a slot with free uses
    // adds nothing.
    if (ticked) BuyStartItem(k);
  }
  // 6.
  mainUI.Find("n_cost_coin").SetNumber(costCoin);
  // Totals are written even when no price was added: no roll touches them then, and the numbers of
  // an earlier showing would remain.
  mainUI.Find("n_cost_diamond").SetNumber(costDiamond);
  // 7.
  InitObjectiveContent(mainUI, true, false);
}

void StartItemUIRecord::Tick() {
  if (!mainUI || !mainUI.IsShown()) return;
  // 1.
  PrintTextWithDummyUI(mainUI.Find("s_autouse_text_dummy"), TextForLanguage(kStartItemAutoUseText), StartItemTextSize(0.8), kWhite);
  // 2. The text's colour follows the unlock flags alone.
  for (int k = 1; k <= kSlots; ++k) ShowItemDesc(k, Group(k), Unlocked(k) ? kWhite : kGrey);
  // 3.
  DisplayObjectiveContent(mainUI);
  // 4.
  NumberEffect.Tick();
}

int StartItemUIRecord::FirstUseItemTest(int k) const {
  if (!ValidSlot(k) || !g_playinfo) return 0;
  const int left = g_playinfo->*Fields(k).freeUses;
  // A locked slot reports 0 even when its counter holds free uses.
  return left > 0 && Unlocked(k) ? left : 0;
}

void StartItemUIRecord::BuyStartItem(int k) {
  // UndoBuyStartItem makes the same test, so adding and removing cancel out as long as the free
  // uses do not change in between.
  if (!ValidSlot(k) || FirstUseItemTest(k) > 0) return;
  const PriceRow& row = items[static_cast<std::size_t>(k) - 1];
  if (row.priceType == TypeCoin) {
    // The roll needs the old total as its start, so it comes before the addition: at 300, a price
    // of 200 rolls from 300 to 500.
    RollTotal(mainUI.Find("n_cost_coin"), kCoinRollTime, costCoin, costCoin + row.price);
    costCoin += row.price;
  } else {
    RollTotal(mainUI.Find("n_cost_diamond"), kDiamondRollTime, costDiamond, costDiamond + row.price);
    costDiamond += row.price;
  }
}

void StartItemUIRecord::UndoBuyStartItem(int k) {
  if (!ValidSlot(k) || FirstUseItemTest(k) > 0) return;
  const PriceRow& row = items[static_cast<std::size_t>(k) - 1];
  if (row.priceType == TypeCoin) {
    costCoin -= row.price;
    // A removed price is shown at once, without a roll, after any roll still climbing to the old
    // total has been stopped.
    WriteTotal(mainUI.Find("n_cost_coin"), costCoin);
  } else {
    costDiamond -= row.price;
    WriteTotal(mainUI.Find("n_cost_diamond"), costDiamond);
  }
}

// Since the ticks stay, a second call would subtract the prices again; Show has to rebuild the
// totals in between.
void StartItemUIRecord::UndoSelectedStartItems() {
  for (int k = 1; k <= kSlots; ++k)
    if (useItems[static_cast<std::size_t>(k) - 1]) UndoBuyStartItem(k);
}

void StartItemUIRecord::ShowItemDesc(int k, const std::string& group, Color color) {
  if (!ValidSlot(k)) return;
  const UIRef slot = mainUI.Find(group);
  const UIRef text = slot.Find("s_text_dummy");
  PrintTextWithDummyUI(text, TextForLanguage(items[static_cast<std::size_t>(k) - 1].desc), StartItemTextSize(0.7), color);
  if (const int left = FirstUseItemTest(k); left > 0) {
    slot.Find("s_coin").Show(false);
    slot.Find("s_diamon").Show(false);
    slot.Find("n_price").Show(false);
    // The offset is added to the top of the description: a text starting at y 100 puts the
    // free-use line at y 138.
    const engine::Vec2 at = text.TopLeft();
    PrintTextBorder(engine::Vec2(at.x, at.y + kFreeUseLineDrop), TextForLanguage("免费试用 " + std::to_string(left) + " 次"),
                    StartItemTextSize(0.8), kFreeUseText, kFreeUseBorder);
  } else {
    // Also brings back the icon and price that the free-use branch hid, once the last free use is
    // gone.
    ShowItemPriceIcon(items[static_cast<std::size_t>(k) - 1], group);
  }
}

void StartItemUIRecord::ShowItemPriceIcon(const PriceRow& row, const std::string& group) {
  const UIRef slot = mainUI.Find(group);
  // Any price type other than TypeCoin is shown, and summed, as diamonds.
  const bool inCoins = row.priceType == TypeCoin;
  slot.Find("s_coin").Show(inCoins);
  slot.Find("s_diamon").Show(!inCoins);
  const UIRef price = slot.Find("n_price");
  if (engine::UIElement* e = price.Get()) e->align = engine::UIAlign::Left;
  price.Show(true);
  price.SetNumber(row.price);
}

// ---------------------------------------------------------------- globals

void SetUseItem(int k) {
  if (!ValidSlot(k)) return;
  StartItemUIRecord& s = StartItemUI;
  // A reference, so the flip lands in the array that SetBuyingState reads at the end.
  bool& ticked = s.useItems[static_cast<std::size_t>(k) - 1];
  ticked = !ticked;
  Slot(k).Find("s_check").Show(ticked);
  // Kept in the record in memory; the start saves it.
  if (g_playinfo) g_playinfo->StartItemState[Fields(k).flag] = ticked;
  SetBuyingState(k);
}

// Call it once for each flip: it does not remember what it has added, and a repeated call would
// count the price again.
void SetBuyingState(int k) {
  if (!ValidSlot(k)) return;
  if (StartItemUI.useItems[static_cast<std::size_t>(k) - 1])
    StartItemUI.BuyStartItem(k);
  else
    StartItemUI.UndoBuyStartItem(k);
}

void ShowConfirmUI(bool show) {
  UIRef popup = UIManager.resurrectConfirmUI;
  if (show) {
    // The pop-up is shared with other screens: this screen's answers only.
    popup.Unbind(UIEvent::Press, true);
    popup.Unbind(UIEvent::Release, true);
    popup.Bind(UIEvent::Press, "StartItemUIOnPress", true);
    popup.Bind(UIEvent::Release, "StartItemBuyConfirmUIOnRelease", true);
  }
  // The pop-up is made modal when shown and released when hidden, matching how Show treats the
  // main layout.
  engine::ui::ShowModal(popup, show);
  popup.Show(show);
}

void StatUseStartItem(bool ticked, const std::string& name) {
  if (!ticked) return;
  // A ticked first slot in mode 1 sends "mode 1:Use DoubleItem".
  engine::services::StatsEvent("UseStartItemCount", "mode " + std::to_string(GameMode()) + ":Use " + name);
}

// Presses do nothing, as the actions happen on release; the handler exists because the layout and
// the pop-up bind its name.
void StartItemUIOnPress(const std::string&, bool) {}

void StartItemUIOnRelease(const std::string& element, bool) {
  PlayUIButtonPressSound();
  const std::string& n = element;
  // The length is tested first, so reading the seventh character is valid; "b_item4" gives slot 4,
  // while "b_item10" is too long and matches nothing.
  if (n.size() == 7 && n.starts_with("b_item") && n[6] >= '1' && n[6] <= '6') {
    const int k = n[6] - '0';
    // A locked slot, or the sixth outside mode 1, makes the button sound but keeps its tick.
    if (Available(k)) SetUseItem(k);
  } else if (n == "b_autouse_item") {
    if (Actor* a = Runner()) {
      // The setting lives on the runner and is not written to the player record here.
      a->autoUseItem = !a->autoUseItem;
      StartItemUI.mainUI.Find("s_autouse_item").Find("s_check").Show(a->autoUseItem);
    }
  } else if (n == "b_add_coin" || n == "b_add_diamon") {
    GoToCoinShop();
    engine::services::StatsEvent("StartItemToCoinShop", n == "b_add_coin" ? "AddCoin" : "AddDiamond");
  } else if (n == "b_start") {
    StartRun();
  }
}

void StartItemBuyConfirmUIOnRelease(const std::string& element, bool) {
  PlayUIButtonPressSound();
  if (element == "b_yes") {
    GoToCoinShop();
    ShowConfirmUI(false);
    engine::services::StatsEvent("StartItemToCoinShop", "NoMoney");
  } else if (element == "b_no") {
    ShowConfirmUI(false);
    // StartRun hid the screen before the pop-up came up, so it is shown again with the same ticks.
    // A pending restart is still pending, because the refused start returned before clearing its
    // flag.
    StartItemUI.Show(true);
  }
}
