#pragma once
// Small shared pieces: a seeded random source and scenery parts used by the
// backdrops, the lobby and the photo frames.
#include <cstdint>

#include "model.h"

namespace gen {

class Rng {
 public:
  explicit Rng(uint32_t seed) : s_(seed * 2654435761u + 12345u) {}
  float F() {  // [0, 1)
    s_ = s_ * 1664525u + 1013904223u;
    return static_cast<float>((s_ >> 8) & 0xFFFFFF) / 16777216.0f;
  }
  float R(float lo, float hi) { return lo + (hi - lo) * F(); }
  int I(int lo, int hi) { return lo + static_cast<int>(F() * (hi - lo + 1)) % (hi - lo + 1); }

 private:
  uint32_t s_;
};

// A single-material static document with one mesh node.
inline Doc StaticDoc(const std::string& name, Prim** prim, bool doubleSided = false) {
  Doc d;
  d.Mat(name, {1, 1, 1, 1}, doubleSided);
  d.meshes.push_back({name, Xf{}, {Prim{}}, false});
  *prim = &d.meshes.back().prims.back();
  return d;
}

namespace kit {
// Vertical gradient quad facing +z, x from x0 to x1, y from y0 to y1, at depth z.
void Sky(Builder& b, float x0, float x1, float y0, float y1, float z, Col bottom, Col top, int bands = 6);
// A ridge of hills facing the camera: a filled silhouette from yBase up to a wavy top.
void Ridge(Builder& b, float x0, float x1, float yBase, float yTop, float amp, float z, Col c, Col cTop, Rng& rng,
           float period = 14.0f);
void PineTree(Builder& b, V3 base, float h, Col leaves, Col trunk, Col snow = {0, 0, 0, 0});
void RoundTree(Builder& b, V3 base, float h, Col leaves, Col trunk);
void Cloud(Builder& b, V3 c, float s, Col col);
void Star5(Builder& b, V3 c, float r, float depth, Col col, float rot = 0);
void Heart(Builder& b, V3 c, float s, float depth, Col col);
void Moon(Builder& b, V3 c, float r, Col col);
void Flower(Builder& b, V3 c, float r, Col petal, Col middle);
void Balloon(Builder& b, V3 c, float r, Col a, Col stripe);
void Gear(Builder& b, V3 c, float r, float depth, int teeth, Col col, Col hub);
void ClockFace(Builder& b, V3 c, float r, float depth, Col rim, Col face, Col hands);
}  // namespace kit

}  // namespace gen
