#pragma once
// Model files (".vsm", ".vsg", ".vsk", ".vsa") hold glTF 2.0 binary content.
// The loader caches by game path; a missing or unreadable file gives nullptr
// and one log line.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace engine::assets {

struct Bounds {
  Vec3 min{-0.5, -0.5, -0.5};
  Vec3 max{0.5, 0.5, 0.5};  // a missing mesh measures as this one-unit box
  Vec3 Size() const { return max - min; }
  Vec3 Center() const { return (min + max) * 0.5; }
};

struct Material {
  std::string name;
  Color color{1, 1, 1, 1};
  double alphaTestRef = 0;
  std::string texture;  // image path inside the file, if any
};

struct Submesh {
  std::string name;
  int material = -1;
  std::vector<float> positions;  // xyz per vertex
  std::vector<float> normals;
  std::vector<float> uvs;
  std::vector<float> colors;           // rgba per vertex (COLOR_0), empty when the file has none
  std::vector<unsigned short> joints;  // 4 per vertex, skinned meshes only
  std::vector<float> weights;          // 4 per vertex
  std::vector<unsigned int> indices;
};

struct Bone {
  std::string name;
  int parent = -1;
  Mat4 inverseBind;
  Vec3 translation{};
  Vec3 rotationEuler{};  // rest pose, degrees (informational)
  double rotation[4] = {0, 0, 0, 1};  // rest pose quaternion x, y, z, w (what posing uses)
  Vec3 scale{1, 1, 1};
};

struct AnimationEvent {
  double time = 0;       // seconds from the start of the sequence
  std::string handler;   // name of the game function it calls
};

struct Channel {
  int bone = -1;
  std::string path;  // "translation", "rotation" or "scale"
  std::vector<float> times;
  std::vector<float> values;  // 3 or 4 floats per key
  std::string interpolation = "LINEAR";  // "LINEAR", "STEP" or "CUBICSPLINE"
};

struct Sequence {
  std::string name;
  double duration = 0;
  std::vector<Channel> channels;
  std::vector<AnimationEvent> events;
};

struct ModelData {
  std::string path;
  Bounds bounds;
  std::vector<Material> materials;
  std::vector<Submesh> submeshes;
  std::vector<Bone> bones;
  std::vector<Sequence> sequences;
  bool skinned = false;  // the geometry is bound to the bones
};

// Loads (or returns the cached) model of a game path.
std::shared_ptr<const ModelData> LoadModel(std::string_view gamePath);
void ClearCache();

}  // namespace engine::assets
