/*
 * Reads a material file through the engine's resource roots and checks it into optional colour and
 * alpha-test values. LoadMaterial finds and reads the bytes, then ParseMaterial validates them;
 * one bad field rejects the whole document, while unknown keys are ignored.
 */
#include "Material.h"

#include <cmath>
#include <filesystem>

#include <engine/resources.h>
#include <nlohmann/json.hpp>

namespace viewer {

namespace {
constexpr std::size_t kMaxMaterialBytes = 64 * 1024;

// Accepts finite numbers from 0 to 1, ends included, and leaves out untouched otherwise.
bool Unit(const nlohmann::json& v, double& out) {
  if (!v.is_number()) return false;
  double d = v.get<double>();
  if (!std::isfinite(d) || d < 0 || d > 1) return false;
  out = d;
  return true;
}

bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}
}  // namespace

std::optional<MaterialFile> ParseMaterial(std::string_view json, std::string* error) {
  if (json.size() > kMaxMaterialBytes) return Fail(error, "material file too large"), std::nullopt;
  // The final false turns exceptions off: bad syntax gives a discarded value, tested next.
  auto j = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return Fail(error, "not a JSON object"), std::nullopt;
  MaterialFile m;
  if (j.contains("color")) {
    const auto& c = j["color"];
    if (!c.is_array() || (c.size() != 3 && c.size() != 4))
      return Fail(error, "color needs 3 or 4 numbers"), std::nullopt;
    // Alpha starts at 1, so [1, 0.5, 0.5] becomes (1, 0.5, 0.5, 1).
    double v[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < c.size(); ++i)
      if (!Unit(c[i], v[i])) return Fail(error, "color values must be 0 to 1"), std::nullopt;
    m.color = engine::Color{v[0], v[1], v[2], v[3]};
  }
  if (j.contains("alphaTestRef")) {
    double r = 0;
    if (!Unit(j["alphaTestRef"], r)) return Fail(error, "alphaTestRef must be 0 to 1"), std::nullopt;
    m.alphaTestRef = r;
  }
  return m;
}

std::optional<MaterialFile> LoadMaterial(std::string_view gamePath, std::string* error) {
  auto file = engine::resources::Resolve(gamePath);
  if (!file) return Fail(error, "material not found"), std::nullopt;
  std::error_code ec;
  // Checked on disk first, so an oversized file is not read into memory.
  auto size = std::filesystem::file_size(*file, ec);
  if (ec || size > kMaxMaterialBytes) return Fail(error, "material file unreadable or too large"), std::nullopt;
  auto bytes = engine::resources::ReadFile(gamePath);
  if (!bytes) return Fail(error, "material not found"), std::nullopt;
  return ParseMaterial(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), error);
}

}  // namespace viewer
