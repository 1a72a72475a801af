// The record store: the byte format and its decoder limits, the private
// folder, and saves that survive being cut off, damaged files and failures.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <engine/app.h>
#include <engine/log.h>
#include <engine/record_store.h>
#include <engine/storage.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/game_fixture.h"

namespace {

namespace fs = std::filesystem;
namespace store = engine::store;
namespace storage = engine::storage;
using nlohmann::json;
using Bytes = std::vector<std::uint8_t>;

// A plain bit-by-bit CRC-32, kept apart from the store's table version so the
// test checks the checksum rather than restating it.
std::uint32_t Crc32(const Bytes& b) {
  // The register starts as all ones and is inverted at the end, as standard CRC-32 requires.
  // Starting from zero would make leading zero bytes invisible to the checksum.
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::uint8_t byte : b) {
    c ^= byte;
    // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the polynomial
    // is mixed in only when the bit shifted out was 1.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

// A correct envelope around any payload, so the tests reach the CBOR decoder
// with hostile content instead of stopping at the checksum.
Bytes Wrap(const Bytes& payload) {
  // Five letters and a version byte, followed by two four-byte numbers, put the payload at offset
  // 14. The garbage test below relies on that offset.
  Bytes out = {'H', 'V', 'R', 'E', 'C', 1};
  auto le32 = [&](std::uint32_t v) {
    // Lowest byte first: a length of 4 becomes 04 00 00 00.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  le32(static_cast<std::uint32_t>(payload.size()));
  // The checksum covers the payload alone, not the header.
  le32(Crc32(payload));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

Bytes Repeat(std::initializer_list<std::uint8_t> unit, std::size_t n, std::initializer_list<std::uint8_t> tail) {
  Bytes out;
  // Repeat({0x81}, 2, {0xF6}) gives 81 81 F6, which is an array holding an array holding null. An
  // empty tail leaves the innermost container without content.
  for (std::size_t i = 0; i < n; ++i) out.insert(out.end(), unit);
  out.insert(out.end(), tail);
  return out;
}

// A CBOR text string with a four-byte length.
Bytes TextString(const std::string& s) {
  const auto n = static_cast<std::uint32_t>(s.size());
  Bytes out;
  out.reserve(5 + s.size());
  out.push_back(0x7A);
  // CBOR lengths go highest byte first, the opposite of the envelope's own numbers. The shift is
  // signed so that the loop can end below zero.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(n >> shift));
  for (char ch : s) out.push_back(static_cast<std::uint8_t>(ch));
  return out;
}

Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

json Nested(int depth) {
  json v = 1;
  // Nested(2) is [[1]]. The depth counts the arrays, not the number inside them.
  for (int i = 0; i < depth; ++i) v = json::array({v});
  return v;
}

// Numbers keep their kind: a double stays a double, a whole number an integer.
void ExpectSameKinds(const json& want, const json& got, const std::string& where) {
  // JSON equality treats 3 and 3.0 as equal, so comparing values alone would miss a double that
  // came back as an integer.
  ASSERT_EQ(want.is_number_float(), got.is_number_float()) << where;
  ASSERT_EQ(want.is_number_integer(), got.is_number_integer()) << where;
  if (want.is_number_float()) {
    const double a = want.get<double>(), b = got.get<double>();
    // Comparing bits tells -0.0 from 0.0, which == does not.
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << where << ": " << a << " came back as " << b;
  }
  if (want.is_array()) {
    ASSERT_EQ(want.size(), got.size()) << where;
    for (std::size_t i = 0; i < want.size(); ++i) ExpectSameKinds(want[i], got[i], where + "[" + std::to_string(i) + "]");
  }
  if (want.is_object()) {
    for (auto it = want.begin(); it != want.end(); ++it) {
      // Checked before the lookup, because reading a missing key from a const json object is
      // undefined.
      ASSERT_TRUE(got.contains(it.key())) << where << "." << it.key();
      ExpectSameKinds(it.value(), got[it.key()], where + "." + it.key());
    }
  }
}

json SampleRecord() {
  // Empty containers are spelled out because bare {} would become null. The extra braces around
  // the dailyTask entry make it an array holding one object.
  return json{
      {"Version", 1.7},
      {"UDID", "~unsaved-record~"},
      {"coinNumber", 1200},
      {"totalMileage", 1234.56},
      {"dailyMileage", -1},
      {"hair", "Resources/character/velra_hair_0101.vsk"},
      {"buy_avatars", {"li_velra_hair_0101", "li_velra_cloth_0101", "li_velra_face_0101"}},
      {"LevelState", {true, false, false, false}},
      {"SkillGradeInfo", json::object()},
      {"buy_rahmen", json::array()},
      {"rahmen", "相框 🐇"},
      {"dailyTask", {{{"mileage", 1}, {"count", 200}, {"item", "coin"}, {"state", 0}}}},
      {"Achievement", {{"group1", {{"level", {1, 2, 3}}, {"done", false}}}}},
  };
}

// ---------------------------------------------------------------- encoding

TEST(RecordEncoding, EveryValueKindRoundTrips) {
  // The numbers sit where an encoder might change width or kind: 3.0 could pass for an integer,
  // 1.7 does not fit a float exactly, and 4294967296 is the first value that needs more than 32
  // bits.
  const std::vector<std::pair<std::string, json>> cases = {
      {"1.7", 1.7},
      {"0.1", 0.1},
      {"negative fraction", -2.5},
      {"whole double", 3.0},
      {"negative zero", -0.0},
      {"huge double", 1e300},
      {"smallest subnormal", 5e-324},
      {"float32 edge", static_cast<double>(std::numeric_limits<float>::max())},
      {"zero", 0},
      {"minus one", -1},
      {"above 32 bits", 4294967296LL},
      {"int64 max", std::numeric_limits<std::int64_t>::max()},
      {"int64 min", std::numeric_limits<std::int64_t>::min()},
      {"uint64 max", std::numeric_limits<std::uint64_t>::max()},
      {"true", true},
      {"false", false},
      {"null", nullptr},
      {"empty text", ""},
      {"unicode text", "维拉跳跳 Ünïcödé 🐇\u00e9"},
      {"empty array", json::array()},
      {"empty object", json::object()},
      {"unicode key", json{{"名字", "薇拉"}}},
      {"mixed array", json::array({1, 1.7, "x", nullptr, json::array(), json::object(), false})},
      {"nested at the depth limit", Nested(store::Limits{}.maxDepth)},
      {"player-like record", SampleRecord()},
  };
  for (const auto& [name, value] : cases) {
    SCOPED_TRACE(name);
    const Bytes bytes = store::Encode(value);
    ASSERT_FALSE(bytes.empty());
    std::string error;
    auto back = store::Decode(bytes, {}, &error);
    ASSERT_TRUE(back.has_value()) << error;
    EXPECT_EQ(*back, value);
    // Run in addition to the equality check, which would accept a number whose kind had changed.
    ExpectSameKinds(value, *back, name);
  }
  auto v = store::Decode(store::Encode(json{{"Version", 1.7}}));
  ASSERT_TRUE(v);
  // Compared without a tolerance on purpose: the stored version must come back as the very same
  // double.
  EXPECT_TRUE((*v)["Version"] == 1.7);
  EXPECT_TRUE((*v)["Version"].get<double>() == 1.7);
}

TEST(RecordEncoding, EnvelopeLayout) {
  // {"a": 1} is the CBOR map A1 61 61 01.
  const Bytes expected = {'H', 'V', 'R', 'E', 'C', 0x01, 0x04, 0x00, 0x00, 0x00,
                          0x1b, 0x6a, 0x67, 0x96, 0xA1, 0x61, 0x61, 0x01};
  // The expected bytes are written out by hand: length 4 and then checksum 0x96676A1B, both lowest
  // byte first, then the payload.
  EXPECT_EQ(store::Encode(json{{"a", 1}}), expected);
  // Ties the test's own envelope to the store's. If Wrap were wrong, the decoding tests below
  // would be refused at the header and prove nothing about the CBOR decoder.
  EXPECT_EQ(Wrap({0xA1, 0x61, 0x61, 0x01}), expected);
}

TEST(RecordEncoding, RefusesWhatCannotBeReadBack) {
  const std::vector<std::pair<std::string, json>> cases = {
      {"NaN", std::nan("")},
      {"infinity", std::numeric_limits<double>::infinity()},
      {"NaN inside a table", json{{"a", json::array({1, -std::numeric_limits<double>::infinity()})}}},
      {"byte string", json::binary({1, 2, 3})},
      {"invalid UTF-8 text", std::string("\xC3\x28")},
      {"invalid UTF-8 key", json{{std::string("k\xFF"), 1}}},
  };
  for (const auto& [name, value] : cases) {
    SCOPED_TRACE(name);
    // An empty result is how Encode reports a refusal. It cannot be mistaken for a record, since
    // even the header takes 14 bytes.
    EXPECT_TRUE(store::Encode(value).empty());
  }
}

TEST(RecordEncoding, AnyChangedByteIsRefused) {
  const Bytes good = store::Encode(SampleRecord());
  ASSERT_TRUE(store::Decode(good));
  for (std::size_t i = 0; i < good.size(); ++i) {
    // The masks flip the lowest bit, the highest bit and all eight bits. None is zero, so the copy
    // differs from the good record at each position, header included.
    for (std::uint8_t mask : {0x01, 0x80, 0xFF}) {
      Bytes bad = good;
      bad[i] ^= mask;
      EXPECT_FALSE(store::Decode(bad)) << "byte " << i << " mask " << int(mask);
    }
  }
  // The payload and its checksum are still right here, but the file is longer than the length in
  // the header allows.
  Bytes longer = good;
  longer.push_back(0);
  EXPECT_FALSE(store::Decode(longer));
}

// ---------------------------------------------------------------- decoding

struct Hostile {
  std::string name;
  Bytes bytes;
  // Defaults to the store's normal limits, so a row names limits only when it needs tighter ones.
  store::Limits limits = {};
};

TEST(RecordDecoding, HostileInputsAreRefused) {
  // Tight limits let short inputs cross the entry and file size bounds.
  store::Limits small;
  small.maxEntries = 10;
  store::Limits tinyFile;
  tinyFile.maxFileBytes = 64;
  const std::string longText(store::Limits{}.maxStringBytes + 1, 'x');

  // Rows built with Wrap have a correct length and checksum, so the payload itself must be
  // refused. Huge declared counts come with only a few bytes behind them, so a declared size
  // cannot be taken at its word. CBOR stores a negative number as -1 - n: with n = 2^63 the result
  // is one below the smallest 64-bit integer.
  const std::vector<Hostile> cases = {
      // size and shape of the file
      {"empty file", {}},
      {"short header", {'H', 'V', 'R', 'E', 'C', 1, 0}},
      {"wrong magic", Cat({'H', 'V', 'R', 'E', 'D', 1, 1, 0, 0, 0, 0, 0, 0, 0}, {0xF6})},
      {"unknown format version", [] { Bytes b = Wrap({0xF6}); b[5] = 2; return b; }()},
      {"JSON text instead of a record", [] { const std::string t = R"({"coinNumber": 1200, "Version": 1.7})"; return Bytes(t.begin(), t.end()); }()},
      {"file over the size limit", store::Encode(json{{"text", std::string(100, 'x')}}), tinyFile},
      {"empty payload", Wrap({})},
      // nesting and counts
      {"arrays nested 10000 deep", Wrap(Repeat({0x81}, 10000, {0xF6}))},
      {"maps nested 10000 deep", Wrap(Repeat({0xA1, 0x61, 0x61}, 10000, {0xF6}))},
      {"open-ended arrays nested 10000 deep", Wrap(Repeat({0x9F}, 10000, {}))},
      {"one level past the depth limit", Wrap(Repeat({0x81}, store::Limits{}.maxDepth + 1, {0xF6}))},
      {"array declaring 2^32 entries", Wrap({0x9B, 0, 0, 0, 1, 0, 0, 0, 0, 0xF6})},
      {"map declaring 2^40 entries", Wrap({0xBB, 0, 0, 1, 0, 0, 0, 0, 0, 0x61, 0x61, 0xF6})},
      {"array declaring 2^64-1 entries", Wrap({0x9B, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF6})},
      {"text declaring 2^62 bytes", Wrap({0x7B, 0x40, 0, 0, 0, 0, 0, 0, 0, 'a', 'b', 'c'})},
      {"byte string declaring 2^62 bytes", Wrap({0x5B, 0x40, 0, 0, 0, 0, 0, 0, 0, 'a'})},
      {"more entries than allowed", Wrap(Cat({0x8B}, Repeat({0xF6}, 11, {}))), small},
      {"open-ended array past the entry limit", Wrap(Cat({0x9F}, Repeat({0xF6}, 11, {0xFF}))), small},
      {"array declaring more than the entry limit", Wrap(Cat({0x98, 0x20}, Repeat({0xF6}, 32, {}))), small},
      {"text over the length limit", Wrap(TextString(longText))},
      {"key over the length limit", Wrap(Cat(Cat({0xA1}, TextString(longText)), {0xF6}))},
      // text that is not UTF-8
      {"broken two-byte sequence", Wrap({0x62, 0xC3, 0x28})},
      {"overlong slash", Wrap({0x62, 0xC0, 0xAF})},
      {"overlong three-byte", Wrap({0x63, 0xE0, 0x80, 0xAF})},
      {"UTF-16 surrogate", Wrap({0x63, 0xED, 0xA0, 0x80})},
      {"above U+10FFFF", Wrap({0x64, 0xF4, 0x90, 0x80, 0x80})},
      {"cut-off sequence", Wrap({0x62, 'a', 0xE2})},
      {"lone continuation byte", Wrap({0x61, 0x80})},
      {"0xFF byte", Wrap({0x61, 0xFF})},
      {"invalid UTF-8 in a key", Wrap({0xA1, 0x62, 0xC3, 0x28, 0xF6})},
      {"invalid UTF-8 in an open-ended text", Wrap({0x7F, 0x61, 'a', 0x61, 0xC3, 0xFF})},
      // numbers that are not finite
      {"half NaN", Wrap({0xF9, 0x7E, 0x00})},
      {"half infinity", Wrap({0xF9, 0x7C, 0x00})},
      {"float NaN", Wrap({0xFA, 0x7F, 0xC0, 0x00, 0x00})},
      {"double infinity", Wrap({0xFB, 0x7F, 0xF0, 0, 0, 0, 0, 0, 0})},
      {"double minus infinity in a table", Wrap({0xA1, 0x61, 'v', 0xFB, 0xFF, 0xF0, 0, 0, 0, 0, 0, 0})},
      {"negative integer below the 64-bit range", Wrap({0x3B, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
      {"negative integer just below the 64-bit range", Wrap({0x3B, 0x80, 0, 0, 0, 0, 0, 0, 0})},
      // kinds that are not plain data
      {"byte string", Wrap({0x43, 'a', 'b', 'c'})},
      {"byte string in a table", Wrap({0xA1, 0x61, 'b', 0x41, 0x00})},
      {"tagged date", Wrap({0xC1, 0x1A, 0x51, 0x4B, 0x67, 0xB0})},
      {"tagged text", Wrap({0xC0, 0x61, 'x'})},
      {"undefined", Wrap({0xF7})},
      {"simple value", Wrap({0xF0})},
      {"one-byte simple value", Wrap({0xF8, 0x20})},
      {"integer key", Wrap({0xA1, 0x01, 0xF6})},
      {"byte string key", Wrap({0xA1, 0x41, 'a', 0xF6})},
      {"array key", Wrap({0xA1, 0x80, 0xF6})},
      {"duplicate key", Wrap({0xA2, 0x61, 'a', 0x01, 0x61, 'a', 0x02})},
      // broken structure
      {"two values", Wrap({0xF6, 0xF6})},
      {"array missing an element", Wrap({0x82, 0x01})},
      {"map missing a value", Wrap({0xA1, 0x61, 'a'})},
      {"open-ended array without its end", Wrap({0x9F, 0x01, 0x02})},
      {"stray end marker", Wrap({0xFF})},
      {"reserved length code", Wrap({0x1C})},
      {"number cut off", Wrap({0xFB, 0x3F, 0xF0})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(store::Decode(c.bytes, c.limits, &error));
    // A refusal has to come with a reason, even for an empty file.
    EXPECT_FALSE(error.empty());
  }
}

TEST(RecordDecoding, LimitsHoldUpToTheirEdge) {
  store::Limits small;
  small.maxEntries = 10;
  small.maxDepth = 4;
  small.maxStringBytes = 8;
  // The array and its nine elements make ten entries.
  EXPECT_TRUE(store::Decode(Wrap(Cat({0x89}, Repeat({0xF6}, 9, {}))), small));
  // Ten elements plus the array itself make eleven entries, one over the limit.
  EXPECT_FALSE(store::Decode(Wrap(Cat({0x8A}, Repeat({0xF6}, 10, {}))), small));
  // Keys are not entries; their values are.
  EXPECT_TRUE(store::Decode(Wrap({0xA2, 0x61, 'a', 0xF6, 0x61, 'b', 0xF6}), small));
  // Four arrays around a null fit a depth of 4, so the null does not count as a level. The fifth
  // array is refused.
  EXPECT_TRUE(store::Decode(Wrap(Repeat({0x81}, 4, {0xF6})), small));
  EXPECT_FALSE(store::Decode(Wrap(Repeat({0x81}, 5, {0xF6})), small));
  // The limit is inclusive: eight bytes pass and nine do not.
  EXPECT_TRUE(store::Decode(Wrap(TextString("12345678")), small));
  EXPECT_FALSE(store::Decode(Wrap(TextString("123456789")), small));
  const Bytes file = store::Encode(json{{"text", std::string(100, 'x')}});
  store::Limits fileLimit;
  // The limit applies to the whole file, with the header counted in.
  fileLimit.maxFileBytes = file.size();
  EXPECT_TRUE(store::Decode(file, fileLimit));
  fileLimit.maxFileBytes = file.size() - 1;
  EXPECT_FALSE(store::Decode(file, fileLimit));
  // Default limits: a text exactly at the length limit loads.
  EXPECT_TRUE(store::Decode(Wrap(TextString(std::string(store::Limits{}.maxStringBytes, 'x')))));
}

TEST(RecordDecoding, DecodesOtherWellFormedEncodings) {
  // Open-ended containers and half floats are legal CBOR the store never
  // writes; they decode to the same plain data.
  auto v = store::Decode(Wrap({0xBF, 0x61, 'a', 0x9F, 0x01, 0xF9, 0x3C, 0x00, 0xFF, 0xFF}));
  ASSERT_TRUE(v);
  // BF opens a map with key "a", 9F opens an array holding 1 and the half float 3C00, which is
  // 1.0, and the two FF bytes close the array and then the map.
  EXPECT_EQ(*v, (json{{"a", json::array({1, 1.0})}}));
  // The comparison above would also accept the integer 1, so the kind is checked separately.
  EXPECT_TRUE((*v)["a"][1].is_number_float());
}

TEST(RecordDecoding, RandomGarbageNeverCrashes) {
  // A fixed seed makes a failing round repeat with the same bytes.
  std::mt19937 rng(20240611);
  const Bytes good = store::Encode(SampleRecord());
  // Only the payload is kept, so it can be altered and then wrapped again with a matching
  // checksum.
  const Bytes goodPayload(good.begin() + 14, good.end());
  // CBOR heads that open containers, declare lengths and end them, so random
  // input is often structured enough to reach deep into the decoder.
  const std::uint8_t heads[] = {0x81, 0x9F, 0xA1, 0xBF, 0xFF, 0x7F, 0x5F, 0x9B, 0x7B, 0x1B, 0xF9,
                                0xFB, 0xC0, 0x61, 0x80, 0xA0, 0xF6, 0xF5, 0x18, 0x38, 0x3B};
  // Refusing the bytes is fine. Whatever the decoder accepts, though, must be something Encode can
  // write and Decode can read back as an equal value.
  auto check = [](const Bytes& bytes) {
    auto v = store::Decode(bytes);
    if (!v) return;
    const Bytes again = store::Encode(*v);
    auto w = store::Decode(again);
    ASSERT_TRUE(w);
    EXPECT_EQ(*v, *w);
  };
  for (int round = 0; round < 3000; ++round) {
    Bytes junk(std::uniform_int_distribution<int>(0, 200)(rng));
    // One round in three is pure noise. In the others about half the bytes are container heads and
    // the rest are below 32, which read as small numbers or length codes.
    const int style = round % 3;
    for (auto& b : junk) {
      if (style == 0)
        b = static_cast<std::uint8_t>(rng());
      else
        b = (rng() % 2) ? heads[rng() % std::size(heads)] : static_cast<std::uint8_t>(rng() % 32);
    }
    // Without an envelope the junk must be refused. Once wrapped it may happen to be valid CBOR,
    // so there only the round trip is checked.
    EXPECT_FALSE(store::Decode(junk)) << "round " << round;
    check(Wrap(junk));
    Bytes mutated = goodPayload;
    // Overwrites one to four positions. A position may repeat or receive its old value, so the
    // payload can stay valid.
    for (int k = 0; k < 1 + round % 4; ++k) mutated[rng() % mutated.size()] = static_cast<std::uint8_t>(rng());
    check(Wrap(mutated));
    // An ASSERT inside the lambda returns from the lambda alone, so the loop has to stop itself.
    if (HasFatalFailure()) return;
  }
}

// ---------------------------------------------------------------- folder

class ScratchDir : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "hv-record-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer, and the real path
    // can be read from tmpl only afterwards.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    engine::ClearLog();
    // The log and the failure switch are shared by the whole process, so each test starts by
    // putting them in a known state.
    store::SetFailSaves(false);
  }
  void TearDown() override {
    store::SetFailSaves(false);
    // Storage lets go of the folder before it is deleted.
    storage::Reset();
    std::error_code ec;
    // The overload with an error code keeps a failed cleanup from throwing out of TearDown.
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

class SavedEnv {
 public:
  explicit SavedEnv(const char* name) : name_(name) {
    // The text is copied, because a later setenv may invalidate the pointer from getenv. An empty
    // optional means the variable was not set, which differs from being set to an empty string.
    if (const char* v = std::getenv(name)) value_ = v;
  }
  // Restoring in the destructor also covers a test that leaves early through a failed ASSERT.
  ~SavedEnv() {
    if (value_)
      setenv(name_, value_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> value_;
};

using PrivateFolder = ScratchDir;

TEST_F(PrivateFolder, GameNameResolvesUnderTheRoot) {
  const std::string root = dir_.string();
  // Repeated slashes and "." parts are dropped, the result ends in one slash, and an empty name or
  // "/" stands for the root itself.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/HoppingVelra/", root + "/HoppingVelra/"},
      {"HoppingVelra", root + "/HoppingVelra/"},
      {"//a//b/", root + "/a/b/"},
      {"./x/./", root + "/x/"},
      {"/", root + "/"},
      {"", root + "/"},
  };
  for (const auto& [name, want] : cases) {
    SCOPED_TRACE(name);
    // With false the name is placed below the root. With true, as in a later test, the root is the
    // folder and the name is ignored.
    storage::SetRoot(root, false);
    storage::SetPrivateFolder(name);
    EXPECT_EQ(storage::PrivateFolder(), want);
    EXPECT_TRUE(fs::is_directory(want));
    EXPECT_EQ(storage::PrivatePath("PlayerInfo.bin"), want + "PlayerInfo.bin");
  }
}

TEST_F(PrivateFolder, NamesThatClimbOutAreRefused) {
  const fs::path root = dir_ / "root";
  storage::SetRoot(root.string(), false);
  // A valid folder is chosen first, so a refusal has a current folder that must stay in force.
  storage::SetPrivateFolder("/HoppingVelra/");
  const std::string before = storage::PrivateFolder();
  // The last name would still land inside the root, but a ".." part is enough for a refusal.
  for (const char* name : {"..", "../escaped", "/HoppingVelra/../../escaped", "a/../b"}) {
    SCOPED_TRACE(name);
    storage::SetPrivateFolder(name);
    EXPECT_EQ(storage::PrivateFolder(), before);
  }
  // Both "escaped" names would resolve to this path beside the root. Its absence shows the refusal
  // came before a folder was created.
  EXPECT_FALSE(fs::exists(dir_ / "escaped"));
  EXPECT_FALSE(fs::exists(root / "b"));
  EXPECT_TRUE(engine::LogContains("refused private folder name"));
}

TEST_F(PrivateFolder, ExactRootIsTheFolderWhateverTheName) {
  const fs::path root = dir_ / "save-dir";
  storage::SetRoot(root.string(), true);
  EXPECT_TRUE(fs::is_directory(root));
  storage::SetPrivateFolder("/HoppingVelra/");
  EXPECT_EQ(storage::PrivateFolder(), root.string() + "/");
  EXPECT_FALSE(fs::exists(root / "HoppingVelra"));
}

TEST_F(PrivateFolder, DefaultRootIsTheUserDataFolder) {
  // Both variables are put back when the test ends, including the case where one was not set at
  // all.
  SavedEnv xdg("XDG_DATA_HOME"), home("HOME");
  const std::string d = dir_.string();

  setenv("XDG_DATA_HOME", (d + "/xdg").c_str(), 1);
  // Reset drops the root chosen earlier, so the folder is worked out again from the environment
  // set just above.
  storage::Reset();
  storage::SetPrivateFolder("/HoppingVelra/");
  EXPECT_EQ(storage::PrivateFolder(), d + "/xdg/HoppingVelra/");
  EXPECT_TRUE(fs::is_directory(d + "/xdg/HoppingVelra"));

  // In both rounds the folder falls back to .local/share under HOME, which points into the scratch
  // folder so the real user's data is not touched.
  for (bool relativeXdg : {false, true}) {
    SCOPED_TRACE(relativeXdg ? "relative XDG_DATA_HOME is ignored" : "no XDG_DATA_HOME");
    if (relativeXdg)
      setenv("XDG_DATA_HOME", "relative/data", 1);
    else
      unsetenv("XDG_DATA_HOME");
    setenv("HOME", (d + "/home").c_str(), 1);
    storage::Reset();
    storage::SetPrivateFolder("/HoppingVelra/");
    EXPECT_EQ(storage::PrivateFolder(), d + "/home/.local/share/HoppingVelra/");
  }
}

// ---------------------------------------------------------------- files

Bytes ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  // Stream buffer iterators take raw bytes without skipping whitespace. A file that cannot be
  // opened gives an empty result.
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& p, const Bytes& b) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

class RecordFiles : public ScratchDir {
 protected:
  void SetUp() override {
    // The base runs first because it creates dir_, which then becomes the exact root, so records
    // land directly in it.
    ScratchDir::SetUp();
    storage::SetRoot(dir_.string(), true);
  }

 public:
  // Public because the arrange callbacks further down call it through a RecordFiles reference. The
  // suffix follows the full name, as in PlayerInfo.bin.bak.
  fs::path File(const std::string& suffix = "") const { return dir_ / (kName + suffix); }
  // Regular files in the folder, by name.
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename().string());
    // Directory order is unspecified, so the names are sorted before they are compared.
    std::sort(out.begin(), out.end());
    return out;
  }
  const std::string kName = "PlayerInfo.bin";
  // The three records differ in coinNumber, so a comparison shows which save came back.
  const json a_ = json{{"coinNumber", 1200}, {"Version", 1.7}, {"hair", "a"}};
  const json b_ = json{{"coinNumber", 2400}, {"Version", 1.7}, {"hair", "b"}, {"list", {1, 2, 3}}};
  const json c_ = json{{"coinNumber", 3600}, {"Version", 1.7}};
};

TEST_F(RecordFiles, SaveAndLoadKeepTheRecordAndTheBackup) {
  EXPECT_EQ(store::LoadRecord(kName).status, store::LoadStatus::Missing);

  // The counter runs for the whole process, so the tests compare differences and not absolute
  // values.
  const auto saves = store::SaveCount();
  ASSERT_TRUE(store::SaveRecord(kName, a_));
  EXPECT_EQ(store::SaveCount(), saves + 1);
  EXPECT_EQ(Names(), std::vector<std::string>{kName});  // no backup of nothing, no temp left

  auto r = store::LoadRecord(kName);
  EXPECT_EQ(r.status, store::LoadStatus::Loaded);
  EXPECT_EQ(r.value, a_);
  EXPECT_TRUE(r.value["Version"].get<double>() == 1.7);

  // The second save moves the first record into the backup: a_ ends up in .bak and b_ in the main
  // file.
  ASSERT_TRUE(store::SaveRecord(kName, b_));
  EXPECT_EQ(Names(), (std::vector<std::string>{kName, kName + ".bak"}));
  EXPECT_EQ(store::Decode(ReadBytes(File(".bak"))), a_);
  EXPECT_EQ(store::LoadRecord(kName).value, b_);
}

TEST_F(RecordFiles, SaveCutOffAtAnyByteLoadsThePreviousRecord) {
  ASSERT_TRUE(store::SaveRecord(kName, a_));
  ASSERT_TRUE(store::SaveRecord(kName, b_));
  const Bytes full = ReadBytes(File());
  const Bytes backup = ReadBytes(File(".bak"));
  ASSERT_EQ(store::Decode(backup), a_);

  // Runs from an empty file up to one byte short of the full record. The complete file is left out
  // because it would load normally.
  for (std::size_t cut = 0; cut < full.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    // A .bad-1 left from the previous cut would push this round's damaged file to another number.
    for (auto& e : fs::directory_iterator(dir_)) fs::remove(e.path());
    WriteBytes(File(".bak"), backup);
    const Bytes torn(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
    WriteBytes(File(), torn);

    auto r = store::LoadRecord(kName);
    ASSERT_EQ(r.status, store::LoadStatus::LoadedFromBackup);
    EXPECT_EQ(r.value, a_);
    EXPECT_EQ(r.movedAsideTo, File(".bad-1").string());
    EXPECT_EQ(ReadBytes(File(".bad-1")), torn);
    EXPECT_EQ(ReadBytes(File(".bak")), backup);
    // Loading moves the torn file away and does not write the backup into its place. The main file
    // stays absent until the next save.
    EXPECT_FALSE(fs::exists(File()));
    if (HasFatalFailure()) return;
  }
}

TEST_F(RecordFiles, LeftoverTempFileOfAnInterruptedSaveIsHarmless) {
  ASSERT_TRUE(store::SaveRecord(kName, a_));
  const Bytes next = store::Encode(b_);
  // Nine bytes do not even fill the 14-byte header. The load must ignore this file, and the next
  // save must get past it.
  WriteBytes(File(".tmp"), Bytes(next.begin(), next.begin() + 9));
  auto r = store::LoadRecord(kName);
  EXPECT_EQ(r.status, store::LoadStatus::Loaded);
  EXPECT_EQ(r.value, a_);
  ASSERT_TRUE(store::SaveRecord(kName, b_));
  EXPECT_EQ(store::LoadRecord(kName).value, b_);
  EXPECT_FALSE(fs::exists(File(".tmp")));
}

TEST_F(RecordFiles, DamagedFilesAreMovedAsideAndNeverOverwritten) {
  const Bytes garbage1 = {'n', 'o', 't', ' ', 'a', ' ', 'r', 'e', 'c', 'o', 'r', 'd'};
  WriteBytes(File(), garbage1);
  auto r = store::LoadRecord(kName);
  // No backup exists yet, so there is nothing to fall back on, but the damaged bytes are still
  // kept under a new name.
  EXPECT_EQ(r.status, store::LoadStatus::Unreadable);
  EXPECT_EQ(r.movedAsideTo, File(".bad-1").string());
  EXPECT_FALSE(r.error.empty());
  EXPECT_TRUE(engine::LogContains("moved aside"));

  ASSERT_TRUE(store::SaveRecord(kName, a_));
  ASSERT_TRUE(store::SaveRecord(kName, b_));
  EXPECT_EQ(ReadBytes(File(".bad-1")), garbage1);

  // A second damage gets a new name; with a backup present the load recovers.
  Bytes damaged = ReadBytes(File());
  // One flipped bit is enough to break the checksum. The main file held b_ and the backup holds
  // a_, so the load returns a_.
  damaged[damaged.size() / 2] ^= 0x40;
  WriteBytes(File(), damaged);
  r = store::LoadRecord(kName);
  EXPECT_EQ(r.status, store::LoadStatus::LoadedFromBackup);
  EXPECT_EQ(r.value, a_);
  // Number 1 is still taken by the first damaged file, so the next free number is used.
  EXPECT_EQ(r.movedAsideTo, File(".bad-2").string());
  EXPECT_TRUE(fs::exists(File(".bak")));

  ASSERT_TRUE(store::SaveRecord(kName, c_));
  EXPECT_EQ(ReadBytes(File(".bad-1")), garbage1);
  EXPECT_EQ(ReadBytes(File(".bad-2")), damaged);
  EXPECT_EQ(store::Decode(ReadBytes(File(".bak"))), a_);  // nothing good stood in between
  EXPECT_EQ(store::LoadRecord(kName).value, c_);
}

TEST_F(RecordFiles, DamagedBackupAloneIsUnreadable) {
  WriteBytes(File(".bak"), {0x00, 0x01});
  auto r = store::LoadRecord(kName);
  // Reported as unreadable and not as missing, so a caller can tell damage from a first start.
  EXPECT_EQ(r.status, store::LoadStatus::Unreadable);
  EXPECT_EQ(r.movedAsideTo, File(".bak.bad-1").string());
  EXPECT_EQ(ReadBytes(File(".bak.bad-1")), (Bytes{0x00, 0x01}));
}

TEST_F(RecordFiles, BackupIsReplacedOnlyByAGoodFile) {
  ASSERT_TRUE(store::SaveRecord(kName, a_));
  ASSERT_TRUE(store::SaveRecord(kName, b_));
  const Bytes backupA = ReadBytes(File(".bak"));
  // The file is damaged after it was loaded; the next save must neither make it
  // the backup nor overwrite it.
  Bytes damaged = ReadBytes(File());
  // The last byte belongs to the payload, so the checksum no longer matches.
  damaged.back() ^= 0x01;
  WriteBytes(File(), damaged);

  // Saving checks the file in place before rotating it. The damaged b_ goes to .bad-1, the backup
  // keeps a_, and c_ becomes the main file.
  ASSERT_TRUE(store::SaveRecord(kName, c_));
  EXPECT_EQ(ReadBytes(File(".bak")), backupA);
  EXPECT_EQ(ReadBytes(File(".bad-1")), damaged);
  EXPECT_EQ(store::LoadRecord(kName).value, c_);

  // This time the file in place is good, so c_ does become the backup.
  ASSERT_TRUE(store::SaveRecord(kName, a_));
  EXPECT_EQ(store::Decode(ReadBytes(File(".bak"))), c_);
}

TEST_F(RecordFiles, FailedSavesReportFailureAndKeepTheFiles) {
  struct Failure {
    std::string name;
    // Runs after two good saves, so there is both a main file and a backup that the failing save
    // could harm.
    std::function<void(const RecordFiles&)> arrange;
    json value;
  };
  // JSON can hold this value, but it nests deeper than the default limits let Decode read, so the
  // save must be refused before it replaces a good file.
  const json deep = json{{"deep", Nested(store::Limits{}.maxDepth + 5)}};
  const std::vector<Failure> cases = {
      {"no writer can be opened", [](const RecordFiles&) { store::SetFailSaves(true); }, c_},
      {"temp file cannot be created",
       [](const RecordFiles& t) { fs::create_directories(t.File(".tmp") / "in-the-way"); }, c_},
      {"backup copy cannot be written",
       [](const RecordFiles& t) { fs::create_directories(t.File(".bak.tmp") / "in-the-way"); }, c_},
      {"value cannot be encoded", [](const RecordFiles&) {}, json{{"coinNumber", std::nan("")}}},
      {"value would not load back", [](const RecordFiles&) {}, deep},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // remove_all is needed because some cases leave a directory, with another inside it, where a
    // temp file should go.
    for (auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    store::SetFailSaves(false);
    engine::ClearLog();
    ASSERT_TRUE(store::SaveRecord(kName, a_));
    ASSERT_TRUE(store::SaveRecord(kName, b_));
    const Bytes file = ReadBytes(File()), backup = ReadBytes(File(".bak"));
    const auto saves = store::SaveCount();

    c.arrange(*this);
    EXPECT_FALSE(store::SaveRecord(kName, c.value));
    EXPECT_EQ(store::SaveCount(), saves);
    EXPECT_EQ(ReadBytes(File()), file);
    EXPECT_EQ(ReadBytes(File(".bak")), backup);
    // Asks for a regular file and not mere existence, because two of the cases put a directory at
    // one of these names.
    EXPECT_FALSE(fs::is_regular_file(File(".tmp")));
    EXPECT_FALSE(fs::is_regular_file(File(".bak.tmp")));
    EXPECT_TRUE(engine::LogContains("save of PlayerInfo.bin failed"));
    EXPECT_EQ(store::LoadRecord(kName).value, b_);
  }
  store::SetFailSaves(false);
  for (auto& e : fs::directory_iterator(dir_))
    if (fs::is_directory(e.path())) fs::remove_all(e.path());
  EXPECT_TRUE(store::SaveRecord(kName, c_));
  EXPECT_EQ(store::LoadRecord(kName).value, c_);
}

TEST_F(RecordFiles, LoadOnlyReadsWithinTheFileLimit) {
  store::Limits limits;
  // The text alone is 100 bytes, so the file written under the default limits is too big for this
  // load, and there is no backup to try.
  limits.maxFileBytes = 32;
  ASSERT_TRUE(store::SaveRecord(kName, json{{"text", std::string(100, 'x')}}));
  auto r = store::LoadRecord(kName, limits);
  EXPECT_EQ(r.status, store::LoadStatus::Unreadable);
  EXPECT_FALSE(r.error.empty());
}

// ---------------------------------------------------------------- the writer

// A record large enough that its write takes a moment, so that what the frame
// thread sees next really depends on the writer having finished.
json BigRecord(int coins) {
  json r = {{"coinNumber", coins}, {"Version", 1.7}};
  json& list = r["padding"] = json::array();
  // 300 strings of 200 characters make about 60,000 bytes, while coinNumber identifies which save
  // reached the disk.
  for (int i = 0; i < 300; ++i) list.push_back(std::string(200, static_cast<char>('a' + i % 26)));
  return r;
}

// A missing file and a damaged one both give nullopt. Unlike LoadRecord, it moves nothing aside,
// so it can look at the disk without changing it.
std::optional<json> DecodeFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  Bytes b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return store::Decode(b);
}

// A burst of saves in one frame: the first may already be on its way, every
// later one waits and is replaced by the next. Holding the writer as a slow
// disk would makes the count exact.
TEST_F(RecordFiles, ABurstOfSavesWritesTheNewestBytesAtMostTwice) {
  // Finishes writes left from earlier, so they are not counted below.
  store::Flush();
  const auto written = store::WriteCount();
  const auto asked = store::SaveCount();
  ASSERT_TRUE(store::QueueSave(kName, a_));
  store::HoldWrites(true);
  for (int i = 1; i <= 100; ++i) ASSERT_TRUE(store::QueueSave(kName, BigRecord(i)));
  // Requests are counted when they are queued: one before the hold and 100 during it.
  EXPECT_EQ(store::SaveCount(), asked + 101);
  store::HoldWrites(false);
  store::Flush();
  // Two writes if a_ had already started before the hold, followed by record 100. One write if a_
  // was still waiting and was replaced as well.
  EXPECT_LE(store::WriteCount() - written, 2u);
  auto onDisk = DecodeFile(File());
  ASSERT_TRUE(onDisk);
  EXPECT_EQ((*onDisk)["coinNumber"], 100);
  EXPECT_FALSE(fs::exists(File(".tmp")));
  for (const auto& o : store::TakeWriteOutcomes()) EXPECT_TRUE(o.ok) << o.error;
}

TEST_F(RecordFiles, ASaveIsOnTheDiskBeforeTheGameHearsItWentToTheBackground) {
  struct App : engine::Application {
    fs::path file;
    std::optional<json> seen;
    void Create() override {}
    void Tick() override {}
    void Destroy() override {}
    // Reads the disk from inside the callback, since looking after the call returned would not
    // show whether the write came first.
    void OnDidEnterBackground() override { seen = DecodeFile(file); }
  } app;
  app.file = File();
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(store::QueueSave(kName, BigRecord(round)));
    // Nothing here calls Flush, so the delivery itself must wait for the writer. The round number
    // in the record exposes a file left from the round before.
    engine::DeliverLifeCycle(app, engine::LifeCycleEvent::DidEnterBackground);
    ASSERT_TRUE(app.seen);
    EXPECT_EQ((*app.seen)["coinNumber"], round);
  }
}

// A disk that refuses the write: the failure comes back to the frame thread,
// the files stay as they were, and a later save is written once the disk
// takes it again.
TEST_F(RecordFiles, AFailingDiskReportsBackAndALaterSaveIsWritten) {
  struct Way {
    const char* name;
    bool needsNonRoot;  // root writes into a read-only folder all the same
    // mend undoes what fail did, so the same folder can take the later save.
    std::function<void(const fs::path&)> fail, mend;
  };
  const std::vector<Way> ways = {
      {"read-only folder", true,
       [](const fs::path& f) { fs::permissions(f, fs::perms::owner_read | fs::perms::owner_exec); },
       [](const fs::path& f) { fs::permissions(f, fs::perms::owner_all); }},
      {"folder turned into a file", false,
       [](const fs::path& f) {
         // Works for root as well, since no path below a plain file can be opened. The records
         // stay untouched in the renamed folder.
         fs::rename(f, fs::path(f.string() + ".moved"));
         std::ofstream(f) << "in the way";
       },
       [](const fs::path& f) {
         // The blocking file goes first, because a directory cannot be renamed onto a plain file.
         fs::remove(f);
         fs::rename(fs::path(f.string() + ".moved"), f);
       }},
  };
  // A subfolder, so it can be locked, renamed and removed while the scratch folder around it stays
  // usable.
  const fs::path folder = dir_ / "records";
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    if (way.needsNonRoot && ::geteuid() == 0) continue;
    fs::create_directories(folder);
    storage::SetRoot(folder.string(), true);
    ASSERT_TRUE(store::SaveRecord(kName, a_));
    (void)store::TakeWriteOutcomes();

    way.fail(folder);
    EXPECT_TRUE(store::QueueSave(kName, b_)) << "handed over: the disk answers later";
    store::Flush();
    auto outcomes = store::TakeWriteOutcomes();
    // Exactly one answer is expected, because the outcomes of the setup save were taken before the
    // failure was arranged.
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_FALSE(outcomes[0].ok);
    EXPECT_EQ(outcomes[0].fileName, kName);
    EXPECT_FALSE(outcomes[0].error.empty());
    EXPECT_TRUE(store::TakeWriteOutcomes().empty()) << "an answer is taken once";

    way.mend(folder);
    // The failed write of b_ left the first record in place.
    EXPECT_EQ(DecodeFile(folder / kName), a_);
    ASSERT_TRUE(store::QueueSave(kName, c_));
    store::Flush();
    outcomes = store::TakeWriteOutcomes();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_TRUE(outcomes[0].ok) << outcomes[0].error;
    EXPECT_EQ(DecodeFile(folder / kName), c_);
    // The backup holds a_ and not b_, since b_ did not reach the disk.
    EXPECT_EQ(DecodeFile(folder / (kName + ".bak")), a_);
    fs::remove_all(folder);
  }
}

// The whole game, killed without warning at random moments of autoplayed
// sessions on one save folder: every next start finds a good record, nothing
// is ever moved aside as damaged, and the play count never goes back.
TEST(RecordWriterKilled, EveryStartAfterASigkillFindsAGoodRecord) {
  hvtest::TempDir d;
  // The delays repeat from run to run, but where a kill lands still depends on the machine's
  // speed.
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> killAfterMs(30, 1500);
  // Stays at -1 until a record has been seen, which separates "nothing saved yet" from a record
  // with zero plays.
  long lastPlays = -1;
  auto playsOnDisk = [&]() -> long {
    if (!fs::exists(d.file("PlayerInfo.bin"))) return -1;
    auto record = DecodeFile(d.file("PlayerInfo.bin"));
    return record ? record->value("playCount", 0L) : -1;
  };
  // The last round waits until a run has been counted on disk before it
  // kills, so a slow machine still kills one session inside a run.
  const int rounds = 13;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const pid_t pid = hvtest::SpawnGame({"--headless", "--autoplay", "60", "--seed", std::to_string(round),
                                          "--save-dir", d.path()});
    ASSERT_GT(pid, 0);
    if (round == rounds - 1) {
      const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
      // The count must exceed both the last one seen and zero: with lastPlays at -1 it waits for
      // 1. After 120 seconds it stops waiting, and the checks below decide.
      while (playsOnDisk() <= std::max(lastPlays, 0L) && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs(rng)));
    ::kill(pid, SIGKILL);
    // Waiting for the child makes sure it has ended before its files are inspected, and leaves no
    // zombie process behind.
    int status = 0;
    ::waitpid(pid, &status, 0);

    for (const auto& e : fs::directory_iterator(d.path()))
      EXPECT_EQ(e.path().filename().string().find(".bad-"), std::string::npos) << e.path();
    if (!fs::exists(d.file("PlayerInfo.bin"))) {
      // A session killed before its first save may leave no file, but that is acceptable only
      // while no earlier round has seen one.
      EXPECT_EQ(lastPlays, -1) << "the record, once written, is never gone";
      continue;
    }
    auto record = DecodeFile(d.file("PlayerInfo.bin"));
    ASSERT_TRUE(record) << "the record in place is always whole";
    const long plays = record->value("playCount", 0L);
    // Equal counts are allowed, because a session may die before it records another run.
    EXPECT_GE(plays, lastPlays);
    lastPlays = plays;
  }
  EXPECT_GT(lastPlays, 0) << "some session reached a run";
  // One last start that ends by itself, showing that the folder left by the kills still works.
  auto next = hvtest::RunHeadlessGame("--frames 2 --save-dir " + d.path());
  EXPECT_EQ(next.exitCode, 0);
  for (const auto& e : fs::directory_iterator(d.path()))
    EXPECT_EQ(e.path().filename().string().find(".bad-"), std::string::npos) << e.path();
}

// The main thread never waits on fsync: over an autoplayed classic run every
// fsync comes from another thread.
TEST(RecordWriterThread, NoFsyncRunsOnTheMainThread) {
  hvtest::TempDir d;
  const std::string trace = d.file("trace.txt");
  const std::string probe = "strace -f -o /dev/null true >/dev/null 2>&1";
  // Tracing may be missing or forbidden on a machine, so a trial run decides whether to skip
  // instead of fail.
  if (std::system(probe.c_str()) != 0) GTEST_SKIP() << "strace is missing or cannot trace here";
  const std::string saves = d.file("saves");
  // The leak checker cannot run under a tracer.
  const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o " + trace + " -e trace=execve,fsync,fdatasync " + HV_GAME_BINARY +
                          " --headless --autoplay 20 --save-dir " + saves + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream in(trace);
  std::string line, mainPid;
  int syncs = 0;
  while (std::getline(in, line)) {
    // With -f and -o, strace starts each line with the id of the thread that made the call.
    const std::string pid = line.substr(0, line.find(' '));
    // The thread that starts the game binary is its main thread, so its id is the one that must
    // not appear on a sync line.
    if (line.find("execve(") != std::string::npos && line.find(HV_GAME_BINARY) != std::string::npos) mainPid = pid;
    // Both names are tested because "fdatasync(" does not contain "fsync(".
    if (line.find("fsync(") == std::string::npos && line.find("fdatasync(") == std::string::npos) continue;
    ++syncs;
    EXPECT_NE(pid, mainPid) << line;
  }
  // With no main thread id the comparisons in the loop would pass without proving anything, and
  // the same goes for a trace with no sync calls.
  ASSERT_FALSE(mainPid.empty()) << "the trace shows the game's start";
  EXPECT_GT(syncs, 0) << "the records were written (and synced) by the writer";
}

}  // namespace
