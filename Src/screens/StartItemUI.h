#pragma once
// The start-item screen before every run: six boosts to tick, each free for
// its first uses and then paid at each start, the running coin and diamond
// totals, the switch for the automatic use of cakes and shields, the
// objective panel and the start. From the pause screen's replay and the
// result screen's continue the start restarts the run in place.
#include <engine/ui.h>

#include <array>
#include <string>

#include "runner/Actor.h"
#include "ui/UIEffect.h"

// What the screen prints into its text dummies: the automatic-use switch's
// label, and the slots' texts at a fraction of the board font (0.7 for a
// description, 0.8 for the free-use line).
inline constexpr const char* kStartItemAutoUseText = "是否使用蛋糕和护盾";
double StartItemTextSize(double fraction);

class StartItemUIRecord {
 public:
  static constexpr int kSlots = 6;

  void Load();
  void Show(bool show);
  // Per frame while the layout is shown (the lobby's and the run's UI tick).
  void Tick();
  // Free uses left in slot k (1 to 6); 0 when none or the slot is locked.
  int FirstUseItemTest(int k) const;
  // Adds (removes) slot k's price to (from) its total, unless it is free.
  void BuyStartItem(int k);
  void UndoBuyStartItem(int k);
  // Takes every ticked slot's price off the totals; the ticks stay.
  void UndoSelectedStartItems();
  // Slot k's description, then its free-use line or its price.
  void ShowItemDesc(int k, const std::string& group, engine::Color color);
  void ShowItemPriceIcon(const PriceRow& row, const std::string& group);

  engine::UIRef mainUI;
  int costCoin = 0;
  int costDiamond = 0;
  bool bRestart = false;
  std::array<PriceRow, kSlots> items;  // slot k at [k - 1]
  std::array<bool, kSlots> useItems{};
  UINumberEffect NumberEffect;  // one roll serves both totals
};

extern StartItemUIRecord StartItemUI;

// Flips slot k's tick (and its flag in the record, unsaved), then its price.
void SetUseItem(int k);
void SetBuyingState(int k);
// The not-enough-money pop-up, bound to this screen's answers.
void ShowConfirmUI(bool show);
// Sends the use of one start item ("DoubleItem", ...) when it is ticked.
void StatUseStartItem(bool ticked, const std::string& name);

// Handlers, registered by name.
void StartItemUIOnPress(const std::string& element, bool flag);
void StartItemUIOnRelease(const std::string& element, bool flag);
void StartItemBuyConfirmUIOnRelease(const std::string& element, bool flag);

// Puts the screen's state back to its start (tests, shut-down of the UI).
void ResetStartItemUI();
