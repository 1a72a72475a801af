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

// Both operate on a file name in the private folder (engine/storage.h).
LoadResult LoadRecord(const std::string& fileName, const Limits& limits = {});
bool SaveRecord(const std::string& fileName, const nlohmann::json& value);

// Tests: make the next saves fail as if no writer could be opened.
void SetFailSaves(bool fail);
std::uint64_t SaveCount();  // successful saves since start

}  // namespace engine::store
