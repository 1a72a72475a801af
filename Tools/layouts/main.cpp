// Produces the Chinese and English layout folders from one set of layout
// sources: every "text" that starts with '@' names an entry of the text
// table and is replaced by that entry's text in the folder's language.
//
//   hv-layouts --src DIR --texts FILE --out DIR
//
// DIR/ui/*.vui go to OUT/ui_cn and OUT/ui; DIR/StoryBoard/*.vui to
// OUT/StoryBoard_cn and OUT/StoryBoard. Any unreadable source, unknown text
// key or text missing in one language fails the run.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// On failure err is set and out may hold a discarded value, so callers must not use it.
bool ReadJson(const fs::path& p, json& out, std::string& err) {
  std::ifstream in(p, std::ios::binary);
  if (!in) {
    err = "cannot read " + p.string();
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  // The false switches exceptions off; a syntax error then gives a discarded value, tested next.
  out = json::parse(ss.str(), nullptr, false);
  if (out.is_discarded()) {
    err = p.string() + " is not valid JSON";
    return false;
  }
  return true;
}

// Replaces text keys in place; collects problems.
void Localize(json& node, const json& texts, const std::string& lang, const std::string& file,
              std::vector<std::string>& problems) {
  // Strings, numbers and other plain values end the recursion; a "text" that holds an object or
  // array is still searched.
  if (node.is_object()) {
    for (auto it = node.begin(); it != node.end(); ++it) {
      if (it.key() == "text" && it.value().is_string()) {
        std::string v = it.value().get<std::string>();
        // A lone "@" is kept as ordinary text, while "@start" looks up "start".
        if (v.size() > 1 && v[0] == '@') {
          std::string key = v.substr(1);
          // The contains checks must come first, since [] with a missing key is undefined on a
          // const json.
          if (!texts.contains(key) || !texts[key].is_object()) {
            problems.push_back(file + ": unknown text key " + key);
          } else if (!texts[key].contains(lang) || !texts[key][lang].is_string()) {
            problems.push_back(file + ": text " + key + " has no " + lang + " entry");
          } else {
            // Only the value is replaced, so the iterator stays valid. The inserted text is not
            // looked up again, even if it starts with '@'.
            it.value() = texts[key][lang];
          }
        }
      } else {
        Localize(it.value(), texts, lang, file, problems);
      }
    }
  } else if (node.is_array()) {
    for (auto& v : node) Localize(v, texts, lang, file, problems);
  }
}

// Also returns true when the file already holds this text, leaving it and its modification time
// untouched.
bool WriteIfChanged(const fs::path& p, const std::string& text) {
  std::ifstream in(p, std::ios::binary);
  if (in) {
    std::stringstream ss;
    ss << in.rdbuf();
    if (ss.str() == text) return true;
  }
  fs::create_directories(p.parent_path());
  // Writing beside the target and renaming afterwards means a reader does not meet a half-written
  // layout.
  fs::path tmp = p;
  tmp += ".tmp";
  {
    // The inner block closes the stream before the rename.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text;
    if (!out) return false;
  }
  std::error_code ec;
  fs::rename(tmp, p, ec);
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  std::string src, textsPath, out;
  // Arguments are read in pairs. An unknown option is skipped with its value, and a last option
  // without a value is ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--src") src = argv[i + 1];
    else if (a == "--texts") textsPath = argv[i + 1];
    else if (a == "--out") out = argv[i + 1];
  }
  if (src.empty() || textsPath.empty() || out.empty()) {
    std::cerr << "usage: hv-layouts --src DIR --texts FILE --out DIR\n";
    return 2;
  }
  std::string err;
  json texts;
  // An empty err here means the file parsed but its top level is not an object.
  if (!ReadJson(textsPath, texts, err) || !texts.is_object()) {
    std::cerr << "hv-layouts: " << (err.empty() ? "the text table is not an object" : err) << "\n";
    return 1;
  }
  struct Group {
    const char* from;
    const char* cn;
    const char* en;
  };
  // The English folders share their names with the source folders, so the output root must differ
  // from the source root or the sources would be overwritten.
  const Group groups[] = {{"ui", "ui_cn", "ui"}, {"StoryBoard", "StoryBoard_cn", "StoryBoard"}};
  std::vector<std::string> problems;
  int written = 0;
  for (const Group& g : groups) {
    fs::path dir = fs::path(src) / g.from;
    // A missing source folder skips the whole group, including the cleanup, so its earlier output
    // stays.
    if (!fs::is_directory(dir)) continue;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.is_regular_file() && e.path().extension() == ".vui") files.push_back(e.path());
    // Directory order is unspecified; sorting keeps messages in the same order from run to run.
    std::sort(files.begin(), files.end());
    // A layout whose source went goes from the output too.
    for (const char* folder : {g.cn, g.en}) {
      fs::path outDir = fs::path(out) / folder;
      if (!fs::is_directory(outDir)) continue;
      for (const auto& e : fs::directory_iterator(outDir)) {
        if (e.path().extension() != ".vui") continue;
        bool known = std::any_of(files.begin(), files.end(),
                                 [&](const fs::path& f) { return f.filename() == e.path().filename(); });
        std::error_code ec;
        // Removal is best effort: the error code is taken so that a failure does not throw, and it
        // is not reported.
        if (!known) fs::remove(e.path(), ec);
      }
    }
    for (const fs::path& f : files) {
      json doc;
      if (!ReadJson(f, doc, err)) {
        problems.push_back(err);
        // Going on after a bad file lets one run report every problem.
        continue;
      }
      for (auto [lang, folder] : {std::pair{"cn", g.cn}, std::pair{"en", g.en}}) {
        // Each language starts from a fresh copy, because Localize overwrites the keys it would
        // need the second time.
        json copy = doc;
        Localize(copy, texts, lang, f.filename().string(), problems);
        if (!WriteIfChanged(fs::path(out) / folder / f.filename(), copy.dump(1) + "\n"))
          problems.push_back("cannot write " + (fs::path(out) / folder / f.filename()).string());
        // Counts both languages and unchanged files, so three sources give six.
        ++written;
      }
    }
  }
  for (const auto& p : problems) std::cerr << "hv-layouts: " << p << "\n";
  // Layouts are written even when keys are missing; the exit code is what marks the run as failed.
  if (!problems.empty()) return 1;
  std::cout << "hv-layouts: " << written << " layout files\n";
  return 0;
}
