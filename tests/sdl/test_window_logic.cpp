// The desktop backend's bookkeeping that runs without a window: the
// letterbox on resize, the life-cycle order, the frame-time report, the
// particle simulation, the service answers and the statistics log.
#include <gtest/gtest.h>

#include <engine/engine.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../../engine/sdl/particle_sim.h"
#include "../../engine/sdl/service_desk.h"
#include "../../engine/sdl/ui_draw.h"
#include "../../engine/sdl/window_logic.h"
#include "loop/InitScript.h"
#include "support/game_fixture.h"

namespace {

using engine::LifeCycleEvent;
using engine::sdl::Foreground;

// ---- Letterbox

TEST(DesktopLetterbox, MatchesTheGamesOwnLayoutForEveryWindowShape) {
  // The shapes cover both sides of the 3:2 ratio: 960 x 640 and 480 x 320 match it exactly, 1136 x
  // 640 and 1920 x 1080 are wider, 1024 x 768 and 960 x 1000 are taller, and 1 x 1 is the
  // smallest.
  const std::pair<double, double> sizes[] = {{960, 640},  {1024, 768}, {2048, 1536}, {1136, 640}, {480, 320},
                                             {1280, 1024}, {960, 1000}, {959, 700},   {1920, 1080}, {1, 1}};
  for (auto [w, h] : sizes) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    engine::Viewport mine = engine::sdl::LetterboxViewport(w, h);
    // The backend and the game each compute their own viewport, so a change to one formula has to
    // be matched in the other or this comparison breaks.
    Letterbox game = ComputeLetterbox(w, h);
    EXPECT_DOUBLE_EQ(mine.left, game.viewport.left);
    EXPECT_DOUBLE_EQ(mine.top, game.viewport.top);
    EXPECT_DOUBLE_EQ(mine.width, game.viewport.width);
    EXPECT_DOUBLE_EQ(mine.height, game.viewport.height);
  }
}

TEST(DesktopLetterbox, ATallWindowGetsEqualBars) {
  engine::Viewport v = engine::sdl::LetterboxViewport(1024, 768);
  // The full width is kept and the height follows from 3:2, so 1024 * 2 / 3 = 682.6667. The
  // remaining 85.3333 is split in two, which gives a top bar of 42.6667.
  EXPECT_NEAR(v.height, 682.6667, 1e-3);
  EXPECT_NEAR(v.top, 42.6667, 1e-3);
  EXPECT_NEAR(v.top * 2 + v.height, 768, 1e-9);
}

// ---- Life cycle

using Step = std::vector<LifeCycleEvent> (Foreground::*)();

// One row of the life-cycle table: the state is reached by running the steps in before, then step
// must return exactly the callbacks in expected, in that order.
struct Transition {
  const char* name;
  std::vector<Step> before;
  Step step;
  std::vector<LifeCycleEvent> expected;
};

TEST(DesktopLifeCycle, EveryChangeGivesTheCallbacksInPhoneOrderWithoutSkippingOrRepeating) {
  using E = LifeCycleEvent;
  // A fresh Foreground counts as active, so the rows with nothing before them start there. A
  // change that passes over a state returns the callbacks of both stages: active to background
  // gives WillResignActive, then DidEnterBackground. A change to the current state returns an
  // empty list. Quitting while active resigns first but does not report entering the background.
  const Transition cases[] = {
      {"focus lost", {}, &Foreground::ToInactive, {E::WillResignActive}},
      {"focus lost twice", {&Foreground::ToInactive}, &Foreground::ToInactive, {}},
      {"focus back", {&Foreground::ToInactive}, &Foreground::ToActive, {E::DidBecomeActive}},
      {"focus gained while active", {}, &Foreground::ToActive, {}},
      {"minimised from active", {}, &Foreground::ToBackground, {E::WillResignActive, E::DidEnterBackground}},
      {"minimised after focus loss", {&Foreground::ToInactive}, &Foreground::ToBackground, {E::DidEnterBackground}},
      {"minimised twice", {&Foreground::ToBackground}, &Foreground::ToBackground, {}},
      {"restored, no focus yet", {&Foreground::ToBackground}, &Foreground::ToInactive, {E::WillEnterForeground}},
      {"restored straight to focus", {&Foreground::ToBackground}, &Foreground::ToActive,
       {E::WillEnterForeground, E::DidBecomeActive}},
      {"quit while active", {}, &Foreground::Terminate, {E::WillResignActive, E::WillTerminate}},
      {"quit from the background", {&Foreground::ToBackground}, &Foreground::Terminate, {E::WillTerminate}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Foreground f;
    // What the lead-in steps return is dropped. Only the last step is compared, so a callback
    // already given earlier would show up as an extra one.
    for (Step s : c.before) (f.*s)();
    EXPECT_EQ((f.*c.step)(), c.expected);
  }
}

// The game itself, fed the window's callbacks: each time the window loses the
// foreground the retention statistic goes out once, however the loss happens.
class DesktopLifeCycleGame : public hvtest::GameTest {};

// Joins the two halves: Foreground decides which callbacks a window change means, and the running
// game receives them through DeliverLifeCycle.
TEST_F(DesktopLifeCycleGame, FocusLossThenMinimiseSendsOneRetentionEventPerLeave) {
  Start();
  Frames(2);
  Foreground f;
  auto deliver = [&](const std::vector<LifeCycleEvent>& es) {
    for (auto e : es) engine::DeliverLifeCycle(app_, e);
  };
  // Counts over the whole statistics log since the start of the test, so the expected numbers are
  // running totals and not per-leave counts.
  auto retentions = [] {
    int n = 0;
    for (const auto& e : engine::services::StatsLog()) n += e.name == "RetentionTimeInGame";
    return n;
  };
  deliver(f.ToInactive());    // focus lost
  // Leaving in two stages delivers WillResignActive and then DidEnterBackground. The game must log
  // the retention for the pair once, not for each callback.
  deliver(f.ToBackground());  // then minimised
  Frames(1);
  EXPECT_EQ(retentions(), 1);
  int cancels = engine::services::NotificationCancelCount();
  // From the background, ToInactive gives WillEnterForeground and ToActive gives DidBecomeActive.
  // Each of the two cancels the notifications once, hence the count of two more.
  deliver(f.ToInactive());  // restored
  deliver(f.ToActive());    // and focused
  EXPECT_EQ(engine::services::NotificationCancelCount(), cancels + 2);  // enter foreground, become active
  // A second leave after coming back must count again, so whatever holds back the repeat within
  // one leave has to be cleared on return.
  deliver(f.ToInactive());
  EXPECT_EQ(retentions(), 2);
}

// ---- Frame-time report

TEST(DesktopFrameStats, NearestRankPercentiles) {
  engine::sdl::FrameStats s;
  // With no samples the report gives 0 instead of reading from an empty list.
  EXPECT_EQ(s.Median(), 0);
  EXPECT_EQ(s.Percentile(99), 0);
  // Samples go in from 100 down to 1, so the percentiles come out right only if they are ranked by
  // value and not by arrival.
  for (int i = 100; i >= 1; --i) s.Add(i);
  // NaN and negative times are dropped on entry. The count below stays at 100, and a NaN never
  // gets into the ordering.
  s.Add(std::nan(""));
  s.Add(-1);
  EXPECT_EQ(s.Count(), 100u);
  // Nearest rank returns a sample that was really added: rank 50 of 100 is 50, where interpolation
  // would give 50.5.
  EXPECT_EQ(s.Median(), 50);
  EXPECT_EQ(s.Percentile(99), 99);
  EXPECT_EQ(s.Percentile(100), 100);
  // Percentile 0 would be rank 0, which does not exist, so it is held at the first rank, the
  // smallest sample.
  EXPECT_EQ(s.Percentile(0), 1);
  EXPECT_EQ(s.Max(), 100);
  // The limit itself is not counted: 34 to 100 makes 67 samples.
  EXPECT_EQ(s.CountOver(33), 67u);
}

// ---- Particles

nlohmann::json Effect(const nlohmann::json& emitter, double duration = 1) {
  // Wraps one emitter in a whole effect description. The explicit array call keeps the list an
  // array, since braces alone leave nlohmann::json to choose the type.
  return {{"duration", duration}, {"emitters", nlohmann::json::array({emitter})}};
}

// With a lifetime of 10 nothing dies during the test, so the particle count equals the number
// emitted so far.
TEST(DesktopParticles, BurstAtEachLoopStartAndRateInBetween) {
  engine::sdl::ParticleSim sim(engine::sdl::ParseEffect(Effect({{"burst", 5}, {"rate", 10}, {"lifetime", 10}})));
  engine::Mat4 at;
  const double dt = 0.1;
  sim.Step(dt, at, true, 0);
  EXPECT_EQ(sim.Particles().size(), 6u);  // the burst and one from the rate
  // Nine more steps at 10 a second add one particle each: 6 + 9 = 15.
  for (int i = 1; i < 10; ++i) sim.Step(dt, at, true, i * dt);
  EXPECT_EQ(sim.Particles().size(), 15u);  // 5 + 10 per second
  sim.Step(dt, at, true, 10 * dt);         // the second loop begins
  // The step at time 1.0 reaches the duration of 1, so the burst fires again beside the regular
  // one: 15 + 5 + 1 = 21.
  EXPECT_EQ(sim.Particles().size(), 21u);
}

TEST(DesktopParticles, StoppedEffectsLetTheirParticlesFinishAndStartNoNewOnes) {
  engine::sdl::ParticleSim sim(engine::sdl::ParseEffect(Effect({{"burst", 4}, {"rate", 0}, {"lifetime", 0.5}})));
  engine::Mat4 at;
  sim.Step(0.1, at, true, 0);
  ASSERT_EQ(sim.Particles().size(), 4u);
  sim.Step(0.1, at, false, 0.1);
  EXPECT_EQ(sim.Particles().size(), 4u);
  // Particles are born with age 0 and have aged 0.1 so far. Five more steps bring them to 0.6,
  // past their lifetime of 0.5.
  for (int i = 0; i < 5; ++i) sim.Step(0.1, at, false, 0);
  EXPECT_TRUE(sim.Particles().empty());
  // Playing again starts a loop, so the burst fires again.
  sim.Step(0.1, at, true, 0);
  EXPECT_EQ(sim.Particles().size(), 4u);
}

// A paused game steps by zero, and then nothing may be born, grow older or move, however many
// frames pass.
TEST(DesktopParticles, AZeroStepFreezesEverything) {
  engine::sdl::ParticleSim sim(engine::sdl::ParseEffect(Effect({{"burst", 3}, {"rate", 50}, {"lifetime", 0.2}})));
  engine::Mat4 at;
  sim.Step(0.1, at, true, 0);
  // This is a copy, so later steps cannot change what the positions are compared with.
  auto before = sim.Particles();
  for (int i = 0; i < 100; ++i) sim.Step(0, at, true, 0.1);
  ASSERT_EQ(sim.Particles().size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(sim.Particles()[i].pos, before[i].pos);
}

TEST(DesktopParticles, ParticlesStartAtTheEmitterAndFall) {
  auto desc = Effect({{"burst", 20}, {"rate", 0}, {"lifetime", 5}, {"speed", 0}, {"gravity", 10},
                      {"offset", {0, 1, 0}}});
  engine::sdl::ParticleSim sim(engine::sdl::ParseEffect(desc));
  engine::Mat4 at = engine::Mat4::Translation({5, 0, 0});
  sim.Step(0.01, at, true, 0);
  ASSERT_EQ(sim.Particles().size(), 20u);
  // The emitter's offset is carried through the effect's matrix: (0, 1, 0) moved by (5, 0, 0)
  // gives (5, 1, 0). The match is exact because new particles are not moved in the step that
  // creates them.
  for (const auto& p : sim.Particles()) EXPECT_EQ(p.pos, (engine::Vec3{5, 1, 0}));
  // Stepping with playing off keeps new particles out, so each one checked below has had time to
  // fall.
  sim.Step(0.1, at, false, 0);
  for (const auto& p : sim.Particles()) {
    EXPECT_LT(p.pos.y, 1.0);
    EXPECT_DOUBLE_EQ(p.pos.x, 5);
  }
}

TEST(DesktopParticles, ATrailedEmitterEmitsAlongItsSegment) {
  auto desc = Effect({{"name", "streak"}, {"burst", 50}, {"rate", 0}, {"speed", 0}, {"lifetime", 5}});
  engine::sdl::ParticleSim sim(engine::sdl::ParseEffect(desc));
  // The last argument lets the caller supply a segment for an emitter by name. Returning true
  // means seg has been filled in and particles start along it instead of at the emitter's point.
  sim.Step(0.01, engine::Mat4{}, true, 0, [](const std::string& name, engine::sdl::TrailSegment& seg) {
    if (name != "streak") return false;
    seg.from = {0, 0, 0};
    seg.to = {10, 0, 0};
    return true;
  });
  ASSERT_EQ(sim.Particles().size(), 50u);
  double lo = 1e9, hi = -1e9;
  for (const auto& p : sim.Particles()) {
    EXPECT_DOUBLE_EQ(p.pos.y, 0);
    lo = std::min(lo, p.pos.x);
    hi = std::max(hi, p.pos.x);
  }
  EXPECT_GE(lo, 0);
  EXPECT_LE(hi, 10);
  // The bound is loose because the exact places along the segment are not fixed; it only rules out
  // particles bunched together.
  EXPECT_GT(hi - lo, 5);  // spread along it, not piled at one end
}

TEST(DesktopParticles, HostileNumbersAreClampedSoNothingRunsAway) {
  // The zero direction has no length to normalise by and the speed is null. Neither has a check of
  // its own below, but parsing and stepping must get through both without throwing.
  nlohmann::json e = {{"rate", 1e12}, {"burst", -5}, {"lifetime", -3}, {"max", 1e9}, {"size", -1},
                      {"direction", {0, 0, 0}}, {"speed", nullptr}};
  auto d = engine::sdl::ParseEffect(Effect(e, -4));
  ASSERT_EQ(d.emitters.size(), 1u);
  EXPECT_LE(d.emitters[0].rate, 2000);
  EXPECT_EQ(d.emitters[0].burst, 0);
  EXPECT_GT(d.emitters[0].lifetime.lo, 0);
  EXPECT_LE(d.emitters[0].maxAlive, 5000);
  EXPECT_GE(d.emitters[0].sizeKeys.front().second, 0);
  EXPECT_GT(d.duration, 0);
  engine::sdl::ParticleSim sim(d);
  // This runs 25 seconds of effect time. At the highest allowed rate of 2000 a second that could
  // be 50,000 births, so the limit on living particles is what bounds the list.
  for (int i = 0; i < 100; ++i) sim.Step(0.25, engine::Mat4{}, true, i * 0.25);
  EXPECT_LE(sim.Particles().size(), 5000u);
}

TEST(DesktopParticles, SizeAndColourFollowTheirKeysOverTheLife) {
  // Each size key is a point in the life followed by a size; each colour key is a point in the
  // life followed by red, green, blue and alpha.
  nlohmann::json e = {{"burst", 1}, {"rate", 0}, {"lifetime", 1}, {"speed", 0},
                      {"size", {{0, 0.2}, {0.5, 0.6}, {1, 0}}},
                      {"color", {{0, 1, 0, 0, 1}, {1, 0, 0, 1, 0}}}};
  engine::sdl::ParticleSim sim(engine::sdl::ParseEffect(Effect(e)));
  sim.Step(0.01, engine::Mat4{}, true, 0);
  ASSERT_EQ(sim.Particles().size(), 1u);
  // The first step only gives birth, so the age is still 0 and the size is that of the first key.
  // The two steps of 0.25 after it make the age exactly 0.5.
  EXPECT_NEAR(sim.SizeOf(sim.Particles()[0]), 0.2, 1e-9);
  sim.Step(0.25, engine::Mat4{}, true, 0.25);
  sim.Step(0.25, engine::Mat4{}, true, 0.5);  // age 0.5
  const auto& p = sim.Particles()[0];
  EXPECT_NEAR(sim.SizeOf(p), 0.6, 1e-9);
  engine::Color c = sim.ColorOf(p);
  // Halfway between (1, 0, 0, 1) and (0, 0, 1, 0) each changing channel is 0.5. Alpha is blended
  // like the others.
  EXPECT_NEAR(c.r, 0.5, 1e-9);
  EXPECT_NEAR(c.b, 0.5, 1e-9);
  EXPECT_NEAR(c.a, 0.5, 1e-9);
}

TEST(DesktopParticles, RateRunsOnlyInItsEmitWindowAndLocalParticlesMoveWithTheEffect) {
  // The emitter is open from the delay of 0.2 for 0.3 seconds. The end is not included, so the
  // step at 0.5 emits nothing.
  nlohmann::json e = {{"rate", 10}, {"delay", 0.2}, {"emitTime", 0.3}, {"lifetime", 5}, {"speed", 0},
                      {"worldSpace", false}};
  engine::sdl::ParticleSim sim(engine::sdl::ParseEffect(Effect(e, 1)));
  engine::Mat4 at;
  for (int i = 0; i < 10; ++i) sim.Step(0.1, at, true, i * 0.1);
  EXPECT_EQ(sim.Particles().size(), 3u);  // loop times 0.2, 0.3 and 0.4
  engine::Mat4 moved = engine::Mat4::Translation({0, 3, 0});
  // With worldSpace off a particle's position stays relative to the effect, and WorldPosition
  // applies the matrix of the moment. Particles born at the origin therefore follow the effect to
  // (0, 3, 0).
  for (const auto& p : sim.Particles()) EXPECT_EQ(sim.WorldPosition(p, moved), (engine::Vec3{0, 3, 0}));
}

TEST(DesktopParticles, ADescriptionWithoutEmittersIsOneEmitter) {
  auto d = engine::sdl::ParseEffect({{"duration", 2}, {"rate", 7}, {"color", {1, 0, 0}}});
  ASSERT_EQ(d.emitters.size(), 1u);
  EXPECT_EQ(d.duration, 2);
  EXPECT_EQ(d.emitters[0].rate, 7);
  // Three plain numbers are one constant colour with alpha filled in as 1, unlike the nested lists
  // that hold keys.
  EXPECT_EQ(d.emitters[0].colorKeys.front().second, (engine::Color{1, 0, 0, 1}));
  // The shorthand holds for objects only; an array at the top level yields an effect with no
  // emitters.
  EXPECT_EQ(engine::sdl::ParseEffect(nlohmann::json::array()).emitters.size(), 0u);
}

// ---- Services

class DesktopServices : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetAll();
    for (const char* name : {"CBPurchaseProductState", "OnShareSucceed", "OnRedeemSuccess", "OnAppScoreResult"})
      engine::RegisterCallback(name, [this, n = std::string(name)](const nlohmann::json& args) {
        // Each call is kept as the callback's name followed by its arguments as compact JSON, so
        // one string comparison checks name, arguments and order together.
        calls.push_back(n + args.dump());
      });
  }
  // The registered callbacks hold a pointer to this fixture, so the engine is reset before the
  // fixture is destroyed.
  void TearDown() override { engine::ResetAll(); }
  std::vector<std::string> calls;
};

TEST_F(DesktopServices, AnswersFromTheCommandLineArriveOnTheNextPollOnce) {
  // The preset answers are, in order, for purchases, sharing, the redeem dialog and the rating.
  engine::sdl::ServiceDesk desk({"ok", "fail", 101, 2});
  engine::services::StorePurchase("li_coin1");
  engine::services::ShareScreenImage("text", "wechat");
  engine::services::ShowRedeemDialog();
  engine::services::RequestRating("000000001");
  EXPECT_TRUE(calls.empty());  // results never come inside the request
  desk.Poll();
  EXPECT_EQ(calls, (std::vector<std::string>{R"(CBPurchaseProductState["li_coin1",true])", R"(OnRedeemSuccess[101])",
                                             R"(OnAppScoreResult[2])"}));  // a failed share reports nothing
  // Requests with a preset answer are settled inside Poll and do not wait for the panel.
  EXPECT_FALSE(desk.HasPending());
  desk.Poll();
  EXPECT_EQ(calls.size(), 3u);
}

TEST_F(DesktopServices, WithoutAnswersThePanelAsksAboutEachRequestInTurn) {
  engine::sdl::ServiceDesk desk;
  engine::services::StorePurchase("FastRelife");
  engine::services::StorePurchase("li_coin2");
  engine::services::ShowRedeemDialog();
  engine::services::ShareScreenImage("text", "sina");
  engine::services::RequestRating("000000001");
  // Poll moves the requests into the desk's queue by kind, not strictly by time: the redeem dialog
  // was opened before the share, yet the share is asked about first. Requests of one kind keep
  // their order.
  desk.Poll();
  using K = engine::sdl::PendingRequest::Kind;
  ASSERT_TRUE(desk.HasPending());
  EXPECT_EQ(desk.Front().kind, K::Store);
  EXPECT_EQ(desk.Front().subject, "FastRelife");
  // A refused purchase still reports back, with false, whereas a refused share stays silent.
  desk.AnswerFront(false);
  EXPECT_EQ(desk.Front().subject, "li_coin2");
  desk.AnswerFront(true);
  EXPECT_EQ(desk.Front().kind, K::Share);
  desk.AnswerFront(true);
  EXPECT_EQ(desk.Front().kind, K::Redeem);
  // For a redeem request the second argument is the number passed on to the game, here 100.
  desk.AnswerFront(true, 100);
  EXPECT_EQ(desk.Front().kind, K::Rating);
  // Declining the rating still sends a result, 1, so the game gets an answer either way.
  desk.AnswerFront(false);
  EXPECT_FALSE(desk.HasPending());
  desk.AnswerFront(true);  // nothing left to answer
  EXPECT_EQ(calls, (std::vector<std::string>{R"(CBPurchaseProductState["FastRelife",false])",
                                             R"(CBPurchaseProductState["li_coin2",true])", R"(OnShareSucceed["sina"])",
                                             R"(OnRedeemSuccess[100])", R"(OnAppScoreResult[1])"}));
}

TEST_F(DesktopServices, ARedeemDialogClosedWithoutACodeRedeemsNothing) {
  engine::sdl::ServiceDesk desk;
  engine::services::ShowRedeemDialog();
  desk.Poll();
  // A negative number means no code was entered, and it outweighs the true beside it: no callback
  // is sent.
  desk.AnswerFront(true, -1);
  EXPECT_TRUE(calls.empty());
}

TEST_F(DesktopServices, AlbumSavesAreCountedOncePerRequest) {
  engine::sdl::ServiceDesk desk;
  EXPECT_EQ(desk.Poll(), 0);
  engine::services::SaveScreenImageToAlbum();
  engine::services::SaveScreenImageToAlbum();
  // Poll returns the saves requested since the previous poll, so the caller has to use the value
  // at once; the next call starts again from 0.
  EXPECT_EQ(desk.Poll(), 2);
  EXPECT_EQ(desk.Poll(), 0);
}

TEST_F(DesktopServices, StatisticsLogKeepsEveryEventOneLineEachAcrossTheCoresTrim) {
  hvtest::TempDir dir;
  engine::storage::SetRoot(dir.path(), true);
  engine::sdl::StatsFile file;
  engine::services::StatsEvent("Gaming", std::string_view("Device:Linux"));
  engine::services::StatsEvent("FirstGame");
  // The newline and the tab in this detail must become spaces, or one event could pass for two
  // lines or an extra column.
  engine::services::StatsEvent("Forged", std::string_view("a\nNext\tline"));
  file.Poll();
  // A second poll with no new events must not write the same lines again.
  file.Poll();
  // Far past the core's bounded log, polled every frame's worth of events.
  const int kMore = 12000;
  for (int i = 0; i < kMore; ++i) {
    engine::services::StatsEvent("N", std::to_string(i));
    // Polling now and then lets the file take events before the core trims its log. The last poll
    // in the loop is at 11931, which leaves 68 events for the one after it.
    if (i % 97 == 0) file.Poll();
  }
  file.Poll();
  std::ifstream in(engine::storage::PrivatePath("statistics.log"));
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 3u + kMore);
  EXPECT_NE(lines[0].find("\tGaming\tDevice:Linux"), std::string::npos);
  // An event without a detail still ends in a tab, so the columns stay the same. The tail is 11
  // characters long, and the length check comes first so that the subtraction cannot wrap around.
  EXPECT_TRUE(lines[1].size() > 10 && lines[1].substr(lines[1].size() - 11) == "\tFirstGame\t");
  EXPECT_NE(lines[2].find("\tForged\ta Next line"), std::string::npos);
  // Comparing each number in turn shows gaps, repeats and swapped lines that the total alone could
  // miss.
  for (int i = 0; i < kMore; ++i) {
    const std::string tail = "\tN\t" + std::to_string(i);
    ASSERT_EQ(lines[3 + i].substr(lines[3 + i].size() - tail.size()), tail) << "line " << 3 + i;
  }
}

// ---- UI numbers

TEST(DesktopUINumbers, WholeNumbersPlainOthersWithAtMostTwoDecimals) {
  // Rounding comes before the trimming of zeros, so 3.999 becomes 4.00 and then 4. A value that
  // rounds to zero loses its sign too: -0.001 gives 0, not -0.
  const std::pair<double, const char*> cases[] = {{0, "0"},     {-0.0, "0"},    {1234, "1234"}, {-7, "-7"},
                                                  {1.5, "1.5"}, {2.25, "2.25"}, {3.999, "4"},   {0.001, "0"},
                                                  {-0.001, "0"}};
  for (auto [v, s] : cases) {
    SCOPED_TRACE(v);
    EXPECT_EQ(engine::sdl::FormatUINumber(v), s);
  }
  // NaN is shown as 0, so the text nan does not reach the screen.
  EXPECT_EQ(engine::sdl::FormatUINumber(std::nan("")), "0");
}

}  // namespace
