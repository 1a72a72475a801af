// Every gap and step that a course table can draw can be crossed.
//
// The course rolls a gap as a multiple of the new platform's half length and
// a step as a level of half platform heights above or below height 0, so the
// proof runs on the platform sizes of each theme. It replays the heroine's
// motion rules frame by frame:
//   - rising: y += vy dt - g dt^2 / 2, vy -= g dt, and the fall starts (vy := 0)
//     on the first frame with vy <= 0;
//   - falling: the same step, then the landing test against the platform
//     under her x (its range widened by 0.28 on the right), then x += v dt;
//   - flight: y += 10 * climb factor * dt - g dt^2 / 2 while power lasts, with
//     the entry cost and a tick of a tenth of the cost per second each time
//     the flight timer (which runs at twice the frame time) passes 0.1 s.
// Assumptions, all on the hard side:
//   - the base running speed 5 (skill grades and speed-ups only raise it);
//   - the bear's gravity 50, the heaviest, with its flight costs (entry 2,
//     17 per second of the tick rule; the base skill grade makes it 15), and
//     the lowest climb factor 0.18; the normal gravity 30 is checked too;
//   - she takes off from the last point of the platform (no credit for the
//     0.28 tolerance), jumps again at the top of the first jump, and, where the
//     gap needs it, flies right after the top of the second jump for as few
//     frames as it takes; she may take off earlier on a drop she would overshoot;
//   - a landing counts only when her feet come down onto the top from above
//     (the game also lifts her up from a little below the top: not counted);
//   - no regeneration during the crossing, no cake, no speed-up;
//   - the camera keeps her in view (the fall is never held at the screen's bottom);
//   - the previous platform may stand at any level drawn at or before that
//     distance, the new one at any level its row can draw: the worst rise is
//     from the lowest to the highest level, measured from height 0;
//   - a gap that needs flight may cost at most kFlightBudget power: a fifth of
//     a full bar, so that she can fly over five of the widest in a row; every
//     other gap is crossed by the double jump alone;
//   - the frame steps 1/60 s (the phone's rate and the headless default), 1/32
//     and 1/30 s (the cap of the game step).
#include <gtest/gtest.h>

#include <engine/engine.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "course/Level.h"
#include "course/Platform.h"
#include "hv/BuildSettings.h"
#include "loop/Config.h"

namespace {

constexpr double kFlightBudget = 20;
constexpr double kEdgeTolerance = 0.28;

struct Physics {
  double speed = 5;
  double g = 50;
  double jumpSpeed = 10;
  double climbFactor = 0.18;
  double flyEntryCost = 2;
  double flyCostPerTick = 1.7;  // a tenth of 17
  double flyMinPower = 8;       // flight goes on while power is at least this
  double dt = 1.0 / 60;
};

struct Slab {
  double x, length, top, halfHeight;
  bool Holds(double px) const { return x <= px && px <= x + length + kEdgeTolerance; }
};

enum class Outcome { Landed, Short, Over, NoLanding };

struct Crossing {
  Outcome outcome = Outcome::NoLanding;
  double powerSpent = 0;
};

// One crossing from `from` to `to`: take-off at x0, second jump at the first
// top, then `flyFrames` frames of flight after the second top.
Crossing Simulate(const Physics& p, const Slab& from, const Slab& to, double x0, int flyFrames) {
  enum class S { Jump1, Drop1, Jump2, Drop2, Fly, NoPowerDrop };
  double x = x0, y = from.top, vy = p.jumpSpeed;
  double power = 100, accum = 0;
  S s = S::Jump1;
  int flown = 0;
  bool jumpNext = false, stopNext = false;
  bool crossed = false;
  double crossX = x0;
  const double dt = p.dt;
  for (int frame = 0; frame < 4000; ++frame) {
    // Input of the frame, then the heroine's step.
    if (jumpNext) {
      jumpNext = false;
      if (s == S::Drop1) {
        s = S::Jump2;
        vy = p.jumpSpeed;
      } else if (s == S::Drop2) {
        s = S::Fly;
        power -= p.flyEntryCost;
        accum = 0;
      }
    }
    if (stopNext && s == S::Fly) {
      stopNext = false;
      s = S::Drop2;
      vy = 0;
    }
    switch (s) {
      case S::Jump1:
      case S::Jump2:
        y += vy * dt - 0.5 * p.g * dt * dt;
        vy -= p.g * dt;
        if (vy <= 0) {
          const bool first = s == S::Jump1;
          s = first ? S::Drop1 : S::Drop2;
          vy = 0;
          if (first || flyFrames > 0) jumpNext = true;
        }
        x += p.speed * dt;
        break;
      case S::Fly:
        accum += dt;
        if (power < p.flyMinPower) {
          s = S::NoPowerDrop;
          vy = 0;
          break;
        }
        if (accum > 0.1) {
          accum = 0;
          power -= p.flyCostPerTick;
        }
        accum += dt;
        y += p.jumpSpeed * p.climbFactor * dt - 0.5 * p.g * dt * dt;
        x += p.speed * dt;
        if (++flown >= flyFrames) stopNext = true;
        break;
      case S::Drop1:
      case S::Drop2:
      case S::NoPowerDrop: {
        const double before = y;
        y += vy * dt - 0.5 * p.g * dt * dt;
        vy -= p.g * dt;
        const Slab* under = from.Holds(x) ? &from : (to.Holds(x) ? &to : nullptr);
        if (under) {
          const double centre = under->top - under->halfHeight;
          if (centre - 2 * under->halfHeight < y && y <= under->top && before > under->top) {
            if (under == &to) return {Outcome::Landed, 100 - power};
            return {Outcome::Short, 100 - power};
          }
        }
        // Where she comes down through the target's top decides short or over.
        if (!crossed && before > to.top && y <= to.top) {
          crossed = true;
          crossX = x;
        }
        x += p.speed * dt;
        if (y < std::min(from.top, to.top) - 3 * std::max(from.halfHeight, to.halfHeight) - 1) {
          return {crossX < to.x ? Outcome::Short : Outcome::Over, 100 - power};
        }
        break;
      }
    }
  }
  return {Outcome::NoLanding, 100 - power};
}

struct Answer {
  bool ok = false;
  int flyFrames = 0;
  double powerSpent = 0;
};

Answer Cross(const Physics& p, const Slab& from, const Slab& to) {
  const int maxFly = static_cast<int>(3 / p.dt);
  for (int k = 0; k <= maxFly; ++k) {
    Crossing c = Simulate(p, from, to, from.x + from.length, k);
    if (c.outcome == Outcome::Landed) return {true, k, c.powerSpent};
    if (c.outcome == Outcome::Over) {
      // Too far: she takes off earlier instead, anywhere on the platform.
      for (double back = p.speed * p.dt; back <= from.length; back += p.speed * p.dt) {
        Crossing e = Simulate(p, from, to, from.x + from.length - back, k);
        if (e.outcome == Outcome::Landed) return {true, k, e.powerSpent};
      }
      return {};
    }
  }
  return {};
}

struct MeshSize {
  double length, height;
};
// The platform sizes the asset generator makes: every platform mesh is 2.5
// to 2.8 units long and 1 unit high (within a few hundredths for rounded
// shapes). The proof runs on the sizes measured from the meshes; where the
// meshes cannot be loaded in a build, on the two ends of that range.
constexpr double kStatedMinLength = 2.5, kStatedMaxLength = 2.8, kStatedHeight = 1;
constexpr double kStatedSlack = 0.05;

std::vector<MeshSize> ThemeSizes(int theme, bool* measured) {
  std::vector<MeshSize> out;
  const LevelTheme& t = Level[theme];
  for (int n = t.platform.index[0]; n <= t.platform.index[1]; ++n) {
    engine::StaticMesh mesh;
    if (!mesh.Load(PlatformMeshPath(t, n))) {
      *measured = false;
      return {{kStatedMinLength, kStatedHeight}, {kStatedMaxLength, kStatedHeight}};
    }
    const auto b = mesh.LocalBounds();
    out.push_back({b.max.x - b.min.x, b.max.y - b.min.y});
  }
  *measured = true;
  return out;
}

std::set<int> XIndices(const std::vector<int>& weights) {
  std::set<int> s;
  for (std::size_t i = 0; i < weights.size(); ++i)
    if (weights[i] > 0) s.insert(i == 0 ? 2 : static_cast<int>(i) + 1);
  return s;
}

int MaxLevel(const std::vector<int>& weights) {
  int m = 0;
  for (std::size_t i = 0; i < weights.size(); ++i)
    if (weights[i] > 0) m = static_cast<int>(i);
  return m;
}

const std::vector<int>& RowAt(const StagedTable& table, double dist) {
  static const std::vector<int> kNone;
  for (auto it = table.rbegin(); it != table.rend(); ++it)
    if (it->dist <= dist) return it->prob;
  return kNone;
}

class ReachabilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetAll();
    ResetConfig();
    engine::resources::SetRoots({hv::build::kSourceResources, hv::build::kGeneratedResources});
  }
  void TearDown() override { engine::ResetAll(); }
};

}  // namespace

TEST_F(ReachabilityTest, GeneratedPlatformMeshesHaveTheStatedSizes) {
  bool anyMeasured = false;
  for (int theme = 1; theme <= LevelTable::kThemeCount; ++theme) {
    bool measured = false;
    const std::vector<MeshSize> sizes = ThemeSizes(theme, &measured);
    if (!measured) continue;
    anyMeasured = true;
    for (const MeshSize& s : sizes) {
      std::cout << "[ reach    ] theme " << theme << ": platform " << s.length << " x " << s.height << "\n";
      EXPECT_GE(s.length, kStatedMinLength - kStatedSlack) << "theme " << theme;
      EXPECT_LE(s.length, kStatedMaxLength + kStatedSlack) << "theme " << theme;
      EXPECT_NEAR(s.height, kStatedHeight, kStatedSlack) << "theme " << theme;
    }
  }
  if (!anyMeasured) GTEST_SKIP() << "platform meshes not loadable in this build; the stated sizes stand";
}

TEST_F(ReachabilityTest, TheDoubleJumpAndTheFlightReachAsExpected) {
  // Anchors of the model: a flat gap of one 2.8 platform is a double jump
  // under the bear; two platform lengths need a short flight; a gap far
  // beyond any flight on a full bar is refused.
  Physics p;
  const Slab from{0, 2.8, 0.5, 0.5};
  Answer one = Cross(p, from, {2.8 + 2.8, 2.8, 0.5, 0.5});
  EXPECT_TRUE(one.ok);
  EXPECT_EQ(one.flyFrames, 0);
  Answer two = Cross(p, from, {2.8 + 5.6, 2.8, 0.5, 0.5});
  EXPECT_TRUE(two.ok);
  EXPECT_GT(two.flyFrames, 0);
  EXPECT_GT(two.powerSpent, 0);
  EXPECT_FALSE(Cross(p, from, {2.8 + 40, 2.8, 0.5, 0.5}).ok);
  // A rise of two units from the take-off is beyond the double jump's two
  // units of height from above, so it needs flight even over the narrowest gap.
  EXPECT_GT(Cross(p, {0, 2.8, -0.5, 0.5}, {5.6, 2.8, 1.5, 0.5}).flyFrames, 0);
}

TEST_F(ReachabilityTest, EveryGapAndStepOfEveryModeCanBeCrossed) {
  struct ModeTables {
    int mode;
    const char* name;
    const PlatformConfig* tables;
  };
  const ModeTables modes[] = {{1, "classic", &ClassicPlatformConfig},
                              {2, "time mode", &TimeModePlatformConfig},
                              {3, "rush mode", &RushModePlatformConfig}};
  struct Gravity {
    double g, entryCost, costPerTick;
  };
  const Gravity gravities[] = {{50, 2, 1.7}, {Config.jump.normal_g, 1, Config.power.secondFlyCostPower / 10}};
  const double steps[] = {1.0 / 60, 1.0 / 32, 1.0 / 30};

  std::map<std::tuple<double, double, double, double, double, double, double, double>, Answer> memo;
  bool allMeasured = true;
  for (const ModeTables& m : modes) {
    EXPECT_EQ(PlatformProbTable.at(m.mode), m.tables);
    ASSERT_FALSE(m.tables->xSpaceProbTable.empty());
    ASSERT_FALSE(m.tables->ySpaceProbTable.empty());
    EXPECT_EQ(m.tables->xSpaceProbTable.front().dist, 0);
    EXPECT_EQ(m.tables->ySpaceProbTable.front().dist, 0);
    EXPECT_EQ(m.tables->spaceProbTable.front().dist, 0);
    for (const StagedTable* t : {&m.tables->spaceProbTable, &m.tables->xSpaceProbTable, &m.tables->ySpaceProbTable}) {
      double last = -1;
      for (const StagedRow& r : *t) {
        int sum = 0;
        for (int w : r.prob) sum += w;
        EXPECT_EQ(sum, 100) << m.name << " row " << r.dist;
        EXPECT_GT(r.dist, last) << m.name;
        last = r.dist;
      }
    }
    // Every distance where a row changes, to the end of the tables.
    std::set<double> stops;
    for (const auto& r : m.tables->xSpaceProbTable) stops.insert(r.dist);
    for (const auto& r : m.tables->ySpaceProbTable) stops.insert(r.dist);
    double worstCost = 0;
    int levelSoFar = 0;  // highest level index drawn at or before this distance
    for (double d : stops) {
      const std::set<int> xs = XIndices(RowAt(m.tables->xSpaceProbTable, d));
      const int levelNow = MaxLevel(RowAt(m.tables->ySpaceProbTable, d));
      levelSoFar = std::max(levelSoFar, levelNow);
      for (int theme = 1; theme <= LevelTable::kThemeCount; ++theme) {
        bool measured = false;
        const std::vector<MeshSize> sizes = ThemeSizes(theme, &measured);
        allMeasured = allMeasured && measured;
        for (const MeshSize& a : sizes) {
          for (const MeshSize& b : sizes) {
            for (int xi : xs) {
              for (int yl = -levelSoFar; yl <= levelSoFar; ++yl) {
                for (int yn = -levelNow; yn <= levelNow; ++yn) {
                  for (const Gravity& gr : gravities) {
                    for (double dt : steps) {
                      const Slab from{0, a.length, yl * a.height / 2 + a.height / 2, a.height / 2};
                      const double nx = a.length + xi * b.length / 2;
                      const Slab to{nx, b.length, yn * b.height / 2 + b.height / 2, b.height / 2};
                      auto key = std::make_tuple(a.length, a.height, b.length, b.height, from.top, to.x, to.top,
                                                 gr.g * 1000 + dt);
                      auto it = memo.find(key);
                      if (it == memo.end()) {
                        Physics p;
                        p.g = gr.g;
                        p.flyEntryCost = gr.entryCost;
                        p.flyCostPerTick = gr.costPerTick;
                        p.dt = dt;
                        it = memo.emplace(key, Cross(p, from, to)).first;
                      }
                      const Answer& ans = it->second;
                      std::ostringstream what;
                      what << m.name << " from " << d << " m, theme " << theme << ": gap index " << xi << " ("
                           << nx - a.length << " units), levels " << yl << " -> " << yn << ", gravity " << gr.g
                           << ", step " << dt;
                      ASSERT_TRUE(ans.ok) << what.str();
                      EXPECT_LE(ans.powerSpent, kFlightBudget) << what.str();
                      worstCost = std::max(worstCost, ans.powerSpent);
                    }
                  }
                }
              }
            }
          }
        }
      }
    }
    std::cout << "[ reach    ] " << m.name << ": every gap crossed, the dearest flight costs " << worstCost
              << " power\n";
  }
  std::cout << "[ reach    ] platform sizes " << (allMeasured ? "measured from the meshes" : "as stated") << "\n";
}
