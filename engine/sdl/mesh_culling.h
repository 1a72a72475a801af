#pragma once
// What the renderer may leave out of a frame without changing the picture:
// submeshes (and slices of long ones) wholly outside the view, and back faces
// of closed surfaces.
// Pure geometry, no GL, so it is tested without a window.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/math.h"

namespace engine::sdl {

// The planes of a view-projection's frustum (inside: a*x + b*y + c*z + d >= 0),
// from its rows (the matrix is stored by columns).
struct Frustum {
  double p[6][4];
  explicit Frustum(const Mat4& vp) {
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 4; ++k) {
        p[i * 2][k] = vp.m[k][3] + vp.m[k][i];
        p[i * 2 + 1][k] = vp.m[k][3] - vp.m[k][i];
      }
    for (auto& pl : p) {
      double len = std::sqrt(pl[0] * pl[0] + pl[1] * pl[1] + pl[2] * pl[2]);
      if (len > 0)
        for (double& v : pl) v /= len;
    }
  }
  // True only when the whole sphere lies beyond one of the planes.
  bool Outside(const Vec3& c, double r) const {
    for (const auto& pl : p)
      if (pl[0] * c.x + pl[1] * c.y + pl[2] * c.z + pl[3] < -r) return true;
    return false;
  }
  // True only when the whole box (lo..hi placed by the model matrix) lies
  // beyond one of the planes: tighter than its sphere for long, flat shapes.
  bool OutsideBox(const Mat4& model, const Vec3& lo, const Vec3& hi) const {
    Vec3 corner[8];
    for (int i = 0; i < 8; ++i)
      corner[i] = model.TransformPoint({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
    for (const auto& pl : p) {
      bool allOut = true;
      for (const Vec3& c : corner) allOut = allOut && pl[0] * c.x + pl[1] * c.y + pl[2] * c.z + pl[3] < 0;
      if (allOut) return true;
    }
    return false;
  }
};

// Widens the bounds lo..hi to take in v.
inline void Grow(Vec3& lo, Vec3& hi, const Vec3& v) {
  lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
  hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
}

// A run of a mesh's index list, with the bounds of its triangles.
struct MeshCluster {
  std::size_t first = 0, count = 0;  // in indices
  Vec3 lo, hi;
};

// Splits a long mesh (a backdrop many screens wide) into slices along its
// longest side, about `perCluster` triangles each, so that what lies outside
// the view can be left out slice by slice. The index list is rewritten slice
// after slice; within a slice the triangles keep the order the mesh gave
// them, which the depth test may rely on. A mesh of no more than twice
// `perCluster` triangles is left whole: no clusters.
inline std::vector<MeshCluster> SplitIntoClusters(const std::vector<float>& pos, std::vector<unsigned int>& idx,
                                                  std::size_t perCluster) {
  const std::size_t tris = idx.size() / 3;
  if (perCluster == 0 || tris <= 2 * perCluster) return {};
  auto at = [&](unsigned int i) { return Vec3{pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]}; };
  Vec3 lo{1e30, 1e30, 1e30}, hi{-1e30, -1e30, -1e30};
  for (unsigned int i : idx) Grow(lo, hi, at(i));
  const Vec3 size = hi - lo;
  const int axis = size.x >= size.y && size.x >= size.z ? 0 : size.y >= size.z ? 1 : 2;
  auto along = [axis](const Vec3& v) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; };
  const double start = along(lo), extent = along(size);
  if (!(extent > 0)) return {};
  const std::size_t n = (tris + perCluster - 1) / perCluster;
  std::vector<std::vector<unsigned int>> slices(n);
  for (std::size_t t = 0; t < tris; ++t) {
    const double c = (along(at(idx[t * 3])) + along(at(idx[t * 3 + 1])) + along(at(idx[t * 3 + 2]))) / 3.0;
    const std::size_t k = std::min(n - 1, static_cast<std::size_t>(std::max(0.0, (c - start) / extent * double(n))));
    slices[k].insert(slices[k].end(), idx.begin() + long(t * 3), idx.begin() + long(t * 3 + 3));
  }
  std::vector<MeshCluster> clusters;
  idx.clear();
  for (const auto& slice : slices) {
    if (slice.empty()) continue;
    MeshCluster c;
    c.first = idx.size();
    c.count = slice.size();
    c.lo = {1e30, 1e30, 1e30};
    c.hi = {-1e30, -1e30, -1e30};
    for (unsigned int i : slice) Grow(c.lo, c.hi, at(i));
    idx.insert(idx.end(), slice.begin(), slice.end());
    clusters.push_back(c);
  }
  return clusters;
}

inline double Determinant3(const Mat4& m) {
  const auto& a = m.m;
  return a[0][0] * (a[1][1] * a[2][2] - a[2][1] * a[1][2]) - a[1][0] * (a[0][1] * a[2][2] - a[2][1] * a[0][2]) +
         a[2][0] * (a[0][1] * a[1][2] - a[1][1] * a[0][2]);
}

inline double LargestAxisScale(const Mat4& m) {
  double best = 0;
  for (int c = 0; c < 3; ++c) best = std::max(best, Vec3{m.m[c][0], m.m[c][1], m.m[c][2]}.Length());
  return best;
}

// True when every edge of the triangles is walked once each way by its two
// faces (vertices matched by position, as flat-shaded meshes split them) and
// the faces wind counter-clockwise seen from outside (a positive volume): a
// closed surface whose back faces are never seen from outside.
inline bool IsClosedSurface(const std::vector<float>& pos, const std::vector<unsigned int>& idx) {
  if (idx.size() < 3) return false;
  auto key = [&](unsigned int i) {
    auto q = [](float v) { return static_cast<std::int64_t>(std::llround(double(v) * 1e5)); };
    return std::array<std::int64_t, 3>{q(pos[i * 3]), q(pos[i * 3 + 1]), q(pos[i * 3 + 2])};
  };
  std::map<std::array<std::int64_t, 3>, std::uint32_t> ids;
  auto id = [&](unsigned int i) { return ids.emplace(key(i), static_cast<std::uint32_t>(ids.size())).first->second; };
  // Per undirected edge: walks one way minus walks the other.
  std::unordered_map<std::uint64_t, int> balance;
  double volume6 = 0;
  auto at = [&](unsigned int i) { return Vec3{pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]}; };
  for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
    volume6 += Dot(at(idx[t]), Cross(at(idx[t + 1]), at(idx[t + 2])));
    const std::uint32_t v[3] = {id(idx[t]), id(idx[t + 1]), id(idx[t + 2])};
    for (int e = 0; e < 3; ++e) {
      std::uint32_t a = v[e], b = v[(e + 1) % 3];
      if (a == b) continue;
      const bool forward = a < b;
      if (!forward) std::swap(a, b);
      balance[(std::uint64_t(a) << 32) | b] += forward ? 1 : -1;
    }
  }
  if (balance.empty() || !(volume6 > 0)) return false;
  for (const auto& [edge, n] : balance)
    if (n != 0) return false;
  return true;
}

}  // namespace engine::sdl
