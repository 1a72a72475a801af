/*
 * Shows the bought outfit parts and puts on the one that is touched. Show loads the shop's rows
 * before the tabs, because the pictures and bonus icons in the slots are copies taken from the
 * shop layout. A release arrives in BagUIOnRelease by element name and leads to a tab change, a
 * page change or OnClickItem. Tab and page changes go through UpdatePage, whose UpdateItemList
 * fills slotMap and wearSlots, the tables OnClickItem reads. Both ways out of the screen save the
 * player's data.
 */
#include "screens/BagUI.h"

#include <engine/services.h>

#include "progress/PlayerInfo.h"
#include "progress/ShopInfo.h"
#include "screens/ClothShop.h"
#include "screens/MainMenu.h"
#include "ui/UIManager.h"

using engine::UIEvent;
using engine::UIRef;
using engine::UIState;

// The handlers get only an element name, so they reach the screen's state through this one object.
BagUIRecord BagUI;

namespace {

// slotPrefix and slotButton each take a slot number at their end: slot 3 of the face tab is the
// element "s_face3" with the button "b_face3".
struct Tab {
  const char* layout;
  const char* filter;  // "" takes every part
  const char* slotPrefix;
  const char* tabButton;
  const char* slotButton;
};
// Tabs 1 to 4.
constexpr Tab kTabs[] = {
    {"ui_allbag.vui", "", "s_all", "b_allbage", "b_all"},
    {"ui_facebag.vui", "_face_", "s_face", "b_facebag", "b_face"},
    {"ui_clothbag.vui", "_cloth_", "s_cloth", "b_clothbag", "b_cloth"},
    {"ui_hairbag.vui", "_hair_", "s_hair", "b_hairbag", "b_hair"},
};
constexpr const char* kContainer = "s_time1";

const Tab* TabOf(int tab) { return tab >= 1 && tab <= 4 ? &kTabs[tab - 1] : nullptr; }

std::string SlotName(std::string_view prefix, int n) { return std::string(prefix) + std::to_string(n); }

// The key of a worn mesh path: its folder "Resources/character/" and its
// extension cut off. A path too short to hold a name gives no key.
std::string WornKey(const std::string& path) {
  // 20 is the length of the folder and 4 that of a dot with three letters:
  // "Resources/character/x_face_1.abc" gives "li_x_face_1".
  constexpr std::size_t kFolder = 20, kExtension = 4;
  if (path.size() <= kFolder + kExtension) return "";
  return "li_" + path.substr(kFolder, path.size() - kFolder - kExtension);
}

std::string KindOf(const std::string& key) {
  // Whatever names neither a face nor hair counts as a body part, so a key always has a kind and
  // wearSlots gets at most three entries.
  if (key.find("_face_") != std::string::npos) return "_face_";
  if (key.find("_hair_") != std::string::npos) return "_hair_";
  return "_cloth_";
}

// The slot number of a slot button of the current tab ("b_face3" is 3); 0
// for any other name.
int SlotButtonNumber(const std::string& element, int curTab) {
  const Tab* t = TabOf(curTab);
  if (!t) return 0;
  const std::string_view prefix = t->slotButton;
  // Exactly one character may follow the prefix, which keeps "b_facebag" from passing as a slot
  // button of the face tab, whose prefix is "b_face".
  if (element.size() != prefix.size() + 1 || !element.starts_with(prefix)) return 0;
  const char digit = element.back();
  return digit >= '1' && digit <= '6' ? digit - '0' : 0;
}

// Runs during static initialisation; the two names must stay equal to those Load binds.
const bool kBagHandlersRegistered = [] {
  engine::ui::RegisterHandler("BagUIOnRelease", BagUIOnRelease);
  engine::ui::RegisterHandler("BagUIOnPress", BagUIOnPress);
  return true;
}();

}  // namespace

void ResetBagUI() { BagUI = BagUIRecord(); }

UIRef BagUIRecord::TabLayout(int tab) const { return tab >= 1 && tab <= 4 ? tabMap[tab] : UIRef(); }

void BagUIRecord::Load() {
  for (int tab = 1; tab <= 4; ++tab) {
    // A layout is loaded once and kept, so later calls only hide it and bind it again.
    if (!tabMap[tab]) tabMap[tab] = LoadUIResource(kTabs[tab - 1].layout);
    tabMap[tab].Show(false);
    tabMap[tab].Bind(UIEvent::Press, "BagUIOnPress", true);
    tabMap[tab].Bind(UIEvent::Release, "BagUIOnRelease", true);
  }
}

void BagUIRecord::SetHaveState(UIRef slot, bool visible, UIState state) {
  UIRef have = slot.Find("s_have");
  have.Show(visible);
  have.SetState(state);
}

void BagUIRecord::ClearTagState(UIRef container, std::string_view prefix) {
  for (int n = 1; n <= slotCount; ++n) {
    UIRef slot = container.Find(SlotName(prefix, n));
    if (!slot) continue;
    SetHaveState(slot, false, UIState::Default);
    // The bonus numbers belong to the slot itself and are hidden here; the icons beside them are
    // copies that ClearItemImageUIList unloads.
    slot.Find("n_s1_1").Show(false);
    slot.Find("n_s2_1").Show(false);
  }
}

void BagUIRecord::ResetHaveState(UIRef tabLayout, std::string_view containerName, std::string_view prefix) {
  // A hidden tab is skipped, so HideAllTabs must call this before it hides the tab, or the marks
  // would stay on it.
  if (!tabLayout.IsShown()) return;
  ClearTagState(tabLayout.Find(containerName), prefix);
}

void BagUIRecord::ClearItemImageUIList() {
  for (UIRef copy : itemImageUIList) {
    // Out of sight at once; the unload itself may wait for the dispatch.
    copy.Show(false);
    engine::ui::Unload(copy);
  }
  itemImageUIList.clear();
}

void BagUIRecord::HideAllTabs() {
  for (int tab = 1; tab <= 4; ++tab) {
    ResetHaveState(tabMap[tab], kContainer, kTabs[tab - 1].slotPrefix);
    tabMap[tab].Show(false);
  }
  ClearItemImageUIList();
  // With the page set back here, each tab change starts at the first page, even when the open tab
  // is chosen again.
  curPage = 1;
  curTab = 0;
}

std::vector<std::string> BagUIRecord::GetBoughtItems(std::string_view filter) const {
  std::vector<std::string> keys;
  if (!g_playinfo) return keys;
  // An empty filter is found at position 0 of any key, so the first tab takes them all. The order
  // of buy_avatars is kept and decides which page a part is on.
  for (const std::string& key : g_playinfo->buy_avatars)
    if (key.find(filter) != std::string::npos) keys.push_back(key);
  return keys;
}

void BagUIRecord::UpdateItemList(UIRef container, const std::vector<std::string>& keys, std::string_view prefix) {
  // Page 1 starts at key 0, page 2 at key 6, page 3 at key 12.
  const std::size_t start = static_cast<std::size_t>(curPage - 1) * slotCount;
  if (start >= keys.size()) return;
  std::map<std::string, std::string> worn;  // key -> kind
  if (g_playinfo) {
    worn[WornKey(g_playinfo->hair)] = "_hair_";
    worn[WornKey(g_playinfo->face)] = "_face_";
    worn[WornKey(g_playinfo->body)] = "_cloth_";
  }
  // Paths too short for a name gave the key "", which must not count as worn.
  worn.erase("");
  slotMap.fill("");
  // The marks are made again for this page: a mark left from another page
  // would point at a slot that now shows another part.
  wearSlots.clear();
  // Rounds up: 13 keys give (13 + 5) / 6 = 3 pages, the last with one part, and 12 keys give 17 /
  // 6 = 2.
  maxPage = static_cast<int>((keys.size() + slotCount - 1) / slotCount);
  for (int n = 1; n <= slotCount && start + n - 1 < keys.size(); ++n) {
    const std::string& key = keys[start + n - 1];
    const std::string slotName = SlotName(prefix, n);
    UIRef slot = container.Find(slotName);
    // A key without a shop row gives no picture, but its slot still gets the key and can be
    // touched.
    if (UIRef picture = CreateNewItemImageUI(key, "s_icon", container, slotName, 1)) itemImageUIList.push_back(picture);
    if (const ClothInfoRow* info = ClothInfo.Find(key)) {
      const std::pair<const std::optional<ClothBonus>*, std::array<const char*, 2>> bonuses[] = {
          {&info->MainAddation, {"s_s1", "n_s1_1"}}, {&info->SubAddation, {"s_s2", "n_s2_1"}}};
      for (const auto& [bonus, names] : bonuses) {
        // A missing bonus leaves its number hidden, as ClearTagState left it; a bonus without an
        // icon still shows its number.
        if (!*bonus) continue;
        if (UIRef icon = UIManager.SettingClothAttributeUI(PlayerInfo::GetClothAttribute(*bonus), slot, names[0]))
          itemImageUIList.push_back(icon);
        UIRef value = slot.Find(names[1]);
        value.Show(true);
        value.SetNumber(PlayerInfo::GetClothAttributeValule(*bonus));
      }
    }
    slotMap[n] = key;
    auto it = worn.find(key);
    if (it != worn.end()) {
      SetHaveState(slot, true, UIState::Pressed);
      wearSlots[it->second] = n;
    }
  }
}

void BagUIRecord::UpdatePageNumber() {
  UIRef tab = TabLayout(curTab);
  tab.Find("n_page_now").SetNumber(curPage);
  tab.Find("n_page_all").SetNumber(maxPage);
}

void BagUIRecord::UpdatePage() {
  const Tab* t = TabOf(curTab);
  UIRef container = TabLayout(curTab).Find(kContainer);
  if (!t || !container) return;
  // The old copies go first, since UpdateItemList only adds to their list. The page number comes
  // last, because UpdateItemList works out maxPage.
  ClearItemImageUIList();
  ClearTagState(container, t->slotPrefix);
  UpdateItemList(container, GetBoughtItems(t->filter), t->slotPrefix);
  UpdatePageNumber();
}

void BagUIRecord::ShowTabUI(int tab) {
  // HideAllTabs sets curTab to 0, so the new number is stored after it and before UpdatePage,
  // which reads it.
  HideAllTabs();
  TabLayout(tab).Show(true);
  curTab = tab;
  UpdatePage();
}

void BagUIRecord::Show(bool show) {
  UIManager.LoadClothUIResource();
  Load();
  HideAllTabs();
  if (!show) return;
  ShowTabUI(1);
  UIManager.PlayMovementUIEffect(TabLayout(1));
}

void BagUIRecord::OnClickItem(int n) {
  if (n < 1 || n > slotCount || slotMap[n].empty()) return;
  const Tab* t = TabOf(curTab);
  UIRef container = TabLayout(curTab).Find(kContainer);
  if (!t || !g_playinfo) return;
  const std::string key = slotMap[n];
  const std::string kind = KindOf(key);
  auto it = wearSlots.find(kind);
  // The old mark goes before the new one is set, so touching the part already worn leaves it
  // marked. With hair marked in slot 2 and a face in slot 3, touching hair in slot 5 clears 2,
  // marks 5 and leaves 3. A worn part on another page has no entry here and nothing to clear.
  if (it != wearSlots.end()) SetHaveState(container.Find(SlotName(t->slotPrefix, it->second)), false, UIState::Default);
  SetHaveState(container.Find(SlotName(t->slotPrefix, n)), true, UIState::Pressed);
  wearSlots[kind] = n;
  g_playinfo->ChangeCloth(key);
}

// Load binds presses to this name; the sound and the action wait for the release.
void BagUIOnPress(const std::string&, bool) {}

void BagUIOnRelease(const std::string& element, bool) {
  PlayUIButtonPressSound();
  BagUIRecord& b = BagUI;
  const std::string& n = element;
  for (int tab = 1; tab <= 4; ++tab) {
    if (n == kTabs[tab - 1].tabButton) {
      b.ShowTabUI(tab);
      return;
    }
  }
  if (n == "b_back") {
    b.Show(false);
    // Saved on leaving, so that quitting afterwards keeps the outfit.
    SavePlayerInfo();
    UIManager.ShowMainUI(true);
  } else if (n == "b_before") {
    // Pages do not wrap round: on the first page this button only makes its sound, and so does
    // "b_next" on the last.
    if (b.curPage > 1) {
      --b.curPage;
      b.UpdatePage();
    }
  } else if (n == "b_next") {
    if (b.curPage < b.maxPage) {
      ++b.curPage;
      b.UpdatePage();
    }
  } else if (n == "b_clothshop") {
    b.Show(false);
    SavePlayerInfo();
    UIManager.ShowClothUI(true);
    engine::services::StatsEvent("MY_TO_SHOP");
  } else if (const int slot = SlotButtonNumber(n, b.curTab)) {
    b.OnClickItem(slot);
  }
}
