#pragma once
// The debug log. Lines are kept (bounded) so tests and the headless report
// can read them; echo to stderr is a switch of the backend.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

void Log(std::string_view line);
// A line the player must see (a lost save, a missing display): kept like a
// log line and always written to stderr, once, whatever the echo switch.
void Notice(std::string_view line);
// Logs a line only the first time this key is seen (e.g. one line per missing asset).
void LogOnce(std::string_view key, std::string_view line);
const std::vector<std::string>& LogLines();
bool LogContains(std::string_view fragment);
void SetLogEcho(bool toStderr);
void ClearLog();

}  // namespace engine
