// Objectives: counting only while a mission is current, evaluation with and
// without stars, the bonuses, the roll-over to the end of each series, and a
// run left from the pause putting the accumulated counters back.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "progress/ObjectiveConfig.h"
#include "progress/ShopInfo.h"
#include "screens/StartItemUI.h"
#include "test_progress_fixture.h"

namespace {

using hvtest::StatPair;

// Drives the objective functions against a started game and checks counters, stars, bonuses and
// the stored record. A run is played in two halves: StartItemScreenThenRun loads the current
// totals and evaluates them with the start-item screen showing, then EndOfRunPanel evaluates again
// with it hidden, clears, rolls over and saves. Between the halves a test moves the counters,
// either through the Count functions or by writing them directly. Run counters live on the actor
// and accumulated ones on the player record. Leaving from the pause is ClearObjectives followed by
// ResetObjectives, in place of the panel.
class ObjectiveTest : public hvtest::ProgressTest {
 protected:
  // The start-item screen, loaded as its screen loads it, then shown or hidden.
  engine::UIRef LoadStartItemScreen(bool shown) {
    // The tree carries just the names the tests look up: slots s_item1 to s_item6, with an
    // s_item_icon inside each.
    auto root = std::make_unique<engine::UIElement>("ui_item_select");
    for (int n = 1; n <= 6; ++n) {
      engine::UIElement* slot = root->AddChild("s_item" + std::to_string(n));
      engine::UIElement* icon = slot->AddChild("s_item_icon");
      // Place and grey colour differ from what a bonus icon should end up with, so BonusIcons can
      // tell a restyled copy from the original. Slot 3, for example, has its icon at x = 30.
      icon->place = {10.0 * n, 20};
      icon->size = {40, 40};
      icon->color = {0.5, 0.5, 0.5, 1};
    }
    engine::UIRef ref = engine::ui::AddLayout("Resources/ui_cn/ui_item_select.vui", std::move(root));
    ref.Show(shown);
    // The objective code looks at this reference to decide whether a star may be given, so a test
    // that skips this loader gets no star from UpdateObjectives.
    StartItemUI.mainUI = ref;
    return ref;
  }

  // Position (from 1) of the first row of a series whose mission is m.
  static int PositionOf(const ObjectiveSeries& s, int m) {
    // The result counts from 1 because the series positions in the player record do, so it can be
    // assigned to them directly.
    for (std::size_t i = 0; i < s.series.size(); ++i)
      if (s.series[i].index == m) return static_cast<int>(i) + 1;
    // 0 means that no row has this mission. It is not a valid position, so callers that loop over
    // missions assert on it first.
    return 0;
  }

  // One end of a run by a death: what the end-of-run panel does.
  void EndOfRunPanel() {
    // The evaluation has to come first, since it reads the counters that ClearObjectives then sets
    // to zero.
    UpdateObjectives(A());
    // Taken before the clearing and the roll-over, so info_ still describes the row this run was
    // played for and not its successor.
    info_ = GetCurObjectiveInfo();
    ClearObjectives();
    ReadNextObjective(A());
    // Saved last, so the stored record holds the new star count and the rolled-over position
    // together.
    SavePlayerInfo();
  }

  // The start of a run: the start-item screen's evaluation, then the run set-up.
  void StartItemScreenThenRun(engine::UIRef screen) {
    // Showing the screen holds back the star during the evaluation below. A total that was already
    // reached therefore earns its star at the end of the run, not here.
    screen.Show(true);
    // Loads the current values that a run left from the pause is later put back to. With
    // accumDistance at 1500, curAccumObjective.value becomes 1500.
    UpdateObjectiveProgress();
    UpdateObjectives(A());
    // Hidden again before the run begins. If it stayed visible, EndOfRunPanel would find the
    // objective reached and still give no star.
    screen.Show(false);
    ResetObjectiveParams(A());
  }

  // What the last EndOfRunPanel reported. The live functions already answer for the next row by
  // the time a test can look.
  ObjectiveProgressSet info_;
};

TEST_F(ObjectiveTest, NewRecordObjectives) {
  // These functions return the mission number of the current row, not the position in the series.
  // The two happen to agree at the first row, and a finished series gives 0.
  EXPECT_EQ(GetOneGameIndex(), 1);
  EXPECT_EQ(GetAccumIndex(), 1);
  EXPECT_EQ(GetOtherIndex(), 1);
  const ObjectiveProgressSet live = GetCurObjectiveProgress();
  // An assertion that stops the test, because the optionals are dereferenced right after it.
  ASSERT_TRUE(live.oneGameInfo && live.accumInfo && live.otherInfo);
  EXPECT_EQ(live.oneGameInfo->Desc, "单局收集银币200枚");
  EXPECT_EQ(live.accumInfo->Desc, "累计奔跑2000米");
  EXPECT_EQ(live.otherInfo->Desc, "单局在DreamTime中收集银币50枚");
  // The pair is mission and step, so {2, 1} is the first step of mission 2, wherever its row
  // stands in the series.
  EXPECT_EQ(ObjectiveConfig.OneGame.Text({2, 1}), "单局奔跑500米");
  EXPECT_EQ(ObjectiveConfig.Accum.Text({1, 3}), "累计奔跑150000米");
  // Here the number is a position: 1 asks for the text of row 2. With 12 rows in the other series,
  // 11 gives the last one, and 13 in the one-run series has no successor.
  EXPECT_EQ(GetNextObjectiveDesc(ObjectiveConfig.OneGame, 1), std::optional<std::string>("单局奔跑500米"));
  EXPECT_EQ(GetNextObjectiveDesc(ObjectiveConfig.Other, 11), std::optional<std::string>("在经典模式下累计骑鹅飞行60次"));
  EXPECT_EQ(GetNextObjectiveDesc(ObjectiveConfig.OneGame, 13), std::nullopt);
}

TEST_F(ObjectiveTest, TablesAddUp) {
  EXPECT_EQ(ObjectiveConfig.OneGame.series.size(), 13u);
  EXPECT_EQ(ObjectiveConfig.Accum.series.size(), 13u);
  EXPECT_EQ(ObjectiveConfig.Other.series.size(), 12u);
  // The bonuses must use up the stars exactly. The rows give 13 + 13 + 12 = 38 stars, one apiece,
  // and the ten bonuses together must cost the same 38, or a complete game would end with stars
  // left over or a bonus out of reach.
  int stars = 0;
  for (const auto& b : ObjectiveConfig.Bonus) stars += b.starNum;
  EXPECT_EQ(ObjectiveConfig.Bonus.size(), 10u);
  EXPECT_EQ(stars, 38);
  for (const ObjectiveSeries* s : {&ObjectiveConfig.OneGame, &ObjectiveConfig.Accum, &ObjectiveConfig.Other})
    for (const auto& row : s->series) EXPECT_TRUE(s->Target(row).has_value());
  for (const auto& b : ObjectiveConfig.Bonus) {
    // Only this bonus type names an outfit part, so only its cloth key has to exist in the
    // catalogue.
    if (b.BonusType == 2) {
      EXPECT_NE(ClothInfo.Find(b.cloth), nullptr) << b.cloth;
    }
  }
}

TEST_F(ObjectiveTest, MilestoneTests) {
  // One call of a milestone function: the counter's value, the mission and the step, and whether
  // the milestone is met.
  struct Case {
    std::function<bool(double, int, int)> test;
    double value;
    int mission, step;
    bool result;
  };
  // Reaching the target exactly is enough: 200 coins pass and 199.9 do not. The huge values with
  // mission 0, 6 or 13 or step 0 show that a number outside the table gives false, however large
  // the counter.
  const Case cases[] = {
      {OneGameTest, 200, 1, 1, true},    {OneGameTest, 199.9, 1, 1, false}, {OneGameTest, 5000, 2, 3, true},
      {OneGameTest, 9999, 2, 4, false},  {OneGameTest, 9999, 6, 1, false},  {AccumTest, 150000, 1, 3, true},
      {AccumTest, 1e9, 0, 1, false},     {AccumTest, 1e9, 6, 1, false},     {OtherTest, 1, 3, 1, true},
      {OtherTest, 1, 3, 2, false},       {OtherTest, 20, 4, 1, true},       {OtherTest, 3000, 12, 3, true},
      {OtherTest, 1e9, 13, 1, false},    {OtherTest, 1e9, 1, 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.test(c.value, c.mission, c.step), c.result) << c.value << " " << c.mission << " " << c.step;
}

// Each event moves its counter only while its mission is the current one.
TEST_F(ObjectiveTest, CountedOnlyWhileCurrent) {
  // A named action on the actor. All of them are fired for each mission, so an event that feeds a
  // counter it should not is noticed as well.
  struct Event {
    const char* name;
    std::function<void(Actor&)> fire;
  };
  // The amounts fix the gain tables below. Coins come as 10 outside and 2 inside dream time, which
  // makes 12 for a plain coin mission and 2 for the dream-time one. The zero-coin call must add
  // nothing, and the five obstacle kinds make 5 for a mission that counts any obstacle.
  const std::vector<Event> events = {
      {"coins", [](Actor& a) { CountObjectiveCoins(a, 10, false); }},
      {"coins in dream time", [](Actor& a) { CountObjectiveCoins(a, 2, true); }},
      {"no coins", [](Actor& a) { CountObjectiveCoins(a, 0, true); }},
      {"metres", [](Actor& a) { CountObjectiveMileage(a, 2.5); }},
      {"dream time", [](Actor& a) { CountObjectiveDreamTime(a); }},
      {"gem", [](Actor& a) { CountObjectiveGem(a); }},
      {"speed-up", [](Actor& a) { CountObjectiveItem(a, 1); }},
      {"double coins", [](Actor& a) { CountObjectiveItem(a, 2); }},
      {"magnet", [](Actor& a) { CountObjectiveItem(a, 3); }},
      {"swan", [](Actor& a) { CountObjectiveItem(a, 4); }},
      {"bear", [](Actor& a) { CountObjectiveItem(a, 5); }},
      {"combo", [](Actor& a) { CountObjective3Combo(a); }},
      {"thorns", [](Actor& a) { UpdateObstacleObjectiveData(a, 1); }},
      {"bat", [](Actor& a) { UpdateObstacleObjectiveData(a, 2); }},
      {"axe soldier", [](Actor& a) { UpdateObstacleObjectiveData(a, 3); }},
      {"spearman", [](Actor& a) { UpdateObstacleObjectiveData(a, 4); }},
      {"dandelion", [](Actor& a) { UpdateObstacleObjectiveData(a, 5); }},
  };
  // Reads every counter of all three series.
  const auto counters = [this] {
    const Actor& a = A();
    const PlayerInfo& p = P();
    // The counters mix integers and doubles. Converting them all lets one vector and one
    // comparison serve for every counter.
    const auto d = [](auto v) { return static_cast<double>(v); };
    // The order matters, because the slot tables below index into it: 0 to 4 are the one-run
    // counters, 5 to 9 the accumulated ones and 10 to 21 those of the other series. A counter
    // inserted in the middle shifts every slot after it.
    return std::vector<double>{d(a.oneGameCoinCount),        d(a.oneGameMileage),          d(a.oneGameDreamTimeNum),
                               d(a.oneGameStarNum),          d(a.oneGameObstacleNum),      d(p.accumDistance),
                               d(p.accumCollectStar),        d(p.accumCollectSilverCoin),  d(p.accumDestroyObstacle),
                               d(p.accumEnterDreamTime),     d(a.oneGameCollectCoinInDreamTime), d(a.oneGameCollectClock),
                               d(a.oneGame3Combo),           d(p.accumCollectBear),        d(p.accumRabbitCost),
                               d(p.accumBirdFly),            d(p.accumDestroyBat),         d(a.oneGameCollectPolar),
                               d(p.accumDestroyRose),        d(a.oneGameDestroyAx),        d(p.accumDestroySpear),
                               d(p.accumDestroyDandelion)};
  };
  // Index into `counters` of each series' mission counters.
  const std::vector<int> oneGameSlot = {0, 1, 2, 3, 4};
  const std::vector<int> accumSlot = {5, 6, 7, 8, 9};
  const std::vector<int> otherSlot = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
  // What firing every event once adds to each mission's counter.
  const std::vector<double> oneGameGain = {12, 2.5, 1, 1, 5};
  // Same order as accumSlot: metres, gems, coins from both coin events, obstacles of five kinds,
  // dream times.
  const std::vector<double> accumGain = {2.5, 1, 12, 5, 1};
  const std::vector<double> otherGain = {2, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1};  // rabbits count elsewhere

  // What the loop needs to treat the three series alike. The references point at the configuration
  // and at the local vectors above, which outlive the array.
  struct Series {
    const char* name;
    const ObjectiveSeries& table;
    // A member pointer, so the loop can set the position of whichever series it is testing through
    // P().
    int PlayerInfoFields::*position;
    const std::vector<int>& slot;
    const std::vector<double>& gain;
  };
  const Series all[] = {
      {"one run", ObjectiveConfig.OneGame, &PlayerInfoFields::OneGameSeriesIndex, oneGameSlot, oneGameGain},
      {"accumulated", ObjectiveConfig.Accum, &PlayerInfoFields::AccumSeriesIndex, accumSlot, accumGain},
      {"other", ObjectiveConfig.Other, &PlayerInfoFields::OtherSeriesIndex, otherSlot, otherGain},
  };
  for (const Series& s : all) {
    // Missions are numbered from 1, hence the start at 1 here and the minus 1 wherever a mission
    // indexes a vector.
    for (int mission = 1; mission <= static_cast<int>(s.table.mission.size()); ++mission) {
      SCOPED_TRACE(testing::Message() << s.name << " mission " << mission);
      // Only this series has a current row; the other two are done.
      for (const Series& t : all) P().*(t.position) = static_cast<int>(t.table.series.size()) + 1;
      // Overwrites the finished position that the line above gave to this series too, so it must
      // come after it.
      P().*(s.position) = PositionOf(s.table, mission);
      ASSERT_GT(P().*(s.position), 0);
      // Counters are not reset between missions, so the check is on the difference and not on the
      // value.
      const std::vector<double> before = counters();
      for (const Event& e : events) e.fire(A());
      const std::vector<double> after = counters();
      for (std::size_t i = 0; i < after.size(); ++i) {
        // Mission 2 of the one-run series reads slot[1], which is counter 1, the metres. That
        // counter must grow by gain[1] = 2.5 and the other 21 by 0.
        const bool mine = static_cast<int>(i) == s.slot[static_cast<std::size_t>(mission) - 1];
        EXPECT_DOUBLE_EQ(after[i] - before[i], mine ? s.gain[static_cast<std::size_t>(mission) - 1] : 0)
            << "counter " << i;
      }
    }
  }
}

TEST_F(ObjectiveTest, ComboIsSetNotAdded) {
  // Combos count only while mission 3 is current, so the position is looked up before the calls.
  // Without it the counter would stay at 0.
  P().OtherSeriesIndex = PositionOf(ObjectiveConfig.Other, 3);
  CountObjective3Combo(A());
  CountObjective3Combo(A());
  EXPECT_EQ(A().oneGame3Combo, 1);
}

// A run ends in a death: the star is counted, the row rolls over, the
// run's counter starts again from zero.
TEST_F(ObjectiveTest, RunEvaluatedWithAStar) {
  engine::UIRef screen = LoadStartItemScreen(false);
  StartItemScreenThenRun(screen);
  // Exactly the target of the first one-run row, so the run also checks that reaching it is
  // enough.
  CountObjectiveCoins(A(), 200, false);
  // Set after the coins and before the panel, so the statistic found below was sent by the end of
  // the run.
  Mark();
  EndOfRunPanel();
  ASSERT_TRUE(info_.oneGameInfo);
  EXPECT_EQ(info_.oneGameInfo->percent, 1);
  const auto stats = Stats();
  // Searched for instead of comparing the whole list, so other statistics sent by the panel do not
  // break the test.
  EXPECT_NE(std::find(stats.begin(), stats.end(), StatPair{"FinishObjectiveCount", "OneGame - [1][1]"}), stats.end());
  EXPECT_EQ(P().StarNum, 1);
  EXPECT_EQ(P().OneGameSeriesIndex, 2);
  // The coins are cleared by the end of the run. Otherwise the 200 would still stand when the next
  // run begins.
  EXPECT_EQ(A().oneGameCoinCount, 0);
  EXPECT_EQ(GetCurObjectiveProgress().oneGameInfo->Desc, "单局奔跑500米");
  EXPECT_EQ(Stored()["StarNum"], 1);
  EXPECT_EQ(Stored()["OneGameSeriesIndex"], 2);
}

TEST_F(ObjectiveTest, NoStarWhileTheStartItemScreenShowsOrWasNeverLoaded) {
  // Never loaded: the objective is found reached, but no star.
  UpdateObjectiveProgress();
  // Well above the 200 of the first row. Written directly because only the evaluation is under
  // test.
  A().oneGameCoinCount = 500;
  UpdateObjectives(A());
  // For a one-run objective this value turns to 1 once it is found reached, and that happens even
  // when no star may be given.
  EXPECT_EQ(A().curOneGameObjective.value, 1);
  EXPECT_EQ(P().StarNum, 0);

  // Showing: still no star.
  engine::UIRef screen = LoadStartItemScreen(true);
  Mark();
  UpdateObjectives(A());
  EXPECT_EQ(P().StarNum, 0);
  EXPECT_TRUE(Stats().empty()) << "found reached once: no second statistic";

  // Hidden, at the end of the run: the star comes now.
  screen.Show(false);
  // The objective was found reached in an earlier evaluation, yet the star still comes. Giving the
  // star must not depend on the objective being newly reached.
  EndOfRunPanel();
  EXPECT_EQ(P().StarNum, 1);
  EXPECT_EQ(P().OneGameSeriesIndex, 2);
}

TEST_F(ObjectiveTest, TheThirdStarGivesTheFirstBonus) {
  LoadStartItemScreen(false);
  // One star short of the first bonus. The call below adds the third, which is spent on the bonus,
  // so the count returns to 0 and not to 3.
  P().StarNum = 2;
  Mark();
  UpdateBonusProgress();
  EXPECT_TRUE(P().unlockStarPolar);
  EXPECT_EQ(P().StarNum, 0);
  EXPECT_EQ(P().BonusIndex, 2);
  EXPECT_EQ(Stats(), (std::vector<StatPair>{{"GetBonusCount:", "Bonus 1"}}));
  // The grant's save already holds the next bonus to earn.
  EXPECT_EQ(Saves(), 1u);
  EXPECT_EQ(Stored()["BonusIndex"], 2);
  EXPECT_EQ(Stored()["StarNum"], 0);
  EXPECT_EQ(Stored()["unlockStarPolar"], true);

  // A star short of the next bonus only saves.
  Mark();
  UpdateBonusProgress();
  EXPECT_EQ(P().StarNum, 1);
  EXPECT_TRUE(Stats().empty());
  EXPECT_EQ(Saves(), 1u);
}

TEST_F(ObjectiveTest, ThirtyEightStarsGiveEveryBonus) {
  LoadStartItemScreen(false);
  // Each call adds one star, and 38 is the price of all ten bonuses. The index therefore ends at
  // 11, one past the last, with no star left.
  for (int i = 0; i < 38; ++i) UpdateBonusProgress();
  EXPECT_EQ(P().BonusIndex, 11);
  EXPECT_EQ(P().StarNum, 0);
  EXPECT_TRUE(P().unlockStarPolar && P().unlockDreamTimeLastLong && P().unlockDreamTimeChargeSpeedUp &&
              P().unlockLittleVelra);
  for (const char* key : {"li_velra_cloth_3001", "li_velra_cloth_3002", "li_velra_cloth_3003", "li_velra_face_3001",
                          "li_velra_face_3003", "li_velra_hair_3002"})
    EXPECT_TRUE(P().HasBuyCloth(key)) << key;
  // Given, never worn.
  EXPECT_EQ(P().body, "Resources/character/velra_cloth_0101.vsk");
  // Past the last bonus (only a damaged record gets here) nothing more happens.
  Mark();
  UpdateBonusProgress();
  // The call adds no star either, so the count cannot pile up with nothing to spend it on.
  EXPECT_EQ(P().StarNum, 0);
  EXPECT_EQ(P().BonusIndex, 11);
  EXPECT_EQ(Saves(), 0u);
}

// Every row of each series in turn: each run reaches exactly the current
// target, earns its star and rolls over; then the series is done.
TEST_F(ObjectiveTest, SeriesRollOverToTheirEnd) {
  engine::UIRef screen = LoadStartItemScreen(false);
  // A position one past the last row marks a series as done: 14 for 13 rows, 13 for 12 rows. With
  // both others done, each run can earn at most one star.
  P().AccumSeriesIndex = 14;  // one series at a time
  P().OtherSeriesIndex = 13;
  int stars = 0;
  for (int row = 1; row <= 13; ++row) {
    SCOPED_TRACE(testing::Message() << "one-run row " << row);
    StartItemScreenThenRun(screen);
    const ObjectiveRow& r = ObjectiveConfig.OneGame.series[static_cast<std::size_t>(row) - 1];
    // Dereferenced without a check here. TablesAddUp is the test that makes sure each row has a
    // target.
    const double target = *ObjectiveConfig.OneGame.Target(r);
    // The counter is written after the run set-up, because ResetObjectiveParams zeroes several of
    // these and would wipe the value.
    switch (r.index) {
      case 1:
        A().oneGameCoinCount = target;
        break;
      case 2:
        A().oneGameMileage = target;
        break;
      case 3:
        A().oneGameDreamTimeNum = static_cast<int>(target);
        break;
      case 4:
        A().oneGameStarNum = static_cast<int>(target);
        break;
      case 5:
        A().oneGameObstacleNum = static_cast<int>(target);
        break;
    }
    EndOfRunPanel();
    ++stars;
    EXPECT_EQ(P().OneGameSeriesIndex, row + 1);
  }
  // Mission 0 is how a finished series reports itself, and both the live progress and the
  // end-of-run information then leave its entry empty.
  EXPECT_EQ(GetOneGameIndex(), 0);
  EXPECT_FALSE(GetCurObjectiveProgress().oneGameInfo);
  EXPECT_FALSE(GetCurObjectiveInfo().oneGameInfo);
  // A done series counts nothing and earns nothing.
  const int starsBefore = P().StarNum;
  const int bonusBefore = P().BonusIndex;
  StartItemScreenThenRun(screen);
  CountObjectiveCoins(A(), 5000, false);
  EXPECT_EQ(A().oneGameCoinCount, 0);
  EndOfRunPanel();
  // Still 14: the position stops one past the end and does not climb with each further run.
  EXPECT_EQ(P().OneGameSeriesIndex, 14);
  EXPECT_EQ(P().StarNum, starsBefore);
  EXPECT_EQ(P().BonusIndex, bonusBefore);
  EXPECT_EQ(stars, 13);

  // The accumulated and other series to their ends the same way.
  P().AccumSeriesIndex = 1;
  for (int row = 1; row <= 13; ++row) {
    StartItemScreenThenRun(screen);
    const ObjectiveRow& r = ObjectiveConfig.Accum.series[static_cast<std::size_t>(row) - 1];
    const double target = *ObjectiveConfig.Accum.Target(r);
    // The total is set after the start-item screen, so the end of the run is what finds it
    // reached. Finishing a row also clears its total, so the next row of the same mission starts
    // from zero.
    switch (r.index) {
      case 1:
        P().accumDistance = target;
        break;
      case 2:
        P().accumCollectStar = static_cast<int>(target);
        break;
      case 3:
        P().accumCollectSilverCoin = static_cast<int>(target);
        break;
      case 4:
        P().accumDestroyObstacle = static_cast<int>(target);
        break;
      case 5:
        P().accumEnterDreamTime = static_cast<int>(target);
        break;
    }
    EndOfRunPanel();
    EXPECT_EQ(P().AccumSeriesIndex, row + 1) << "accumulated row " << row;
  }
  EXPECT_EQ(GetAccumIndex(), 0);
  P().OtherSeriesIndex = 1;
  for (int row = 1; row <= 12; ++row) {
    StartItemScreenThenRun(screen);
    const ObjectiveRow& r = ObjectiveConfig.Other.series[static_cast<std::size_t>(row) - 1];
    const int target = static_cast<int>(*ObjectiveConfig.Other.Target(r));
    // Twelve missions over both stores: those counted within one run are on the actor, those that
    // build up over runs are on the player record.
    switch (r.index) {
      case 1:
        A().oneGameCollectCoinInDreamTime = target;
        break;
      case 2:
        A().oneGameCollectClock = target;
        break;
      case 3:
        A().oneGame3Combo = target;
        break;
      case 4:
        P().accumCollectBear = target;
        break;
      case 5:
        P().accumRabbitCost = target;
        break;
      case 6:
        P().accumBirdFly = target;
        break;
      case 7:
        P().accumDestroyBat = target;
        break;
      case 8:
        A().oneGameCollectPolar = target;
        break;
      case 9:
        P().accumDestroyRose = target;
        break;
      case 10:
        A().oneGameDestroyAx = target;
        break;
      case 11:
        P().accumDestroySpear = target;
        break;
      case 12:
        P().accumDestroyDandelion = target;
        break;
    }
    EndOfRunPanel();
    EXPECT_EQ(P().OtherSeriesIndex, row + 1) << "other row " << row;
  }
  EXPECT_EQ(GetOtherIndex(), 0);
  // One star per row, 38 in all: every bonus is given.
  EXPECT_EQ(P().BonusIndex, 11);
  // 13 + 13 + 12 stars were earned and all 38 were spent.
  EXPECT_EQ(P().StarNum, 0);
}

// 累计奔跑2000米 at 1500 m; a run of 800 m is left from the pause, then the
// same run ends in a death.
TEST_F(ObjectiveTest, RunLeftFromThePausePutsTheTotalBack) {
  engine::UIRef screen = LoadStartItemScreen(false);
  P().accumDistance = 1500;
  StartItemScreenThenRun(screen);
  // The screen's evaluation remembered the total before the run added to it. This is the value the
  // reset goes back to.
  EXPECT_EQ(A().curAccumObjective.value, 1500);
  CountObjectiveMileage(A(), 800);
  // Metres go straight into the stored total during the run: 1500 + 800 = 2300. That is why
  // leaving has to undo them.
  EXPECT_EQ(P().accumDistance, 2300);
  // 2300 of 2000 would be 1.15, so the share is capped at 1.
  EXPECT_EQ(GetCurObjectiveProgress().accumInfo->percent, 1);
  // Left from the pause.
  ClearObjectives();
  // Must follow ClearObjectives, which zeroes a reached total. The reset then writes back the 1500
  // and neither keeps the run's 800 metres nor moves the row on.
  ResetObjectives();
  EXPECT_EQ(P().accumDistance, 1500);
  EXPECT_EQ(P().AccumSeriesIndex, 1);
  EXPECT_EQ(P().StarNum, 0);

  // The same run ending in a death.
  StartItemScreenThenRun(screen);
  CountObjectiveMileage(A(), 800);
  Mark();
  EndOfRunPanel();
  EXPECT_EQ(P().StarNum, 1);
  // A finished total starts again from zero. The 300 metres beyond the target are not carried
  // over.
  EXPECT_EQ(P().accumDistance, 0);
  EXPECT_EQ(P().AccumSeriesIndex, 2);
  EXPECT_EQ(GetCurObjectiveProgress().accumInfo->Desc, "累计收集宝石90枚");
  const auto stats = Stats();
  EXPECT_NE(std::find(stats.begin(), stats.end(), StatPair{"FinishObjectiveCount", "AccumGame - [1][1]"}), stats.end());
}

// A total already reached before the run (found at the start-item screen) is
// put back at its target when the run is left.
TEST_F(ObjectiveTest, ReachedTotalSurvivesARunThatIsLeft) {
  engine::UIRef screen = LoadStartItemScreen(false);
  // Already 100 metres past the first target of 2000 before the run starts.
  P().accumDistance = 2100;
  Mark();
  StartItemScreenThenRun(screen);
  EXPECT_EQ(A().curAccumObjective.value, 2100);
  EXPECT_TRUE(Stats().empty()) << "a counter already past its target when loaded sends nothing";
  CountObjectiveMileage(A(), 300);
  ClearObjectives();
  // Clearing alone takes a reached total to 0, so the restored value below comes from the reset
  // and not from a total left untouched.
  EXPECT_EQ(P().accumDistance, 0);
  ResetObjectives();
  // The total is back at the 2100 loaded at the start-item screen, without the run's 300.
  EXPECT_EQ(P().accumDistance, 2100);
}

TEST_F(ObjectiveTest, OtherSeriesAccumulatedMissionLeftAndFinished) {
  engine::UIRef screen = LoadStartItemScreen(false);
  // The other series mixes one-run and accumulated missions. This one is accumulated, so it must
  // be put back and rolled over in the way of the distance total.
  P().OtherSeriesIndex = PositionOf(ObjectiveConfig.Other, 7);  // 在经典模式下累计摧毁蝙蝠100个
  P().accumDestroyBat = 90;
  StartItemScreenThenRun(screen);
  for (int i = 0; i < 5; ++i) UpdateObstacleObjectiveData(A(), 2);
  EXPECT_EQ(P().accumDestroyBat, 95);
  ClearObjectives();
  ResetObjectives();
  EXPECT_EQ(P().accumDestroyBat, 90);

  StartItemScreenThenRun(screen);
  // Starts again from the restored 90, so ten bats reach 100 exactly. Had the first run's five
  // been kept, the total would pass the target.
  for (int i = 0; i < 10; ++i) UpdateObstacleObjectiveData(A(), 2);
  EndOfRunPanel();
  ASSERT_TRUE(info_.otherInfo);
  EXPECT_EQ(info_.otherInfo->percent, 1);
  EXPECT_EQ(P().accumDestroyBat, 0);
  // The mission number of the row after the bats, not a position.
  EXPECT_EQ(GetOtherIndex(), 3);
}

TEST_F(ObjectiveTest, MissedSingleRunObjectivesShowNoProgress) {
  engine::UIRef screen = LoadStartItemScreen(false);
  P().OtherSeriesIndex = PositionOf(ObjectiveConfig.Other, 2);  // 单局收集加速道具5个
  StartItemScreenThenRun(screen);
  for (int i = 0; i < 4; ++i) CountObjectiveItem(A(), 1);
  // Four of five speed-ups give 0.8 while the run lasts. The end-of-run information below shows 0
  // for the same run, because a one-run objective that is missed keeps nothing.
  EXPECT_DOUBLE_EQ(GetCurObjectiveProgress().otherInfo->percent, 0.8);
  A().oneGameCoinCount = 150;  // one-run 200 coins, missed
  EndOfRunPanel();
  EXPECT_EQ(info_.otherInfo->percent, 0);
  EXPECT_EQ(info_.oneGameInfo->percent, 0);
  EXPECT_EQ(A().oneGameCollectClock, 0);
  EXPECT_EQ(A().oneGameCoinCount, 0);
  // A miss leaves the position alone, so the same row is tried again in the next run.
  EXPECT_EQ(P().OtherSeriesIndex, PositionOf(ObjectiveConfig.Other, 2));
  EXPECT_EQ(P().StarNum, 0);
  // A missed total shows how far it came.
  EXPECT_DOUBLE_EQ(GetCurObjectiveInfo().accumInfo->percent, 0);
  P().accumDistance = 500;
  StartItemScreenThenRun(screen);
  EndOfRunPanel();
  // 500 of 2000 metres. Unlike a missed one-run objective, an unfinished total keeps its share
  // and, as the next check shows, its metres.
  EXPECT_DOUBLE_EQ(info_.accumInfo->percent, 0.25);
  EXPECT_EQ(P().accumDistance, 500);
}

TEST_F(ObjectiveTest, RunStartClearsTheRunCounters) {
  A().oneGameStarNum = A().oneGameDreamTimeNum = A().oneGameObstacleNum = 3;
  A().oneGameCollectCoinInDreamTime = 4;
  A().oneGame3Combo = 1;
  A().oneGameCollectClock = A().oneGameCollectPolar = A().oneGameDestroyAx = 5;
  // Not touched by ResetObjectiveParams. Seven coins left uncleared at the end of a run would
  // count towards the next run's target.
  A().oneGameCoinCount = 7;
  A().oneGameMileage = 8;
  ResetObjectiveParams(A());
  EXPECT_EQ(A().oneGameStarNum + A().oneGameDreamTimeNum + A().oneGameObstacleNum + A().oneGame3Combo +
                A().oneGameCollectClock + A().oneGameCollectPolar + A().oneGameDestroyAx,
            0);
  EXPECT_EQ(A().oneGameCollectCoinInDreamTime, 0);
  // The coin and distance counters are cleared at the end of a run instead.
  EXPECT_EQ(A().oneGameCoinCount, 7);
  EXPECT_EQ(A().oneGameMileage, 8);
}

TEST_F(ObjectiveTest, BonusIcons) {
  // The bonus icon is copied from this screen, so it has to be loaded before SetIconUI is called.
  engine::UIRef screen = LoadStartItemScreen(false);
  auto panel = std::make_unique<engine::UIElement>("panel");
  engine::UIElement* dummy = panel->AddChild("s_dummy");
  // The dummy only marks the spot. The icon takes over its position but, as checked below, becomes
  // a child of the panel itself.
  dummy->place = {300, 200};
  engine::UIRef parent = engine::ui::AddLayout("Resources/ui_cn/test_panel.vui", std::move(panel));
  engine::UIRef icon = ObjectiveConfig.Bonus[0].SetIconUI(parent, "s_dummy");  // start-item slot 3
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon.Parent(), parent);
  EXPECT_EQ(icon.TopLeft().x, 300);
  EXPECT_EQ(icon.TopLeft().y, 200);
  EXPECT_EQ(icon.Scale(), 1.5);
  // The template's grey of 0.5 is replaced by full brightness on the copy.
  EXPECT_EQ(icon.GetColor().r, 1);
  EXPECT_TRUE(screen.Find("s_item3").Find("s_item_icon")) << "the screen keeps its own icon";
  // The screen has slots 1 to 6, so slot 9 yields an empty reference.
  EXPECT_FALSE(CloneItemIconUI(9));
  AttachItemIconUI(engine::UIRef(), parent, "s_dummy", 1);  // nothing to attach: harmless
}

}  // namespace
