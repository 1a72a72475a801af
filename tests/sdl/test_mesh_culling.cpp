// What the desktop renderer leaves out of a frame: submeshes outside the
// view and back faces of closed surfaces. Leaving out too much shows as
// holes in the picture, so the cases that must stay drawn matter most.
#include <gtest/gtest.h>

#include <vector>

#include "../../engine/sdl/mesh_culling.h"

namespace {

using engine::Mat4;
using engine::Vec3;
using engine::sdl::Frustum;
using engine::sdl::IsClosedSurface;

// A unit cube, counter-clockwise seen from outside; `split` gives every face
// its own four corners, as flat shading does.
struct Cube {
  std::vector<float> pos;
  std::vector<unsigned int> idx;
};

Cube MakeCube(bool split) {
  const float c[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  // Each face's corners, counter-clockwise from outside.
  const unsigned int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}};
  Cube cube;
  if (!split)
    for (const auto& p : c) cube.pos.insert(cube.pos.end(), p, p + 3);
  for (const auto& f : faces) {
    unsigned int q[4];
    for (int k = 0; k < 4; ++k) {
      if (split) {
        q[k] = static_cast<unsigned int>(cube.pos.size() / 3);
        cube.pos.insert(cube.pos.end(), c[f[k]], c[f[k]] + 3);
      } else {
        q[k] = f[k];
      }
    }
    cube.idx.insert(cube.idx.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
  }
  return cube;
}

TEST(MeshCulling, OnlyClosedOutwardWoundSurfacesHaveTheirBackFacesCulled) {
  struct Case {
    const char* name;
    bool split;
    void (*change)(Cube&);
    bool closed;
  };
  const Case cases[] = {
      {"shared corners", false, [](Cube&) {}, true},
      {"split corners (flat shading)", true, [](Cube&) {}, true},
      {"one face missing", true, [](Cube& c) { c.idx.resize(c.idx.size() - 6); }, false},
      {"one triangle flipped", false, [](Cube& c) { std::swap(c.idx[0], c.idx[1]); }, false},
      {"wound inside out", false,
       [](Cube& c) {
         for (std::size_t t = 0; t < c.idx.size(); t += 3) std::swap(c.idx[t], c.idx[t + 1]);
       },
       false},
      {"a lone quad", false, [](Cube& c) { c.idx.resize(6); }, false},
      {"no triangles", false, [](Cube& c) { c.idx.clear(); }, false},
  };
  for (const Case& k : cases) {
    Cube cube = MakeCube(k.split);
    k.change(cube);
    EXPECT_EQ(IsClosedSurface(cube.pos, cube.idx), k.closed) << k.name;
  }
}

TEST(MeshCulling, FrustumDropsOnlySpheresWhollyOutsideTheView) {
  const Mat4 view = Mat4::LookAt({0, 0, 10}, {0, 0, 0}, {0, 1, 0});
  const Mat4 proj = Mat4::Perspective(engine::DegToRad(60), 1.5, 0.1, 100);
  const Frustum f(proj * view);
  struct Case {
    Vec3 centre;
    double radius;
    bool outside;
  };
  const Case cases[] = {
      {{0, 0, 0}, 1, false},     // ahead
      {{0, 0, 20}, 1, true},     // behind the camera
      {{0, 0, 9.95}, 1, false},  // across the near plane
      {{0, 0, -89}, 1, false},   // just inside the far plane (at -90)
      {{0, 0, -120}, 1, true},   // beyond the far plane
      {{30, 0, 0}, 1, true},     // far to the right
      {{-30, 0, 0}, 1, true},    // far to the left
      {{0, 30, 0}, 1, true},     // far above
      {{9.6, 0, 0}, 1, false},   // straddling the right edge (x edge at about 8.66)
      {{30, 0, 0}, 25, false},   // big enough to reach in
  };
  for (const Case& k : cases)
    EXPECT_EQ(f.Outside(k.centre, k.radius), k.outside)
        << k.centre.x << ", " << k.centre.y << ", " << k.centre.z << " r " << k.radius;
}

}  // namespace
