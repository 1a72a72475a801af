/*
 * Builds a binary glTF file in memory, a JSON description followed by one block of corners and
 * indices, and writes it below a resource root. WriteBox does all the building. LoaderReadsBoxes
 * calls it for a probe box, loads that file through the engine's StaticMesh and compares the
 * bounds. The two share nothing but the files on disk, so the root passed in must be the folder
 * where the engine looks up "Resources/" paths, or the probe is not found.
 */
#pragma once
// Box meshes of chosen bounds written as small glTF binaries under a test
// resource root, so that platforms and backdrops measure exactly as a case needs.
#include <engine/engine.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace coursetest {

// Writes `root`/`gamePath` without its "Resources/" start: a box from lo to hi
// with one or more submeshes (each the same box), each with its own material.
inline void WriteBox(const std::string& root, const std::string& gamePath, engine::Vec3 lo, engine::Vec3 hi,
                     int submeshes = 1) {
  std::string rel = gamePath;
  const std::string prefix = "Resources/";
  // rfind from position 0 matches only at the very start, so "Resources/probe/a.vsm" becomes
  // "probe/a.vsm" and a path without the prefix stays as it is.
  if (rel.rfind(prefix, 0) == 0) rel = rel.substr(prefix.size());
  const std::filesystem::path file = std::filesystem::path(root) / rel;
  // An ofstream does not create folders, so they must exist before the write at the end.
  std::filesystem::create_directories(file.parent_path());

  // Corner i + 4 is corner i moved from lo.z to hi.z. Corner 0 is lo and corner 6 is hi, and the
  // accessor's "min" and "max" below rely on that, so keep the order.
  const float p[8][3] = {
      {float(lo.x), float(lo.y), float(lo.z)}, {float(hi.x), float(lo.y), float(lo.z)},
      {float(hi.x), float(hi.y), float(lo.z)}, {float(lo.x), float(hi.y), float(lo.z)},
      {float(lo.x), float(lo.y), float(hi.z)}, {float(hi.x), float(lo.y), float(hi.z)},
      {float(hi.x), float(hi.y), float(hi.z)}, {float(lo.x), float(hi.y), float(hi.z)},
  };
  // Two triangles for each of the six faces, in the order low z, high z, low y, high y, low x,
  // high x.
  const std::uint16_t idx[36] = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1,
                                 3, 2, 6, 3, 6, 7, 0, 3, 7, 0, 7, 4, 1, 5, 6, 1, 6, 2};
  // Corners take 8 * 3 * 4 = 96 bytes and indices 36 * 2 = 72, so the block is 168 bytes with the
  // indices starting at byte 96.
  std::vector<unsigned char> bin(sizeof(p) + sizeof(idx));
  std::memcpy(bin.data(), p, sizeof(p));
  std::memcpy(bin.data() + sizeof(p), idx, sizeof(idx));

  nlohmann::json prims = nlohmann::json::array();
  nlohmann::json mats = nlohmann::json::array();
  // The submeshes share accessors 0 and 1, so more of them add no geometry. Material i must exist
  // for primitive i, which is why both lists grow together.
  for (int i = 0; i < submeshes; ++i) {
    prims.push_back({{"attributes", {{"POSITION", 0}}}, {"indices", 1}, {"material", i}});
    mats.push_back({{"name", "m" + std::to_string(i)}, {"pbrMetallicRoughness", {{"baseColorFactor", {1, 1, 1, 1}}}}});
  }
  // In these initializer lists an extra pair of braces makes an array holding one object. The byte
  // offsets and lengths come from the arrays above, so they follow a change of the corner or index
  // table, but the two "count" values are written by hand.
  nlohmann::json j = {
      {"asset", {{"version", "2.0"}}},
      {"scene", 0},
      {"scenes", {{{"nodes", {0}}}}},
      {"nodes", {{{"mesh", 0}}}},
      {"meshes", {{{"primitives", prims}}}},
      {"materials", mats},
      {"buffers", {{{"byteLength", bin.size()}}}},
      {"bufferViews",
       {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", sizeof(p)}, {"target", 34962}},
        {{"buffer", 0}, {"byteOffset", sizeof(p)}, {"byteLength", sizeof(idx)}, {"target", 34963}}}},
      {"accessors",
       {{{"bufferView", 0},
         {"componentType", 5126},
         {"count", 8},
         {"type", "VEC3"},
         {"min", {p[0][0], p[0][1], p[0][2]}},
         {"max", {p[6][0], p[6][1], p[6][2]}}},
        {{"bufferView", 1}, {"componentType", 5123}, {"count", 36}, {"type", "SCALAR"}}}},
  };
  // GLB chunks must end on a multiple of four bytes: spaces are harmless after JSON, zeros after
  // binary data. Pad before the header is written, because its lengths are those of the padded
  // chunks.
  std::string js = j.dump();
  while (js.size() % 4) js.push_back(' ');
  while (bin.size() % 4) bin.push_back(0);
  // Appends the lowest byte first whatever the machine's own order: 168 becomes A8 00 00 00.
  auto u32 = [](std::vector<unsigned char>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xff));
  };
  std::vector<unsigned char> glb;
  u32(glb, 0x46546C67);
  u32(glb, 2);
  // The whole file's length: a 12-byte header, 8 bytes before each chunk, and both chunks. With
  // 800 bytes of JSON that is 12 + 8 + 800 + 8 + 168 = 996.
  u32(glb, static_cast<std::uint32_t>(12 + 8 + js.size() + 8 + bin.size()));
  u32(glb, static_cast<std::uint32_t>(js.size()));
  u32(glb, 0x4E4F534A);
  glb.insert(glb.end(), js.begin(), js.end());
  u32(glb, static_cast<std::uint32_t>(bin.size()));
  u32(glb, 0x004E4942);
  glb.insert(glb.end(), bin.begin(), bin.end());
  // The temporary stream closes at the end of this statement, so a caller can load the file as
  // soon as the function returns.
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(glb.data()),
                                              static_cast<std::streamsize>(glb.size()));
}

// True when the engine reads such a file back with these bounds (the model
// loader is in the build).
inline bool LoaderReadsBoxes(const std::string& root) {
  const std::string path = "Resources/probe/box_probe.vsm";
  // These bounds have exact float forms, so they can be compared with == after the trip through
  // the file. Each axis has a different range, so swapped axes would show.
  WriteBox(root, path, {0, -0.5, -1}, {2, 0.5, 1});
  engine::StaticMesh m;
  if (!m.Load(path)) return false;
  const auto b = m.LocalBounds();
  return b.min.x == 0 && b.max.x == 2 && b.min.y == -0.5 && b.max.y == 0.5;
}

}  // namespace coursetest
