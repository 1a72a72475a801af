#pragma once
// The outfit shop: its rows, built once from the outfit catalogue with a
// picture per part; the try-on, put back when the shop is left; buying; and
// the copies of a part's picture that the wardrobe and the objective
// bonuses place. The screen manager's part of it (LoadClothUIResource,
// ShowClothUI, ...) is declared in ui/UIManager.h.
#include <engine/ui.h>

#include <string>
#include <string_view>

struct ClothInfoRow;

// Set once the shop rows have their attribute icons (once per start).
extern bool g_bHasSettingClothAttributeUI;

// The icon sprite of an attribute in the outfit shop layout; "" for an
// attribute that has none.
std::string ClothAttributeUIName(std::string_view attribute);

// Shop rows in ascending sort key.
bool clothCompFunc(const ClothInfoRow* a, const ClothInfoRow* b);

// Marks that shop row owned.
void SetClothItemHasBuyFlag(const std::string& rowName);

// Puts back every part tried on in the shop, recomputes the outfit bonuses,
// re-skins the heroine and saves.
void ExitClothShopping();

// A copy of the part's picture (the child `child` of its shop row) attached
// to `parent` on its element `placeholder`, scaled; its "new" markers
// hidden and its not-for-sale tag removed. No element for a key without a
// shop row.
engine::UIRef CreateNewItemImageUI(const std::string& key, std::string_view child, engine::UIRef parent,
                                   std::string_view placeholder, double scale);

// Handlers, registered by name.
void ShopListItemSelect(const std::string& element, bool flag);
void ClothUIOnRelease(const std::string& element, bool flag);

// Puts the module's globals back to their start (tests).
void ResetClothShopGlobals();
