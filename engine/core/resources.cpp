/*
 * Turns game paths into files on disk by trying a list of root folders in order. Resolve does the
 * search, and Exists and ReadFile build on it, so they agree on which file a path means.
 */
#include "engine/resources.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine::resources {

namespace fs = std::filesystem;

namespace {
std::vector<std::string>& RootList() {
  static std::vector<std::string> r;
  return r;
}

bool Safe(std::string_view p) {
  if (p.empty() || p.front() == '/' || p.front() == '\\') return false;
  // Compares whole components: "a/../b" is refused, while "a..b" passes.
  for (const auto& part : fs::path(std::string(p)))
    if (part == "..") return false;
  return true;
}
}  // namespace

void SetRoots(std::vector<std::string> roots) { RootList() = std::move(roots); }
const std::vector<std::string>& Roots() { return RootList(); }

std::optional<std::string> Resolve(std::string_view gamePath) {
  if (!Safe(gamePath)) return std::nullopt;
  std::string_view rel = gamePath;
  constexpr std::string_view kPrefix = "Resources/";
  // The prefix is optional, so "Resources/a.png" and "a.png" find the same file.
  if (rel.substr(0, kPrefix.size()) == kPrefix) rel.remove_prefix(kPrefix.size());
  // The first root holding a regular file wins, so earlier roots override later ones.
  for (const auto& root : RootList()) {
    fs::path p = fs::path(root) / std::string(rel);
    std::error_code ec;
    if (fs::is_regular_file(p, ec)) return p.string();
  }
  return std::nullopt;
}

bool Exists(std::string_view gamePath) { return Resolve(gamePath).has_value(); }

std::optional<std::vector<unsigned char>> ReadFile(std::string_view gamePath) {
  auto p = Resolve(gamePath);
  if (!p) return std::nullopt;
  std::ifstream in(*p, std::ios::binary);
  if (!in) return std::nullopt;
  // An empty file gives an empty vector, distinct from the nullopt of a missing one.
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace engine::resources
