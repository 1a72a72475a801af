// Checks over the source tree: every layout and storyboard the game's code
// names is generated in each folder it is loaded from, and no placeholder
// word for unbuilt work is left in the code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "hv/BuildSettings.h"

namespace {

namespace fs = std::filesystem;

fs::path SourceRoot() { return fs::path(HV_TESTS_DIR).parent_path(); }

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<fs::path> FilesUnder(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

// The layout names the game's code loads: storyboards through their loader,
// layouts by bare name from the language's folder, and full game paths.
struct LoadedNames {
  std::set<std::string> storyboards, layouts, paths;
};

LoadedNames ScanCode() {
  LoadedNames n;
  const std::regex story(R"re(LoadUIStoryBoradResource\("([^"]+)"\))re");
  const std::regex layout(R"re("([^"]+\.vui)")re");
  for (const fs::path& f : FilesUnder(SourceRoot() / "Src")) {
    const std::string text = ReadText(f);
    for (std::sregex_iterator it(text.begin(), text.end(), story), end; it != end; ++it)
      n.storyboards.insert((*it)[1]);
    for (std::sregex_iterator it(text.begin(), text.end(), layout), end; it != end; ++it) {
      const std::string name = (*it)[1];
      if (name.starts_with("Resources/"))
        n.paths.insert(name);
      else
        n.layouts.insert(name);
    }
  }
  // A name handed to the storyboard loader is no layout.
  for (const std::string& s : n.storyboards) n.layouts.erase(s);
  return n;
}

TEST(Tree, EveryLayoutAndStoryboardTheCodeLoadsIsInEachFolderItIsLoadedFrom) {
  const LoadedNames names = ScanCode();
  // The scan finds the loaders it is meant to find.
  ASSERT_TRUE(names.storyboards.count("ui_storyboard.vui"));
  ASSERT_TRUE(names.layouts.count("ui_main.vui"));
  ASSERT_FALSE(names.paths.empty());
  const fs::path gen = hv::build::kGeneratedResources;
  for (const std::string& s : names.storyboards)
    for (const char* folder : {"StoryBoard_cn", "StoryBoard"})
      EXPECT_TRUE(fs::is_regular_file(gen / folder / s)) << folder << "/" << s;
  for (const std::string& l : names.layouts)
    for (const char* folder : {"ui_cn", "ui"}) EXPECT_TRUE(fs::is_regular_file(gen / folder / l)) << folder << "/" << l;
  for (const std::string& p : names.paths)
    EXPECT_TRUE(fs::is_regular_file(gen / fs::path(p).lexically_relative("Resources"))) << p;
}

TEST(Tree, NoPlaceholderForUnbuiltWorkIsLeft) {
  // Built from pieces, so that this file does not find itself.
  const std::string stand = "stand";
  const std::vector<std::string> words = {stand + "-in", stand + "in"};  // matched without case
  const fs::path root = SourceRoot();
  for (const char* dir : {"Src", "engine", "Tools", "bench", "tests"}) {
    for (const fs::path& f : FilesUnder(root / dir)) {
      std::istringstream in(ReadText(f));
      std::string line;
      for (int number = 1; std::getline(in, line); ++number) {
        std::string lower = line;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        for (const std::string& w : words)
          EXPECT_EQ(lower.find(w), std::string::npos) << fs::relative(f, root).string() << ":" << number << ": " << line;
      }
    }
  }
  EXPECT_FALSE(fs::exists(root / "docs" / (stand + "-ins.md")));
  EXPECT_EQ(ReadText(root / "README.md").find(stand + "-ins.md"), std::string::npos);
}

}  // namespace
