// The outfit shop through its bound handlers and real taps: the rows built
// from the catalogue with their pictures, prices and bonus icons; the
// try-on and its put-back; buying (what the save holds, what stays on, the
// money pop-up); the ways in and out; and the part pictures that the
// objective panel shows for an outfit bonus.
#include <gtest/gtest.h>

#include <engine/engine.h>

#include <algorithm>
#include <string>
#include <vector>

#include "progress/ObjectiveConfig.h"
#include "screens/BagUI.h"
#include "screens/ClothShop.h"
#include "screens/MainMenu.h"
#include "screens/ObjectivePanel.h"
#include "test_cloth_fixture.h"
#include "test_run_fixture.h"

namespace {

using engine::UIRef;
using engine::UIState;
namespace ui = engine::ui;

using namespace clothtest;
const std::string kBuySound = "Resources/Sounds/character/buy_cloth.wav";

// Opening goes through taps, so the bound handlers run as they do in play. Two views of the rows
// are compared in these tests: g_clothItems, which holds a row for every catalogue part, owned or
// not, and the list element's own rows, which leave the owned parts out.
class ClothShop : public ClothTest {
 protected:
  // As a player goes: the main menu's shop button, then the hub's outfit button.
  void OpenShop() {
    // The order matters: the outfit button belongs to the hub, which the first tap brings up.
    Tap("b_button_shop");
    Tap("b_clothshop");
    // A fatal assertion in a helper ends the helper alone, so after a failed opening the calling
    // test still runs on and reports further failures.
    ASSERT_TRUE(Shop().IsShown());
  }
  // Read anew at each call, because UIManager.clothUI is empty until the shop's layout has been
  // loaded.
  static UIRef Shop() { return UIManager.clothUI; }
  // Searches g_clothItems rather than the list, so an owned part's row is found too. An unknown
  // key gives an empty reference, which tests as false.
  static UIRef Row(const std::string& key) {
    for (UIRef r : g_clothItems)
      if (r.Name() == key) return r;
    return UIRef();
  }
  // The names in the order the list holds them, which makes this the view to use for what is on
  // sale at the moment.
  static std::vector<std::string> Listed() {
    std::vector<std::string> out;
    for (UIRef r : Shop().Find("l_clotheslist").Rows()) out.push_back(r.Name());
    return out;
  }
  // A completed purchase leaves two of these entries and an attempt with too little money leaves
  // one, so the number tells the two outcomes apart. Call Mark() before the tap to count from
  // there.
  int BuyCounts(const std::string& key) const { return Count(StatValues("BuyCount"), "CLOTH:" + key); }
};

// ---------------------------------------------------------------- the rows

TEST_F(ClothShop, RowsAreBuiltOnceInSortOrderWithTheirPicturesAndOnlyUnownedPartsAreListed) {
  OpenShop();
  // One row per part, in ascending sort key (the default body's 4 first).
  ASSERT_EQ(g_clothItems.size(), ClothInfo.size());
  EXPECT_EQ(g_clothItems.front().Name(), "li_velra_cloth_0101");
  // The strict comparison also requires that no two parts share a sort index. Both lookups are
  // dereferenced at once, so each row name has to be a catalogue key.
  for (std::size_t i = 1; i < g_clothItems.size(); ++i)
    EXPECT_LT(ClothInfo.Find(g_clothItems[i - 1].Name())->index, ClothInfo.Find(g_clothItems[i].Name())->index);
  // Each row holds its part's picture as "s_icon" and no other.
  const UIRef row = Row("li_velra_hair_0103");
  ASSERT_TRUE(row);
  // The direct children are counted because a lookup by name yields one element and would not
  // reveal a second copy of the picture.
  int icons = 0;
  for (UIRef c : row.Children()) icons += c.Name() == "s_icon";
  EXPECT_EQ(icons, 1);
  // The fill colour stands in for the picture's identity: the row's copy must have the colour of
  // the source element in the picture layout.
  EXPECT_EQ(Fill(row.Find("s_icon")),
            Fill(ui::LoadedLayout("Resources/ui_cn/ui_cloth_item_images.vui").Find("s_img_velra_hair_0103")));
  // Fill gives {0, 0, 0, 0} for a missing look, so equality alone could come from two failed
  // lookups. A different colour in another row shows that the colours do tell pictures apart.
  EXPECT_NE(Fill(row.Find("s_icon")), Fill(Row("li_velra_hair_0102").Find("s_icon")));
  EXPECT_EQ(ClothInfo.Find("li_velra_hair_0103")->ItemUIName, "li_velra_hair_0103");
  // The three default parts are owned: not for sale.
  const auto listed = Listed();
  EXPECT_EQ(listed.size(), ClothInfo.size() - 3);
  for (const char* owned : {"li_velra_hair_0101", "li_velra_face_0101", "li_velra_cloth_0101"})
    EXPECT_EQ(Count(listed, owned), 0) << owned;
  // Rows stand in a grid inside the list, none on another.
  const UIRef list = Shop().Find("l_clotheslist");
  // Each row must start no further left than the list and end no lower than its bottom edge. The
  // inner loop compares each pair of rows once, so two rows on the same spot fail.
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const UIRef r = list.Find(listed[i]);
    EXPECT_GE(r.TopLeft().x, list.TopLeft().x);
    EXPECT_LE(r.TopLeft().y + r.Size().y, list.TopLeft().y + list.Size().y) << listed[i];
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(list.Find(listed[j]).TopLeft(), r.TopLeft());
  }
  // Shown again: the same rows, nothing rebuilt.
  const std::vector<UIRef> before = g_clothItems;
  UIManager.ShowClothUI(false);
  UIManager.ShowClothUI(true);
  EXPECT_EQ(g_clothItems, before);
}

TEST_F(ClothShop, LayoutRowsTakePartByNameAndRowsNamingNoPartAreDropped) {
  // The default hair's row comes with the layout instead of being built.
  ClothInfo.Find("li_velra_hair_0101")->ImageUIName.reset();
  // Nothing may be loaded yet: the layout registered below has to be in place before
  // LoadClothUIResource looks for the shop's tree.
  ASSERT_FALSE(UIManager.clothUI);
  std::string err;
  auto tree = ui::ParseLayout(R"({"name": "ui_shop_cloth", "children": [
      {"name": "l_clotheslist", "rect": [0, 0, 600, 400], "rowStep": [116, 0],
       "template": {"name": "li_t", "rect": [0, 0, 112, 112], "children": [{"name": "s_icon", "rect": [0, 0, 64, 64]}]},
       "children": [
         {"name": "li_unknown", "rect": [0, 0, 112, 112]},
         {"name": "li_velra_hair_0101", "rect": [0, 0, 112, 112], "children": [{"name": "s_icon", "rect": [0, 0, 64, 64]}]}]},
      {"name": "s_cloth_unlisted", "visible": false}]})",
                              &err);
  ASSERT_TRUE(tree) << err;
  // The parsed tree is moved into the UI here, so from this point on it is reached through the
  // returned reference.
  const UIRef shop = ui::AddLayout("Resources/ui_cn/ui_shop_cloth.vui", std::move(tree));
  UIManager.LoadClothUIResource();
  std::vector<std::string> names;
  for (UIRef r : g_clothItems) names.push_back(r.Name());
  EXPECT_EQ(Count(names, "li_velra_hair_0101"), 1);
  EXPECT_EQ(Count(names, "li_unknown"), 0);
  // One row comes from the layout, the rest are built, and the unknown one is dropped, so the
  // total equals the catalogue's size again.
  EXPECT_EQ(names.size(), ClothInfo.size());
  // Dropping must take the row out of the list element too, not just out of g_clothItems.
  for (UIRef r : shop.Find("l_clotheslist").Rows()) EXPECT_NE(r.Name(), "li_unknown");
  // Listing and pricing never meet a row without a catalogue entry.
  UIManager.ShowClothUI(true);
  EXPECT_EQ(Count(Listed(), "li_unknown"), 0);
}

TEST_F(ClothShop, PricesAndBonusIconsFollowTheCatalogueAndTheIconsArePlacedOnce) {
  struct Case {
    const char* key;
    int price;
    std::optional<double> discount;
    std::optional<int> money;
    int shown;
    bool coin, diamond;
  };
  // The shown price is price times discount as a whole number. 3001 x 0.5 = 1500.5 shows 1500. In
  // double arithmetic 700 x 0.7 lands just below 490, so plain truncation would show 489 where 490
  // is expected. A row without a currency counts as coins, and price 0 hides the number and both
  // currency icons.
  const Case cases[] = {
      {"li_velra_hair_0102", 3001, 0.5, {}, 1500, true, false},
      {"li_velra_hair_0103", 700, 0.7, TypeCoin, 490, true, false},
      {"li_velra_hair_0104", 30, {}, TypeDiamond, 30, false, true},
      {"li_velra_face_3001", 0, {}, {}, 0, false, false},
  };
  // The catalogue is changed before the shop opens, so that the pricing done on opening sees these
  // values. The fixture's TearDown puts the old rows back.
  for (const Case& c : cases) {
    ClothInfoRow* row = ClothInfo.Find(c.key);
    row->price = c.price;
    row->discount = c.discount;
    row->MoneyType = c.money;
  }
  OpenShop();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const UIRef row = Row(c.key);
    EXPECT_EQ(row.Find("n_cloth_price").Number(), c.shown);
    EXPECT_EQ(row.Find("n_cloth_price").IsShown(), c.price > 0);
    EXPECT_EQ(row.Find("s_coin").IsShown(), c.coin);
    EXPECT_EQ(row.Find("s_diamon").IsShown(), c.diamond);
    EXPECT_FALSE(row.Find("s_munclok").IsShown());
    // Default is the state of a part not yet bought; after a purchase the same element is in the
    // Pressed state.
    EXPECT_EQ(row.Find("s_have").State(), UIState::Default);
  }
  // "li_velra_hair_0103": FlyUpSpeed 1 and BearCost 1.
  auto iconCount = [](UIRef row, const char* icon) {
    int n = 0;
    for (UIRef c : row.Children()) n += c.Name() == icon;
    return n;
  };
  const UIRef bonus = Row("li_velra_hair_0103");
  EXPECT_EQ(iconCount(bonus, "s_flyspeed"), 1);
  EXPECT_EQ(iconCount(bonus, "s_bearreduce"), 1);
  EXPECT_EQ(bonus.Find("n_s1").Number(), 1);
  EXPECT_EQ(bonus.Find("n_s2").Number(), 1);
  // A part without a bonus shows no value.
  EXPECT_FALSE(Row("li_velra_face_3001").Find("n_s1").IsShown());
  UIManager.ShowClothUI(false);
  UIManager.ShowClothUI(true);
  EXPECT_EQ(iconCount(bonus, "s_flyspeed"), 1) << "placed once per start";
  // The icon copy stands where the placement rule puts it on "s_a1".
  EXPECT_EQ(ClothAttributeUIName("FlyUpSpeed"), "s_flyspeed");
  // An attribute name without an icon maps to an empty string instead of failing.
  EXPECT_EQ(ClothAttributeUIName("Nothing"), "");
}

// ---------------------------------------------------------------- try-on

TEST_F(ClothShop, ThreeHairPartsTriedInARowThenBackRestoreTheHairWornBeforeTheFirst) {
  OpenShop();
  // The first tap stores the outfit worn until then; the second and third must leave that backup
  // alone. Were it taken anew at each tap, going back would restore hair 0103 instead of 0101.
  for (const char* key : {"li_velra_hair_0102", "li_velra_hair_0103", "li_velra_hair_0104"}) Tap(key);
  EXPECT_EQ(P().hair, Mesh("velra_hair_0104"));
  EXPECT_EQ(A().hair, Mesh("velra_hair_0104")) << "worn by the heroine at once";
  EXPECT_EQ(UIManager.orig_hair, Mesh("velra_hair_0101"));
  EXPECT_EQ(UIManager.orig_body, Mesh("velra_cloth_0101")) << "every kind is backed up at the first try-on";
  // Counted after the row taps, so the comparison below covers the back button alone.
  const int clicks = Clicks();
  Tap("b_back");
  EXPECT_EQ(P().hair, Mesh("velra_hair_0101"));
  EXPECT_EQ(A().hair, Mesh("velra_hair_0101"));
  // The put-back has to reach the save as well, or the tried hair could return with the next load.
  EXPECT_EQ(Stored()["hair"], Mesh("velra_hair_0101"));
  EXPECT_FALSE(Shop().IsShown());
  EXPECT_TRUE(UIManager.ShopUI.IsShown());
  EXPECT_EQ(UIManager.orig_hair, "") << "the hiding clears the backups";
  EXPECT_EQ(Clicks(), clicks) << "the outfit shop plays no click";
}

TEST_F(ClothShop, AFreePartCanBeWornButNotBought) {
  OpenShop();
  Tap("li_velra_face_3001");
  EXPECT_EQ(P().face, Mesh("velra_face_3001"));
  EXPECT_EQ(Shop().Find("b_buy").State(), UIState::Disabled);
  // The tap on the disabled button has to have no effect at all: no purchase count is recorded and
  // the key does not enter the owned list.
  Tap("b_buy");
  EXPECT_EQ(BuyCounts("li_velra_face_3001"), 0);
  EXPECT_FALSE(P().HasBuyCloth("li_velra_face_3001"));
  // A priced part enables it again.
  Tap("li_velra_hair_0102");
  // The button's state follows the latest selection, so the free part's disabling must not stick.
  EXPECT_EQ(Shop().Find("b_buy").State(), UIState::Default);
}

TEST_F(ClothShop, BuyWithNothingSelectedDoesNothing) {
  OpenShop();
  const auto sounds = engine::audio::SoundLog().size();
  // Opening the shop stores the cleared first-time flag, so the mark has to come after it for the
  // zero saves below to concern the tap alone.
  Mark();
  Tap("b_buy");
  EXPECT_TRUE(Stats().empty());
  EXPECT_EQ(engine::audio::SoundLog().size(), sounds);
  EXPECT_EQ(Saves(), 0u);
}

// ---------------------------------------------------------------- buying

TEST_F(ClothShop, ABoughtHairIsSavedWithThePreTryOnOutfitAndTheTriedBodyGoesBackOnLeaving) {
  P().coinNumber = 5000;
  OpenShop();
  // Two kinds are tried on, but the purchase applies to the part tapped last, the hair. The body
  // stays unpaid, which is what the checks on leaving rely on.
  Tap("li_velra_cloth_0102");
  Tap("li_velra_hair_0102");
  Mark();
  Tap("b_buy");
  // The save at the purchase: the new key and balance, the outfit from before the try-on.
  const nlohmann::json saved = Stored();
  EXPECT_NE(std::find(saved["buy_avatars"].begin(), saved["buy_avatars"].end(), "li_velra_hair_0102"),
            saved["buy_avatars"].end());
  // 5000 coins less the price of 1200.
  EXPECT_EQ(saved["coinNumber"], 3800);
  // A save made during a try-on must not keep unpaid parts, so the backed-up outfit is written.
  // Even the bought hair appears as worn in the save only after she leaves.
  EXPECT_EQ(saved["hair"], Mesh("velra_hair_0101"));
  EXPECT_EQ(saved["body"], Mesh("velra_cloth_0101"));
  // Both stay on while she shops.
  EXPECT_EQ(P().hair, Mesh("velra_hair_0102"));
  EXPECT_EQ(P().body, Mesh("velra_cloth_0102"));
  EXPECT_EQ(A().body, Mesh("velra_cloth_0102"));
  EXPECT_EQ(Row("li_velra_hair_0102").Find("s_have").State(), UIState::Pressed);
  // The bought part is still the selected one, so the button is disabled until another priced part
  // is tapped.
  EXPECT_EQ(Shop().Find("b_buy").State(), UIState::Disabled);
  EXPECT_EQ(UIManager.shopStaticUI.Find("n_player_price").Number(), 3800);
  EXPECT_EQ(A().cur_animName, Config.BuyClothAnimation);
  EXPECT_EQ(Count(engine::audio::SoundLog(), kBuySound), 1);
  EXPECT_EQ(BuyCounts("li_velra_hair_0102"), 2) << "the purse's count and the shop's";
  Tap("b_back");
  EXPECT_EQ(P().body, Mesh("velra_cloth_0101"));
  // The purchase exempts the hair from the put-back while the body, tried in the same visit,
  // returns to its backup.
  EXPECT_EQ(P().hair, Mesh("velra_hair_0102"));
  EXPECT_EQ(Stored()["hair"], Mesh("velra_hair_0102"));
  EXPECT_EQ(Stored()["body"], Mesh("velra_cloth_0101"));
  // Open again: the bought part is no longer for sale.
  Tap("b_clothshop");
  EXPECT_EQ(Count(Listed(), "li_velra_hair_0102"), 0);
  EXPECT_EQ(Count(Listed(), "li_velra_cloth_0102"), 1);
}

TEST_F(ClothShop, DiscountedPricesArePaidExactlyAndAShortPurseGetsTheMoneyPopUp) {
  struct Case {
    int price;
    double discount;
    int coins;
    bool bought;
    int left;
  };
  // The price to pay is rounded as the shown one is: 1499 coins fall one short of 1500, while 1500
  // and 490 are spent to zero. The refused case stands first, so its checks for no purchase sound
  // and for the original hair backup run before anything has been bought.
  const Case cases[] = {
      {3001, 0.5, 1499, false, 1499},
      {3001, 0.5, 1500, true, 0},
      {700, 0.7, 490, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.price) + " x " + std::to_string(c.discount) + " with " + std::to_string(c.coins));
    ClothInfoRow* row = ClothInfo.Find("li_velra_hair_0102");
    row->price = c.price;
    row->discount = c.discount;
    // Back to the three default parts, because a purchase in the case before would leave this hair
    // owned and off the list.
    P().buy_avatars = {"li_velra_hair_0101", "li_velra_face_0101", "li_velra_cloth_0101"};
    P().coinNumber = c.coins;
    // The refused case leaves the pop-up open, and the next case expects it hidden.
    UIManager.resurrectConfirmUI.Show(false);
    // Called again even while the shop is on screen, so that the list and prices pick up the
    // values just set.
    UIManager.ShowClothUI(true);
    Tap("li_velra_hair_0102");
    Mark();
    Tap("b_buy");
    EXPECT_EQ(P().HasBuyCloth("li_velra_hair_0102"), c.bought);
    EXPECT_EQ(P().coinNumber, c.left);
    EXPECT_EQ(BuyCounts("li_velra_hair_0102"), c.bought ? 2 : 1);
    const UIRef popup = UIManager.resurrectConfirmUI;
    EXPECT_EQ(popup.IsShown(), !c.bought);
    if (!c.bought) {
      // Answered by the dispatcher alone; the try-on and its backups stay.
      EXPECT_EQ(popup.Find("b_yes").Handler(engine::UIEvent::Release), "TestUIOnRelease");
      EXPECT_EQ(popup.Find("b_no").Handler(engine::UIEvent::Press), "TestUIOnPress");
      EXPECT_EQ(P().hair, Mesh("velra_hair_0102"));
      EXPECT_EQ(UIManager.orig_hair, Mesh("velra_hair_0101"));
      EXPECT_EQ(Saves(), 0u);
      EXPECT_EQ(Count(engine::audio::SoundLog(), kBuySound), 0);
    }
  }
}

TEST_F(ClothShop, TheMoneyPopUpsYesPutsTheTryOnBackOnTheWayToTheCoinStore) {
  P().coinNumber = 0;
  OpenShop();
  Tap("li_velra_hair_0103");
  Tap("b_buy");
  ASSERT_TRUE(UIManager.resurrectConfirmUI.IsShown());
  // This button belongs to the money pop-up, not to the shop, yet it has to run the same put-back
  // as leaving by the back button, including the save.
  Tap("b_yes");
  EXPECT_EQ(P().hair, Mesh("velra_hair_0101"));
  EXPECT_EQ(A().hair, Mesh("velra_hair_0101"));
  EXPECT_EQ(Stored()["hair"], Mesh("velra_hair_0101"));
  EXPECT_FALSE(Shop().IsShown());
}

// ---------------------------------------------------------------- ways in and out

TEST_F(ClothShop, TheHubsButtonShowsTheShopWithTheRefreshedBarAndClearsTheFirstTimeFlag) {
  P().coinNumber = 777;
  P().diamondNumber = 5;
  // Checked up front, since the cleared flag below proves nothing if it was already false.
  ASSERT_TRUE(P().bFirstTimeNewCloth);
  OpenShop();
  EXPECT_TRUE(UIManager.shopStaticUI.IsShown());
  EXPECT_EQ(UIManager.shopStaticUI.Find("n_player_price").Number(), 777);
  EXPECT_EQ(UIManager.shopStaticUI.Find("n_dimond").Number(), 5);
  EXPECT_FALSE(UIManager.ShopUI.IsShown());
  EXPECT_FALSE(P().bFirstTimeNewCloth);
  EXPECT_EQ(Stored()["bFirstTimeNewCloth"], false);
}

TEST_F(ClothShop, MyClothLeavesForTheWardrobeWithTheTryOnPutBackForGood) {
  OpenShop();
  Tap("li_velra_hair_0102");
  Mark();
  Tap("b_mycloth");
  EXPECT_EQ(StatValues("SHOP_TO_MY").size(), 1u);
  EXPECT_EQ(P().hair, Mesh("velra_hair_0101"));
  EXPECT_FALSE(Shop().IsShown());
  EXPECT_FALSE(UIManager.shopStaticUI.IsShown());
  EXPECT_TRUE(BagUI.TabLayout(1).IsShown());
  EXPECT_EQ(BagUI.curTab, 1);
  // The backups went with the shop: a later money pop-up's "yes" keeps
  // what the wardrobe puts on.
  EXPECT_EQ(UIManager.orig_hair, "");
  // Owning the part directly gives the wardrobe a second hair without a purchase. It has to be
  // added before the tab is shown, so that slotMap includes it.
  P().buy_avatars.push_back("li_velra_hair_0103");
  BagUI.ShowTabUI(4);
  // The position in slotMap is also the number in the button's name: index 1 is tapped as
  // "b_hair1".
  const int slot = static_cast<int>(std::find(BagUI.slotMap.begin(), BagUI.slotMap.end(), "li_velra_hair_0103") -
                                    BagUI.slotMap.begin());
  Tap("b_hair" + std::to_string(slot));
  ASSERT_EQ(P().hair, Mesh("velra_hair_0103"));
  // The dispatcher is called directly, without opening a pop-up. With the backups empty it has
  // nothing to put back, so the wardrobe's choice survives.
  TestUIOnRelease("b_yes", true);
  EXPECT_EQ(P().hair, Mesh("velra_hair_0103"));
}

// ---------------------------------------------------------------- picture copies

TEST_F(ClothShop, APictureCopyHidesItsNewMarkersAndLosesItsNotForSaleTag) {
  // Loading alone builds the rows, so the shop need not be shown for its pictures to be copied.
  UIManager.LoadClothUIResource();
  const UIRef source = Row("li_velra_cloth_3002").Find("s_icon");
  // The source has to carry both the marker and the tag, or their absence from the copy would
  // prove nothing.
  ASSERT_TRUE(source.Find("s_new").IsShown());
  ASSERT_TRUE(source.Find("s_nonsaled"));
  const UIRef parent = UIManager.clothUI;
  const UIRef copy = CreateNewItemImageUI("li_velra_cloth_3002", "s_icon", parent, "b_buy", 1.5);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy.Parent(), parent);
  EXPECT_EQ(copy.Scale(), 1.5);
  for (const char* m : {"s_new", "s_new025", "s_new026", "s_new027", "s_new028", "s_new029", "s_new030", "s_new031",
                        "s_new032", "s_new033"})
    EXPECT_FALSE(copy.Find(m).IsShown()) << m;
  EXPECT_FALSE(copy.Find("s_nonsaled"));
  // Placed by the rule: the placeholder's corner minus the copy's centre plus its size.
  const UIRef at = parent.Find("b_buy");
  // Minus half the size plus the whole size leaves plus half: a copy 60 wide stands 30 to the
  // right of the placeholder's corner.
  EXPECT_EQ(copy.TopLeft().x, at.TopLeft().x + copy.Size().x / 2);
  EXPECT_EQ(copy.TopLeft().y, at.TopLeft().y + copy.Size().y / 2);
  // The source row keeps its own.
  EXPECT_TRUE(source.Find("s_nonsaled"));
  // A key without a row gives an empty reference and no copy.
  EXPECT_FALSE(CreateNewItemImageUI("li_no_such_part", "s_icon", parent, "b_buy", 1));
}

// Built on the run fixture because the objective panel is looked at from within a started run.
class OutfitBonusIcon : public runtest::RunTest {};

TEST_F(OutfitBonusIcon, ThePausePanelShowsThePartsPictureForAnOutfitBonus) {
  // The main menu's play button loads the shops, and with them the rows.
  UIManager.LoadResource("shop_resource");
  // Set before the run starts, so that the panel opened later has this bonus to show.
  g_playinfo->BonusIndex = 2;  // "li_velra_cloth_3002"
  StartRun(1);
  TestUIOnRelease("b_plause", true);
  ASSERT_TRUE(UIManager.InGamePauseUI.IsShown());
  const UIRef icon = g_objectivePanel.bonusIcon;
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon.Name(), "s_icon");
  // The picture must hang in the pause layout's own tree; the shop's row keeps its original.
  EXPECT_EQ(icon.Root(), UIManager.InGamePauseUI);
  EXPECT_EQ(clothtest::Fill(icon),
            clothtest::Fill(ui::LoadedLayout("Resources/ui_cn/ui_cloth_item_images.vui").Find("s_img_velra_cloth_3002")));
  EXPECT_FALSE(icon.Find("s_new").IsShown());
  EXPECT_FALSE(icon.Find("s_nonsaled"));
}

}  // namespace
