/*
 * Keeps callbacks by name in one static map and invokes them with arguments in the form of a JSON
 * array.
 */
#include "engine/callbacks.h"

#include <map>

namespace engine {

namespace {
std::map<std::string, NamedCallback, std::less<>>& C() {
  static std::map<std::string, NamedCallback, std::less<>> c;
  return c;
}
}  // namespace

void RegisterCallback(std::string name, NamedCallback fn) { C()[std::move(name)] = std::move(fn); }

bool InvokeCallback(std::string_view name, const nlohmann::json& args) {
  auto it = C().find(name);
  // A name registered with an empty callback is reported like an unknown one.
  if (it == C().end() || !it->second) return false;
  // Copy: the callback may re-register itself.
  NamedCallback fn = it->second;
  // A lone value such as 5 arrives as [5].
  fn(args.is_array() ? args : nlohmann::json::array({args}));
  return true;
}

void ClearCallbacks() { C().clear(); }

}  // namespace engine
