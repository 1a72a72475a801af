#pragma once
// What the renderer may leave out of a frame without changing the picture:
// submeshes wholly outside the view, and back faces of closed surfaces.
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
};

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
