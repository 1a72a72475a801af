/*
 * Supplies random numbers from one shared generator, which starts from a fixed seed so that runs
 * repeat. Values queued by ScriptDraws are used up first by Int, in order.
 */
#include "engine/random.h"

#include <algorithm>
#include <deque>
#include <random>

namespace engine::random {

namespace {
struct RandomData {
  std::mt19937_64 gen{1};
  std::deque<int> script;
  std::uint64_t draws = 0;
  std::uint64_t seed = 1;
};
RandomData& R() {
  static RandomData r;
  return r;
}
}  // namespace

void Seed(std::uint64_t seed) {
  R().gen.seed(seed);
  R().seed = seed;
}

int Int(int lo, int hi) {
  auto& r = R();
  if (hi < lo) std::swap(lo, hi);
  ++r.draws;
  if (!r.script.empty()) {
    int v = r.script.front();
    r.script.pop_front();
    // A scripted 9 for the range 1 to 6 returns 6, and the generator does not advance.
    return std::clamp(v, lo, hi);
  }
  std::uniform_int_distribution<int> d(lo, hi);
  return d(r.gen);
}

// Ignores the script but still counts as a draw.
double Real01() {
  ++R().draws;
  std::uniform_real_distribution<double> d(0.0, 1.0);
  return d(R().gen);
}

void ScriptDraws(std::vector<int> draws) {
  for (int v : draws) R().script.push_back(v);
}
void ClearScript() { R().script.clear(); }
std::size_t ScriptedLeft() { return R().script.size(); }
std::uint64_t DrawCount() { return R().draws; }
std::uint64_t LastSeed() { return R().seed; }

}  // namespace engine::random
