// The daily task: drawing the road, accepting it, paying the points passed,
// the progress, and the 24-hour clock across its boundaries (exactly at a
// point, at midnight, at a month's and a year's end, an expiry already past
// when the game starts).
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "progress/DailyTaskUI.h"
#include "test_progress_fixture.h"

namespace {

using engine::LocalDateTime;
using hvtest::StatPair;

// Gives access to Jump, which the general clock interface is not used for here. It requires that
// the simulated clock is the one installed, and the cast yields null for any other.
engine::time::SimulatedClock& Sim() {
  auto* sim = dynamic_cast<engine::time::SimulatedClock*>(&engine::time::Clock());
  EXPECT_NE(sim, nullptr);
  return *sim;
}

// Moves the simulated clock to a local date-time (UTC in headless runs).
void SetNow(const LocalDateTime& t) {
  // Jump takes a distance in seconds, not a target, so the current time is subtracted. The result
  // may be negative: the calendar test goes from 2028 back to 2026. The line below reads the clock
  // again to confirm the arrival.
  Sim().Jump(static_cast<double>(engine::time::EpochFromLocal(t) - engine::time::EpochSeconds()));
  ASSERT_EQ(engine::time::LocalNow(), t);
}

using hvtest::Point;

// Works on the global player record through P() and on the global DailyTaskUI. In that record a
// dailyMileage of -1 means that no task is accepted, and 0 or more is the number of metres run for
// the accepted one.
class DailyTaskTest : public hvtest::ProgressTest {
 protected:
  // A panel opening: the time left first, a road when there is none, then the evaluation.
  void OpenPanel() {
    // The order matters. The countdown clears an expired task, which leaves the road empty for the
    // draw that follows. Evaluating first would pay points of a task whose time is over.
    DailyTaskUI.UpdateCountDownUI();
    if (P().dailyTask.empty()) DailyTaskUI.UpdateMission();
    DailyTaskUI.SaveDailyTaskResult();
  }
  // The road of points at 2, 5, 8, 11 and 14 units, accepted.
  void AcceptedRoad() {
    // The road is written before the acceptance, which then starts its clock. One unit is 1000
    // metres, so the first point lies at 2000, and a count of 60 for coin pays 600 coins.
    P().dailyTask = {Point(2, "coin", 60), Point(5, "cake", 1), Point(8, "shell", 2), Point(11, "rabbit", 1),
                     Point(14, "diamond", 3)};
    DailyTaskUI.AcceptMission();
  }
  std::vector<int> Mileages() const {
    std::vector<int> m;
    for (const auto& p : g_playinfo->dailyTask) m.push_back(p.mileage);
    return m;
  }
};

TEST_F(DailyTaskTest, DrawWithTheLowestAndHighestRolls) {
  engine::audio::Reset();
  // A roll of 1 selects the first entry of a list that has any weight, and a roll of 100 the last.
  // The lowest steps are therefore 1, 1, 2, 2 and 2, which add up to the positions 1, 2, 4, 6 and
  // 8.
  engine::random::ScriptDraws(std::vector<int>(10, 1));
  DailyTaskUI.UpdateMission();
  // Points 3 to 5 never lie one unit beyond the previous one.
  EXPECT_EQ(Mileages(), (std::vector<int>{1, 2, 4, 6, 8}));
  const std::vector<std::pair<std::string, int>> first = {{"coin", 60}, {"cake", 1}, {"shell", 1}, {"rabbit", 1},
                                                          {"diamond", 3}};
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(P().dailyTask[i].item, first[i].first);
    EXPECT_EQ(P().dailyTask[i].count, first[i].second);
    EXPECT_EQ(P().dailyTask[i].state, 0);
  }
  EXPECT_EQ(Saves(), 1u);
  EXPECT_EQ(Stored()["dailyTask"].size(), 5u);
  EXPECT_EQ(engine::audio::SoundLog(), std::vector<std::string>{"Resources/Sounds/ui/refresh.wav"});

  // The second draw replaces the first road, which is allowed because it has not been accepted.
  // The highest step is 5 for each point, hence positions from 5 to 25.
  engine::random::ScriptDraws(std::vector<int>(10, 100));
  DailyTaskUI.UpdateMission();
  EXPECT_EQ(Mileages(), (std::vector<int>{5, 10, 15, 20, 25}));
  EXPECT_EQ(P().dailyTask[4].item, "diamond");
  EXPECT_EQ(P().dailyTask[4].count, 3);
  EXPECT_EQ(P().dailyTask[0].item, "diamond");
  EXPECT_EQ(P().dailyTask[0].count, 1);
}

// Repeats the draw a hundred times without a script, so these are limits that must hold for any
// roll, not expected positions.
TEST_F(DailyTaskTest, EveryDrawnRoadKeepsItsShape) {
  for (int i = 0; i < 100; ++i) {
    DailyTaskUI.UpdateMission();
    ASSERT_EQ(P().dailyTask.size(), 5u);
    int previous = 0;
    for (std::size_t n = 0; n < 5; ++n) {
      const auto& p = P().dailyTask[n];
      const int gap = p.mileage - previous;
      EXPECT_GE(gap, n < 2 ? 1 : 2) << "point " << n + 1;
      EXPECT_LE(gap, 5);
      bool known = false;
      // Kind and count must come from the same entry of this point's own list. A kind from one
      // entry with the count of another does not pass.
      for (const auto& e : DailyTaskConfig.RoadPointInfo[n].Items) known = known || (e.kind == p.item && e.count == p.count);
      EXPECT_TRUE(known) << p.item << " " << p.count;
      previous = p.mileage;
    }
    // The shortest road is 1 + 1 + 2 + 2 + 2 = 8 units and the longest is five steps of 5, which
    // is 25.
    EXPECT_GE(previous, 8);
    EXPECT_LE(previous, 25);
  }
}

// Rolls go from 1 to 100, so weights with a smaller sum would leave high rolls without an entry,
// and a larger sum would put the last entries partly or wholly out of reach.
TEST_F(DailyTaskTest, WeightsOfEveryListAddUpTo100) {
  ASSERT_EQ(DailyTaskConfig.RoadPointInfo.size(), 5u);
  for (const auto& row : DailyTaskConfig.RoadPointInfo) {
    const auto m = DailyTaskUIRecord::BuildProbTable(row.Mileage);
    const auto it = DailyTaskUIRecord::BuildProbTable(row.Items);
    EXPECT_EQ(std::accumulate(m.begin(), m.end(), 0), 100) << row.UIName;
    EXPECT_EQ(std::accumulate(it.begin(), it.end(), 0), 100) << row.UIName;
  }
  // The first distance of the third point has no weight, so even a roll of 1 passes over it. This
  // keeps the third point from lying one unit after the second.
  EXPECT_EQ(DailyTaskConfig.RoadPointInfo[2].Mileage[0].weight, 0);
}

TEST_F(DailyTaskTest, NoDrawWhileATaskIsAccepted) {
  AcceptedRoad();
  // A copy is needed here, since a reference would follow any change and the comparison could not
  // fail.
  const auto before = P().dailyTask;
  DailyTaskUI.UpdateMission();
  EXPECT_EQ(P().dailyTask, before);
}

TEST_F(DailyTaskTest, AcceptanceStartsTheDay) {
  SetNow({2026, 5, 20, 10, 0, 0});
  engine::audio::Reset();
  DailyTaskUI.Load();
  AcceptedRoad();
  EXPECT_EQ(P().dailyMileage, 0);
  EXPECT_FALSE(P().dailyTaskFinished);
  ASSERT_TRUE(P().dailyTaskEndTime);
  EXPECT_EQ(*P().dailyTaskEndTime, (LocalDateTime{2026, 5, 21, 10, 0, 0}));
  EXPECT_EQ(Stored()["dailyTaskEndTime"]["day"], 21);
  // The hours are not wrapped at a full day: right after the acceptance the display reads 24 and
  // 0, not 0 and 0.
  EXPECT_EQ(DailyTaskUI.mainUI.Find("n_time_h").Number(), 24) << "the time left is shown at once";
  EXPECT_EQ(DailyTaskUI.mainUI.Find("n_time_m").Number(), 0);
  EXPECT_EQ(engine::audio::SoundLog(), std::vector<std::string>{"Resources/Sounds/ui/accept.wav"});

  SetNow({2026, 5, 20, 10, 0, 1});
  const auto left = DailyTaskUI.GetRestTime();
  EXPECT_EQ(left.hours, 23);
  EXPECT_EQ(left.minutes, 59);
  EXPECT_EQ(left.seconds, 59);
  SetNow({2026, 5, 21, 9, 59, 59});
  const auto last = DailyTaskUI.GetRestTime();
  EXPECT_EQ(last.hours, 0);
  EXPECT_EQ(last.minutes, 0);
  EXPECT_EQ(last.seconds, 1);
  EXPECT_EQ(P().dailyMileage, 0);

  // At the expiry second itself the task is cleared.
  SetNow({2026, 5, 21, 10, 0, 0});
  Mark();
  // GetRestTime is more than a query. When the expiry is reached it clears the task and saves the
  // record itself, so calling it can change the state. The zero time it returns is the same as for
  // a record without an expiry.
  const auto none = DailyTaskUI.GetRestTime();
  EXPECT_EQ(none.hours + none.minutes + none.seconds, 0);
  EXPECT_EQ(P().dailyMileage, -1);
  EXPECT_TRUE(P().dailyTask.empty());
  EXPECT_FALSE(P().dailyTaskEndTime);
  EXPECT_TRUE(P().dailyTaskFinished);
  EXPECT_EQ(Saves(), 1u);
  EXPECT_FALSE(Stored().contains("dailyTaskEndTime"));
}

TEST_F(DailyTaskTest, OpeningAfterTheExpiryClearsAndDrawsANewRoad) {
  SetNow({2026, 5, 20, 10, 0, 0});
  AcceptedRoad();
  // With 4000 metres the point at 2000 is reached and would be worth 600 coins. The opening comes
  // one second too late, so the coins must stay as they are.
  P().dailyMileage = 4000;  // a point passed, never evaluated
  SetNow({2026, 5, 21, 10, 0, 1});
  const int coins = P().GetCoin();
  OpenPanel();
  EXPECT_EQ(P().dailyMileage, -1);
  EXPECT_EQ(P().dailyTask.size(), 5u) << "a fresh road";
  EXPECT_FALSE(P().dailyTaskEndTime);
  EXPECT_EQ(P().GetCoin(), coins);
  for (const auto& p : P().dailyTask) EXPECT_EQ(p.state, 0);
}

// The expiry is the acceptance plus 86400 seconds, across calendar edges.
TEST_F(DailyTaskTest, ExpiryAcrossCalendarEdges) {
  struct Case {
    const char* name;
    LocalDateTime accepted, expires;
  };
  const Case cases[] = {
      {"midnight to midnight", {2026, 6, 15, 0, 0, 0}, {2026, 6, 16, 0, 0, 0}},
      {"just before midnight", {2026, 6, 15, 23, 59, 59}, {2026, 6, 16, 23, 59, 59}},
      {"end of a 31-day month", {2026, 1, 31, 12, 0, 0}, {2026, 2, 1, 12, 0, 0}},
      {"end of a 30-day month", {2026, 4, 30, 8, 30, 0}, {2026, 5, 1, 8, 30, 0}},
      {"end of February", {2026, 2, 28, 23, 0, 0}, {2026, 3, 1, 23, 0, 0}},
      {"leap day", {2028, 2, 28, 23, 0, 0}, {2028, 2, 29, 23, 0, 0}},
      {"end of the year", {2026, 12, 31, 23, 30, 0}, {2027, 1, 1, 23, 30, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts the record back to the state without a task. Otherwise the progress and times of the
    // previous case would carry over into this one.
    DailyTaskUI.ResetParams();
    SetNow(c.accepted);
    AcceptedRoad();
    ASSERT_TRUE(P().dailyTaskEndTime);
    EXPECT_EQ(*P().dailyTaskEndTime, c.expires);
    // One second before: still running; at the expiry: cleared.
    Sim().Jump(86399);
    // The jump of 86399 seconds leaves exactly one. The three parts are added up in seconds, so a
    // wrong carry between hours, minutes and seconds shows as well.
    const auto last = DailyTaskUI.GetRestTime();
    EXPECT_EQ(last.hours * 3600 + last.minutes * 60 + last.seconds, 1);
    EXPECT_EQ(P().dailyMileage, 0);
    Sim().Jump(1);
    EXPECT_EQ(engine::time::LocalNow(), c.expires);
    // Here the clearing is reached through the countdown display, while the acceptance test
    // reaches it by calling GetRestTime directly.
    DailyTaskUI.UpdateCountDownUI();
    EXPECT_EQ(P().dailyMileage, -1);
    EXPECT_TRUE(P().dailyTask.empty());
  }
}

// A missing expiry also gives zero time left, but it must not be taken for an expired task:
// nothing is cleared, and therefore nothing is saved.
TEST_F(DailyTaskTest, NoExpiryStoredMeansNoTimeLeft) {
  Mark();
  const auto t = DailyTaskUI.GetRestTime();
  EXPECT_EQ(t.hours + t.minutes + t.seconds, 0);
  DailyTaskUI.UpdateCountDownUI();
  EXPECT_EQ(Saves(), 0u);
  EXPECT_EQ(P().dailyMileage, -1);
}

// Points are passed when the metres reach them; the fraction is measured
// within the segment being run.
TEST_F(DailyTaskTest, EvaluationAtAndBetweenPoints) {
  struct Case {
    double metres;
    int paid;  // points paid so far
    int segment;
    double fraction;
  };
  // At 6000 metres the points at 2000 and 5000 are paid and the third segment runs from 5000 to
  // 8000, so the fraction is 1000 / 3000. Exactly on a point the next segment begins at 0. After
  // the last point there is no further segment, so it stays at 5 with a fraction of 1.
  const Case cases[] = {
      {0, 0, 1, 0},          {1999, 0, 1, 1999.0 / 2000}, {2000, 1, 2, 0},     {4999.5, 1, 2, 2999.5 / 3000},
      {5000, 2, 3, 0},       {6000, 2, 3, 1.0 / 3},       {10999, 3, 4, 2999.0 / 3000},
      {11000, 4, 5, 0},      {13999, 4, 5, 2999.0 / 3000}, {14000, 5, 5, 1},   {20000, 5, 5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.metres);
    // Paid points keep their state and progress never moves back, so each case needs a fresh start
    // to be independent of the one before.
    DailyTaskUI.ResetParams();
    AcceptedRoad();
    P().dailyMileage = c.metres;
    DailyTaskUI.SaveDailyTaskResult();
    int paid = 0;
    // The state is 0 for an open point and 1 for a paid one, so the sum is the number of paid
    // points.
    for (const auto& p : P().dailyTask) paid += p.state;
    EXPECT_EQ(paid, c.paid);
    EXPECT_EQ(P().progressIndex, c.segment);
    EXPECT_NEAR(P().progressNum, c.fraction, 1e-12);
    EXPECT_EQ(DailyTaskUI.progressIndexView, c.segment);
    EXPECT_NEAR(DailyTaskUI.progressNumView, c.fraction, 1e-12);
    EXPECT_EQ(P().dailyTaskFinished, c.paid == 5);
  }
}

TEST_F(DailyTaskTest, SixThousandMetresOnTheRoad) {
  AcceptedRoad();
  // This first evaluation pays nothing, but it stores segment 1 and fraction 0.5. The next one
  // moves these values to the last progress, from which the animation starts.
  P().dailyMileage = 1000;
  DailyTaskUI.SaveDailyTaskResult();
  EXPECT_EQ(P().progressIndex, 1);
  EXPECT_DOUBLE_EQ(P().progressNum, 0.5);
  const int coins = P().GetCoin();
  const int cakes = P().GetCakeCount();
  P().dailyMileage = 6000;
  Mark();
  DailyTaskUI.SaveDailyTaskResult();
  EXPECT_EQ(P().dailyTask[0].state, 1);
  EXPECT_EQ(P().dailyTask[1].state, 1);
  EXPECT_EQ(P().dailyTask[2].state, 0);
  EXPECT_EQ(P().GetCoin(), coins + 600);
  EXPECT_EQ(P().GetCakeCount(), cakes + 1);
  // Holds the coins credited by the latest evaluation, after the factor of ten. The statistics
  // below report the plain count of 60 instead.
  EXPECT_EQ(DailyTaskUI.coinCount, 600);
  EXPECT_EQ(P().progressIndex, 3);
  EXPECT_DOUBLE_EQ(P().progressNum, 1.0 / 3);
  // The animation starts from where the last opening stood.
  EXPECT_EQ(P().progressLastIndex, 1);
  EXPECT_DOUBLE_EQ(P().progressLastNum, 0.5);
  EXPECT_EQ(DailyTaskUI.progressLastIndexView, 1);
  EXPECT_DOUBLE_EQ(DailyTaskUI.progressLastNumView, 0.5);
  EXPECT_FALSE(DailyTaskUI.dailyTaskFinishedView);
  // For each point the reward is reported before the finished node, and the points follow in road
  // order. Both are paid within one evaluation, which saves only once.
  EXPECT_EQ(Stats(), (std::vector<StatPair>{{"DT_GetCoinCount", "Coin:60"},
                                             {"DT_FinishNodeCount", "FinishNode1"},
                                             {"DT_GetCakeCount", "Cake:1"},
                                             {"DT_FinishNodeCount", "FinishNode2"}}));
  EXPECT_EQ(Saves(), 1u);

  // The same metres again: nothing new is paid, the progress stays, the
  // last progress is kept (the panel replays the latest advance).
  Mark();
  DailyTaskUI.SaveDailyTaskResult();
  EXPECT_TRUE(Stats().empty());
  // Each evaluation starts this sum again at zero, so the 600 from the previous call do not remain
  // on display.
  EXPECT_EQ(DailyTaskUI.coinCount, 0);
  EXPECT_EQ(P().progressLastIndex, 1);
  EXPECT_EQ(P().progressIndex, 3);
  // Progress never moves back.
  P().dailyMileage = 5500;
  DailyTaskUI.SaveDailyTaskResult();
  EXPECT_EQ(P().progressIndex, 3);
  EXPECT_DOUBLE_EQ(P().progressNum, 1.0 / 3);
}

TEST_F(DailyTaskTest, LastPointPaysEverythingOnce) {
  AcceptedRoad();
  P().dailyMileage = 14000;
  const int coins = P().GetCoin(), cakes = P().GetCakeCount(), shields = P().GetShieldCount(),
            rabbits = P().GetRabbitCount(), diamonds = P().GetDiamond();
  DailyTaskUI.SaveDailyTaskResult();
  EXPECT_EQ(P().GetCoin(), coins + 600);
  EXPECT_EQ(P().GetCakeCount(), cakes + 1);
  EXPECT_EQ(P().GetShieldCount(), shields + 2);
  EXPECT_EQ(P().GetRabbitCount(), rabbits + 1);
  EXPECT_EQ(P().GetDiamond(), diamonds + 3);
  EXPECT_TRUE(P().dailyTaskFinished);
  // The view keeps the state from before the evaluation. The opening that pays the last point can
  // still show the road being completed, and only the following one shows it as finished.
  EXPECT_FALSE(DailyTaskUI.dailyTaskFinishedView);
  EXPECT_EQ(P().progressIndex, 5);
  EXPECT_EQ(P().progressNum, 1);

  // The next opening shows it finished and pays nothing again.
  Mark();
  P().dailyMileage = 20000;
  DailyTaskUI.SaveDailyTaskResult();
  EXPECT_TRUE(DailyTaskUI.dailyTaskFinishedView);
  EXPECT_TRUE(Stats().empty());
  EXPECT_EQ(P().GetCoin(), coins + 600);
  EXPECT_EQ(P().progressIndex, 5);
  // On a finished road the last progress moves up to the end, so there is no advance left to
  // replay. This differs from the unfinished road above, where a repeated evaluation keeps the
  // older start.
  EXPECT_EQ(P().progressLastIndex, 5);
  EXPECT_EQ(P().progressLastNum, 1);
  EXPECT_EQ(DailyTaskUI.progressLastIndexView, 5);
  // A finished road blocks a new draw until it expires.
  const auto road = P().dailyTask;
  DailyTaskUI.UpdateMission();
  EXPECT_EQ(P().dailyTask, road);
}

// A drawn road alone is not enough: while dailyMileage is -1 the evaluation pays nothing and
// leaves the progress at its start, segment 1 with fraction 0.
TEST_F(DailyTaskTest, MetresWithoutAnAcceptedTaskChangeNothing) {
  DailyTaskUI.UpdateMission();
  ASSERT_EQ(P().dailyMileage, -1);
  Mark();
  DailyTaskUI.SaveDailyTaskResult();
  EXPECT_TRUE(Stats().empty());
  EXPECT_EQ(P().progressIndex, 1);
  EXPECT_EQ(P().progressNum, 0);
  for (const auto& p : P().dailyTask) EXPECT_EQ(p.state, 0);
}

TEST_F(DailyTaskTest, EachRewardKind) {
  struct Case {
    const char* kind;
    int count;
    int coins, diamonds, cakes, shields, rabbits, coinCount;
    StatPair stat;
  };
  const Case cases[] = {
      {"coin", 99, 990, 0, 0, 0, 0, 990, {"DT_GetCoinCount", "Coin:99"}},
      {"cake", 2, 0, 0, 2, 0, 0, 0, {"DT_GetCakeCount", "Cake:2"}},
      {"shell", 3, 0, 0, 0, 3, 0, 0, {"DT_GetShieldCount", "Shield:3"}},
      {"rabbit", 1, 0, 0, 0, 0, 1, 0, {"DT_GetRabbitCount", "Rabbit:1"}},
      {"diamond", 5, 0, 5, 0, 0, 0, 0, {"DT_GetDiamondCount", "Diamond:5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // All five balances are set to zero so that the expected values are the rewards themselves.
    // The cake count is kept in restorePower and the rabbit count in relife.
    P().coinNumber = P().diamondNumber = P().restorePower = P().shield = P().relife = 0;
    DailyTaskUI.coinCount = 0;
    Mark();
    // The last argument is the number of the point, which appears only in the statistic as
    // FinishNode4. AddPresent does not save, as checked below. That is left to its caller, which
    // saves once after all points.
    DailyTaskUI.AddPresent(c.kind, c.count, 4);
    EXPECT_EQ(P().GetCoin(), c.coins);
    EXPECT_EQ(P().GetDiamond(), c.diamonds);
    EXPECT_EQ(P().GetCakeCount(), c.cakes);
    EXPECT_EQ(P().GetShieldCount(), c.shields);
    EXPECT_EQ(P().GetRabbitCount(), c.rabbits);
    EXPECT_EQ(DailyTaskUI.coinCount, c.coinCount);
    EXPECT_EQ(Stats(), (std::vector<StatPair>{c.stat, {"DT_FinishNodeCount", "FinishNode4"}}));
    EXPECT_EQ(Saves(), 0u);
  }
}

TEST_F(DailyTaskTest, PaidRedraws) {
  struct Case {
    bool diamonds;
    int coins, gems;
    bool drawn;
    int coinsAfter, gemsAfter;
  };
  // A redraw costs 600 coins or one diamond, and only the chosen currency counts. With 599 coins
  // the five diamonds don't help, and nothing is taken when the redraw is refused.
  const Case cases[] = {
      {false, 600, 0, true, 0, 0},  {false, 599, 5, false, 599, 5},
      {true, 0, 1, true, 0, 0},     {true, 5000, 0, false, 5000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.diamonds ? "diamonds " : "coins ") << c.coins << " " << c.gems);
    // Low rolls set up a road that is easy to recognise, and the high rolls scripted next can only
    // lead to a different one. The positions then tell whether a new road was drawn.
    engine::random::ScriptDraws(std::vector<int>(10, 1));
    DailyTaskUI.UpdateMission();
    P().coinNumber = c.coins;
    P().diamondNumber = c.gems;
    engine::random::ScriptDraws(std::vector<int>(10, 100));
    Mark();
    EXPECT_EQ(DailyTaskUI.RefreshMission(c.diamonds), c.drawn);
    EXPECT_EQ(P().GetCoin(), c.coinsAfter);
    EXPECT_EQ(P().GetDiamond(), c.gemsAfter);
    EXPECT_EQ(Mileages(), c.drawn ? (std::vector<int>{5, 10, 15, 20, 25}) : (std::vector<int>{1, 2, 4, 6, 8}));
    if (c.drawn) {
      EXPECT_EQ(Stats(), (std::vector<StatPair>{{c.diamonds ? "DT_DiamondRefreshCount" : "DT_CoinRefreshCount", "<none>"}}));
    } else {
      EXPECT_TRUE(Stats().empty());
    }
    // A refused redraw leaves the scripted high rolls unused, so they are dropped before anything
    // else draws.
    engine::random::ClearScript();
  }
  // Once accepted there is nothing to redraw and nothing is paid.
  AcceptedRoad();
  P().coinNumber = 5000;
  // The answer is true although no road is drawn and no coins are taken. False is therefore the
  // answer for too little money, not for every call without a new road.
  EXPECT_TRUE(DailyTaskUI.RefreshMission(false));
  EXPECT_EQ(P().GetCoin(), 5000);
}

// The reset gives up a running task. With one diamond it is refused and the 3000 metres remain,
// while with two it clears the task, takes both and draws a new road in the same call.
TEST_F(DailyTaskTest, ResetForTwoDiamonds) {
  AcceptedRoad();
  P().dailyMileage = 3000;
  P().diamondNumber = 1;
  Mark();
  EXPECT_FALSE(DailyTaskUI.ResetMissionForDiamonds());
  EXPECT_EQ(P().dailyMileage, 3000);
  EXPECT_EQ(P().GetDiamond(), 1);
  EXPECT_TRUE(Stats().empty());

  P().diamondNumber = 2;
  engine::audio::Reset();
  EXPECT_TRUE(DailyTaskUI.ResetMissionForDiamonds());
  EXPECT_EQ(P().GetDiamond(), 0);
  EXPECT_EQ(P().dailyMileage, -1);
  EXPECT_FALSE(P().dailyTaskEndTime);
  EXPECT_EQ(P().dailyTask.size(), 5u) << "a new road at once";
  for (const auto& p : P().dailyTask) EXPECT_EQ(p.state, 0);
  EXPECT_EQ(P().progressIndex, 1);
  // The new road comes with the reset and is not counted as a paid redraw, so neither of the
  // refresh statistics appears.
  EXPECT_EQ(Stats(), (std::vector<StatPair>{{"DT_ResetCount", "<none>"}}));
  EXPECT_EQ(engine::audio::SoundLog(),
            (std::vector<std::string>{"Resources/Sounds/ui/reset.wav", "Resources/Sounds/ui/refresh.wav"}));
}

// A record saved with a task whose expiry has passed while the game was closed.
class DailyTaskStartTest : public hvtest::GameTest {
 protected:
  // Writes both record files before Start, so that the game loads them as if left by an earlier
  // session. The patch is applied last and overrides the defaults key by key.
  void StartWithRecord(const nlohmann::json& patch) {
    engine::storage::SetRoot(dir_.path(), true);
    nlohmann::json record = PlayerInfoFields::DefaultJson();
    record["UDID"] = "earlier-device";
    record["hasPreferential"] = true;
    for (auto it = patch.begin(); it != patch.end(); ++it) record[it.key()] = it.value();
    ASSERT_TRUE(engine::store::SaveRecord(kGameDataFile, {{"LastUpdateVersion", 1.7}}));
    ASSERT_TRUE(engine::store::SaveRecord(kPlayerInfoFile, record));
    // This global outlives a single test, so it is replaced by a fresh one before the start and
    // again after the base class has finished its teardown.
    DailyTaskUI = DailyTaskUIRecord{};
    Start();
    ASSERT_NE(g_playinfo, nullptr);
  }
  void TearDown() override {
    GameTest::TearDown();
    DailyTaskUI = DailyTaskUIRecord{};
  }
};

TEST_F(DailyTaskStartTest, ExpiryPastAtStartIsFoundAtTheNextCheck) {
  // The simulated clock begins at the epoch for seed 1, so an expiry 3600 seconds earlier is
  // already past when the game starts.
  const LocalDateTime yesterday = engine::time::LocalFromEpoch(engine::time::SimulatedClock::StartEpochForSeed(1) - 3600);
  StartWithRecord({{"dailyMileage", 3000},
                   {"dailyTaskFinished", false},
                   {"dailyTaskEndTime",
                    {{"year", yesterday.year},
                     {"month", yesterday.month},
                     {"day", yesterday.day},
                     {"hour", yesterday.hour},
                     {"min", yesterday.min},
                     {"sec", yesterday.sec}}},
                   {"dailyTask", {{{"mileage", 2}, {"count", 60}, {"item", "coin"}, {"state", 1}},
                                  {{"mileage", 4}, {"count", 1}, {"item", "cake"}, {"state", 0}}}}});
  // The start itself does not clear the expired task. It is still there with its 3000 metres until
  // the return to the foreground runs the countdown.
  ASSERT_EQ(g_playinfo->dailyMileage, 3000);
  ASSERT_TRUE(g_playinfo->dailyTaskEndTime);
  // Coming back to the foreground refreshes the time left.
  app_.OnWillEnterForeground();
  EXPECT_EQ(g_playinfo->dailyMileage, -1);
  EXPECT_TRUE(g_playinfo->dailyTask.empty());
  EXPECT_FALSE(g_playinfo->dailyTaskEndTime);
  EXPECT_TRUE(g_playinfo->dailyTaskFinished);
  // Reads the file again to show that the cleared task was also saved and cannot come back with
  // the next start.
  auto stored = engine::store::LoadRecord(kPlayerInfoFile);
  EXPECT_EQ(stored.value["dailyMileage"], -1);
}

TEST_F(DailyTaskStartTest, ExpiryAheadAtStartKeepsTheTask) {
  const LocalDateTime tomorrow = engine::time::LocalFromEpoch(engine::time::SimulatedClock::StartEpochForSeed(1) + 3600);
  StartWithRecord({{"dailyMileage", 3000},
                   {"dailyTaskFinished", false},
                   {"dailyTaskEndTime",
                    {{"year", tomorrow.year},
                     {"month", tomorrow.month},
                     {"day", tomorrow.day},
                     {"hour", tomorrow.hour},
                     {"min", tomorrow.min},
                     {"sec", tomorrow.sec}}},
                   {"dailyTask", {{{"mileage", 2}, {"count", 60}, {"item", "coin"}, {"state", 1}}}}});
  app_.OnWillEnterForeground();
  EXPECT_EQ(g_playinfo->dailyMileage, 3000);
  const auto left = DailyTaskUI.GetRestTime();
  // Relies on the simulated clock standing still during the start and the return. A single elapsed
  // second would turn this into 0 hours and 59 minutes.
  EXPECT_EQ(left.hours, 1);
  EXPECT_EQ(left.minutes, 0);
}

}  // namespace
