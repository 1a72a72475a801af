#pragma once
// Asset paths stay as the game writes them ("Resources/character/x.vsk",
// "effect/velra/x.ded"); they resolve against the source Resources tree and
// the generated tree of the build, in that order.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::resources {

void SetRoots(std::vector<std::string> roots);  // each a folder that plays the part of "Resources/"
const std::vector<std::string>& Roots();
// The file a game path names, or nullopt when no root has it. Paths with ".."
// or an absolute start never resolve.
std::optional<std::string> Resolve(std::string_view gamePath);
bool Exists(std::string_view gamePath);
std::optional<std::vector<unsigned char>> ReadFile(std::string_view gamePath);

}  // namespace engine::resources
