/*
 * Fills and drives the shop hub, the skill list and the item list, whose row names double as
 * catalogue keys, so a row finds its price, grade and ownership by its own name. Selecting a row
 * stores that name in UIManager, and the buy button later acts on the stored name, so nothing is
 * bought before a selection. A purchase goes through the player record; success refreshes the
 * purse and the row, and a refusal opens the money pop-up. The hub's badges come from the counting
 * functions, which need their layouts loaded first.
 */
#include "screens/ShopUI.h"

#include <algorithm>
#include <functional>

#include "loop/Common.h"
#include "loop/Config.h"
#include "progress/PlayerInfo.h"
#include "screens/MainMenu.h"
#include "ui/UIManager.h"

using engine::UIEvent;
using engine::UIRef;
using engine::UIState;

const std::array<const char*, 6> SkillGradeUINames = {"s_skillstar1", "s_skillstar2", "s_skillstar3",
                                                      "s_skillstar4", "s_skillstar5", "s_skillstar6"};
UIRef lastSkillWordUI;

namespace {

// A badge shows its count only while there is something to buy.
constexpr int kBadgeCap = 99;

void BindPressRelease(UIRef layout, std::string_view release) {
  layout.Bind(UIEvent::Press, "TestUIOnPress", true);
  layout.Bind(UIEvent::Release, release, true);
}

// The number is looked up from the hub, not from inside the badge. A count of 0 or less hides the
// badge and leaves the old number in it; 120 is shown as 99.
void SetBadge(UIRef hub, const char* badge, const char* number, int count) {
  UIRef b = hub.Find(badge);
  if (count <= 0) {
    b.Show(false);
    return;
  }
  b.Show(true);
  hub.Find(number).SetNumber(std::min(count, kBadgeCap));
}

// Each slot keeps one effect: switching on makes and starts it, switching off resets the one there
// and does nothing when the slot is empty.
void NewShopHighlight(int slot, bool on, const char* sprite) {
  UIManagerRecord& m = UIManager;
  if (on) {
    HLEffect* e = m.MakeEffect<HLEffect>(slot);
    e->Init(m.ShopUI, sprite, 0.5, 0.5, Config.GemsHLScale, true);
    e->ShowUI(true);
  } else if (UIEffect* e = m.Effect(slot)) {
    e->Reset();
  }
}

// The rows of a shop list the purse can pay for at the full price and that
// are not owned; the owned test is the one of the shop the layout is.
template <class Row>
int CountBuyable(UIRef layout, std::string_view listName, const ShopCatalogue<Row>& catalogue) {
  const PlayerInfo* p = g_playinfo;
  if (!p || !layout) return 0;
  const UIManagerRecord& m = UIManager;
  // With a layout that is neither the outfit shop's nor the item shop's, this default stands and
  // no row counts as owned.
  std::function<bool(const std::string&)> owned = [](const std::string&) { return false; };
  if (layout == m.clothUI)
    owned = [p](const std::string& key) { return p->HasBuyCloth(key); };
  else if (layout == m.itemUI)
    owned = [p](const std::string& key) { return p->HasBuyScene(key); };
  int count = 0;
  for (UIRef row : layout.Find(listName).Rows()) {
    const std::string key = row.Name();
    const Row* r = catalogue.Find(key);
    // A row without a catalogue entry, or with a price of 0 or less, is never counted as something
    // to buy.
    if (!r || r->price <= 0) continue;
    // Each row is held against the whole purse, not against what earlier rows would leave: 100
    // coins and two rows at 80 count as 2.
    if (r->price > p->GetRestMoneyInfo(r->MoneyType).first) continue;
    if (owned(key)) continue;
    ++count;
  }
  return count;
}

// Runs during static initialisation, so the names are known before a layout is loaded. They must
// match the strings given to Bind, such as "ItemUIOnRelease" in LoadItemUI.
const bool kHandlersRegistered = [] {
  engine::ui::RegisterHandler("SkillUIOnRelease", SkillUIOnRelease);
  engine::ui::RegisterHandler("SkillListItemSelect", SkillListItemSelect);
  engine::ui::RegisterHandler("ItemUIOnRelease", ItemUIOnRelease);
  engine::ui::RegisterHandler("ItemListSelect", ItemListSelect);
  return true;
}();

}  // namespace

void ResetShopGlobals() { lastSkillWordUI = UIRef(); }

// ---------------------------------------------------------------- hub

void UIManagerRecord::ShowShopUI(bool show) {
  if (!show) {
    ShopUI.Show(false);
    HideGameDataUI(ShopUI);
    UpdateCoinItems(shopStaticUI);
    return;
  }
  if (!ShopUI) LoadResource("shop_resource");
  ShopUI.Show(true);
  // Has to come before the badges: the item count does not load its layout and would be 0 without
  // one.
  LoadItemUI();
  for (const char* n : {"s_newskill", "s_new1", "s_new2", "s_new3"}) ShopUI.Find(n).Show(false);
  PlayMovementUIEffect(ShopUI);
  // Passing false matters as well: it resets a highlight left from an earlier showing once the
  // flag has been cleared.
  NewShopHighlight(UI_CLOTH_NEW_HL_EFFECT, g_playinfo && g_playinfo->bFirstTimeNewCloth, "s_new1");
  NewShopHighlight(UI_SKILL_NEW_HL_EFFECT, g_playinfo && g_playinfo->bFirstTimeNewSkill, "s_new2");
  SetBadge(ShopUI, "s_skillshop", "n_skillshop_n", GetCanBuySkillCount());
  SetBadge(ShopUI, "s_clothshop", "n_clothshop_n", GetCanBuyItemCount(clothUI, "l_clotheslist", ClothInfo));
  SetBadge(ShopUI, "s_itemshop", "n_itemshop_n", GetCanBuyItemCount(itemUI, "l_itemlist", ItemInfo));
  UpdateCoinItems(shopStaticUI);
}

// ---------------------------------------------------------------- buyable counts

int GetCanBuySkillCount() {
  const PlayerInfo* p = g_playinfo;
  if (!p) return 0;
  UIManagerRecord& m = UIManager;
  if (!m.skillList) m.LoadResource("shop_resource");
  int count = 0;
  for (UIRef row : m.skillList.Rows()) {
    const std::string key = row.Name();
    const SkillInfoRow* s = SkillInfo.Find(key);
    const int price = p->GetSkillPriceFromUIName(key);
    // A price of -1 means the skill has nothing to sell, so it is left out before any comparison
    // with the purse.
    if (!s || price == -1) continue;
    // A negative grade is raised to 0 before the cast, which would otherwise turn it into a huge
    // index.
    const auto grade = static_cast<std::size_t>(std::max(0, p->GetSkillGradeFromUIName(key)));
    if (static_cast<int>(grade) >= s->maxGrade) continue;
    // The current grade is the index of the next step: at grade 2, PriceType[2] names the currency
    // for going to grade 3. Past the end of the list the price is in coins.
    const bool diamonds = grade < s->PriceType.size() && s->PriceType[grade] == 1;
    if (price <= (diamonds ? p->GetDiamond() : p->GetCoin())) ++count;
  }
  return count;
}

int GetCanBuyItemCount(UIRef layout, std::string_view listName, const ShopCatalogue<ClothInfoRow>& catalogue) {
  // The outfit shop's layout is the one counted when none is loaded yet.
  if (!layout) layout = UIManager.LoadClothUIResource();
  return CountBuyable(layout, listName, catalogue);
}

int GetCanBuyItemCount(UIRef layout, std::string_view listName, const ShopCatalogue<ItemInfoRow>& catalogue) {
  return CountBuyable(layout, listName, catalogue);
}

// ---------------------------------------------------------------- skill shop

void UIManagerRecord::ShowSkillUI(bool show) {
  if (!skillUI) LoadResource("shop_resource");
  if (!show) {
    HideGameDataUI(skillUI);
    skillUI.Show(false);
    shopStaticUI.Show(false);
    return;
  }
  // Rows are refreshed at every opening, since grades may have changed while the shop was hidden.
  for (UIRef row : skillList.Rows()) UpdateSkillGradeUI(skillList, row.Name());
  // The holder stays hidden; a description comes into view when SkillListItemSelect moves it to
  // the position.
  skillUI.Find("s_skillword_dummy").Show(false);
  skillUI.Show(true);
  if (g_playinfo) {
    // Opening the shop uses up the "new" mark, and the save keeps it from returning; the hub drops
    // its highlight at its next showing.
    g_playinfo->bFirstTimeNewSkill = false;
    SavePlayerInfo();
  }
  shopStaticUI.Show(true);
  UpdateCoinItems(shopStaticUI);
}

void UpdateSkillGradeUI(UIRef list, const std::string& rowName) {
  const PlayerInfo* p = g_playinfo;
  const SkillInfoRow* s = SkillInfo.Find(rowName);
  UIRef row = list.Find(rowName);
  if (!p || !s || !row) return;
  const int top = s->maxGrade;
  // The inner max keeps the upper bound from falling below 0, because std::clamp is undefined when
  // its bounds cross.
  const int grade = std::clamp(p->GetSkillGradeFromUIName(rowName), 0, std::max(0, top));
  const bool atTop = grade >= top;
  const auto next = static_cast<std::size_t>(grade);
  const bool diamonds = !atTop && next < s->PriceType.size() && s->PriceType[next] == 1;
  UIRef diamond = row.Find("s_diamon"), coin = row.Find("s_coin_star"), price = row.Find("n_skill_price");
  diamond.Show(diamonds);
  coin.Show(!diamonds);
  // Grade 3 presses s_skillstar1 to s_skillstar3; stars above the grade keep the state they have.
  for (int i = 0; i < grade && i < static_cast<int>(SkillGradeUINames.size()); ++i)
    row.Find(SkillGradeUINames[static_cast<std::size_t>(i)]).SetState(UIState::Pressed);
  // At the top grade there is no next price, and the coin sprite was just shown because the
  // currency test gave false, so both sprites are hidden again.
  if (atTop) {
    diamond.Show(false);
    coin.Show(false);
    price.Show(false);
  } else {
    price.Show(true);
    price.SetNumber(p->GetSkillPriceFromUIName(rowName));
  }
}

// A name that no row carries puts the whole list back to rest.
void MarkSelectedRow(UIRef list, const std::string& rowName) {
  for (UIRef row : list.Rows()) row.SetState(row.Name() == rowName ? UIState::Pressed : UIState::Default);
}

void SkillListItemSelect(const std::string& element, bool) {
  UIManagerRecord& m = UIManager;
  m.selectSkillItemName = element;
  MarkSelectedRow(m.skillList, element);
  // Without a player record the skill is treated as fully graded, which disables the buy button.
  const bool atTop = !g_playinfo || g_playinfo->GetSkillGradeFromUIName(element) >=
                                        g_playinfo->GetSkillMaxGradeFromUIName(element);
  m.skillUI.Find("b_buy").SetState(atTop ? UIState::Disabled : UIState::Default);
  const SkillInfoRow* s = SkillInfo.Find(element);
  if (!s) return;
  UIRef holder = m.skillUI.Find("s_skillword_dummy");
  // The description shown now sits under the position, not in the holder:
  // selecting it again finds nothing to move.
  UIRef word = holder.Find(s->wordUI);
  // The holder itself must not be moved, as it would carry all the parked descriptions with it.
  if (!word || word == holder) return;
  // The previous description goes back first, so the position holds one at a time and the old one
  // can be found in the holder again.
  if (lastSkillWordUI) lastSkillWordUI.Attach(holder);
  word.Attach(m.skillUI.Find("s_skillword_position"));
  lastSkillWordUI = word;
}

void SkillUIOnRelease(const std::string& element, bool) {
  UIManagerRecord& m = UIManager;
  if (element == "b_back") {
    m.ShowShopUI(true);
    m.ShowSkillUI(false);
  } else if (element == "b_buy") {
    const std::string key = m.selectSkillItemName;
    if (key.empty() || !g_playinfo) return;
    if (g_playinfo->UpGrade(key)) {
      UpdateCoinItems(m.shopStaticUI);
      UpdateSkillGradeUI(m.skillList, key);
      PlaySoundEffect(Config.Buy);
      // Selecting the row again recomputes the buy button: going from grade 5 to 6 with a top of 6
      // disables it at once.
      SkillListItemSelect(key, true);
    } else {
      // Any refusal by UpGrade leads here, whatever its reason.
      m.ShowResurrectConfirmUI(true);
    }
    PlayUIButtonPressSound();
  }
}

// ---------------------------------------------------------------- item shop

void UIManagerRecord::LoadItemUI() {
  // The rows are filled in once, on the first load; later purchases must mark their row through
  // CheckItemFlag.
  if (itemUI) return;
  itemUI = LoadUIResource("ui_shop_item.vui");
  if (!itemUI) return;
  BindPressRelease(itemUI, "ItemUIOnRelease");
  UIRef list = itemUI.Find("l_itemlist");
  list.Bind(UIEvent::ListSelect, "ItemListSelect", false);
  HideGameDataUI(itemUI);
  for (UIRef row : list.Rows()) {
    const std::string key = row.Name();
    row.Find("s_have").SetState(UIState::Default);
    const ItemInfoNameRow* named = GetItemInfoByName(key);
    if (named && g_playinfo && g_playinfo->IsLevelOwned(named->item.index)) CheckItemFlag(key);
    const ItemInfoRow* r = ItemInfo.Find(key);
    // A row without a catalogue entry keeps the sprites and price of the layout file.
    if (!r) continue;
    const bool coins = IsCoinPrice(r->MoneyType);
    row.Find("s_coin").Show(coins);
    row.Find("s_diamon").Show(!coins);
    row.Find("n_item_price").SetNumber(r->price);
  }
  // Brings the preview in line with the selection held at load time.
  ShowScenePreview(selectItemName);
}

void UIManagerRecord::ShowItemUI(bool show) {
  LoadItemUI();
  itemUI.Show(show);
  shopStaticUI.Show(show);
  UpdateCoinItems(shopStaticUI);
}

void UIManagerRecord::ShowScenePreview(const std::string& rowName) {
  itemUI.Find("s_skillword_dummy").Show(false);
  // Hiding all previews first keeps at most one visible, and lets the early returns below leave a
  // clean, empty preview area.
  HideAllScenePreview(itemUI);
  if (rowName.empty()) return;
  const ItemInfoNameRow* named = GetItemInfoByName(rowName);
  if (!named || named->item.type != ItemKind::Scene || named->item.preview.empty()) return;
  itemUI.Find("s_skillword_dummy").Show(true);
  itemUI.Find(named->item.preview).Show(true);
}

void UIManagerRecord::HideAllScenePreview(UIRef layout) {
  for (const ItemInfoNameRow& row : ItemInfoNameSet)
    if (!row.item.preview.empty()) layout.Find(row.item.preview).Show(false);
}

void UIManagerRecord::CheckItemFlag(const std::string& rowName) {
  itemUI.Find("l_itemlist").Find(rowName).Find("s_have").SetState(UIState::Pressed);
}

void ItemListSelect(const std::string& element, bool) {
  UIManagerRecord& m = UIManager;
  m.selectItemName = element;
  MarkSelectedRow(m.itemUI.Find("l_itemlist"), element);
  // An empty name for anything but a scene clears the preview of the row chosen before.
  m.ShowScenePreview(ItemIsKindOf(element, ItemKind::Scene) ? element : std::string());
  // Without a player record the row counts as not owned and the button stays enabled;
  // ItemUIOnRelease then ignores it.
  const bool owned = g_playinfo && g_playinfo->HasBuyScene(element);
  m.itemUI.Find("b_buy").SetState(owned ? UIState::Disabled : UIState::Default);
}

void ItemUIOnRelease(const std::string& element, bool) {
  UIManagerRecord& m = UIManager;
  if (element == "b_back") {
    m.ShowShopUI(true);
    m.ShowItemUI(false);
    PlayUIButtonPressSound();
  } else if (element == "b_buy") {
    const std::string key = m.selectItemName;
    if (key.empty() || !g_playinfo) return;
    if (g_playinfo->BuyItem(key)) {
      UpdateCoinItems(m.shopStaticUI);
      PlaySoundEffect(Config.Buy);
      UIRef buy = m.itemUI.Find("b_buy");
      // A scene is bought once, so its button goes dead and its row is ticked; other goods can be
      // bought again straight away.
      if (ItemIsKindOf(key, ItemKind::Scene)) {
        buy.SetState(UIState::Disabled);
        m.CheckItemFlag(key);
      } else {
        buy.SetState(UIState::Default);
      }
    } else {
      m.ShowResurrectConfirmUI(true);
    }
    PlayUIButtonPressSound();
  }
}

// ---------------------------------------------------------------- money pop-up

void UIManagerRecord::ShowResurrectConfirmUI(bool show) {
  UIRef popup = resurrectConfirmUI;
  if (show) {
    // The daily tasks, the scene selection and the start items bind their
    // own answers to this layout; the shops' answers are the dispatcher's.
    popup.Unbind(UIEvent::Press, true);
    popup.Unbind(UIEvent::Release, true);
    popup.Bind(UIEvent::Press, "TestUIOnPress", true);
    popup.Bind(UIEvent::Release, "TestUIOnRelease", true);
  }
  // Hiding leaves the bindings in place; the next opener replaces them with its own.
  popup.Show(show);
}
