#pragma once
// The JSON report a headless run prints of the final state.
#include <nlohmann/json.hpp>

nlohmann::json BuildHeadlessReport();
