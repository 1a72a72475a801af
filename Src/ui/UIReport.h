#pragma once
// What the run display shows, for the headless report: whether it is up, its
// distance, record and coin numbers, and the state of its buttons.
#include <nlohmann/json.hpp>

nlohmann::json InGameDisplayReport();
