#include "screens/ClothShop.h"

#include <engine/services.h>

#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "loop/Common.h"
#include "loop/Config.h"
#include "loop/GameScene.h"
#include "progress/PlayerInfo.h"
#include "progress/ShopInfo.h"
#include "runner/Actor.h"
#include "screens/BagUI.h"
#include "screens/UIGlobalFunction.h"
#include "ui/UIManager.h"

using engine::UIEvent;
using engine::UIRef;
using engine::UIState;

bool g_bHasSettingClothAttributeUI = false;

namespace {

// Attribute name to the name of its icon sprite in the outfit shop layout.
const std::map<std::string, std::string, std::less<>> ClothAttributeUINames = {
    {"ActionCDReduce", "s_cdreduce"},   {"RunSpeed", "s_runspeed"},       {"BearCost", "s_bearreduce"},
    {"RestorePower", "s_powerrestore"}, {"FlyCost", "s_flypower"},        {"AttackDist", "s_actiondistance"},
    {"JumpHeight", "s_jumpablilty"},    {"FlyUpSpeed", "s_flyspeed"},
};

// The "new" markers a picture may carry, hidden on its copies.
constexpr std::array<const char*, 10> kNewMarkers = {"s_new",    "s_new025", "s_new026", "s_new027", "s_new028",
                                                     "s_new029", "s_new030", "s_new031", "s_new032", "s_new033"};

// The hidden holder of the shop rows not listed at the moment: rows taken
// out of the list live on there, so their handles in g_clothItems stay good.
constexpr const char* kUnlisted = "s_cloth_unlisted";
// The layout's own container of the attribute icons that rows copy.
constexpr const char* kAttributeIcons = "s_attribute_icons";

Actor* Runner() { return g_gameScene ? g_gameScene->actor.get() : nullptr; }

// Unloads an element at once as far as lookups by name go: an unload asked
// for inside a handler waits for the end of the dispatch, and a lookup of
// the same name in that handler must not find it meanwhile.
void Drop(UIRef e) {
  if (engine::UIElement* x = e.Get()) {
    x->SetName("");
    x->SetVisible(false);
  }
  engine::ui::Unload(e);
}

UIRef List() { return UIManager.clothUI.Find("l_clotheslist"); }

// Rows stand in a grid that fills the list's width, one column per step.
void PlaceRow(UIRef list, UIRef row, int index) {
  engine::UIElement* l = list.Get();
  engine::UIElement* r = row.Get();
  if (!l || !r) return;
  const double stepX = l->rowStep.x > 0 ? l->rowStep.x : r->size.x;
  const int columns = std::max(1, static_cast<int>(l->size.x / stepX));
  const double stepY = r->size.y + (stepX - r->size.x);
  const engine::Vec2 target(l->place.x + stepX * (index % columns), l->place.y + stepY * (index / columns));
  ShiftPlace(r, engine::Vec2(target.x - r->place.x, target.y - r->place.y));
}

// A shop row made from the list's template for a catalogue row with a
// picture, the picture taking the place of the template's "s_icon".
void MakeRowWithPicture(UIRef list, UIRef images, const std::string& key, ClothInfoRow& info) {
  UIRef picture = images.Find(*info.ImageUIName);
  if (!picture) return;
  UIRef row = list.AddRow(key);
  if (!row) return;
  info.ItemUIName = key;
  UIRef placeholder = row.Find("s_icon");
  // A copy, so that parts sharing a picture each get one.
  UIRef copy = picture.Clone("s_icon");
  copy.Attach(row);
  PlaceAtPoint(copy, placeholder);
  Drop(placeholder);
}

void BuildClothItems(UIRef shop) {
  UIRef list = shop.Find("l_clotheslist");
  if (!list) return;
  UIRef unlisted = shop.Find(kUnlisted);
  // Rows of the layout that name no part are dropped: nothing could price
  // or sell them.
  for (UIRef row : list.Rows())
    if (!ClothInfo.Find(row.Name())) Drop(row);
  UIRef images = LoadUIResource("ui_cloth_item_images.vui");
  for (auto& [key, info] : ClothInfo)
    if (info.ImageUIName) MakeRowWithPicture(list, images, key, info);
  std::vector<std::pair<const std::string*, const ClothInfoRow*>> sorted;
  for (const auto& [key, info] : ClothInfo) sorted.emplace_back(&key, &info);
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return clothCompFunc(a.second, b.second); });
  const std::vector<UIRef> rows = list.Rows();
  for (const auto& [key, info] : sorted) {
    const std::string name = !info->ItemUIName.empty() ? info->ItemUIName : "li_" + info->name;
    auto it = std::find_if(rows.begin(), rows.end(), [&](const UIRef& r) { return r.Name() == name; });
    if (it != rows.end() && std::find(g_clothItems.begin(), g_clothItems.end(), *it) == g_clothItems.end())
      g_clothItems.push_back(*it);
  }
  // Rows of parts the catalogue names twice or not at all stay out of sight.
  for (UIRef row : list.Rows())
    if (std::find(g_clothItems.begin(), g_clothItems.end(), row) == g_clothItems.end()) row.Attach(unlisted);
}

// The three backups of the parts worn before the first try-on go back into
// the record.
void RestoreBackups(PlayerInfo& p) {
  const UIManagerRecord& m = UIManager;
  if (!m.orig_hair.empty()) p.hair = m.orig_hair;
  if (!m.orig_face.empty()) p.face = m.orig_face;
  if (!m.orig_body.empty()) p.body = m.orig_body;
}

void BuySelectedCloth() {
  UIManagerRecord& m = UIManager;
  PlayerInfo* p = g_playinfo;
  const std::string key = m.selectClothItemName;
  if (key.empty() || !p || !ClothInfo.Find(key)) return;
  if (!p->BuyCloth(key)) {
    m.ShowResurrectConfirmUI(true);
    return;
  }
  p->ChangeCloth(key);
  const std::string hair = p->hair, face = p->face, body = p->body;
  // The save below holds the purchase with the outfit worn before the
  // try-on; the bought kind's backup goes, so leaving the shop keeps it.
  RestoreBackups(*p);
  m.ClearOrigAvatarBySelectClothItem();
  SetClothItemHasBuyFlag(key);
  m.clothUI.Find("b_buy").SetState(UIState::Disabled);
  SavePlayerInfo();
  engine::services::StatsEvent("BuyCount", "CLOTH:" + key);
  // The bought part and the other parts tried on stay on while she shops.
  p->hair = hair;
  p->face = face;
  p->body = body;
  Actor* runner = Runner();
  if (runner) runner->UpdateAvatar();
  UpdateCoinItems(m.shopStaticUI);
  if (runner) runner->PlayTempAnimation(Config.BuyClothAnimation);
  PlaySoundEffect(Config.Buy);
}

const bool kClothShopHandlersRegistered = [] {
  engine::ui::RegisterHandler("ShopListItemSelect", ShopListItemSelect);
  engine::ui::RegisterHandler("ClothUIOnRelease", ClothUIOnRelease);
  return true;
}();

}  // namespace

void ResetClothShopGlobals() { g_bHasSettingClothAttributeUI = false; }

std::string ClothAttributeUIName(std::string_view attribute) {
  auto it = ClothAttributeUINames.find(attribute);
  return it == ClothAttributeUINames.end() ? std::string() : it->second;
}

bool clothCompFunc(const ClothInfoRow* a, const ClothInfoRow* b) { return a->index < b->index; }

// ---------------------------------------------------------------- the shop rows

void UIManagerRecord::CreateClothUI() {
  if (clothUI) return;
  clothUI = LoadUIResource("ui_shop_cloth.vui");
  clothUI.Bind(UIEvent::Press, "TestUIOnPress", true);
  clothUI.Bind(UIEvent::Release, "ClothUIOnRelease", true);
  clothUI.Find("l_clotheslist").Bind(UIEvent::ListSelect, "ShopListItemSelect", false);
}

UIRef UIManagerRecord::LoadClothUIResource() {
  CreateClothUI();
  if (g_clothItems.empty()) BuildClothItems(clothUI);
  return clothUI;
}

UIRef UIManagerRecord::SettingClothAttributeUI(std::string_view attribute, UIRef parent, std::string_view placeholder) {
  const std::string iconName = ClothAttributeUIName(attribute);
  if (iconName.empty()) return UIRef();
  UIRef icons = clothUI.Find(kAttributeIcons);
  UIRef icon = icons ? icons.Find(iconName) : clothUI.Find(iconName);
  if (!icon || !parent) return UIRef();
  UIRef copy = icon.Clone();
  copy.Attach(parent);
  copy.Show(true);
  PlaceAtPoint(copy, parent.Find(placeholder));
  return copy;
}

void UIManagerRecord::LoadClothUI() {
  LoadClothUIResource();
  UIRef list = List();
  UIRef unlisted = clothUI.Find(kUnlisted);
  for (UIRef row : g_clothItems) row.Attach(unlisted);
  int listed = 0;
  for (UIRef row : g_clothItems) {
    // Owned parts are in the wardrobe, not for sale.
    if (g_playinfo && g_playinfo->HasBuyCloth(row.Name())) continue;
    row.Attach(list);
    PlaceRow(list, row, listed++);
  }
  for (UIRef row : list.Rows()) {
    const ClothInfoRow* info = ClothInfo.Find(row.Name());
    if (!info) continue;
    UIRef coin = row.Find("s_coin"), diamond = row.Find("s_diamon"), price = row.Find("n_cloth_price");
    coin.Show(false);
    diamond.Show(false);
    row.Find("s_have").SetState(UIState::Default);
    if (info->price > 0) {
      (IsCoinPrice(info->MoneyType) ? coin : diamond).Show(true);
      price.Show(true);
    } else {
      price.Show(false);
    }
    price.SetNumber(ClothPrice(*info));
    if (!g_bHasSettingClothAttributeUI) {
      const std::pair<const std::optional<ClothBonus>*, std::array<const char*, 2>> bonuses[] = {
          {&info->MainAddation, {"s_a1", "n_s1"}}, {&info->SubAddation, {"s_a2", "n_s2"}}};
      for (const auto& [bonus, names] : bonuses) {
        SettingClothAttributeUI(PlayerInfo::GetClothAttribute(*bonus), row, names[0]);
        UIRef value = row.Find(names[1]);
        // A part without that bonus shows no value beside the missing icon.
        value.Show(bonus->has_value());
        value.SetNumber(PlayerInfo::GetClothAttributeValule(*bonus));
      }
    }
    row.Find("s_munclok").Show(false);
  }
  g_bHasSettingClothAttributeUI = true;
  ClearOrigAvatars();
}

void UIManagerRecord::ShowClothUI(bool show) {
  LoadClothUI();
  if (show) {
    // A selection does not outlive the shop: its try-on has been put back.
    selectClothItemName.clear();
    clothUI.Find("b_buy").SetState(UIState::Default);
  }
  clothUI.Show(show);
  shopStaticUI.Show(show);
  UpdateCoinItems(shopStaticUI);
  if (show && g_playinfo) {
    g_playinfo->bFirstTimeNewCloth = false;
    SavePlayerInfo();
  }
}

void UIManagerRecord::ClearOrigAvatars() {
  orig_hair.clear();
  orig_face.clear();
  orig_body.clear();
}

void UIManagerRecord::ClearOrigAvatarBySelectClothItem() {
  const ClothInfoRow* info = ClothInfo.Find(selectClothItemName);
  if (!info) return;
  if (info->type == Hair) orig_hair.clear();
  if (info->type == Face) orig_face.clear();
  if (info->type == Body) orig_body.clear();
}

void SetClothItemHasBuyFlag(const std::string& rowName) {
  for (UIRef row : g_clothItems)
    if (row.Name() == rowName) row.Find("s_have").SetState(UIState::Pressed);
}

// ---------------------------------------------------------------- try-on and leaving

void ShopListItemSelect(const std::string& element, bool) {
  UIManagerRecord& m = UIManager;
  PlayerInfo* p = g_playinfo;
  const ClothInfoRow* info = ClothInfo.Find(element);
  if (!p || !info) return;
  m.selectClothItemName = element;
  const bool owned = p->HasBuyCloth(element);
  if (owned) {
    m.ClearOrigAvatarBySelectClothItem();
  } else {
    // The first try-on keeps the whole outfit worn before it.
    if (m.orig_hair.empty()) m.orig_hair = p->hair;
    if (m.orig_face.empty()) m.orig_face = p->face;
    if (m.orig_body.empty()) m.orig_body = p->body;
  }
  p->ChangeCloth(element);
  m.clothUI.Find("b_buy").SetState(owned || info->price == 0 ? UIState::Disabled : UIState::Default);
}

void ExitClothShopping() {
  PlayerInfo* p = g_playinfo;
  if (!p) return;
  RestoreBackups(*p);
  p->UpdateAllClothAttributes();
  if (Actor* runner = Runner()) runner->UpdateAvatar();
  SavePlayerInfo();
}

void ClothUIOnRelease(const std::string& element, bool) {
  UIManagerRecord& m = UIManager;
  if (element == "b_back") {
    ExitClothShopping();
    m.ShowShopUI(true);
    m.ShowClothUI(false);
  } else if (element == "b_mycloth") {
    ExitClothShopping();
    // Through the shop's own hiding, which clears the try-on backups: a
    // later money pop-up's "yes" must not undo the wardrobe's choice.
    m.ShowClothUI(false);
    BagUI.Show(true);
    engine::services::StatsEvent("SHOP_TO_MY");
  } else if (element == "b_buy") {
    BuySelectedCloth();
  }
}

// ---------------------------------------------------------------- picture copies

UIRef CreateNewItemImageUI(const std::string& key, std::string_view child, UIRef parent, std::string_view placeholder,
                           double scale) {
  auto it = std::find_if(g_clothItems.begin(), g_clothItems.end(), [&](const UIRef& r) { return r.Name() == key; });
  if (it == g_clothItems.end() || !parent) return UIRef();
  UIRef source = it->Find(child);
  if (!source) return UIRef();
  UIRef copy = source.Clone();
  for (const char* marker : kNewMarkers) copy.Find(marker).Show(false);
  copy.Attach(parent);
  copy.Show(true);
  PlaceAtPoint(copy, parent.Find(placeholder));
  copy.SetScale(scale, true);
  Drop(copy.Find("s_nonsaled"));
  return copy;
}
