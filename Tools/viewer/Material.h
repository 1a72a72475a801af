#pragma once
// Material files (".vmt"): a small JSON object put on every submesh of a
// model, e.g. {"color": [1, 0.5, 0.5, 1], "alphaTestRef": 0.3}. Each field is
// optional; a missing one leaves the submesh's own value.
#include <optional>
#include <string>
#include <string_view>

#include <engine/math.h>

namespace viewer {

struct MaterialFile {
  std::optional<engine::Color> color;
  std::optional<double> alphaTestRef;  // 0 to 1
};

// Parses a material document; nullopt with a reason when malformed.
std::optional<MaterialFile> ParseMaterial(std::string_view json, std::string* error = nullptr);
// Reads and parses the material a game path names.
std::optional<MaterialFile> LoadMaterial(std::string_view gamePath, std::string* error = nullptr);

}  // namespace viewer
