#pragma once
// Game functions the platform calls by name ("CBPurchaseProductState",
// "OnShareSucceed", "OnRedeemSuccess", "OnAppScoreResult", "EnableGameSounds").
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

using NamedCallback = std::function<void(const nlohmann::json& args)>;  // args: a JSON array
void RegisterCallback(std::string name, NamedCallback fn);
// Calls the function registered under the name; false when there is none.
bool InvokeCallback(std::string_view name, const nlohmann::json& args = nlohmann::json::array());
void ClearCallbacks();

}  // namespace engine
