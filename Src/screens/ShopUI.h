#pragma once
// The shop hub, the skill shop, the item shop, the counts of goods the purse
// can buy now, and the money pop-up the shops open on a refused purchase.
#include <engine/ui.h>

#include <array>
#include <string>
#include <string_view>

#include "progress/ShopInfo.h"

// The six grade stars of a skill row, lowest grade first.
extern const std::array<const char*, 6> SkillGradeUINames;
// The skill description shown now (none at start).
extern engine::UIRef lastSkillWordUI;

// Skills whose next grade the purse can pay now.
int GetCanBuySkillCount();
// Rows of the layout's list that the purse can pay at the full price and
// that are not owned: outfit ownership for the outfit shop's layout (loaded
// when none is given), scene ownership for the item shop's, none otherwise.
int GetCanBuyItemCount(engine::UIRef layout, std::string_view listName, const ShopCatalogue<ClothInfoRow>& catalogue);
int GetCanBuyItemCount(engine::UIRef layout, std::string_view listName, const ShopCatalogue<ItemInfoRow>& catalogue);

// Brings one skill row up to date: stars, currency sprite and price.
void UpdateSkillGradeUI(engine::UIRef list, const std::string& rowName);

// Shows which row of a shop list is chosen (pressed), the others as they
// stand at rest.
void MarkSelectedRow(engine::UIRef list, const std::string& rowName);

// Handlers, registered by name.
void SkillListItemSelect(const std::string& element, bool flag);
void SkillUIOnRelease(const std::string& element, bool flag);
void ItemListSelect(const std::string& element, bool flag);
void ItemUIOnRelease(const std::string& element, bool flag);

// Puts this module's globals back to their start (tests).
void ResetShopGlobals();
