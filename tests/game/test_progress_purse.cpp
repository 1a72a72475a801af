// The purse: balances, the consumables a run spends, and every purchase with
// enough and with too little money, owned goods, the saves and statistics.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "progress/ObjectiveConfig.h"
#include "progress/ShopInfo.h"
#include "test_progress_fixture.h"

namespace {

using hvtest::StatPair;

// Checks what a purchase or a spent consumable does to the player record: the balance, the stock,
// what is worn, and the saves and statistics that follow. Most cases set the purse directly, make
// one call and compare, with amounts placed exactly at the price and one below it. Saving differs
// by kind: item packs, scenes and decorations save when bought, outfit parts and plain balance
// changes do not, and store credits wait for the next UI tick. Refused purchases must leave money
// and stock as they were.
class PurseTest : public hvtest::ProgressTest {};

// The stock lists for frames and poses hold plain names such as rahmen1, not shop keys such as
// li_rahmen1, so callers pass the plain name.
bool Owns(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

TEST_F(PurseTest, PayingNeverGoesBelowZero) {
  P().coinNumber = 1200;
  // Paying the whole balance is allowed: 1200 of 1200 leaves 0. One coin less and the payment is
  // refused, with the 1199 untouched and not partly taken.
  EXPECT_TRUE(P().DecCoin(1200));
  EXPECT_EQ(P().GetCoin(), 0);
  P().coinNumber = 1199;
  EXPECT_FALSE(P().DecCoin(1200));
  EXPECT_EQ(P().GetCoin(), 1199);
  P().diamondNumber = 3;
  EXPECT_FALSE(P().DecDiamond(4));
  EXPECT_EQ(P().GetDiamond(), 3);
  EXPECT_TRUE(P().DecDiamond(3));
  EXPECT_EQ(P().GetDiamond(), 0);
  P().IncCoin(5);
  P().IncDiamond(2);
  EXPECT_EQ(P().GetCoin(), 1204);
  EXPECT_EQ(P().GetDiamond(), 2);
  // Balance changes alone write nothing, so whoever calls them has to save.
  EXPECT_EQ(Saves(), 0u);
}

TEST_F(PurseTest, ConsumablesSpentInARun) {
  // Stock held, amount spent, stock left, and how far the run's use counter moved.
  struct Case {
    const char* what;
    int held, spend, left, counted;
  };
  // Shields and cakes count a use only when one was there to spend.
  const Case cases[] = {
      {"shield", 0, 1, 0, 0}, {"shield", 1, 1, 0, 1}, {"shield", 1, 2, 0, 0}, {"shield", 3, 1, 2, 1},
      {"cake", 0, 1, 0, 0},   {"cake", 1, 1, 0, 1},   {"cake", 2, 1, 1, 1},
      // A rabbit use is counted every time.
      {"rabbit", 0, 1, 0, 1}, {"rabbit", 1, 1, 0, 1}, {"rabbit", 2, 3, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.what << " held " << c.held << " spend " << c.spend);
    const std::string w = c.what;
    // The use counters add up over calls, so they go back to zero before each case.
    A().curUseShieldCount = A().curUseCakeCount = A().curUseRabbitCount = 0;
    if (w == "shield") {
      P().shield = c.held;
      // Holding 1 and spending 2 empties the stock to 0 but counts no use, because the stock did
      // not cover the amount.
      P().DecShield(c.spend);
      EXPECT_EQ(P().GetShieldCount(), c.left);
      EXPECT_EQ(A().curUseShieldCount, c.counted);
    } else if (w == "cake") {
      P().restorePower = c.held;
      P().DecCake(c.spend);
      EXPECT_EQ(P().GetCakeCount(), c.left);
      EXPECT_EQ(A().curUseCakeCount, c.counted);
    } else {
      P().relife = c.held;
      // The rabbit counter moves by one for each call, not for each rabbit: holding 2 and spending
      // 3 leaves 0 and counts 1.
      P().DecRabbit(c.spend);
      EXPECT_EQ(P().GetRabbitCount(), c.left);
      EXPECT_EQ(A().curUseRabbitCount, c.counted);
    }
  }
  // Emptied first, so the increases below can be compared as plain totals.
  P().relife = P().restorePower = P().shield = 0;
  P().IncRabbit(2);
  P().IncCake(3);
  P().IncShield(4);
  EXPECT_EQ(P().GetRabbitCount(), 2);
  EXPECT_EQ(P().GetCakeCount(), 3);
  EXPECT_EQ(P().GetShieldCount(), 4);
  EXPECT_EQ(Saves(), 0u);
}

// The rabbit objective counts relives from the double-coin distance on, and
// only while it is the current objective.
TEST_F(PurseTest, RabbitObjectiveFromTheThousandthMetre) {
  // A position in the series, not the mission number 5. It has to follow the table if the rows are
  // reordered.
  const int missionFivePosition = 6;  // other series: 1, 2, 10, 4, 8, 5, ...
  struct Case {
    int position;
    double mileage;
    int counted;
  };
  // The limit itself counts: 999.99 does not, 1000 does. The rows just before and after mission 5
  // show that distance alone is not enough.
  const Case cases[] = {{missionFivePosition, 999, 0},     {missionFivePosition, 999.99, 0},
                        {missionFivePosition, 1000, 1},    {missionFivePosition, 4000, 1},
                        {missionFivePosition - 1, 4000, 0}, {missionFivePosition + 1, 4000, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "position " << c.position << " at " << c.mileage);
    P().OtherSeriesIndex = c.position;
    P().accumRabbitCost = 0;
    // No rabbit is held, and the relive is still counted for the objective. Only the position and
    // the distance decide.
    P().relife = 0;
    A().mileage = c.mileage;
    P().DecRabbit(1);
    EXPECT_EQ(P().accumRabbitCost, c.counted);
  }
  // With the limit moved to 500, the relive at 600 metres counts, which it would not under a fixed
  // 1000.
  Config.StartItemConfig.DoubleItem.distance = 500;
  P().OtherSeriesIndex = missionFivePosition;
  P().accumRabbitCost = 0;
  A().mileage = 600;
  P().DecRabbit(1);
  EXPECT_EQ(P().accumRabbitCost, 1) << "the distance is the double-coin start item's";
}

// One purchase of each kind, with enough money, one short, and owned.
struct PurchaseCase {
  const char* name;
  int coins, diamonds;
  // Runs once the purse is filled and before the mark, so nothing it does shows up among the
  // expected saves or statistics.
  std::function<void(PlayerInfo&)> arrange;
  std::function<bool(PlayerInfo&)> buy;
  bool result;
  int coinsAfter, diamondsAfter;
  // Checked for refused purchases too, where it has to confirm that nothing was handed over.
  std::function<bool(PlayerInfo&)> granted;
  // Number of save calls, not of records written. Saves() already halves the count.
  std::uint64_t saves;
  std::vector<StatPair> stats;
};

TEST_F(PurseTest, PurchasesInEachCurrency) {
  const auto none = [](PlayerInfo&) {};
  const auto hair0102 = [](PlayerInfo& p) { return p.BuyCloth("li_velra_hair_0102"); };
  // A bought part is both put on and owned. Checking only one of the two would miss a part that is
  // worn but not paid for.
  const auto wearsHair0102 = [](PlayerInfo& p) {
    return p.hair == "Resources/character/velra_hair_0102.vsk" && p.HasBuyCloth("li_velra_hair_0102");
  };
  const auto wearsDefaultHair = [](PlayerInfo& p) {
    return p.hair == "Resources/character/velra_hair_0101.vsk" && !p.HasBuyCloth("li_velra_hair_0102");
  };
  // The same for all three cloth cases, because the statistic is sent even when the purchase is
  // refused or the part is already owned.
  const StatPair clothStat{"BuyCount", "CLOTH:li_velra_hair_0102"};
  // Takes the expected stock and returns the check for it, so a table row can simply say cakes(1).
  const auto cakes = [](int n) { return [n](PlayerInfo& p) { return p.GetCakeCount() == n; }; };
  const auto shields = [](int n) { return [n](PlayerInfo& p) { return p.GetShieldCount() == n; }; };
  // A fresh record already holds one rabbit. The refused purchase therefore expects 1, and the
  // rescue pack expects 1 + 1 = 2.
  const auto rabbits = [](int n) { return [n](PlayerInfo& p) { return p.GetRabbitCount() == n; }; };
  const auto scene = [](int n, bool owned) { return [n, owned](PlayerInfo& p) { return p.IsLevelOwned(n) == owned; }; };
  // Compares both facts with the same flag: true demands that the frame is owned and chosen, false
  // that it is neither.
  const auto frame = [](bool owned) {
    return [owned](PlayerInfo& p) { return Owns(p.buy_rahmen, "rahmen1") == owned && (p.rahmen == "rahmen1") == owned; };
  };
  // A pose brings its prop along, so the attachment has to change together with the pose or not at
  // all.
  const auto pose = [](bool owned) {
    return [owned](PlayerInfo& p) {
      return Owns(p.buy_pose, "pose6") == owned && (p.pose == "pose6") == owned &&
             (p.pose_attach == "pose3_rabbit") == owned;
    };
  };
  // Owned but not chosen. The cases that use it expect an empty choice afterwards, which shows
  // that buying an owned frame takes no money and does not put it up.
  const auto ownFrame = [](PlayerInfo& p) { p.buy_rahmen.push_back("rahmen1"); };

  // Columns follow PurchaseCase: name, coins and diamonds before, preparation, purchase, result,
  // coins and diamonds after, check, saves, statistics. The refused cases often hold plenty of the
  // other currency, so paying from the wrong purse would be caught.
  const PurchaseCase cases[] = {
      // Outfit parts: counted on every call; never saved here (the outfit shop saves).
      {"cloth, enough coins", 1200, 0, none, hair0102, true, 0, 0, wearsHair0102, 0, {clothStat}},
      {"cloth, one coin short", 1199, 0, none, hair0102, false, 1199, 0, wearsDefaultHair, 0, {clothStat}},
      {"cloth, owned, no money",
       0, 0, [](PlayerInfo& p) { p.buy_avatars.push_back("li_velra_hair_0102"); }, hair0102, true, 0, 0,
       [](PlayerInfo& p) { return p.hair == "Resources/character/velra_hair_0101.vsk"; }, 0, {clothStat}},
      // Item packs: counted on every call; saved when bought.
      {"cakes for coins", 300, 0, none, [](PlayerInfo& p) { return p.BuyItem("li_buttercake"); }, true, 0, 0,
       cakes(1), 1, {{"BuyCount", "Item:li_buttercake"}}},
      {"cakes, coins short", 299, 0, none, [](PlayerInfo& p) { return p.BuyItem("li_buttercake"); }, false, 299, 0,
       cakes(0), 0, {{"BuyCount", "Item:li_buttercake"}}},
      {"shields for diamonds", 0, 5, none, [](PlayerInfo& p) { return p.BuyItem("li_shield10"); }, true, 0, 0,
       shields(10), 1, {{"BuyCount", "Item:li_shield10"}}},
      {"shields, diamonds short", 99999, 4, none, [](PlayerInfo& p) { return p.BuyItem("li_shield10"); }, false,
       99999, 4, shields(0), 0, {{"BuyCount", "Item:li_shield10"}}},
      {"rescue rabbit for diamonds", 0, 2, none, [](PlayerInfo& p) { return p.BuyItem("li_rabbithelp"); }, true, 0,
       0, rabbits(2), 1, {{"BuyCount", "Item:li_rabbithelp"}}},
      {"rabbit for coins, short", 999, 9, none, [](PlayerInfo& p) { return p.BuyItem("li_rabbit"); }, false, 999, 9,
       rabbits(1), 0, {{"BuyCount", "Item:li_rabbit"}}},
      // Scenes: saved when bought; no statistic here.
      {"scene for coins", 3000, 0, none, [](PlayerInfo& p) { return p.BuyScene(2); }, true, 0, 0, scene(2, true), 1,
       {}},
      {"scene, coins short", 2999, 0, none, [](PlayerInfo& p) { return p.BuyScene(2); }, false, 2999, 0,
       scene(2, false), 0, {}},
      {"scene for diamonds", 0, 30, none, [](PlayerInfo& p) { return p.BuyScene(9); }, true, 0, 0, scene(9, true), 1,
       {}},
      {"scene, diamonds short", 50000, 29, none, [](PlayerInfo& p) { return p.BuyScene(9); }, false, 50000, 29,
       scene(9, false), 0, {}},
      {"no such scene", 99999, 999, none, [](PlayerInfo& p) { return p.BuyScene(17); }, false, 99999, 999,
       scene(17, false), 0, {}},
      // Decorations: saved and counted when bought; owned ones stay usable.
      {"frame for coins", 1200, 0, none, [](PlayerInfo& p) { return p.BuyDecoration("li_rahmen1"); }, true, 0, 0,
       frame(true), 1, {{"PhotoWallpaperCount", "li_rahmen1"}}},
      {"frame, coins short", 1199, 0, none, [](PlayerInfo& p) { return p.BuyDecoration("li_rahmen1"); }, false, 1199,
       0, frame(false), 0, {}},
      {"frame owned, coins short", 10, 0, ownFrame, [](PlayerInfo& p) { return p.BuyDecoration("li_rahmen1"); }, true,
       10, 0, [](PlayerInfo& p) { return p.rahmen.empty(); }, 0, {}},
      {"frame owned, enough coins", 5000, 0, ownFrame, [](PlayerInfo& p) { return p.BuyDecoration("li_rahmen1"); },
       true, 5000, 0, [](PlayerInfo& p) { return p.rahmen.empty(); }, 0, {}},
      {"pose with its prop", 3000, 7, none, [](PlayerInfo& p) { return p.BuyDecoration("li_pose6"); }, true, 0, 7,
       pose(true), 1, {{"PhotoWallpaperCount", "li_pose6"}}},
      {"pose, coins short (diamonds do not pay)", 2999, 99, none,
       [](PlayerInfo& p) { return p.BuyDecoration("li_pose6"); }, false, 2999, 99, pose(false), 0, {}},
      {"free frame", 0, 0, none, [](PlayerInfo& p) { return p.BuyDecoration("li_rahmen4"); }, true, 0, 0,
       [](PlayerInfo& p) { return Owns(p.buy_rahmen, "rahmen4"); }, 1, {{"PhotoWallpaperCount", "li_rahmen4"}}},
  };
  for (const PurchaseCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh purse and stock for each case.
    const PlayerInfoFields fresh;
    // Assigns only the data fields, so g_playinfo still points to the same object while its purse,
    // stock and outfit start anew.
    static_cast<PlayerInfoFields&>(P()) = fresh;
    P().coinNumber = c.coins;
    P().diamondNumber = c.diamonds;
    c.arrange(P());
    // Comes after the preparation and directly before the purchase, so the counts below belong to
    // that one call.
    Mark();
    EXPECT_EQ(c.buy(P()), c.result);
    EXPECT_EQ(P().GetCoin(), c.coinsAfter);
    EXPECT_EQ(P().GetDiamond(), c.diamondsAfter);
    EXPECT_TRUE(c.granted(P()));
    EXPECT_EQ(Saves(), c.saves);
    EXPECT_EQ(Stats(), c.stats);
  }
}

TEST_F(PurseTest, ClothPaidInDiamondsWhenTheRowSaysSo) {
  ClothInfoRow* row = ClothInfo.Find("li_velra_hair_0104");
  ASSERT_NE(row, nullptr);
  // The catalogue row is changed in place and other code reads the same table, so its money type
  // is kept for putting back.
  const auto saved = row->MoneyType;
  row->MoneyType = TypeDiamond;
  P().coinNumber = 100000;
  // One diamond short, with coins in plenty. The refusal shows that coins do not step in for a
  // price in diamonds.
  P().diamondNumber = 4999;
  EXPECT_FALSE(P().BuyCloth("li_velra_hair_0104"));
  EXPECT_EQ(P().GetCoin(), 100000);
  P().diamondNumber = 5000;
  EXPECT_TRUE(P().BuyCloth("li_velra_hair_0104"));
  EXPECT_EQ(P().GetDiamond(), 0);
  EXPECT_EQ(P().GetCoin(), 100000);
  // Reached even when a check above fails, because those are EXPECT and not ASSERT. An ASSERT
  // after the change would return early and leave the row altered.
  row->MoneyType = saved;
}

TEST_F(PurseTest, OutfitPartsByKind) {
  P().coinNumber = 20000;
  ASSERT_TRUE(P().BuyCloth("li_velra_cloth_0105"));
  EXPECT_EQ(P().body, "Resources/character/velra_cloth_0105.vsk");
  // The part costs 6000, so 20000 becomes 14000. The same balance is checked again after the
  // unknown part, which must not be charged.
  EXPECT_EQ(P().GetCoin(), 14000);
  EXPECT_EQ(P().ClothType("li_velra_cloth_0105"), Body);
  EXPECT_EQ(P().ClothType("li_velra_face_3001"), Face);
  // No row means no kind, reported as -1 and not as one of the outfit kinds.
  EXPECT_EQ(P().ClothType("li_no_part"), -1);
  EXPECT_TRUE(P().IsUnLock("li_velra_hair_0201"));
  EXPECT_FALSE(P().IsUnLock("li_no_part"));
  EXPECT_FALSE(P().BuyCloth("li_no_part"));
  EXPECT_EQ(P().GetCoin(), 14000);

  // A bonus part is owned, not worn, and owned once.
  const auto before = P().buy_avatars.size();
  // Given twice on purpose: the list may grow by one entry only.
  P().BonusCloth("li_velra_face_3003");
  P().BonusCloth("li_velra_face_3003");
  EXPECT_EQ(P().buy_avatars.size(), before + 1);
  EXPECT_TRUE(P().HasBuyCloth("li_velra_face_3003"));
  EXPECT_EQ(P().face, "Resources/character/velra_face_0101.vsk");

  // Trying on changes what is worn, never what is owned.
  engine::audio::Reset();
  P().ChangeCloth("li_velra_hair_0201");
  EXPECT_EQ(P().hair, "Resources/character/velra_hair_0201.vsk");
  EXPECT_FALSE(P().HasBuyCloth("li_velra_hair_0201"));
  // One sound for one change. The log holds the full path, while the configuration has only the
  // file name.
  EXPECT_EQ(engine::audio::SoundLog(), std::vector<std::string>{"Resources/Sounds/" + Config.ChangeCloth});
  EXPECT_EQ(Saves(), 0u);
}

TEST_F(PurseTest, ScenesOwned) {
  // The first scene belongs to the player from the start.
  EXPECT_EQ(P().GetAllUnLockedLevel(), std::vector<int>{1});
  P().coinNumber = 100000;
  P().diamondNumber = 100;
  ASSERT_TRUE(P().BuyScene(3));
  ASSERT_TRUE(P().BuyScene(16));
  EXPECT_EQ(P().GetAllUnLockedLevel(), (std::vector<int>{1, 3, 16}));
  // Scenes are numbered from 1 and the stored list from 0, so scene 3 is entry 2.
  EXPECT_EQ(Stored()["LevelState"][2], true);
  EXPECT_FALSE(P().HasBuyScene("li_no_scene"));

  // A short list from an old file grows to keep what is bought.
  P().LevelState = {true, false};
  // Scene 5 needs entry 4, but the list has only two entries. It grows to five, and the entries
  // added for scenes 3 and 4 stay unowned.
  ASSERT_TRUE(P().BuyScene(5));
  EXPECT_EQ(P().GetAllUnLockedLevel(), (std::vector<int>{1, 5}));
  EXPECT_EQ(P().LevelState.size(), 5u);
}

// A store credit raises the purse at once; its statistic and its save come
// with the next UI tick.
TEST_F(PurseTest, StoreCreditsAreSavedOnTheNextFrame) {
  struct Case {
    const char* pack;
    int coins, diamonds;
    const char* stat;
  };
  const Case cases[] = {
      {"li_diamond1", 0, 6, "Diamond:li_diamond1"},
      {"li_coin2", 10000, 0, "Coin:li_coin2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pack);
    P().coinNumber = 0;
    P().diamondNumber = 0;
    // Set per case, so the single save expected after the tick is not mixed up with that of the
    // pack before.
    Mark();
    // BuyCoin takes the store's product id and not the pack's key, so the key is translated first.
    P().BuyCoin(GetCoinID(c.pack));
    EXPECT_EQ(P().GetCoin(), c.coins);
    EXPECT_EQ(P().GetDiamond(), c.diamonds);
    EXPECT_EQ(Saves(), 0u);
    EXPECT_TRUE(Stats().empty());
    // Until the tick this flag is the only sign of the pending save. The coins are in memory, but
    // the stored record does not have them yet.
    EXPECT_TRUE(UIManager.DeferredSavePlayinfo);
    UIManager.Tick();
    EXPECT_EQ(Saves(), 1u);
    // Cleared by the tick, so the following frames do not save again.
    EXPECT_FALSE(UIManager.DeferredSavePlayinfo);
    EXPECT_EQ(Stored()["diamondNumber"], c.diamonds);
    EXPECT_EQ(Stored()["coinNumber"], c.coins);
    const auto stats = Stats();
    EXPECT_NE(std::find(stats.begin(), stats.end(), StatPair{"BuyCount", c.stat}), stats.end());
  }
}

TEST_F(PurseTest, UnknownStoreProductCreditsNothing) {
  P().diamondNumber = 0;
  P().BuyCoin("HoppingVelraCN.nothing");
  // Ends like a real pack but has another prefix. The id has to match as a whole, not just by its
  // last part.
  P().BuyCoin("OtherBundle.diamond1");
  EXPECT_EQ(P().GetDiamond(), 0);
  EXPECT_FALSE(UIManager.DeferredSavePlayinfo);
  // Nothing may be queued either, or the next tick would report a purchase that credited nothing.
  EXPECT_TRUE(UIManager.statisticEventList.empty());
}

TEST_F(PurseTest, DecorationsTriedOnAndTakenOff) {
  engine::audio::Reset();
  // Trying on writes the choice twice, to the player record and to the UI manager. The second copy
  // is what InitDecoration restores from.
  P().ChangeDecoration("li_rahmen3");
  P().ChangeDecoration("li_pose2");
  EXPECT_EQ(P().rahmen, "rahmen3");
  EXPECT_EQ(P().pose, "pose2");
  EXPECT_EQ(P().pose_attach, "pose2_bear");
  EXPECT_EQ(UIManager.dec_rahmen, "rahmen3");
  EXPECT_EQ(UIManager.dec_pose, "pose2");
  EXPECT_EQ(UIManager.dec_pose_attach, "pose2_bear");
  EXPECT_FALSE(P().HasBuyDecoration("li_rahmen3"));  // tried on, not owned
  EXPECT_TRUE(g_gameScene->bgRahmen) << "the frame stands around the scene";
  // Two changes, two sounds.
  EXPECT_EQ(engine::audio::SoundLog().size(), 2u);
  EXPECT_EQ(Saves(), 0u);

  // Entering the studio again puts the earlier choice back.
  P().rahmen.clear();
  P().pose.clear();
  P().pose_attach.clear();
  // The record's choices were just emptied, so the values checked below can only come from the UI
  // manager's copies.
  P().InitDecoration();
  EXPECT_EQ(P().rahmen, "rahmen3");
  EXPECT_EQ(P().pose, "pose2");
  EXPECT_EQ(P().pose_attach, "pose2_bear");

  // A choice left empty keeps what the record has.
  UIManager.dec_rahmen.clear();
  // Differs from the earlier choice, so the check can tell a kept value from one restored by
  // mistake.
  P().rahmen = "rahmen9";
  P().InitDecoration();
  EXPECT_EQ(P().rahmen, "rahmen9");

  // Takes the frame out of the scene and saves once. The pose stays in the record and is stored
  // with it.
  P().RevertDecoration();
  EXPECT_EQ(Saves(), 1u);
  EXPECT_FALSE(g_gameScene->bgRahmen);
  EXPECT_EQ(Stored()["pose"], "pose2");

  // An empty name stands for no frame or no pose, and that counts as owned, so a bare choice is
  // not treated as something still to be bought.
  EXPECT_TRUE(P().HasBuyRahmen(""));
  EXPECT_TRUE(P().HasBuyPose(""));
  EXPECT_FALSE(P().HasBuyPose("pose2"));
  P().buy_pose = {"pose2", "pose2"};  // a name twice changes nothing
  EXPECT_TRUE(P().HasBuyPose("pose2"));
  // Takes the shop key and finds the plain name from its row. A key without a row is simply not
  // owned.
  EXPECT_TRUE(P().HasBuyDecoration("li_pose2"));
  EXPECT_FALSE(P().HasBuyDecoration("li_no_row"));
}

TEST_F(PurseTest, RestMoneyOfARow) {
  P().coinNumber = 7;
  P().diamondNumber = 3;
  // The pair is the balance and whether it is in coins. A row without a money type is treated as
  // priced in coins.
  EXPECT_EQ(P().GetRestMoneyInfo(std::nullopt), std::make_pair(7, true));
  EXPECT_EQ(P().GetRestMoneyInfo(TypeCoin), std::make_pair(7, true));
  EXPECT_EQ(P().GetRestMoneyInfo(TypeDiamond), std::make_pair(3, false));
  EXPECT_EQ(P().GetRestMoneyInfo(2), std::make_pair(3, false));  // anything but coins is diamonds
}

}  // namespace
