// Writes the seed corpus of the record decoder fuzzer: a few whole record
// files and their bare payloads (the fuzzer wraps those in a correct envelope).
// Usage: make_record_seeds <folder>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <engine/record_store.h>

using nlohmann::json;

// Encodes a few built-in JSON values with the record store and writes each one twice into the
// folder named on the command line: as the complete encoded file and as the same bytes without
// their envelope. A running number ties the two together, so record-2.bin and payload-2.cbor hold
// the same tree. The folder must already exist, because an ofstream creates files but no
// directories.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  // A brace list made up of pairs that begin with a string becomes an object in nlohmann::json;
  // json::array and json::object are spelled out where braces would leave the kind open, as with
  // the empty buy_pose and SkillGradeInfo.
  const std::vector<json> seeds = {
      json{{"LastUpdateVersion", 1.7}},
      json{{"Version", 1.7},
           {"UDID", "~unsaved-record~"},
           {"coinNumber", 1200},
           {"totalMileage", 1234.5},
           {"dailyMileage", -1},
           {"hair", "Resources/character/velra_hair_0101.vsk"},
           {"buy_avatars", {"li_velra_hair_0101", "li_velra_cloth_0101"}},
           {"LevelState", {true, false, false}},
           {"SkillGradeInfo", json::object()},
           {"buy_pose", json::array()},
           {"dailyTask", {{{"mileage", 1}, {"count", 200}, {"item", "coin"}, {"state", 0}}}},
           {"dailyTaskEndTime", {{"year", 2024}, {"month", 6}, {"day", 11}, {"hour", 23}, {"min", 59}, {"sec", 59}}},
           {"Achievement", {{"group1", {{"level", {1, 2, 3}}}}}}},
      json::array({nullptr, true, false, 0, -1, 18446744073709551615ull, -9223372036854775807ll - 1, 0.5, 1e300,
                   "", "维拉 🐇", json::array(), json::object()}),
      json{{"a", {{"b", {{"c", {{"d", json::array({json::array({json::array({1})})})}}}}}}}},
  };
  int n = 0;
  for (const auto& s : seeds) {
    const std::vector<std::uint8_t> bytes = engine::store::Encode(s);
    // An empty result is how Encode reports failure; the run ends with 1, while wrong usage ends
    // with 2.
    if (bytes.empty()) return 1;
    ++n;
    std::ofstream(dir + "/record-" + std::to_string(n) + ".bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The envelope takes 14 bytes: six for signature and version, four for the payload size and
    // four for the checksum, so the payload begins at offset 14.
    std::ofstream(dir + "/payload-" + std::to_string(n) + ".cbor", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()) + 14, static_cast<std::streamsize>(bytes.size() - 14));
  }
  return 0;
}
