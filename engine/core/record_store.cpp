#include "engine/record_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>

#include "engine/log.h"
#include "engine/storage.h"

namespace engine::store {

using nlohmann::json;

namespace {

constexpr std::array<std::uint8_t, 5> kMagic = {'H', 'V', 'R', 'E', 'C'};
constexpr std::uint8_t kFormatVersion = 1;
constexpr std::size_t kHeaderBytes = kMagic.size() + 1 + 4 + 4;

struct StoreData {
  bool failSaves = false;
  std::uint64_t saves = 0;
};
StoreData& D() {
  static StoreData d;
  return d;
}

// CRC-32 (IEEE 802.3, reflected), the checksum zlib and PNG use.
const std::array<std::uint32_t, 256>& CrcTable() {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1u) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
      t[i] = c;
    }
    return t;
  }();
  return table;
}

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
  const auto& t = CrcTable();
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::uint8_t b : bytes) c = t[(c ^ b) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void PutLE32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::uint32_t GetLE32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool ValidUtf8(std::string_view s) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t len;
    std::uint32_t cp;
    std::uint32_t minCp;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2, cp = c & 0x1Fu, minCp = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3, cp = c & 0x0Fu, minCp = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4, cp = c & 0x07u, minCp = 0x10000;
    } else {
      return false;
    }
    if (n - i < len) return false;
    for (std::size_t k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0u) != 0x80u) return false;
      cp = (cp << 6) | (cc & 0x3Fu);
    }
    if (cp < minCp || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

// Builds the tree from the CBOR events, refusing anything that is not plain
// data and stopping as soon as a limit is passed, before the parser reads on:
// a container is refused when it opens, so depth never turns into recursion
// and a declared count never turns into memory.
class LimitedBuilder {
 public:
  LimitedBuilder(json& root, const Limits& limits) : root_(root), limits_(limits) {}

  const std::string& Error() const { return error_; }

  bool null() { return Value(json(nullptr)); }
  bool boolean(bool v) { return Value(json(v)); }
  // CBOR reports only negative numbers as signed; one below the 64-bit range
  // arrives wrapped to zero or above and would read as a different number.
  bool number_integer(json::number_integer_t v) {
    if (v >= 0) return Fail("integer out of range");
    return Value(json(v));
  }
  bool number_unsigned(json::number_unsigned_t v) { return Value(json(v)); }
  bool number_float(json::number_float_t v, const std::string&) {
    if (!std::isfinite(v)) return Fail("non-finite number");
    return Value(json(v));
  }
  bool string(std::string& v) {
    if (!CheckText(v, "string")) return false;
    return Value(json(std::move(v)));
  }
  bool binary(json::binary_t&) { return Fail("byte string"); }

  bool start_object(std::size_t declared) { return Open(json::value_t::object, declared); }
  bool key(std::string& k) {
    if (!CheckText(k, "key")) return false;
    json& obj = *stack_.back();
    if (obj.contains(k)) return Fail("duplicate key");
    pending_ = &obj[k];
    return true;
  }
  bool end_object() { return Close(); }

  bool start_array(std::size_t declared) { return Open(json::value_t::array, declared); }
  bool end_array() { return Close(); }

  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
    if (error_.empty()) error_ = "malformed data at byte " + std::to_string(position) + " (" + ex.what() + ")";
    return false;
  }

 private:
  bool Fail(std::string why) {
    if (error_.empty()) error_ = std::move(why);
    return false;
  }

  bool Count() {
    if (entries_ >= limits_.maxEntries) return Fail("too many entries");
    ++entries_;
    return true;
  }

  bool CheckText(const std::string& s, const char* what) {
    if (s.size() > limits_.maxStringBytes) return Fail(std::string(what) + " too long");
    if (!ValidUtf8(s)) return Fail(std::string(what) + " is not valid UTF-8");
    return true;
  }

  // Places a value where the parser is: the root, the next array slot or the
  // slot of the last key.
  json* Place(json&& v) {
    if (stack_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    json& parent = *stack_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(v));
      return &parent.back();
    }
    json* slot = pending_;
    pending_ = nullptr;
    *slot = std::move(v);
    return slot;
  }

  bool Value(json&& v) {
    if (!Count()) return false;
    Place(std::move(v));
    return true;
  }

  bool Open(json::value_t kind, std::size_t declared) {
    if (!Count()) return false;
    if (static_cast<int>(stack_.size()) >= limits_.maxDepth) return Fail("nested too deeply");
    // An indefinite container declares npos; the count is checked as it fills.
    if (declared != static_cast<std::size_t>(-1) && declared > limits_.maxEntries - entries_)
      return Fail("declares too many entries");
    stack_.push_back(Place(json(kind)));
    return true;
  }

  bool Close() {
    stack_.pop_back();
    return true;
  }

  json& root_;
  const Limits& limits_;
  std::vector<json*> stack_;
  json* pending_ = nullptr;
  std::size_t entries_ = 0;
  std::string error_;
};

// Only the kinds Decode accepts are written, so that a save never produces a
// file its own load refuses.
bool Storable(const json& v, std::string& why) {
  switch (v.type()) {
    case json::value_t::null:
    case json::value_t::boolean:
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
      return true;
    case json::value_t::number_float:
      if (std::isfinite(v.get<double>())) return true;
      why = "non-finite number";
      return false;
    case json::value_t::string:
      if (ValidUtf8(v.get_ref<const std::string&>())) return true;
      why = "string is not valid UTF-8";
      return false;
    case json::value_t::array:
      for (const auto& e : v)
        if (!Storable(e, why)) return false;
      return true;
    case json::value_t::object:
      for (auto it = v.begin(); it != v.end(); ++it) {
        if (!ValidUtf8(it.key())) {
          why = "key is not valid UTF-8";
          return false;
        }
        if (!Storable(it.value(), why)) return false;
      }
      return true;
    case json::value_t::binary:
      why = "byte string";
      return false;
    case json::value_t::discarded:
    default:
      why = "discarded value";
      return false;
  }
}

// ---- files ----

std::string Errno() { return std::strerror(errno); }

enum class ReadResult { Ok, Missing, Failed };

ReadResult ReadFile(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& out,
                    std::string& why) {
  out.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return ReadResult::Missing;
    why = "cannot open: " + Errno();
    return ReadResult::Failed;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "not a regular file";
    ::close(fd);
    return ReadResult::Failed;
  }
  // Read one byte past the limit so an oversized file is seen as oversized
  // without reading all of it.
  const std::size_t cap = maxBytes < std::numeric_limits<std::size_t>::max() ? maxBytes + 1 : maxBytes;
  std::array<std::uint8_t, 16384> buf{};
  while (out.size() < cap) {
    const std::size_t want = std::min(buf.size(), cap - out.size());
    ssize_t got = ::read(fd, buf.data(), want);
    if (got < 0) {
      if (errno == EINTR) continue;
      why = "read failed: " + Errno();
      ::close(fd);
      return ReadResult::Failed;
    }
    if (got == 0) break;
    out.insert(out.end(), buf.begin(), buf.begin() + got);
  }
  ::close(fd);
  return ReadResult::Ok;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Writes the bytes to a new file and syncs it to the disk; removes it again on
// any failure.
bool WriteSynced(const std::string& path, std::span<const std::uint8_t> bytes, std::string& why) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    why = "cannot open " + path + ": " + Errno();
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (!ok) why = "cannot write " + path + ": " + Errno();
  if (ok && std::fflush(f) != 0) ok = false, why = "cannot flush " + path + ": " + Errno();
  if (ok && ::fsync(fileno(f)) != 0) ok = false, why = "cannot sync " + path + ": " + Errno();
  if (std::fclose(f) != 0 && ok) ok = false, why = "cannot close " + path + ": " + Errno();
  if (!ok) std::remove(path.c_str());
  return ok;
}

bool SyncFolder(const std::string& folder, std::string& why) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    why = "cannot open folder " + folder + ": " + Errno();
    return false;
  }
  bool ok = ::fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot sync a folder
  if (!ok) why = "cannot sync folder " + folder + ": " + Errno();
  ::close(fd);
  return ok;
}

// Moves an unreadable file to the first free "<path>.bad-N", so that no earlier
// damaged copy is ever replaced.
bool MoveAside(const std::string& path, std::string& movedTo, std::string& why) {
  for (std::uint64_t n = 1;; ++n) {
    std::string target = path + ".bad-" + std::to_string(n);
    if (Exists(target)) continue;
    if (std::rename(path.c_str(), target.c_str()) != 0) {
      why = "cannot move " + path + " aside: " + Errno();
      return false;
    }
    movedTo = target;
    return true;
  }
}

enum class Probe { Good, Missing, Bad };

// Reads and decodes a file; `bytes` keeps what was read.
Probe ProbeFile(const std::string& path, const Limits& limits, json* value, std::vector<std::uint8_t>& bytes,
                std::string& why) {
  switch (ReadFile(path, limits.maxFileBytes, bytes, why)) {
    case ReadResult::Missing:
      return Probe::Missing;
    case ReadResult::Failed:
      return Probe::Bad;
    case ReadResult::Ok:
      break;
  }
  auto decoded = Decode(bytes, limits, &why);
  if (!decoded) return Probe::Bad;
  if (value) *value = std::move(*decoded);
  return Probe::Good;
}

}  // namespace

std::vector<std::uint8_t> Encode(const json& value) {
  std::string why;
  if (!Storable(value, why)) {
    Log("record store: cannot encode the record: " + why);
    return {};
  }
  std::vector<std::uint8_t> payload;
  try {
    payload = json::to_cbor(value);
  } catch (const std::exception& e) {
    Log(std::string("record store: cannot encode the record: ") + e.what());
    return {};
  }
  if (payload.size() > std::numeric_limits<std::uint32_t>::max()) {
    Log("record store: cannot encode the record: too large");
    return {};
  }
  std::vector<std::uint8_t> out;
  out.reserve(kHeaderBytes + payload.size());
  out.insert(out.end(), kMagic.begin(), kMagic.end());
  out.push_back(kFormatVersion);
  PutLE32(out, static_cast<std::uint32_t>(payload.size()));
  PutLE32(out, Crc32(payload));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

std::optional<json> Decode(std::span<const std::uint8_t> bytes, const Limits& limits, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<json> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  if (bytes.size() > limits.maxFileBytes) return fail("file too large");
  if (bytes.size() < kHeaderBytes) return fail("file too short");
  if (!std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) return fail("not a record file");
  if (bytes[kMagic.size()] != kFormatVersion)
    return fail("unknown format version " + std::to_string(bytes[kMagic.size()]));
  const std::uint32_t length = GetLE32(bytes.data() + kMagic.size() + 1);
  const std::uint32_t crc = GetLE32(bytes.data() + kMagic.size() + 5);
  if (bytes.size() - kHeaderBytes != length) return fail("length does not match (cut off or padded)");
  auto payload = bytes.subspan(kHeaderBytes);
  if (Crc32(payload) != crc) return fail("checksum does not match");
  if (payload.empty()) return fail("empty payload");

  try {
    json root;
    LimitedBuilder builder(root, limits);
    const bool ok = json::sax_parse(payload.begin(), payload.end(), &builder, json::input_format_t::cbor, true);
    if (!ok) return fail(builder.Error().empty() ? "malformed data" : builder.Error());
    return root;
  } catch (const std::exception& e) {
    return fail(std::string("malformed data (") + e.what() + ")");
  }
}

LoadResult LoadRecord(const std::string& fileName, const Limits& limits) {
  Flush();  // a load sees every save asked for before it
  LoadResult result;
  const std::string path = storage::PrivatePath(fileName);
  const std::string backup = path + ".bak";
  std::vector<std::uint8_t> bytes;
  std::string why;

  bool sawBad = false;
  switch (ProbeFile(path, limits, &result.value, bytes, why)) {
    case Probe::Good:
      result.status = LoadStatus::Loaded;
      return result;
    case Probe::Missing:
      break;
    case Probe::Bad: {
      sawBad = true;
      result.error = why;
      std::string moveWhy;
      if (MoveAside(path, result.movedAsideTo, moveWhy))
        Log("record store: " + fileName + " is unreadable (" + why + "); moved aside to " + result.movedAsideTo);
      else
        Log("record store: " + fileName + " is unreadable (" + why + "); " + moveWhy);
      break;
    }
  }

  why.clear();
  switch (ProbeFile(backup, limits, &result.value, bytes, why)) {
    case Probe::Good:
      result.status = LoadStatus::LoadedFromBackup;
      Log("record store: " + fileName + " loaded from its backup");
      return result;
    case Probe::Missing:
      result.value = json();
      result.status = sawBad ? LoadStatus::Unreadable : LoadStatus::Missing;
      return result;
    case Probe::Bad: {
      result.value = json();
      result.status = LoadStatus::Unreadable;
      if (result.error.empty()) result.error = "backup: " + why;
      std::string movedTo, moveWhy;
      if (MoveAside(backup, movedTo, moveWhy)) {
        Log("record store: backup of " + fileName + " is unreadable (" + why + "); moved aside to " + movedTo);
        if (result.movedAsideTo.empty()) result.movedAsideTo = movedTo;
      } else {
        Log("record store: backup of " + fileName + " is unreadable (" + why + "); " + moveWhy);
      }
      return result;
    }
  }
  return result;
}

namespace {

// One save handed to the writer: where it goes and the bytes to put there.
// The folder is fixed when the save is asked for, so a later change of the
// private folder cannot send it elsewhere.
struct Job {
  std::string fileName;
  std::string folder;
  std::vector<std::uint8_t> bytes;
};

// Replaces the file with the bytes: temporary file, sync, backup of the good
// file being replaced, rename, sync of the folder. Runs on the writer thread,
// so it logs nothing itself; `note` carries what the frame thread should log.
bool WriteRecordFile(const Job& job, std::string& why, std::string& note) {
  const std::string& folder = job.folder;
  {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
  }
  const std::string path = folder + job.fileName;
  const std::string temp = path + ".tmp";
  const std::string backup = path + ".bak";
  const std::string backupTemp = backup + ".tmp";

  if (!WriteSynced(temp, job.bytes, why)) return false;

  // The file being replaced becomes the backup only when it is a good record;
  // a damaged one is moved aside instead, never overwritten.
  std::vector<std::uint8_t> current;
  std::string currentWhy;
  bool haveBackupTemp = false;
  switch (ProbeFile(path, Limits{}, nullptr, current, currentWhy)) {
    case Probe::Missing:
      break;
    case Probe::Good:
      if (!WriteSynced(backupTemp, current, why)) {
        std::remove(temp.c_str());
        return false;
      }
      haveBackupTemp = true;
      break;
    case Probe::Bad: {
      std::string movedTo;
      if (!MoveAside(path, movedTo, why)) {
        std::remove(temp.c_str());
        return false;
      }
      note = job.fileName + " was unreadable (" + currentWhy + "); moved aside to " + movedTo;
      break;
    }
  }

  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    why = "cannot rename " + temp + ": " + Errno();
    std::remove(temp.c_str());
    if (haveBackupTemp) std::remove(backupTemp.c_str());
    return false;
  }
  // The new record is in place; a backup that cannot be renamed leaves the
  // older backup, which is still a good record.
  if (haveBackupTemp && std::rename(backupTemp.c_str(), backup.c_str()) != 0) {
    if (!note.empty()) note += "; ";
    note += "cannot keep the backup of " + job.fileName + ": " + Errno();
    std::remove(backupTemp.c_str());
  }
  return SyncFolder(folder, why);
}

// The one writer thread. Saves asked for while one is being written wait in
// `pending`, one slot per file, so the newest bytes of a file replace older
// ones that were never started.
class Writer {
 public:
  ~Writer() {
    {
      std::unique_lock lock(m_);
      stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();  // drains what is pending first
  }

  // Returns the generation of the save, which Flush and the outcomes refer to.
  std::uint64_t Put(Job job) {
    std::unique_lock lock(m_);
    if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
    const std::uint64_t gen = ++asked_;
    const std::string key = job.folder + job.fileName;
    auto it = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.key == key; });
    if (it != pending_.end()) {
      it->job = std::move(job);
      it->gen = gen;
    } else {
      pending_.push_back({key, std::move(job), gen});
    }
    lock.unlock();
    wake_.notify_all();
    return gen;
  }

  // Waits until every save asked for up to now is written or has failed.
  void Flush() {
    std::unique_lock lock(m_);
    const std::uint64_t target = asked_;
    idle_.wait(lock, [&] { return done_ >= target || !thread_.joinable(); });
  }

  std::vector<WriteOutcome> TakeOutcomes() {
    std::unique_lock lock(m_);
    std::vector<WriteOutcome> out;
    out.swap(outcomes_);
    return out;
  }

  std::optional<WriteOutcome> OutcomeOf(std::uint64_t gen, const std::string& fileName) {
    std::unique_lock lock(m_);
    for (auto it = outcomes_.rbegin(); it != outcomes_.rend(); ++it)
      if (it->fileName == fileName && it->generation >= gen) return *it;
    return std::nullopt;
  }

  std::uint64_t Written() {
    std::unique_lock lock(m_);
    return written_;
  }

  void DropOutcomes() {
    std::unique_lock lock(m_);
    outcomes_.clear();
  }

  void Hold(bool hold) {
    {
      std::unique_lock lock(m_);
      held_ = hold;
    }
    wake_.notify_all();
  }

 private:
  struct Pending {
    std::string key;
    Job job;
    std::uint64_t gen;
  };

  void Loop() {
    std::unique_lock lock(m_);
    for (;;) {
      wake_.wait(lock, [&] { return stop_ || (!pending_.empty() && !held_); });
      if (pending_.empty()) return;  // stopping, nothing left
      Pending p = std::move(pending_.front());
      pending_.erase(pending_.begin());
      lock.unlock();
      WriteOutcome o;
      o.fileName = p.job.fileName;
      o.folder = p.job.folder;
      o.generation = p.gen;
      o.ok = WriteRecordFile(p.job, o.error, o.note);
      lock.lock();
      if (o.ok) ++written_;
      // Only the latest outcome of a file matters to the frame thread.
      std::erase_if(outcomes_, [&](const WriteOutcome& e) { return e.fileName == o.fileName && e.folder == o.folder; });
      outcomes_.push_back(std::move(o));
      // Everything asked for before the oldest save still waiting is done.
      done_ = pending_.empty() ? asked_ : MinPendingGen() - 1;
      idle_.notify_all();
    }
  }

  std::uint64_t MinPendingGen() const {
    std::uint64_t m = pending_.front().gen;
    for (const auto& p : pending_) m = std::min(m, p.gen);
    return m;
  }

  std::mutex m_;
  std::condition_variable wake_, idle_;
  std::vector<Pending> pending_;
  std::vector<WriteOutcome> outcomes_;
  std::uint64_t asked_ = 0, done_ = 0, written_ = 0;
  bool stop_ = false;
  bool held_ = false;
  std::thread thread_;
};

Writer& W() {
  static Writer w;
  return w;
}

// Encodes on the caller's thread and checks that the load would take the
// bytes back; empty with the reason when the record cannot be stored.
std::vector<std::uint8_t> EncodeChecked(const json& value, std::string& why) {
  std::vector<std::uint8_t> bytes = Encode(value);
  if (bytes.empty()) {
    why = "the record cannot be encoded";
    return {};
  }
  // A record the load would refuse must not replace a readable one.
  std::string decodeWhy;
  if (!Decode(bytes, Limits{}, &decodeWhy)) {
    why = "the encoded record would not load back (" + decodeWhy + ")";
    return {};
  }
  return bytes;
}

void LogNote(const WriteOutcome& o) {
  if (!o.note.empty()) Log("record store: " + o.note);
}

}  // namespace

namespace {

bool Failed(const std::string& fileName, const std::string& why) {
  Log("record store: save of " + fileName + " failed: " + why);
  return false;
}

// The save as the writer takes it; nullopt (logged) when it cannot be stored.
std::optional<Job> MakeJob(const std::string& fileName, const json& value) {
  if (D().failSaves) {
    Failed(fileName, "no writer could be opened");
    return std::nullopt;
  }
  std::string why;
  std::vector<std::uint8_t> bytes = EncodeChecked(value, why);
  if (bytes.empty()) {
    Failed(fileName, why);
    return std::nullopt;
  }
  return Job{fileName, storage::PrivateFolder(), std::move(bytes)};
}

}  // namespace

bool QueueSave(const std::string& fileName, const json& value) {
  std::optional<Job> job = MakeJob(fileName, value);
  if (!job) return false;
  W().Put(std::move(*job));
  ++D().saves;
  return true;
}

void Flush() { W().Flush(); }

std::vector<WriteOutcome> TakeWriteOutcomes() {
  // Failures are the caller's to tell: a disk that stays full fails every
  // retry, and one line of the game's says so.
  std::vector<WriteOutcome> out = W().TakeOutcomes();
  for (const auto& o : out) LogNote(o);
  return out;
}

std::uint64_t WriteCount() { return W().Written(); }

void HoldWrites(bool hold) { W().Hold(hold); }

void DiscardWrites() {
  W().Hold(false);
  W().Flush();
  W().DropOutcomes();
}

bool SaveRecord(const std::string& fileName, const json& value) {
  std::optional<Job> job = MakeJob(fileName, value);
  if (!job) return false;
  const std::uint64_t gen = W().Put(std::move(*job));
  W().Flush();
  std::optional<WriteOutcome> o = W().OutcomeOf(gen, fileName);
  if (!o) return Failed(fileName, "the writer reported nothing");
  LogNote(*o);
  if (!o->ok) return Failed(fileName, o->error);
  ++D().saves;
  return true;
}

void SetFailSaves(bool fail) { D().failSaves = fail; }

std::uint64_t SaveCount() { return D().saves; }

}  // namespace engine::store
