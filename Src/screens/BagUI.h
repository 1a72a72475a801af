#pragma once
// The wardrobe: the owned outfit parts on pages of six, in four tabs (all,
// faces, bodies, hair); touching a part puts it on.
#include <engine/ui.h>

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class BagUIRecord {
 public:
  static constexpr int slotCount = 6;

  void Load();
  void Show(bool show);
  void ShowTabUI(int tab);
  void HideAllTabs();
  void UpdatePage();
  void UpdateItemList(engine::UIRef container, const std::vector<std::string>& keys, std::string_view prefix);
  void UpdatePageNumber();
  std::vector<std::string> GetBoughtItems(std::string_view filter) const;
  void OnClickItem(int slot);
  void SetHaveState(engine::UIRef slot, bool visible, engine::UIState state);
  void ClearTagState(engine::UIRef container, std::string_view prefix);
  void ResetHaveState(engine::UIRef tabLayout, std::string_view containerName, std::string_view prefix);
  void ClearItemImageUIList();

  // The layout of a tab (1 to 4); no element for any other number.
  engine::UIRef TabLayout(int tab) const;

  std::array<engine::UIRef, 5> tabMap;  // tabs 1 to 4 (0 unused)
  int curTab = 0;                       // 0 while no tab shows
  int curPage = 1;
  int maxPage = 1;
  // The part key in each slot of the page shown (1 to 6; "" for an empty slot).
  std::array<std::string, slotCount + 1> slotMap;
  // For each kind ("_hair_", "_face_", "_cloth_") the slot marked worn.
  std::map<std::string, int> wearSlots;
  // The picture and icon copies made for the page shown.
  std::vector<engine::UIRef> itemImageUIList;
};

extern BagUIRecord BagUI;

// Puts the wardrobe back to its start (tests).
void ResetBagUI();

// Handlers, registered by name.
void BagUIOnRelease(const std::string& element, bool flag);
void BagUIOnPress(const std::string& element, bool flag);
