// What the desktop renderer leaves out of a frame: submeshes outside the
// view and back faces of closed surfaces. Leaving out too much shows as
// holes in the picture, so the cases that must stay drawn matter most.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "../../engine/sdl/mesh_culling.h"

namespace {

using engine::Mat4;
using engine::Vec3;
using engine::sdl::Frustum;
using engine::sdl::IsClosedSurface;
using engine::sdl::MeshCluster;
using engine::sdl::SplitIntoClusters;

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

TEST(MeshCulling, BoxesAreDroppedOnlyWhenWhollyBeyondOnePlane) {
  const Mat4 view = Mat4::LookAt({0, 0, 10}, {0, 0, 0}, {0, 1, 0});
  const Mat4 proj = Mat4::Perspective(engine::DegToRad(60), 1.5, 0.1, 100);
  const Frustum f(proj * view);
  struct Case {
    const char* name;
    Vec3 lo, hi;
    Mat4 model;
    bool outside;
  };
  const Case cases[] = {
      // A long, low strip left of the view: its sphere reaches in, the box does not.
      {"strip left of the view", {-80, -1, -1}, {-10, 1, 1}, Mat4{}, true},
      {"strip across the view", {-80, -1, -1}, {80, 1, 1}, Mat4{}, false},
      {"strip moved into view", {-80, -1, -1}, {-10, 1, 1}, Mat4::Translation({70, 0, 0}), false},
      {"box behind the camera", {-1, -1, 11}, {1, 1, 12}, Mat4{}, true},
      // Its corners lie beyond different planes, none beyond all of them: kept.
      {"box around the camera", {-50, -50, -50}, {50, 50, 50}, Mat4{}, false},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(f.OutsideBox(k.model, k.lo, k.hi), k.outside) << k.name;
  }
  const Vec3 lo{-80, -1, -1}, hi{-10, 1, 1};
  EXPECT_FALSE(f.Outside((lo + hi) * 0.5, (hi - lo).Length() * 0.5)) << "the strip's sphere was expected to reach in";
}

// A backdrop-like strip: triangles scattered along x, listed in a given order.
struct Strip {
  std::vector<float> pos;
  std::vector<unsigned int> idx;
};

Strip MakeStrip(int tris, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> x(0, 120), y(-10, 30), z(-40, -16), d(-3, 3);
  Strip s;
  for (int t = 0; t < tris; ++t) {
    const float cx = x(rng), cy = y(rng), cz = z(rng);
    for (int k = 0; k < 3; ++k) {
      s.idx.push_back(static_cast<unsigned int>(s.pos.size() / 3));
      s.pos.insert(s.pos.end(), {cx + d(rng), cy + d(rng), cz});
    }
  }
  return s;
}

TEST(MeshCulling, LongMeshesSplitIntoSlicesThatKeepEveryTriangleAndItsOrder) {
  Strip strip = MakeStrip(5000, 7);
  const std::vector<unsigned int> before = strip.idx;
  std::vector<MeshCluster> clusters = SplitIntoClusters(strip.pos, strip.idx, 512);
  ASSERT_GE(clusters.size(), 8u);
  ASSERT_EQ(strip.idx.size(), before.size());
  // The slices tile the index list, and each holds its triangles in the order they came.
  std::size_t next = 0;
  for (const MeshCluster& c : clusters) {
    EXPECT_EQ(c.first, next);
    EXPECT_GT(c.count, 0u);
    EXPECT_EQ(c.count % 3, 0u);
    next = c.first + c.count;
    for (std::size_t i = c.first; i < c.first + c.count; ++i) {
      const unsigned int v = strip.idx[i];
      EXPECT_TRUE(strip.pos[v * 3] >= c.lo.x && strip.pos[v * 3] <= c.hi.x && strip.pos[v * 3 + 1] >= c.lo.y &&
                  strip.pos[v * 3 + 1] <= c.hi.y && strip.pos[v * 3 + 2] >= c.lo.z && strip.pos[v * 3 + 2] <= c.hi.z)
          << "vertex " << v << " outside its slice's bounds";
    }
    // The triangles of this mesh own their corners: first corners rise in listed order.
    for (std::size_t i = c.first + 3; i < c.first + c.count; i += 3) EXPECT_LT(strip.idx[i - 3], strip.idx[i]);
  }
  EXPECT_EQ(next, strip.idx.size());
  std::vector<unsigned int> a = before, b = strip.idx;
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  EXPECT_EQ(a, b) << "a triangle was lost or doubled";

  // Small meshes stay whole.
  Strip small = MakeStrip(1024, 8);
  const std::vector<unsigned int> smallBefore = small.idx;
  EXPECT_TRUE(SplitIntoClusters(small.pos, small.idx, 512).empty());
  EXPECT_EQ(small.idx, smallBefore);
}

TEST(MeshCulling, SlicesLeftOutOfAViewHaveNoCornerInIt) {
  Strip strip = MakeStrip(6000, 9);
  const std::vector<MeshCluster> clusters = SplitIntoClusters(strip.pos, strip.idx, 512);
  ASSERT_FALSE(clusters.empty());
  const Mat4 proj = Mat4::Perspective(engine::DegToRad(40), 1.5, 0.5, 200);
  int dropped = 0;
  for (double camX : {-30.0, 0.0, 35.0, 60.0, 118.0, 160.0}) {
    const Mat4 vp = proj * Mat4::LookAt({camX, 4, 12}, {camX, 2, 0}, {0, 1, 0});
    const Frustum f(vp);
    for (const MeshCluster& c : clusters) {
      if (!f.OutsideBox(Mat4{}, c.lo, c.hi)) continue;
      ++dropped;
      for (std::size_t i = c.first; i < c.first + c.count; ++i) {
        const unsigned int v = strip.idx[i];
        const double p[4] = {strip.pos[v * 3], strip.pos[v * 3 + 1], strip.pos[v * 3 + 2], 1};
        double clip[4] = {0, 0, 0, 0};
        for (int r = 0; r < 4; ++r)
          for (int k = 0; k < 4; ++k) clip[r] += vp.m[k][r] * p[k];
        const bool inside = std::abs(clip[0]) <= clip[3] && std::abs(clip[1]) <= clip[3] && std::abs(clip[2]) <= clip[3];
        EXPECT_FALSE(inside) << "camera at " << camX << ": a dropped slice has a corner in view";
      }
    }
  }
  EXPECT_GT(dropped, 0) << "no slice was ever out of view";
}

}  // namespace
