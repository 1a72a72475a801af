#pragma once
// Where the generator writes: every file goes through Out, which keeps the
// one list of generated game paths that becomes manifest.json.
#include <cstdint>
#include <string>
#include <vector>

#include "model.h"

namespace gen {

struct ManifestEntry {
  std::string path;  // as the game names it ("Resources/item/rabbit.vsk", "effect/velra/x.ded")
  std::string kind;  // "mesh", "group", "skinned", "animation", "effect", "sound", "music"
  size_t bytes = 0;
  std::vector<std::string> bones;      // skinned meshes: joint names; animations: the sequence name first
  std::string sequence;                // animations: the sequence name
  std::vector<std::string> events;     // animations: handler names
  bool platform = false;               // platform meshes: the bounds rule applies
};

class Out {
 public:
  explicit Out(std::string root) : root_(std::move(root)) {}
  // Writes bytes under the root for a game path; a leading "Resources/" is dropped.
  void Write(const std::string& gamePath, const std::string& kind, const std::vector<uint8_t>& bytes);
  void Model(const std::string& gamePath, const std::string& kind, const Doc& doc);
  ManifestEntry& Last() { return entries_.back(); }
  bool Has(const std::string& gamePath) const;
  void WriteManifest();
  const std::vector<ManifestEntry>& Entries() const { return entries_; }
  const std::string& Root() const { return root_; }
  std::string FileOf(const std::string& gamePath) const;
  bool ok = true;

 private:
  std::string root_;
  std::vector<ManifestEntry> entries_;
};

// The asset families, each in its own file.
void BuildCourse(Out& out);     // platforms, backdrops, lobby background
void BuildPickups(Out& out);    // coins, gems, items, thorns, stone, storm
void BuildHeroine(Out& out);    // outfit parts, wings, animations, photo poses
void BuildCreatures(Out& out);  // bat, soldiers, dandelion, rabbit, swan and their animations
void BuildPhoto(Out& out);      // frames and pose props
void BuildEffects(Out& out);    // particle effects
void BuildSounds(Out& out);     // sound effects
bool BuildMusic(Out& out, const std::string& lame, const std::string& scratch);

}  // namespace gen
