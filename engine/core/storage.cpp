#include "engine/storage.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/log.h"

namespace engine::storage {

namespace fs = std::filesystem;

namespace {

struct StorageData {
  bool rootSet = false;
  std::string root;  // absolute, no trailing '/'
  bool exact = false;
  std::string relative;  // cleaned folder name below the root ("HoppingVelra"), may be empty
  std::string folder;    // cached result, ends with '/'
};

StorageData& S() {
  static StorageData s;
  return s;
}

std::string WithoutTrailingSlash(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

std::string Absolute(const std::string& p) {
  std::error_code ec;
  fs::path abs = fs::absolute(fs::path(p), ec);
  if (ec) return p;
  return WithoutTrailingSlash(abs.lexically_normal().string());
}

// The per-user data folder of the XDG convention; a relative XDG_DATA_HOME is
// ignored, as the convention asks.
std::string DefaultRoot() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return WithoutTrailingSlash(xdg);
  std::string home;
  if (const char* h = std::getenv("HOME"); h && h[0] == '/') {
    home = h;
  } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') {
    home = pw->pw_dir;
  } else {
    home = fs::temp_directory_path().string();
  }
  return WithoutTrailingSlash(home) + "/.local/share";
}

const std::string& Root() {
  auto& s = S();
  if (!s.rootSet) {
    s.root = DefaultRoot();
    s.rootSet = true;
  }
  return s.root;
}

void Recompute() {
  auto& s = S();
  std::string f = Root();
  if (f != "/") f += '/';
  if (!s.exact && !s.relative.empty()) f += s.relative + '/';
  s.folder = f;
}

void EnsureFolder() {
  std::error_code ec;
  fs::create_directories(S().folder, ec);
  if (ec) Log("storage: cannot create the private folder " + S().folder + ": " + ec.message());
}

// Splits a folder name into its components below the root: leading, doubled
// and trailing slashes and "." are dropped. A name that climbs out of the root
// ("..") or holds a NUL is refused.
bool CleanName(std::string_view name, std::string& out) {
  std::vector<std::string_view> parts;
  std::size_t i = 0;
  while (i <= name.size()) {
    std::size_t j = name.find('/', i);
    if (j == std::string_view::npos) j = name.size();
    std::string_view part = name.substr(i, j - i);
    if (part == "..") return false;
    if (part.find('\0') != std::string_view::npos) return false;
    if (!part.empty() && part != ".") parts.push_back(part);
    i = j + 1;
  }
  out.clear();
  for (auto p : parts) {
    if (!out.empty()) out += '/';
    out += p;
  }
  return true;
}

}  // namespace

void SetRoot(std::string root, bool exact) {
  auto& s = S();
  s.root = root.empty() ? DefaultRoot() : Absolute(root);
  s.rootSet = true;
  s.exact = exact;
  Recompute();
  if (exact) EnsureFolder();
}

void SetPrivateFolder(std::string_view name) {
  auto& s = S();
  std::string cleaned;
  if (!CleanName(name, cleaned)) {
    Log("storage: refused private folder name \"" + std::string(name) + "\"");
    Root();
    Recompute();
    return;
  }
  s.relative = cleaned;
  Recompute();
  EnsureFolder();
}

const std::string& PrivateFolder() {
  auto& s = S();
  if (s.folder.empty()) Recompute();
  return s.folder;
}

std::string PrivatePath(std::string_view fileName) { return PrivateFolder() + std::string(fileName); }

std::string WriteProblem() {
  const std::string& folder = PrivateFolder();
  std::error_code ec;
  if (fs::exists(WithoutTrailingSlash(folder), ec) && !fs::is_directory(WithoutTrailingSlash(folder), ec))
    return "a file is in the way of the folder";
  fs::create_directories(folder, ec);
  if (ec) return ec.message();
  if (!fs::is_directory(folder, ec)) return "not a folder";
  // A real file with a byte in it: a full disk refuses the byte, a read-only
  // folder the file.
  const std::string probe = folder + ".write-probe-" + std::to_string(::getpid());
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return std::strerror(errno);
  std::string why;
  const char byte = 0;
  if (::write(fd, &byte, 1) != 1) why = std::strerror(errno);
  ::close(fd);
  ::unlink(probe.c_str());
  return why;
}

void Reset() { S() = StorageData{}; }

}  // namespace engine::storage
