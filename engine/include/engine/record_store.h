#pragma once
// The record store: whole records written atomically into the private folder.
//
// A file is an envelope (magic, format version, payload length, CRC-32)
// around the CBOR encoding of a data-only tree. Every save writes a temporary
// file, syncs it, keeps the previous good file as "<name>.bak" and renames the
// new one into place. A file that exists but cannot be read is moved aside
// (never overwritten) and the backup is tried before the caller falls back to
// defaults.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine::store {

struct Limits {
  std::size_t maxFileBytes = 4u << 20;
  int maxDepth = 32;
  std::size_t maxEntries = 200000;      // values in the whole tree
  std::size_t maxStringBytes = 1u << 16;
};

// Encodes a tree into the file bytes. Only null, bool, numbers, strings,
// arrays and objects with string keys are stored.
std::vector<std::uint8_t> Encode(const nlohmann::json& value);
// Decodes file bytes; nullopt (with the reason) for anything damaged, too
// large, too deep, not UTF-8 or holding a non-finite number.
std::optional<nlohmann::json> Decode(std::span<const std::uint8_t> bytes, const Limits& limits = {},
                                     std::string* error = nullptr);

enum class LoadStatus {
  Loaded,            // the file itself
  LoadedFromBackup,  // the file was unreadable (moved aside) or gone; the backup served
  Missing,           // neither file nor backup exists
  Unreadable,        // the file (and backup) could not be read; moved aside
};

struct LoadResult {
  LoadStatus status = LoadStatus::Missing;
  nlohmann::json value;       // valid when Loaded or LoadedFromBackup
  std::string movedAsideTo;   // path of the file moved aside, if any
  std::string error;
};

// Both operate on a file name in the private folder (engine/storage.h). A
// load first waits for the saves asked for before it.
LoadResult LoadRecord(const std::string& fileName, const Limits& limits = {});
// Writes at once and waits for the disk: for set-up before a game starts and
// for tests of the file protocol. The game saves with QueueSave.
bool SaveRecord(const std::string& fileName, const nlohmann::json& value);

// Saves behind the frame. The caller's thread only encodes the record and
// hands the bytes to the one writer thread, which writes, syncs, renames and
// keeps the backup. A save asked for while an older one of the same file still
// waits replaces it (the newest bytes win). False (and a log line) when the
// record cannot be encoded or no writer can be opened; a failure on the disk
// comes back later through TakeWriteOutcomes.
bool QueueSave(const std::string& fileName, const nlohmann::json& value);
// Waits until every save asked for so far is on the disk or has failed. The
// engine calls it before the game goes to the background and at exit.
void Flush();

struct WriteOutcome {
  std::string fileName;
  std::string folder;
  std::uint64_t generation = 0;
  bool ok = false;
  std::string error;  // why the write failed
  std::string note;   // something the write did beside (a damaged file moved aside)
};
// For the frame thread: the latest outcome of each file written since the
// last call (its notes logged on the caller's thread; the failures are the
// caller's to tell).
std::vector<WriteOutcome> TakeWriteOutcomes();
// Waits for the writer and forgets its outcomes (a test or a run that ends).
void DiscardWrites();

// Tests: while held, the writer starts no save (what is asked for waits and
// coalesces as behind a slow disk); Flush must not be called while held.
void HoldWrites(bool hold);
// Tests: make the next saves fail as if no writer could be opened.
void SetFailSaves(bool fail);
std::uint64_t SaveCount();   // saves handed to the writer (or written by SaveRecord) since start
std::uint64_t WriteCount();  // files the writer has put in place since start

}  // namespace engine::store
