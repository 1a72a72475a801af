/*
 * Loads, checks, defaults and saves two JSON records: the player's progress and the game data.
 * LoadPlayerInfo reads both files, fills gaps from the defaults, converts the fields through one
 * shared field list and publishes the results as g_playinfo and g_versionInfo. SavePlayerInfo
 * encodes both and queues them with the engine's writer, whose answers arrive later. The save
 * flags track refused and failed writes so that RetryPendingSave can queue them again.
 * DestroyPlayerRecords finishes outstanding writes before it drops the records and nulls the
 * pointers.
 */
#include "progress/PlayerInfo.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string_view>
#include <tuple>

#include "loop/Config.h"
#include "progress/ShopInfo.h"

using nlohmann::json;

// Borrowed from s_player and s_version, which hold the objects. Both pointers are null until
// LoadPlayerInfo has run and again after DestroyPlayerRecords.
PlayerInfo* g_playinfo = nullptr;
GameData* g_versionInfo = nullptr;
bool g_bRateApp = true;
// LoadPlayerInfo compares UDID with this text to recognise a record that has never been saved.
const char* MAGIC_STRING = hv::build::kMagicString;

namespace {

// The skill shop sells at most six grades and the longest upgrade table has
// seven levels; a stored grade outside 0..7 did not come from this game.
constexpr int kMaxSkillGrade = 7;

engine::Handle<PlayerInfo> s_player;
engine::Handle<GameData> s_version;
// Set by MarkPending and cleared once neither a refused nor a failed write is left.
bool s_savePending = false;
bool s_saveRefused = false;              // the last save could not be handed to the writer
std::set<std::string> s_failingFiles;    // files whose last write failed on the disk
std::string s_saveProblem;               // why, for the line at exit
bool s_savesLost = false;                // set at shut-down: something asked for never reached the disk

// ---- kinds and plain values ------------------------------------------------

enum class Kind { None, Number, Text, Flag, Table };

// The kinds are coarse on purpose of comparison with a default: 3 and 3.0 are both Number, and an
// array and an object are both Table. Reader therefore still has to check the exact shape.
Kind KindOf(const json& v) {
  if (v.is_number()) return Kind::Number;
  if (v.is_string()) return Kind::Text;
  if (v.is_boolean()) return Kind::Flag;
  if (v.is_object() || v.is_array()) return Kind::Table;
  return Kind::None;
}

// On failure out keeps its old value, which Reader relies on to leave defaults in place. A float
// is taken when it is whole, so 5.0 gives 5 while 5.5 is refused.
bool ReadInt(const json& v, int& out) {
  constexpr auto lo = std::numeric_limits<int>::min();
  constexpr auto hi = std::numeric_limits<int>::max();
  // Tested first because the JSON library also reports unsigned values as integers, and a very
  // large one would wrap when read as signed.
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(hi)) return false;
    out = static_cast<int>(u);
    return true;
  }
  if (v.is_number_integer()) {
    auto i = v.get<std::int64_t>();
    if (i < lo || i > hi) return false;
    out = static_cast<int>(i);
    return true;
  }
  if (v.is_number_float()) {
    double d = v.get<double>();
    if (!std::isfinite(d) || std::floor(d) != d || d < lo || d > hi) return false;
    out = static_cast<int>(d);
    return true;
  }
  return false;
}

// Whole numbers are accepted too, so a stored 500 reads as 500.0. As in ReadInt, out is untouched
// on failure.
bool ReadDouble(const json& v, double& out) {
  if (!v.is_number()) return false;
  double d = v.get<double>();
  if (!std::isfinite(d)) return false;
  out = d;
  return true;
}

// The pointer leads into obj, so it holds only while obj lives unchanged. A key whose value is
// JSON null is found, and the type checks of the caller turn it away.
const json* Find(const json& obj, const char* key) {
  if (!obj.is_object()) return nullptr;
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

// Collects the fields this code does not know, so that they survive a load followed by a save. obj
// must be a JSON object, since key() throws for an array iterator.
json ExtrasOf(const json& obj, std::initializer_list<std::string_view> known) {
  json extras = json::object();
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    bool isKnown = false;
    for (auto k : known) isKnown = isKnown || it.key() == k;
    if (!isKnown) extras[it.key()] = it.value();
  }
  return extras;
}

// Gives the writers an object to start from even when extras is not one. Known fields are set
// afterwards and so win over an extra of the same name.
json WithExtras(const json& extras) { return extras.is_object() ? extras : json::object(); }

// ---- nested tables ---------------------------------------------------------

// A point is used only when all four of its fields are there and of the right
// kind; the daily-task rules index each of them.
std::optional<DailyTaskPoint> ParsePoint(const json& v) {
  if (!v.is_object()) return std::nullopt;
  DailyTaskPoint p;
  const json* m = Find(v, "mileage");
  const json* c = Find(v, "count");
  const json* i = Find(v, "item");
  const json* s = Find(v, "state");
  if (!m || !c || !i || !s || !ReadInt(*m, p.mileage) || !ReadInt(*c, p.count) || !i->is_string() ||
      !ReadInt(*s, p.state))
    return std::nullopt;
  p.item = i->get<std::string>();
  p.extras = ExtrasOf(v, {"mileage", "count", "item", "state"});
  return p;
}

json PointToJson(const DailyTaskPoint& p) {
  json j = WithExtras(p.extras);
  j["mileage"] = p.mileage;
  j["count"] = p.count;
  j["item"] = p.item;
  j["state"] = p.state;
  return j;
}

// Name and number are required; without them the level is dropped. The other two are optional, and
// an unusable value leaves the default in place.
std::optional<AchievementLevel> ParseLevel(const json& v) {
  if (!v.is_object()) return std::nullopt;
  AchievementLevel l;
  const json* name = Find(v, "name");
  const json* num = Find(v, "num");
  if (!name || !name->is_string() || !num || !ReadDouble(*num, l.num)) return std::nullopt;
  l.name = name->get<std::string>();
  if (const json* a = Find(v, "achieved"); a && a->is_boolean()) l.achieved = a->get<bool>();
  // sceneIndex is optional, so the number is read into a plain int first and stored only if the
  // read succeeds.
  int scene = 0;
  if (const json* si = Find(v, "sceneIndex"); si && ReadInt(*si, scene)) l.sceneIndex = scene;
  l.extras = ExtrasOf(v, {"name", "num", "achieved", "sceneIndex"});
  return l;
}

json LevelToJson(const AchievementLevel& l) {
  json j = WithExtras(l.extras);
  j["name"] = l.name;
  j["num"] = l.num;
  j["achieved"] = l.achieved;
  if (l.sceneIndex) j["sceneIndex"] = *l.sceneIndex;
  return j;
}

// Groups are numbered by position, so a group that cannot be read keeps its
// place as an inactive group without levels: it grants nothing.
AchievementGroup ParseGroup(const json& v) {
  AchievementGroup g;
  const json* detail = Find(v, "detail");
  if (!detail || !detail->is_array()) {
    g.active = false;
    return g;
  }
  if (const json* a = Find(v, "active"); a && a->is_boolean()) g.active = a->get<bool>();
  // Unreadable levels are skipped and the later ones move up, unlike groups, which keep their
  // places.
  for (const json& lv : *detail)
    if (auto l = ParseLevel(lv)) g.detail.push_back(std::move(*l));
  g.extras = ExtrasOf(v, {"active", "detail"});
  return g;
}

json GroupToJson(const AchievementGroup& g) {
  json j = WithExtras(g.extras);
  j["active"] = g.active;
  json detail = json::array();
  for (const auto& l : g.detail) detail.push_back(LevelToJson(l));
  j["detail"] = std::move(detail);
  return j;
}

// A single missing, non-whole or out-of-range part rejects the date as a whole. Each part is
// checked by itself, not against the length of the month.
std::optional<engine::LocalDateTime> ParseDate(const json& v) {
  if (!v.is_object()) return std::nullopt;
  engine::LocalDateTime t;
  // The table pairs each key with the field it fills and its limits, so the loop writes straight
  // into t. A half-filled t is dropped by the early return. The limit of 60 for seconds admits a
  // leap second.
  struct Part {
    const char* key;
    int* field;
    int lo, hi;
  } parts[] = {{"year", &t.year, 1, 9999}, {"month", &t.month, 1, 12}, {"day", &t.day, 1, 31},
               {"hour", &t.hour, 0, 23},   {"min", &t.min, 0, 59},     {"sec", &t.sec, 0, 60}};
  for (auto& p : parts) {
    const json* f = Find(v, p.key);
    if (!f || !ReadInt(*f, *p.field) || *p.field < p.lo || *p.field > p.hi) return std::nullopt;
  }
  return t;
}

json DateToJson(const engine::LocalDateTime& t) {
  return json{{"year", t.year}, {"month", t.month}, {"day", t.day},
              {"hour", t.hour}, {"min", t.min},     {"sec", t.sec}};
}

// ---- the field table -------------------------------------------------------

// One list of every field, walked to write, to read and to know the names.
template <class Self, class V>
void VisitFields(Self& d, V&& v) {
  // The quoted names are the stored format and must stay as spelled: under a new name the old
  // value would load as an unknown extra and the field would start from its default. Self is const
  // when writing and mutable when reading. A new field needs its line here to be saved, loaded and
  // recognised.
  v("Version", d.Version);
  v("UDID", d.UDID);
  v("hasPreferential", d.hasPreferential);

  v("EnableSoundEffect", d.EnableSoundEffect);
  v("EnableMusic", d.EnableMusic);
  v("EnableShake", d.EnableShake);
  v("EnableDefaultButton", d.EnableDefaultButton);
  v("HasRateApp", d.HasRateApp);

  v("FirstTime", d.FirstTime);
  v("forceShowStoryBoard", d.forceShowStoryBoard);
  v("bStoryBookSeen", d.bStoryBookSeen);
  v("teachingMode", d.teachingMode);
  v("teachingAwardPaid", d.teachingAwardPaid);
  v("bFirstPlayTimeMode", d.bFirstPlayTimeMode);
  v("bFirstPlayTimeModeEx", d.bFirstPlayTimeModeEx);
  v("bFirstTimeTakePhoto", d.bFirstTimeTakePhoto);
  v("bFirstTimeSceneKey", d.bFirstTimeSceneKey);
  v("bFirstTimeNewCloth", d.bFirstTimeNewCloth);
  v("bFirstTimeNewSkill", d.bFirstTimeNewSkill);
  v("hasGivenItems", d.hasGivenItems);
  v("hasGetPresent", d.hasGetPresent);
  v("bFirstShareSina", d.bFirstShareSina);
  v("bFirstShareTencent", d.bFirstShareTencent);
  v("bFirstShareRenren", d.bFirstShareRenren);
  v("bFirstShareTwitter", d.bFirstShareTwitter);
  v("bFirstShareFacebook", d.bFirstShareFacebook);
  v("bFirstShareWeChat", d.bFirstShareWeChat);
  v("firstUseDailyTask", d.firstUseDailyTask);
  v("ObstacleTipsFlag", d.ObstacleTipsFlag);
  v("ItemTipsFlag", d.ItemTipsFlag);
  v("StarTipsFlag", d.StarTipsFlag);

  v("StartItemState", d.StartItemState);
  v("FirstUseDoubleItem", d.FirstUseDoubleItem);
  v("FirstUseDreamTimeChargeSpeedUp", d.FirstUseDreamTimeChargeSpeedUp);
  v("FirstUseStarPolar", d.FirstUseStarPolar);
  v("FirstUseDreamTimeLastLong", d.FirstUseDreamTimeLastLong);
  v("FirstUseGoldenSpeedUp", d.FirstUseGoldenSpeedUp);
  v("FirstUseLittleVelra", d.FirstUseLittleVelra);
  v("unlockDreamTimeChargeSpeedUp", d.unlockDreamTimeChargeSpeedUp);
  v("unlockStarPolar", d.unlockStarPolar);
  v("unlockDreamTimeLastLong", d.unlockDreamTimeLastLong);
  v("unlockLittleVelra", d.unlockLittleVelra);

  v("coinNumber", d.coinNumber);
  v("diamondNumber", d.diamondNumber);
  v("relife", d.relife);
  v("restorePower", d.restorePower);
  v("shield", d.shield);
  v("UnlockAllCloth", d.UnlockAllCloth);
  v("hair", d.hair);
  v("face", d.face);
  v("body", d.body);
  v("buy_avatars", d.buy_avatars);
  v("rahmen", d.rahmen);
  v("pose", d.pose);
  v("pose_attach", d.pose_attach);
  v("buy_rahmen", d.buy_rahmen);
  v("buy_pose", d.buy_pose);

  v("LevelState", d.LevelState);
  v("SkillGradeInfo", d.SkillGradeInfo);

  v("playCount", d.playCount);
  v("totalMileage", d.totalMileage);
  v("totalFlyMileage", d.totalFlyMileage);
  v("totalMileageWithWeight", d.totalMileageWithWeight);
  v("totalMileageWithBird", d.totalMileageWithBird);
  v("totalMileageWithSpeedUp", d.totalMileageWithSpeedUp);
  v("totalGoldCoinNum", d.totalGoldCoinNum);
  v("totalObstacle", d.totalObstacle);
  v("mileageRecord", d.mileageRecord);
  v("timeModeMileageRecored", d.timeModeMileageRecored);
  v("timeModeExMileageRecord", d.timeModeExMileageRecord);
  v("fiveStarRatingCount", d.fiveStarRatingCount);
  v("exFiveStarRatingCount", d.exFiveStarRatingCount);
  v("useReliveItemYet", d.useReliveItemYet);
  v("useNewRabbitItemYet", d.useNewRabbitItemYet);
  v("useShieldItemYet", d.useShieldItemYet);
  v("useCakeItemYet", d.useCakeItemYet);
  v("jumpYet", d.jumpYet);
  v("jump2Yet", d.jump2Yet);
  v("flyYet", d.flyYet);
  v("attackYet", d.attackYet);
  v("unlockedTimeMode", d.unlockedTimeMode);
  v("unlockedRushMode", d.unlockedRushMode);

  v("dailyMileage", d.dailyMileage);
  v("dailyTask", d.dailyTask);
  v("dailyTaskEndTime", d.dailyTaskEndTime);
  v("progressIndex", d.progressIndex);
  v("progressNum", d.progressNum);
  v("progressLastIndex", d.progressLastIndex);
  v("progressLastNum", d.progressLastNum);
  v("dailyTaskFinished", d.dailyTaskFinished);
  v("dailyFirstGameFlag", d.dailyFirstGameFlag);
  v("dailyChallageDist", d.dailyChallageDist);

  v("OneGameSeriesIndex", d.OneGameSeriesIndex);
  v("AccumSeriesIndex", d.AccumSeriesIndex);
  v("OtherSeriesIndex", d.OtherSeriesIndex);
  v("BonusIndex", d.BonusIndex);
  v("StarNum", d.StarNum);
  v("accumDistance", d.accumDistance);
  v("accumCollectStar", d.accumCollectStar);
  v("accumCollectSilverCoin", d.accumCollectSilverCoin);
  v("accumDestroyObstacle", d.accumDestroyObstacle);
  v("accumEnterDreamTime", d.accumEnterDreamTime);
  v("accumRabbitCost", d.accumRabbitCost);
  v("accumCollectBear", d.accumCollectBear);
  v("accumBirdFly", d.accumBirdFly);
  v("accumDestroyBat", d.accumDestroyBat);
  v("accumDestroyRose", d.accumDestroyRose);
  v("accumDestroySpear", d.accumDestroySpear);
  v("accumDestroyDandelion", d.accumDestroyDandelion);

  v("Achievement", d.Achievement);
}

// Overload choice does the type dispatch, so a field of a new type needs an overload both here and
// in Reader. out is a reference and has to outlive the visit.
struct Writer {
  json& out;
  void operator()(const char* k, bool v) { out[k] = v; }
  void operator()(const char* k, int v) { out[k] = v; }
  void operator()(const char* k, double v) { out[k] = v; }
  void operator()(const char* k, const std::string& v) { out[k] = v; }
  void operator()(const char* k, const std::vector<bool>& v) {
    json a = json::array();
    // Elements of vector<bool> are proxies, so each is turned into a real bool before it goes into
    // the array.
    for (bool b : v) a.push_back(b);
    out[k] = std::move(a);
  }
  void operator()(const char* k, const std::vector<std::string>& v) { out[k] = v; }
  void operator()(const char* k, const std::map<std::string, bool>& v) {
    json o = json::object();
    for (const auto& [name, b] : v) o[name] = b;
    out[k] = std::move(o);
  }
  void operator()(const char* k, const std::map<std::string, int>& v) {
    json o = json::object();
    for (const auto& [name, i] : v) o[name] = i;
    out[k] = std::move(o);
  }
  void operator()(const char* k, const std::vector<DailyTaskPoint>& v) {
    json a = json::array();
    for (const auto& p : v) a.push_back(PointToJson(p));
    out[k] = std::move(a);
  }
  void operator()(const char* k, const std::vector<AchievementGroup>& v) {
    json a = json::array();
    for (const auto& g : v) a.push_back(GroupToJson(g));
    out[k] = std::move(a);
  }
  // An absent date is written as no field at all.
  void operator()(const char* k, const std::optional<engine::LocalDateTime>& v) {
    if (v) out[k] = DateToJson(*v);
  }
};

// Reads each field from a record that SetDefaultField has completed; a value
// that does not fit the field's shape leaves the default in place.
struct Reader {
  // Filled records outlive the visit in LoadFromJson, which is what lets this stay a reference.
  const json& in;
  void operator()(const char* k, bool& v) {
    if (const json* j = Find(in, k); j && j->is_boolean()) v = j->get<bool>();
  }
  void operator()(const char* k, int& v) {
    // The result of ReadInt can be ignored, because a refused value leaves v at its default.
    if (const json* j = Find(in, k)) ReadInt(*j, v);
  }
  void operator()(const char* k, double& v) {
    if (const json* j = Find(in, k)) ReadDouble(*j, v);
  }
  void operator()(const char* k, std::string& v) {
    if (const json* j = Find(in, k); j && j->is_string()) v = j->get<std::string>();
  }
  // Lists of flags keep the stored length; an entry that is not a flag is false.
  void operator()(const char* k, std::vector<bool>& v) {
    const json* j = Find(in, k);
    if (!j || !j->is_array()) return;
    v.clear();
    for (const json& e : *j) v.push_back(e.is_boolean() && e.get<bool>());
  }
  // Entries that are not text are left out, so unlike the flag lists this one can come back
  // shorter than it was stored.
  void operator()(const char* k, std::vector<std::string>& v) {
    const json* j = Find(in, k);
    if (!j || !j->is_array()) return;
    v.clear();
    for (const json& e : *j)
      if (e.is_string()) v.push_back(e.get<std::string>());
  }
  // The stored table replaces the default one whole. Defaults are filled in at the top level only,
  // so a default entry missing from the stored table is not added back.
  void operator()(const char* k, std::map<std::string, bool>& v) {
    const json* j = Find(in, k);
    if (!j || !j->is_object()) return;
    v.clear();
    for (auto it = j->begin(); it != j->end(); ++it) v[it.key()] = it->is_boolean() && it->get<bool>();
  }
  void operator()(const char* k, std::map<std::string, int>& v) {
    const json* j = Find(in, k);
    if (!j || !j->is_object()) return;
    v.clear();
    for (auto it = j->begin(); it != j->end(); ++it) {
      int n = 0;
      // A value that is no usable int becomes 0, but its key is kept.
      if (!ReadInt(*it, n)) n = 0;
      v[it.key()] = n;
    }
  }
  // Points that ParsePoint refuses are dropped from the list.
  void operator()(const char* k, std::vector<DailyTaskPoint>& v) {
    const json* j = Find(in, k);
    if (!j || !j->is_array()) return;
    v.clear();
    for (const json& e : *j)
      if (auto p = ParsePoint(e)) v.push_back(std::move(*p));
  }
  void operator()(const char* k, std::vector<AchievementGroup>& v) {
    const json* j = Find(in, k);
    if (!j || !j->is_array()) return;
    v.clear();
    // ParseGroup returns a group for any input, so the list keeps its length and the group numbers
    // still fit.
    for (const json& e : *j) v.push_back(ParseGroup(e));
  }
  void operator()(const char* k, std::optional<engine::LocalDateTime>& v) {
    const json* j = Find(in, k);
    // Unlike the other fields, an absent or invalid date clears the value instead of leaving the
    // default.
    v = j ? ParseDate(*j) : std::nullopt;
  }
};

// Gathered by visiting the fields rather than from DefaultJson, because an unset date is missing
// from the written JSON and would then pass for an unknown field. Built once, on first use.
const std::set<std::string>& KnownPlayerFields() {
  static const std::set<std::string> names = [] {
    std::set<std::string> s;
    PlayerInfoFields d;
    VisitFields(d, [&](const char* k, auto&) { s.insert(k); });
    return s;
  }();
  return names;
}

// Builds a group of levels not yet achieved and without a scene index; DefaultAchievements adds
// the indexes for the scene group.
AchievementGroup Group(std::initializer_list<std::pair<const char*, double>> levels) {
  AchievementGroup g;
  for (const auto& [name, num] : levels) g.detail.push_back(AchievementLevel{name, num, false, std::nullopt, json::object()});
  return g;
}

void LogLoad(const engine::store::LoadResult& r, const char* file) {
  using engine::store::LoadStatus;
  std::string line = std::string("Record store: ") + file;
  switch (r.status) {
    case LoadStatus::Loaded:
      line += " loaded";
      break;
    case LoadStatus::LoadedFromBackup:
      line += " restored from its backup";
      if (!r.movedAsideTo.empty()) line += "; the damaged file is kept as " + r.movedAsideTo;
      break;
    case LoadStatus::Missing:
      line += " not found; new record";
      break;
    case LoadStatus::Unreadable:
      line += " unreadable (" + r.error + "); new record";
      if (!r.movedAsideTo.empty()) line += "; the damaged file is kept as " + r.movedAsideTo;
      break;
  }
  engine::Log(line);
}

// Nothing is returned for a missing file, an unreadable one, or content that is not a JSON object.
// LoadPlayerInfo then keeps the record's built-in defaults.
std::optional<json> ReadRecord(const char* file) {
  auto r = engine::store::LoadRecord(file);
  LogLoad(r, file);
  using engine::store::LoadStatus;
  if (r.status != LoadStatus::Loaded && r.status != LoadStatus::LoadedFromBackup) return std::nullopt;
  if (!r.value.is_object()) {
    engine::Log(std::string("Record store: ") + file + " holds no record; new record");
    return std::nullopt;
  }
  // A member of a local is not moved by itself on return, so without the move the whole JSON tree
  // would be copied.
  return std::move(r.value);
}

void MarkPending(const std::string& file, const std::string& why) {
  // One line per run of failures: the retry comes every frame.
  if (!s_savePending) {
    std::string line = "Record store: could not write " + file;
    if (!why.empty()) line += " (" + why + ")";
    engine::Log(line + "; the save is retried");
  }
  // An empty reason, as SaveFailed passes, does not wipe out an earlier one that says more.
  if (!why.empty()) s_saveProblem = why;
  // Set last: the test above uses the old value to see whether this failure starts a new run of
  // them and deserves a line in the log.
  s_savePending = true;
}

// Returns false in every case so that SavePlayerInfo can record the refusal and leave in one
// statement.
bool SaveFailed(const char* file) {
  s_saveRefused = true;
  MarkPending(file, "");
  return false;
}

// Acceptance by the writer is not enough: a file whose last write failed stays in s_failingFiles
// until a write of that file succeeds. Both conditions have to be clear before the pending state
// ends.
void PendingMayBeOver() {
  if (s_savePending && !s_saveRefused && s_failingFiles.empty()) {
    engine::Log("Record store: the pending save is written");
    s_savePending = false;
  }
}

// The writer's answers come back here, on the frame thread.
void TakeSaveOutcomes() {
  for (const auto& o : engine::store::TakeWriteOutcomes()) {
    if (o.ok) {
      // Removes this file alone. If both files failed and one has now succeeded, the save stays
      // pending for the other.
      s_failingFiles.erase(o.fileName);
    } else {
      s_failingFiles.insert(o.fileName);
      MarkPending(o.fileName, o.error);
    }
  }
  PendingMayBeOver();
}

}  // namespace

// ---- defaults ----------------------------------------------------------------

std::vector<AchievementGroup> DefaultAchievements() {
  // A group's number is its place here, from 1, as GetAchievementGroup counts, so groups must not
  // be reordered. A stored list replaces this one whole, and changed thresholds therefore do not
  // reach records that already carry theirs.
  std::vector<AchievementGroup> a;
  a.push_back(Group({{"RunLv1", 500}, {"RunLv2", 1000}, {"RunLv3", 2500}, {"RunLv4", 5000}, {"RunLv5", 10000}}));
  a.push_back(Group({{"FlyLv1", 500}, {"FlyLv2", 1000}, {"FlyLv3", 2500}, {"FlyLv4", 10000}}));
  a.push_back(Group({{"GoinLv1", 100},
                     {"CoinLv2", 250},
                     {"CoinLv3", 500},
                     {"CoinLv4", 1000},
                     {"CoinLv5", 2000},
                     {"CoinLv6", 5000},
                     {"CoinLv7", 10000}}));
  a.push_back(Group({{"ScoreLv1", 500},
                     {"ScoreLv2", 1000},
                     {"ScoreLv3", 2500},
                     {"ScoreLv4", 5000},
                     {"ScoreLv5", 10000},
                     {"ScoreLv6", 50000},
                     {"ScoreLv7", 100000}}));
  a.push_back(Group({{"DestroyLv1", 10}, {"DestroyLv2", 50}, {"DestroyLv3", 100}}));
  a.push_back(Group({{"NoCoinRunLv1", 500}, {"NoCoinRunLv2", 1000}, {"NoCoinRunLv3", 2000}}));
  a.push_back(Group({{"UseReliveItem", 0}}));
  a.push_back(Group({{"UseShieldItem", 0}}));
  a.push_back(Group({{"UseCakeItem", 0}}));
  a.push_back(Group({{"RedStarLv1", 0}, {"RedStarLv2", 10}}));
  a.push_back(Group({{"YellowStarLv1", 0}, {"YellowStarLv2", 10}}));
  a.push_back(Group({{"BlueStarLv1", 0}, {"BlueStarLv2", 10}}));
  a.push_back(Group({{"WeightRunLv1", 500}, {"WeightRunLv2", 1000}}));
  a.push_back(Group({{"BirdFlyLv1", 1000}, {"BirdFlyLv2", 2500}, {"BirdFlyLv3", 5000}}));
  a.push_back(Group({{"SpeedUpRunLv1", 100}, {"SpeedUpRunLv2", 500}, {"SpeedUpRunLv3", 1000}}));
  AchievementGroup scenes = Group({{"UnlockMushroomScene", 1000},
                                   {"UnlockStairScene", 1500},
                                   {"UnlockForestsceneN", 2500},
                                   {"UnlockMushroomScenenN", 4000},
                                   {"UnlockStairSceneN", 8000},
                                   {"UnlockGardenScene", 999999},
                                   {"UnlockGardenScene", 999999}});
  // Scene indexes run from 2 to 8 for the seven levels. They also tell apart the last two, which
  // share a name and get 7 and 8.
  for (std::size_t i = 0; i < scenes.detail.size(); ++i) scenes.detail[i].sceneIndex = static_cast<int>(i) + 2;
  a.push_back(std::move(scenes));
  a.push_back(Group({{"FirstJump", 0}}));
  a.push_back(Group({{"FirstJump2", 0}}));
  a.push_back(Group({{"FirstFly", 0}}));
  a.push_back(Group({{"FirstAttack", 0}}));
  return a;
}

// Takes loaded by value and returns the completed copy. A field that is missing or of another kind
// gets its default: a number stored as the text "12" is replaced. Unknown fields stay, and nested
// tables are not completed. A stored 3.5 for a whole-number field passes here as a Number and is
// refused later by ReadInt.
json SetDefaultField(json loaded, const json& defaults) {
  if (!loaded.is_object()) loaded = json::object();
  for (auto it = defaults.begin(); it != defaults.end(); ++it) {
    auto have = loaded.find(it.key());
    if (have == loaded.end() || KindOf(*have) != KindOf(it.value())) loaded[it.key()] = it.value();
  }
  return loaded;
}

// ---- PlayerInfoFields --------------------------------------------------------

AchievementGroup* PlayerInfoFields::GetAchievementGroup(int group) {
  if (group < 1 || static_cast<std::size_t>(group) > Achievement.size()) return nullptr;
  return &Achievement[static_cast<std::size_t>(group) - 1];
}

const AchievementGroup* PlayerInfoFields::GetAchievementGroup(int group) const {
  // Casting const away is allowed here because the other overload only looks the group up and
  // writes nothing.
  return const_cast<PlayerInfoFields*>(this)->GetAchievementGroup(group);
}

json PlayerInfoFields::ToJson() const {
  // Unknown fields first, so that a known name always carries our value.
  json out = WithExtras(extras);
  VisitFields(*this, Writer{out});
  return out;
}

// Built on first use, so it does not depend on the start-up order of other source files.
const json& PlayerInfoFields::DefaultJson() {
  static const json defaults = PlayerInfoFields{}.ToJson();
  return defaults;
}

void PlayerInfoFields::LoadFromJson(const json& loaded) {
  // Filled before the object is reset. The reset then gives each field its default, so a value
  // that Reader refuses ends at the default and nothing of an earlier load remains.
  json filled = SetDefaultField(loaded, DefaultJson());
  *this = PlayerInfoFields{};
  VisitFields(*this, Reader{filled});

  // Outfit meshes and decoration names from the file are opened as assets:
  // only what the catalogues sell is worn or shown, anything else falls back.
  const PlayerInfoFields defaults;
  // The pointers let one loop check the three parts, each together with its own part type, and put
  // back the matching default.
  for (auto [field, def, type] : {std::tuple{&hair, &defaults.hair, Hair}, std::tuple{&face, &defaults.face, Face},
                                  std::tuple{&body, &defaults.body, Body}}) {
    if (!IsKnownClothMesh(*field, type)) {
      engine::Log("PlayerInfo: stored outfit mesh not accepted; the default part is worn");
      *field = *def;
    }
  }
  // An empty name is left as it is without a lookup. For decorations the fallback is an empty name
  // rather than a default part.
  if (!rahmen.empty() && !IsKnownDecorationName(rahmen, Rahmen)) rahmen.clear();
  if (!pose.empty() && !IsKnownDecorationName(pose, Pose)) pose.clear();
  if (!pose_attach.empty() && !IsKnownPoseAttachment(pose_attach)) pose_attach.clear();
  // A grade out of range goes to 0 and is not clamped to the limit: 9 becomes 0, not 7. The
  // skill's entry itself is kept.
  for (auto& [skill, grade] : SkillGradeInfo)
    if (grade < 0 || grade > kMaxSkillGrade) grade = 0;

  // Done after the reset above, which would have emptied extras. Since the defaults add known
  // names only, what is collected here came from the file.
  const auto& known = KnownPlayerFields();
  for (auto it = filled.begin(); it != filled.end(); ++it)
    if (!known.count(it.key())) extras[it.key()] = it.value();
}

// ---- GameDataFields ----------------------------------------------------------

json GameDataFields::ToJson() const {
  json out = WithExtras(extras);
  out["LastUpdateVersion"] = LastUpdateVersion;
  return out;
}

const json& GameDataFields::DefaultJson() {
  static const json defaults = GameDataFields{}.ToJson();
  return defaults;
}

// Follows the same steps as PlayerInfoFields::LoadFromJson, with a single known field.
void GameDataFields::LoadFromJson(const json& loaded) {
  json filled = SetDefaultField(loaded, DefaultJson());
  *this = GameDataFields{};
  if (const json* v = Find(filled, "LastUpdateVersion")) ReadDouble(*v, LastUpdateVersion);
  extras = ExtrasOf(filled, {"LastUpdateVersion"});
}

// ---- PlayerInfo methods -------------------------------------------------------

void PlayerInfo::Preferential() {
  if (hasPreferential) return;
  if (Version < kClassVersion) {
    coinNumber += kDefaultCoinNumber;
    Version = kClassVersion;
  }
  hasPreferential = true;
}

void PlayerInfo::IncPlayCount() {
  playCount += 1;
  SavePlayerInfo();
}

void PlayerInfo::ShowRateAppWindow() {
  // Asks on even play counts from a total mileage of 300 on: with 350 and a play count of 4 it
  // goes ahead, with 5 it does not. HasRateApp ends the asking for good.
  if (!g_bRateApp || HasRateApp || totalMileage < 300 || playCount % 2 != 0) return;
  // The bundle name picks the store entry; under any other name no request is made.
  const std::string& bundle = Config.AppBundleID;
  if (bundle == "IPATest") engine::services::RequestRating(hv::build::kRateStoreIdTest);
  else if (bundle == "HoppingVelraCN") engine::services::RequestRating(hv::build::kRateStoreIdRelease);
}

// ---- load and save -------------------------------------------------------------

void LoadPlayerInfo() {
  // Comes first because it flushes outstanding writes, so a reload reads the newest data and not
  // an older file.
  DestroyPlayerRecords();
  // The store always writes its encoded envelope; there is no mode to switch.
  std::optional<json> version = ReadRecord(kGameDataFile);
  std::optional<json> player = ReadRecord(kPlayerInfoFile);

  // Each record is filled inside the spawn call, before the global pointers are set, so code that
  // uses those pointers does not meet a half-loaded record.
  s_version = engine::SpawnNew<GameData>([&](GameData& g) {
    if (version) g.LoadFromJson(*version);
  });
  s_player = engine::SpawnNew<PlayerInfo>([&](PlayerInfo& p) {
    if (player) p.LoadFromJson(*player);
  });
  g_versionInfo = s_version.get();
  g_playinfo = s_player.get();

  // Has to run before the block below raises Version; otherwise its version test would fail and
  // the starting coins would not be paid.
  g_playinfo->Preferential();

  // True on a first start and after kClassVersion has been raised. A record that already has its
  // own UDID is updated in memory here and written with the next save.
  if (PlayerInfo::kClassVersion > g_versionInfo->LastUpdateVersion) {
    g_versionInfo->LastUpdateVersion = PlayerInfo::kClassVersion;
    g_playinfo->Version = PlayerInfo::kClassVersion;
    // A record that was never saved is written now, before the first screen.
    if (g_playinfo->UDID == MAGIC_STRING) {
      g_playinfo->UDID = engine::services::Device().identity;
      SavePlayerInfo();
    }
  }

  // The platform's sound switch wins over the options stored in the record.
  const bool sounds = Config.EnableSounds;
  g_playinfo->EnableSoundEffect = sounds;
  g_playinfo->EnableMusic = sounds;
  engine::audio::SetMusicPlaying(sounds);

  // Set after loading, so these override whatever the record stored, at every load.
  g_playinfo->UnlockAllCloth = true;
  g_playinfo->unlockedTimeMode = true;
  g_playinfo->unlockedRushMode = true;
}

// True means that the writer has accepted both records, not that they are on the disk; a disk
// failure shows up later in TakeSaveOutcomes. If the first file is refused the second is not
// queued, and the retry encodes both again from their current state.
bool SavePlayerInfo() {
  if (!g_playinfo || !g_versionInfo) return false;
  // The frame only encodes the records; the engine's writer puts them on the disk.
  if (!engine::store::QueueSave(kGameDataFile, g_versionInfo->ToJson())) return SaveFailed(kGameDataFile);
  // Stamped before ToJson runs so that the encoded record carries it. This also replaces the
  // marker of a record never saved before.
  g_playinfo->UDID = engine::services::Device().identity;
  if (!engine::store::QueueSave(kPlayerInfoFile, g_playinfo->ToJson())) return SaveFailed(kPlayerInfoFile);
  // Both files were accepted, so the refusal is over. The pending state can still go on if an
  // earlier disk failure has not been made good.
  s_saveRefused = false;
  PendingMayBeOver();
  return true;
}

bool IsSavePending() { return s_savePending; }

void RetryPendingSave() {
  // Answers are taken first, because a write that has succeeded since the last call ends the
  // pending state and makes another save needless.
  TakeSaveOutcomes();
  if (s_savePending && g_playinfo) SavePlayerInfo();
}

// The answers are collected after the flush so that they include the writes it completes. This
// does not retry: false means that a save is still owed.
bool FinishSaves() {
  engine::store::Flush();
  TakeSaveOutcomes();
  return !s_savePending;
}

bool SavesLostAtExit() { return s_savesLost; }
// Keeps the last reason given even after a later write succeeds, so it has meaning only together
// with SavesLostAtExit or IsSavePending.
const std::string& SaveProblem() { return s_saveProblem; }

void OnAppScoreResult(int result) {
  if (!g_playinfo) return;  // a late answer after shut-down
  // Results 0 and 2 stop ShowRateAppWindow from asking again. Any other code leaves the flag as it
  // was, and the record is saved either way.
  if (result == 0 || result == 2) g_playinfo->HasRateApp = true;
  SavePlayerInfo();
}

void RegisterPlayerInfoCallbacks() {
  engine::RegisterCallback("OnAppScoreResult", [](const json& args) {
    int result = -1;  // an answer without a usable code changes nothing but still saves
    // ReadInt leaves result at -1 when the first argument is not a whole number.
    if (args.is_array() && !args.empty()) ReadInt(args[0], result);
    OnAppScoreResult(result);
  });
}

void DestroyPlayerRecords() {
  // What was asked for reaches the disk before the records go; a save that
  // never did is told at exit.
  if (g_playinfo) s_savesLost = !FinishSaves();
  // s_savesLost and s_saveProblem are left alone below, since they are read at exit when the
  // records are gone. A second call finds no record and so keeps the first call's verdict.
  engine::DestroyObject(s_player);
  engine::DestroyObject(s_version);
  s_player.Reset();
  s_version.Reset();
  // With both pointers null, late calls such as SavePlayerInfo or OnAppScoreResult return early
  // instead of touching destroyed records.
  g_playinfo = nullptr;
  g_versionInfo = nullptr;
  // Cleared so that records loaded next do not inherit a pending save from these.
  s_savePending = false;
  s_saveRefused = false;
  s_failingFiles.clear();
}

std::string FormatVersion(double version) {
  char buf[64];
  // Gives the shortest text that reads back as the same number, whatever the locale: 1.2 stays
  // "1.2", where std::to_string would give "1.200000".
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, version);
  if (ec != std::errc()) return std::to_string(version);
  // to_chars writes no terminating zero, so the string is built from the range up to end.
  return std::string(buf, end);
}
