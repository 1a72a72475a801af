/*
 * Supplies frame times, the frame number and clock readings. BeginFrame must run once per frame:
 * it advances the clock and derives game time from the real step. Clock readings go through one
 * replaceable source, falling back to the system clock, so a simulated clock changes them
 * together.
 */
#include "engine/time.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "engine/backend.h"

namespace engine {

namespace {

class SystemClock : public ClockSource {
 public:
  // std::clock measures processor time used, so it hardly moves while the process sleeps.
  double ProcessSeconds() override { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }
  double WallSeconds() override {
    using namespace std::chrono;
    // The steady clock does not follow changes to the system date, but its origin is arbitrary;
    // only differences mean anything.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  }
  std::int64_t EpochSeconds() override {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
  }
  LocalDateTime LocalFromEpoch(std::int64_t epoch) override {
    std::time_t t = static_cast<std::time_t>(epoch);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
  }
};

struct TimeData {
  double real = 0, game = 0;
  bool enabled = true;
  double multiplier = 1;
  int cap = 0;
  std::uint64_t frame = 0;
  ClockSource* source = nullptr;
};

TimeData& T() {
  static TimeData t;
  return t;
}

SystemClock& System() {
  static SystemClock c;
  return c;
}

// Days from 1970-01-01 for a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // January and February count as months of the previous year, which puts the leap day at the
  // year's end. For 2000-03-01 the era is 5 and the day within it 0, so the result is 5 * 146097 -
  // 719468 = 11017.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

}  // namespace

namespace time {

double GameFrameTime() { return T().game; }
double RealFrameTime() { return T().real; }
void SetGameTimeEnabled(bool on) { T().enabled = on; }
bool IsGameTimeEnabled() { return T().enabled; }
void SetFrameTimeMultiplier(double m) { T().multiplier = m; }
double GetFrameTimeMultiplier() { return T().multiplier; }
void SetFrameRateCap(int fps) {
  // Negative caps become 0, and the clamped value is both stored and passed on.
  T().cap = std::max(0, fps);
  if (Backend* b = ActiveBackend()) b->SetFrameRateCap(T().cap);
}
int GetFrameRateCap() { return T().cap; }
std::uint64_t FrameNumber() { return T().frame; }

// The pointer is kept, not the object, so the source must outlive its use. Null selects the system
// clock again.
void SetClockSource(ClockSource* source) { T().source = source; }
ClockSource& Clock() { return T().source ? *T().source : static_cast<ClockSource&>(System()); }

double ProcessClock() { return Clock().ProcessSeconds(); }
double WallClock() { return Clock().WallSeconds(); }
std::int64_t EpochSeconds() { return Clock().EpochSeconds(); }
LocalDateTime LocalNow() { return Clock().LocalFromEpoch(Clock().EpochSeconds()); }
LocalDateTime LocalFromEpoch(std::int64_t epoch) { return Clock().LocalFromEpoch(epoch); }

std::int64_t EpochFromLocal(const LocalDateTime& t) {
  // Inverse of the clock's own calendar: search the offset the clock applies.
  std::int64_t naive = DaysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day)) * 86400 +
                       t.hour * 3600 + t.min * 60 + t.sec;
  LocalDateTime back = Clock().LocalFromEpoch(naive);
  std::int64_t backNaive =
      DaysFromCivil(back.year, static_cast<unsigned>(back.month), static_cast<unsigned>(back.day)) * 86400 +
      back.hour * 3600 + back.min * 60 + back.sec;
  // The difference is the clock's offset from UTC. On a clock eight hours ahead, reading naive
  // back gives naive + 28800, so the result is naive - 28800.
  return naive - (backNaive - naive);
}

void BeginFrame(double realStep) {
  auto& t = T();
  if (realStep < 0) realStep = 0;
  Clock().Advance(realStep);
  t.real = realStep;
  // A real step of 0.02 with multiplier 2 gives 0.04 of game time; with game time disabled it is
  // 0, while real time and the frame number go on.
  t.game = t.enabled ? realStep * t.multiplier : 0.0;
  ++t.frame;
}

void Reset() {
  auto& t = T();
  // An installed clock source survives the reset; the other settings return to their defaults.
  ClockSource* keep = t.source;
  t = TimeData{};
  t.source = keep;
}

std::int64_t SimulatedClock::StartEpochForSeed(std::uint64_t seed) {
  // 2026-01-01 00:00:00 UTC plus up to a year chosen by the seed, on a whole minute.
  const std::int64_t base = 1767225600;
  // The product wraps harmlessly in unsigned arithmetic, so equal seeds give equal starts. Seed 1
  // leaves 155761 minutes, which gives 1767225600 + 9345660 = 1776571260.
  return base + static_cast<std::int64_t>((seed * 2654435761ull) % (365ull * 24 * 60)) * 60;
}

LocalDateTime SimulatedClock::LocalFromEpoch(std::int64_t epoch) {
  std::time_t t = static_cast<std::time_t>(epoch);
  std::tm tm{};
  // Uses UTC as local time, so results do not depend on the machine's time zone.
  gmtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace time
}  // namespace engine
