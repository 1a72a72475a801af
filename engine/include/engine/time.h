#pragma once
// Game time and real time. The game step is the real step times the
// multiplier, and 0 while game time is switched off; both are fixed at the
// start of each frame.
#include <cstdint>
#include <string>

namespace engine {

struct LocalDateTime {
  int year = 1970, month = 1, day = 1, hour = 0, min = 0, sec = 0;
  bool operator==(const LocalDateTime&) const = default;
};

// Where the clocks come from: the system on the desktop, a simulation in
// headless runs and tests.
class ClockSource {
 public:
  virtual ~ClockSource() = default;
  virtual double ProcessSeconds() = 0;  // processor time used
  virtual double WallSeconds() = 0;     // monotonic seconds
  virtual std::int64_t EpochSeconds() = 0;
  virtual LocalDateTime LocalFromEpoch(std::int64_t epoch) = 0;
  virtual void Advance(double realStep) { (void)realStep; }
};

namespace time {

double GameFrameTime();
double RealFrameTime();
void SetGameTimeEnabled(bool on);
bool IsGameTimeEnabled();
void SetFrameTimeMultiplier(double m);
double GetFrameTimeMultiplier();
void SetFrameRateCap(int fps);
int GetFrameRateCap();
std::uint64_t FrameNumber();

double ProcessClock();
double WallClock();
std::int64_t EpochSeconds();
LocalDateTime LocalNow();
LocalDateTime LocalFromEpoch(std::int64_t epoch);
std::int64_t EpochFromLocal(const LocalDateTime& t);  // local calendar -> epoch seconds

// Backend side.
void SetClockSource(ClockSource* source);  // nullptr: the system clocks
ClockSource& Clock();
void BeginFrame(double realStep);
void Reset();  // tests: time on, multiplier 1, no cap, frame 0

// The simulated clock of headless runs: starts at an instant chosen from the
// seed and advances only with the frames.
class SimulatedClock : public ClockSource {
 public:
  explicit SimulatedClock(std::int64_t startEpoch) : epoch0_(startEpoch) {}
  static std::int64_t StartEpochForSeed(std::uint64_t seed);
  double ProcessSeconds() override { return elapsed_; }
  double WallSeconds() override { return elapsed_; }
  std::int64_t EpochSeconds() override { return epoch0_ + static_cast<std::int64_t>(elapsed_); }
  LocalDateTime LocalFromEpoch(std::int64_t epoch) override;  // UTC, so runs repeat on every machine
  void Advance(double realStep) override { elapsed_ += realStep; }
  void SetElapsed(double s) { elapsed_ = s; }
  void Jump(double seconds) { elapsed_ += seconds; }

 private:
  std::int64_t epoch0_;
  double elapsed_ = 0;
};

}  // namespace time
}  // namespace engine
