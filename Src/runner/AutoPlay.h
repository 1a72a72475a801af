#pragma once
// A player for headless runs, benchmarks and soak tests: before each frame
// it looks at the course ahead of the heroine and touches the screen halves
// as a finger would (a tap to jump, a held touch to fly, a tap on the attack
// side to rush through thorns), and taps to close a tip that holds the run.
// It goes through the same input as a player; the game is not changed by it.
#include <cstdint>

class AutoPlayer {
 public:
  // Pushes this frame's touches; call before the frame runs.
  void BeforeFrame();
  // Closes the tips but never jumps nor rushes.
  bool idle = false;

  // What it has done, for reports.
  std::uint64_t jumps = 0;
  std::uint64_t rushes = 0;
  std::uint64_t tipsClosed = 0;

 private:
  void Press(double x, int id);
  void Release(double x, int id);
  bool flying_ = false;
  int lastPressFrame_ = -100;
  int frame_ = 0;
};
