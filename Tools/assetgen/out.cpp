/*
 * Writes generated files below a root folder and keeps one entry per accepted game path, later
 * dumped as manifest.json. Model serialises a Doc with WriteGlb, hands the bytes to Write, then
 * adds joint, sequence and event names to the entry Write has just appended. A duplicate path or a
 * failed write clears the shared ok flag, which nothing here sets back to true. WriteManifest has
 * to run last, since it lists just the entries gathered up to that point.
 */
#include "out.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace gen {

namespace fs = std::filesystem;

std::string Out::FileOf(const std::string& gamePath) const {
  std::string rel = gamePath;
  const std::string prefix = "Resources/";
  // compare clips its range to the string's length, so a shorter path simply fails to match.
  // "Resources/item/rabbit.vsk" becomes "item/rabbit.vsk", while "effect/velra/x.ded" stays whole.
  if (rel.compare(0, prefix.size(), prefix) == 0) rel.erase(0, prefix.size());
  return (fs::path(root_) / rel).string();
}

bool Out::Has(const std::string& gamePath) const {
  for (const auto& e : entries_)
    if (e.path == gamePath) return true;
  return false;
}

void Out::Write(const std::string& gamePath, const std::string& kind, const std::vector<uint8_t>& bytes) {
  if (Has(gamePath)) {
    std::fprintf(stderr, "hv-assetgen: %s generated twice\n", gamePath.c_str());
    ok = false;
    return;
  }
  fs::path file = FileOf(gamePath);
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  // Only rewrite a file whose bytes changed, so rebuilds do not touch every file.
  bool same = false;
  if (fs::is_regular_file(file, ec) && fs::file_size(file, ec) == bytes.size()) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> old(bytes.size());
    in.read(reinterpret_cast<char*>(old.data()), static_cast<std::streamsize>(old.size()));
    same = in.good() && old == bytes;
  }
  if (!same) {
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!f) {
      std::fprintf(stderr, "hv-assetgen: cannot write %s\n", file.string().c_str());
      ok = false;
    }
  }
  ManifestEntry e;
  e.path = gamePath;
  e.kind = kind;
  e.bytes = bytes.size();
  entries_.push_back(e);
}

void Out::Model(const std::string& gamePath, const std::string& kind, const Doc& doc) {
  Write(gamePath, kind, WriteGlb(doc));
  // A duplicate path makes Write return without adding an entry, and back() would then belong to
  // another file.
  if (!ok) return;
  auto& e = entries_.back();
  for (const auto& j : doc.joints) e.bones.push_back(j.name);
  if (!doc.anims.empty()) {
    e.sequence = doc.anims.front().name;
    for (const auto& ev : doc.anims.front().events) e.events.push_back(ev.handler);
  }
}

void Out::WriteManifest() {
  nlohmann::json files = nlohmann::json::array();
  for (const auto& e : entries_) {
    nlohmann::json j = {{"path", e.path}, {"kind", e.kind}, {"bytes", e.bytes}};
    if (!e.bones.empty() && e.kind != "animation") j["bones"] = e.bones;
    if (!e.sequence.empty()) j["sequence"] = e.sequence;
    if (!e.events.empty()) j["events"] = e.events;
    if (e.platform) j["platform"] = true;
    files.push_back(j);
  }
  nlohmann::json m = {{"generator", "hv-assetgen"}, {"version", 1}, {"files", files}};
  std::string s = m.dump(1);
  std::vector<uint8_t> bytes(s.begin(), s.end());
  bytes.push_back('\n');
  // Bypasses Write so that the manifest doesn't list itself. The root folder must exist by now,
  // because ofstream creates no directories.
  fs::path file = fs::path(root_) / "manifest.json";
  std::ofstream f(file, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!f) ok = false;
}

}  // namespace gen
