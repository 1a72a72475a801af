/*
 * Stores log lines in memory, where they can be searched, and optionally copies them to stderr.
 * Log obeys the echo flag while Notice prints regardless; LogOnce filters by key and then goes
 * through Log.
 */
#include "engine/log.h"

#include <cstdio>
#include <set>

namespace engine {

namespace {
struct LogData {
  std::vector<std::string> lines;
  std::set<std::string, std::less<>> once;
  bool echo = false;
};
LogData& L() {
  static LogData d;
  return d;
}
constexpr std::size_t kLimit = 4000;
}  // namespace

void Log(std::string_view line) {
  auto& d = L();
  // Dropping half at once, 2000 of 4000 lines, avoids shifting the vector on every later call.
  if (d.lines.size() >= kLimit) d.lines.erase(d.lines.begin(), d.lines.begin() + kLimit / 2);
  d.lines.emplace_back(line);
  // The explicit length is needed because a string_view need not end in a null character.
  if (d.echo) std::fprintf(stderr, "[hv] %.*s\n", static_cast<int>(line.size()), line.data());
}

void Notice(std::string_view line) {
  auto& d = L();
  if (d.lines.size() >= kLimit) d.lines.erase(d.lines.begin(), d.lines.begin() + kLimit / 2);
  d.lines.emplace_back(line);
  std::fprintf(stderr, "hopping-velra: %.*s\n", static_cast<int>(line.size()), line.data());
}

void LogOnce(std::string_view key, std::string_view line) {
  auto& d = L();
  // The key alone decides, so a different line under a used key is dropped, even after the first
  // line was trimmed away.
  if (d.once.find(key) != d.once.end()) return;
  d.once.emplace(key);
  Log(line);
}

const std::vector<std::string>& LogLines() { return L().lines; }

bool LogContains(std::string_view fragment) {
  for (auto& l : L().lines)
    if (l.find(fragment) != std::string::npos) return true;
  return false;
}

void SetLogEcho(bool toStderr) { L().echo = toStderr; }

void ClearLog() {
  L().lines.clear();
  // Forgetting the keys lets LogOnce write them again.
  L().once.clear();
}

}  // namespace engine
