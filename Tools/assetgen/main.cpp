// hv-assetgen: writes every model, animation, effect, sound and music file
// the game loads into one folder (the build's generated/Resources), plus
// manifest.json, the list of what it wrote.
//
//   hv-assetgen --out DIR [--lame PATH] [--scratch DIR]
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "out.h"

int main(int argc, char** argv) {
  std::string outDir, lame = "lame", scratch;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
    if (a == "--out") outDir = next();
    else if (a == "--lame") lame = next();
    else if (a == "--scratch") scratch = next();
    else {
      std::fprintf(stderr, "usage: hv-assetgen --out DIR [--lame PATH] [--scratch DIR]\n");
      return 2;
    }
  }
  if (outDir.empty()) {
    std::fprintf(stderr, "usage: hv-assetgen --out DIR [--lame PATH] [--scratch DIR]\n");
    return 2;
  }
  if (scratch.empty()) scratch = (std::filesystem::path(outDir).parent_path() / "assetgen-scratch").string();
  gen::Out out(outDir);
  // Platforms, heroine, pickups and obstacles first: the course is measured on them.
  gen::BuildCourse(out);
  gen::BuildHeroine(out);
  gen::BuildPickups(out);
  gen::BuildCreatures(out);
  gen::BuildPhoto(out);
  gen::BuildEffects(out);
  gen::BuildSounds(out);
  bool music = gen::BuildMusic(out, lame, scratch);
  out.WriteManifest();
  size_t total = 0;
  for (const auto& e : out.Entries()) total += e.bytes;
  std::printf("hv-assetgen: %zu files, %.1f MB in %s\n", out.Entries().size(), total / 1048576.0, outDir.c_str());
  return (out.ok && music) ? 0 : 1;
}
