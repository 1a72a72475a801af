/*
 * Turns shape calls into vertex and index lists, then packs a whole Doc into the bytes of a binary
 * glTF file. The quaternion and transform helpers at the top feed Builder, whose shapes all end in
 * Vert, which applies the current transform and joint weights, and Tri, which drops slivers and
 * sets the winding from the normals. WriteGlb then walks joints, materials, meshes, skin and
 * animations in that order, filling one binary block through Bin while the JSON refers to it by
 * index. Joints must be written as nodes first, because skins and animation channels use joint
 * numbers directly as node numbers.
 */
#include "model.h"

#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>

namespace gen {

using nlohmann::json;

// Hamilton product: rotating by the result applies b first, then a. Swapping the arguments gives a
// different rotation.
Quat QuatMul(Quat a, Quat b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// The axis may have any length but zero, and the angle is in degrees. The half angle goes into the
// quaternion, so 90 degrees about y gives about (0, 0.707, 0, 0.707).
Quat QuatAxisAngle(V3 axis, float deg) {
  V3 a = Norm(axis);
  float h = Rad(deg) * 0.5f, s = std::sin(h);
  return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}

// Rolls about z first, then pitches about x, then yaws about y, since the rightmost factor acts
// first.
Quat QuatEuler(float pitchX, float yawY, float rollZ) {
  return QuatMul(QuatMul(QuatAxisAngle({0, 1, 0}, yawY), QuatAxisAngle({1, 0, 0}, pitchX)),
                 QuatAxisAngle({0, 0, 1}, rollZ));
}

// Short form of q * v * inverse(q). It holds only for unit quaternions; any other length would
// distort the vector.
V3 Rotate(Quat q, V3 v) {
  V3 u{q.x, q.y, q.z};
  V3 t = Cross(u, v) * 2.0f;
  return v + t * q.w + Cross(u, t);
}

Col Hex(uint32_t rgb, float a) {
  return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}
Col Mix(Col a, Col b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// Capping at 1 lets a factor above 1 lighten a colour without leaving the range. Alpha is kept as
// it is.
Col Shade(Col c, float f) {
  return {std::min(1.0f, c.r * f), std::min(1.0f, c.g * f), std::min(1.0f, c.b * f), c.a};
}

// Writes only the translation column, so it relies on a default Xf being the identity.
Xf Xf::T(V3 t) {
  Xf x;
  x.m[0][3] = t.x;
  x.m[1][3] = t.y;
  x.m[2][3] = t.z;
  return x;
}
Xf Xf::R(Quat q) {
  Xf x;
  // The columns of a rotation matrix are the images of the three axes.
  V3 c0 = Rotate(q, {1, 0, 0}), c1 = Rotate(q, {0, 1, 0}), c2 = Rotate(q, {0, 0, 1});
  x.m[0][0] = c0.x; x.m[1][0] = c0.y; x.m[2][0] = c0.z;
  x.m[0][1] = c1.x; x.m[1][1] = c1.y; x.m[2][1] = c1.z;
  x.m[0][2] = c2.x; x.m[1][2] = c2.y; x.m[2][2] = c2.z;
  return x;
}
Xf Xf::S(V3 s) {
  Xf x;
  x.m[0][0] = s.x;
  x.m[1][1] = s.y;
  x.m[2][2] = s.z;
  return x;
}
// Scales first, then rotates, then moves, so the scale works along the object's own axes.
Xf Xf::TRS(V3 t, Quat q, V3 s) { return T(t) * R(q) * S(s); }

Xf Xf::operator*(const Xf& o) const {
  Xf r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 4; ++j) {
      float v = 0;
      for (int k = 0; k < 3; ++k) v += m[i][k] * o.m[k][j];
      // The unstored bottom row of o is 0 0 0 1, so its last column also picks up this matrix's
      // translation. The product applies o first, then this.
      if (j == 3) v += m[i][3];
      r.m[i][j] = v;
    }
  }
  return r;
}

V3 Xf::P(V3 p) const {
  return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3], m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
          m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

V3 Xf::N(V3 n) const {
  // Inverse transpose of the 3x3 part, which is the cofactor matrix up to a
  // scale that normalising removes; c0..c2 are its rows.
  const float(*a)[4] = m;
  V3 c0{a[1][1] * a[2][2] - a[1][2] * a[2][1], a[1][2] * a[2][0] - a[1][0] * a[2][2], a[1][0] * a[2][1] - a[1][1] * a[2][0]};
  V3 c1{a[0][2] * a[2][1] - a[0][1] * a[2][2], a[0][0] * a[2][2] - a[0][2] * a[2][0], a[0][1] * a[2][0] - a[0][0] * a[2][1]};
  V3 c2{a[0][1] * a[1][2] - a[0][2] * a[1][1], a[0][2] * a[1][0] - a[0][0] * a[1][2], a[0][0] * a[1][1] - a[0][1] * a[1][0]};
  // Plain rotation and scaling would tilt normals wrongly under uneven scale. With scale (2, 1, 1)
  // the normal (1, 1, 0) becomes (1, 2, 0) before normalising, leaning away from the stretched
  // axis.
  return Norm({Dot(c0, n), Dot(c1, n), Dot(c2, n)});
}

// Looks up by name first: when the name exists, its index is returned and the colour and
// doubleSided passed in are ignored. Appending keeps indices already handed out valid.
int Doc::Mat(const std::string& name, Col c, bool doubleSided) {
  for (size_t i = 0; i < materials.size(); ++i)
    if (materials[i].name == name) return static_cast<int>(i);
  Material m;
  m.name = name;
  m.color = c;
  m.doubleSided = doubleSided;
  materials.push_back(m);
  return static_cast<int>(materials.size()) - 1;
}

// ---------------------------------------------------------------- builder

uint32_t Builder::Vert(V3 p, V3 n, Col c) {
  Vertex v;
  // The transform is baked in here, so a later Push or Pop does not move vertices already added.
  v.p = cur_.P(p);
  v.n = cur_.N(n);
  v.c = c;
  v.j = {static_cast<uint16_t>(joint), 0, 0, 0};
  v.w = {1, 0, 0, 0};
  // Blends by the height after the transform: at or below blendLo the vertex follows joint alone,
  // from blendHi up joint2 alone. With a range of 1.0 to 1.2, y = 1.05 gives weights 0.75 and
  // 0.25. The range test also keeps the division from hitting zero, and the two weights add up to
  // 1.
  if (joint2 >= 0 && blendHi > blendLo) {
    float t = std::clamp((v.p.y - blendLo) / (blendHi - blendLo), 0.0f, 1.0f);
    if (t > 0) {
      v.j = {static_cast<uint16_t>(joint), static_cast<uint16_t>(joint2), 0, 0};
      v.w = {1 - t, t, 0, 0};
    }
  }
  prim_->v.push_back(v);
  return static_cast<uint32_t>(prim_->v.size() - 1);
}

void Builder::Tri(uint32_t a, uint32_t b, uint32_t c) {
  const auto& va = prim_->v[a];
  const auto& vb = prim_->v[b];
  const auto& vc = prim_->v[c];
  V3 g = Cross(vb.p - va.p, vc.p - va.p);
  // g is twice the area as a vector, and its squared length is tested. Shapes count on this: poles
  // and pointed tips emit collapsed triangles and leave it to this line to discard them.
  if (Dot(g, g) < 1e-14f) return;  // degenerate
  // Keep the winding counter-clockwise seen from the side the normals face.
  if (Dot(g, va.n + vb.n + vc.n) < 0) std::swap(b, c);
  prim_->idx.insert(prim_->idx.end(), {a, b, c});
}

void Builder::QuadC(V3 a, V3 b, V3 c, V3 d, Col ca, Col cb, Col cc, Col cd) {
  V3 n = Norm(Cross(b - a, c - a));
  // When a, b and c lie on one line or two of them coincide, the first triangle has no normal, so
  // the second one supplies it. The normal follows the corner order, so callers must list corners
  // counter-clockwise seen from the visible side; Tri cannot correct that, as it trusts the
  // normal.
  if (Len(Cross(b - a, c - a)) < 1e-9f) n = Norm(Cross(c - a, d - a));
  uint32_t i0 = Vert(a, n, ca), i1 = Vert(b, n, cb), i2 = Vert(c, n, cc), i3 = Vert(d, n, cd);
  Tri(i0, i1, i2);
  Tri(i0, i2, i3);
}

void Builder::Quad(V3 a, V3 b, V3 c, V3 d) { QuadC(a, b, c, d, color, color, color, color); }

void Builder::TriF(V3 a, V3 b, V3 c) {
  V3 n = Norm(Cross(b - a, c - a));
  uint32_t i0 = Vert(a, n, color), i1 = Vert(b, n, color), i2 = Vert(c, n, color);
  Tri(i0, i1, i2);
}

void Builder::BoxC(V3 c, V3 s, Col top, Col side, Col bottom) {
  V3 h = s * 0.5f;
  V3 p[8];
  // Bit 0 of the index picks the x side, bit 1 the y side and bit 2 the z side, so p[5] is (+x,
  // -y, +z). The face lists below depend on this numbering to point outward. s is the full size,
  // not half of it.
  for (int i = 0; i < 8; ++i) p[i] = {c.x + ((i & 1) ? h.x : -h.x), c.y + ((i & 2) ? h.y : -h.y), c.z + ((i & 4) ? h.z : -h.z)};
  // +x, -x, +y, -y, +z, -z
  QuadC(p[1], p[3], p[7], p[5], side, side, side, side);
  QuadC(p[0], p[4], p[6], p[2], side, side, side, side);
  QuadC(p[2], p[6], p[7], p[3], top, top, top, top);
  QuadC(p[0], p[1], p[5], p[4], bottom, bottom, bottom, bottom);
  QuadC(p[4], p[5], p[7], p[6], side, side, side, side);
  QuadC(p[0], p[2], p[3], p[1], side, side, side, side);
}

void Builder::Box(V3 c, V3 s) { BoxC(c, s, color, color, color); }

namespace {
void Basis(V3 d, V3& u, V3& v) {
  // Crossing with the y axis would shrink to nothing for a nearly vertical d, so x takes over
  // there. d must have unit length for u and v to be unit vectors.
  V3 ref = std::fabs(d.y) < 0.9f ? V3{0, 1, 0} : V3{1, 0, 0};
  u = Norm(Cross(ref, d));
  v = Cross(d, u);
}
}  // namespace

void Builder::Tube(V3 a, V3 b, float r0, float r1, int seg, bool caps, bool smooth) {
  V3 d = b - a;
  float len = Len(d);
  if (len < 1e-6f) return;
  V3 ax = d * (1.0f / len), u, v;
  Basis(ax, u, v);
  // Tilts the side normals towards the narrower end. A cone with r0 = 1, r1 = 0 and length 1 has
  // slope 1, so its normals lean 45 degrees towards the tip.
  float slope = (r0 - r1) / len;
  std::vector<V3> ra(seg), rb(seg), nn(seg);
  for (int k = 0; k < seg; ++k) {
    float t = 2 * kPi * k / seg;
    V3 dir = u * std::cos(t) + v * std::sin(t);
    ra[k] = a + dir * r0;
    rb[k] = b + dir * r1;
    nn[k] = Norm(dir + ax * slope);
  }
  for (int k = 0; k < seg; ++k) {
    int k1 = (k + 1) % seg;
    if (smooth) {
      uint32_t i0 = Vert(ra[k], nn[k], color), i1 = Vert(ra[k1], nn[k1], color);
      uint32_t i2 = Vert(rb[k1], nn[k1], color), i3 = Vert(rb[k], nn[k], color);
      Tri(i0, i1, i2);
      Tri(i0, i2, i3);
    } else {
      // Flat shading: both edge normals are averaged and all four corners share the result, so
      // each side shows as a facet.
      V3 fn = Norm(nn[k] + nn[k1]);
      uint32_t i0 = Vert(ra[k], fn, color), i1 = Vert(ra[k1], fn, color);
      uint32_t i2 = Vert(rb[k1], fn, color), i3 = Vert(rb[k], fn, color);
      Tri(i0, i1, i2);
      Tri(i0, i2, i3);
    }
  }
  if (caps) {
    // A pointed end needs no cap. Caps add their own vertices along the axis normal, which keeps
    // the rim a hard edge.
    if (r0 > 1e-4f) {
      uint32_t c0 = Vert(a, -ax, color);
      std::vector<uint32_t> ring;
      for (int k = 0; k < seg; ++k) ring.push_back(Vert(ra[k], -ax, color));
      for (int k = 0; k < seg; ++k) Tri(c0, ring[k], ring[(k + 1) % seg]);
    }
    if (r1 > 1e-4f) {
      uint32_t c1 = Vert(b, ax, color);
      std::vector<uint32_t> ring;
      for (int k = 0; k < seg; ++k) ring.push_back(Vert(rb[k], ax, color));
      for (int k = 0; k < seg; ++k) Tri(c1, ring[k], ring[(k + 1) % seg]);
    }
  }
}

void Builder::Ellipsoid(V3 c, V3 r, int seg, int rings) {
  std::vector<uint32_t> ids;
  for (int i = 0; i <= rings; ++i) {
    float phi = kPi * i / rings;
    // Runs to seg inclusive, so the first column is repeated at the end and the index arithmetic
    // below needs no wrap-around. With 8 segments and 6 rings that makes 9 * 7 = 63 vertices.
    for (int k = 0; k <= seg; ++k) {
      float th = 2 * kPi * k / seg;
      V3 s{std::sin(phi) * std::cos(th), std::cos(phi), -std::sin(phi) * std::sin(th)};
      V3 p = c + Mul(s, r);
      // Dividing the sphere point by the radii gives the true surface normal of an ellipsoid. No
      // radius may be zero.
      V3 n = Norm({s.x / r.x, s.y / r.y, s.z / r.z});
      ids.push_back(Vert(p, n, color));
    }
  }
  int w = seg + 1;
  for (int i = 0; i < rings; ++i)
    for (int k = 0; k < seg; ++k) {
      uint32_t a = ids[i * w + k], b = ids[i * w + k + 1], cc = ids[(i + 1) * w + k + 1], d = ids[(i + 1) * w + k];
      Tri(a, b, cc);
      Tri(a, cc, d);
    }
}

void Builder::Lathe(const std::vector<std::pair<float, float>>& pr, int seg, bool smooth) {
  int n = static_cast<int>(pr.size());
  if (n < 2) return;
  // Pairs are (radius, height), turned about the y axis. The ends are not closed. Profiles should
  // run upward: the normals below come from the direction of travel, so a downward one faces
  // inward.
  auto pos = [&](int i, float th) { return V3{pr[i].first * std::cos(th), pr[i].second, -pr[i].first * std::sin(th)}; };
  if (smooth) {
    std::vector<uint32_t> ids;
    for (int i = 0; i < n; ++i) {
      // The slope at a row is taken between its two neighbours, or one-sidedly at the ends, which
      // smooths the shading across rows.
      int a = std::max(0, i - 1), b = std::min(n - 1, i + 1);
      float dr = pr[b].first - pr[a].first, dy = pr[b].second - pr[a].second;
      float nr = dy, ny = -dr;
      float l = std::sqrt(nr * nr + ny * ny);
      // When both neighbours coincide there is no direction to use, so the normal falls back to
      // straight up.
      if (l < 1e-6f) { nr = 0; ny = 1; } else { nr /= l; ny /= l; }
      for (int k = 0; k <= seg; ++k) {
        float th = 2 * kPi * k / seg;
        ids.push_back(Vert(pos(i, th), {nr * std::cos(th), ny, -nr * std::sin(th)}, color));
      }
    }
    int w = seg + 1;
    for (int i = 0; i + 1 < n; ++i)
      for (int k = 0; k < seg; ++k) {
        uint32_t a = ids[i * w + k], b = ids[i * w + k + 1], c = ids[(i + 1) * w + k + 1], d = ids[(i + 1) * w + k];
        Tri(a, b, c);
        Tri(a, c, d);
      }
  } else {
    for (int i = 0; i + 1 < n; ++i)
      for (int k = 0; k < seg; ++k) {
        float t0 = 2 * kPi * k / seg, t1 = 2 * kPi * (k + 1) / seg;
        V3 a = pos(i, t0), b = pos(i, t1), c = pos(i + 1, t1), d = pos(i + 1, t0);
        V3 fn = Norm(Cross(b - a, c - a));
        // A row of zero radius makes a and b the same point, so the other triangle supplies the
        // normal.
        if (Len(Cross(b - a, c - a)) < 1e-9f) fn = Norm(Cross(c - a, d - a));
        // Face the outside: the mid radial direction decides.
        float tm = (t0 + t1) * 0.5f;
        V3 out{std::cos(tm), 0, -std::sin(tm)};
        float dr = pr[i + 1].first - pr[i].first, dy = pr[i + 1].second - pr[i].second;
        V3 want = Norm(out * dy + V3{0, -dr, 0});
        if (Dot(fn, want) < 0) fn = -fn;
        uint32_t i0 = Vert(a, fn, color), i1 = Vert(b, fn, color), i2 = Vert(c, fn, color), i3 = Vert(d, fn, color);
        Tri(i0, i1, i2);
        Tri(i0, i2, i3);
      }
  }
}

// Cuts a polygon into triangles by ear clipping and returns indices into poly, counter-clockwise
// for either input direction. The outline closes by itself from the last point to the first. A
// simple polygon of n points gives n - 2 triangles: a unit square listed from its lower left
// corner yields {3, 0, 1} and then {1, 2, 3}.
std::vector<std::array<int, 3>> Triangulate(const std::vector<std::pair<float, float>>& poly) {
  std::vector<std::array<int, 3>> out;
  int n = static_cast<int>(poly.size());
  if (n < 3) return out;
  double area = 0;
  for (int i = 0; i < n; ++i) {
    auto [x0, y0] = poly[i];
    auto [x1, y1] = poly[(i + 1) % n];
    area += x0 * y1 - x1 * y0;
  }
  std::vector<int> idx(n);
  // Clockwise outlines are walked backwards, so a convex corner has a positive cross product in
  // the loop below.
  for (int i = 0; i < n; ++i) idx[i] = area >= 0 ? i : n - 1 - i;
  auto cross = [&](int a, int b, int c) {
    return (poly[b].first - poly[a].first) * (poly[c].second - poly[a].second) -
           (poly[b].second - poly[a].second) * (poly[c].first - poly[a].first);
  };
  auto inside = [&](int p, int a, int b, int c) {
    return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
  };
  int guard = 0;
  while (idx.size() > 3 && guard++ < 10000) {
    bool cut = false;
    int m = static_cast<int>(idx.size());
    for (int i = 0; i < m; ++i) {
      int a = idx[(i + m - 1) % m], b = idx[i], c = idx[(i + 1) % m];
      // Skips corners that bend inward or lie on a straight line, as neither can be an ear.
      if (cross(a, b, c) <= 1e-9f) continue;
      bool ear = true;
      for (int q : idx)
        if (q != a && q != b && q != c && inside(q, a, b, c)) { ear = false; break; }
      if (!ear) continue;
      out.push_back({a, b, c});
      idx.erase(idx.begin() + i);
      cut = true;
      break;
    }
    if (!cut) break;  // not simple: give up on the rest rather than loop
  }
  if (idx.size() == 3) out.push_back({idx[0], idx[1], idx[2]});
  return out;
}

void Builder::Extrude(const std::vector<std::pair<float, float>>& ol, float z0, float z1, Col capColor, Col sideColor) {
  int n = static_cast<int>(ol.size());
  if (n < 3) return;
  auto tris = Triangulate(ol);
  for (float z : {z0, z1}) {
    // The loop values are copies of z0 and z1, so the exact comparison works. z0 must be the
    // smaller one for both caps to face outward.
    V3 nz{0, 0, z == z1 ? 1.0f : -1.0f};
    std::vector<uint32_t> ids;
    for (auto& p : ol) ids.push_back(Vert({p.first, p.second, z}, nz, capColor));
    for (auto& t : tris) Tri(ids[t[0]], ids[t[1]], ids[t[2]]);
  }
  double area = 0;
  for (int i = 0; i < n; ++i) area += ol[i].first * ol[(i + 1) % n].second - ol[(i + 1) % n].first * ol[i].second;
  // For a counter-clockwise outline, (dy, -dx) points out of an edge: the bottom edge (1, 0) gives
  // (0, -1). The sign flips this for clockwise outlines.
  float sgn = area >= 0 ? 1.0f : -1.0f;
  for (int i = 0; i < n; ++i) {
    auto [x0, y0] = ol[i];
    auto [x1, y1] = ol[(i + 1) % n];
    V3 nrm = Norm(V3{(y1 - y0) * sgn, -(x1 - x0) * sgn, 0});
    uint32_t a = Vert({x0, y0, z0}, nrm, sideColor), b = Vert({x1, y1, z0}, nrm, sideColor);
    uint32_t c = Vert({x1, y1, z1}, nrm, sideColor), d = Vert({x0, y0, z1}, nrm, sideColor);
    Tri(a, b, c);
    Tri(a, c, d);
  }
}

// Lies flat around the y axis: R reaches from the centre to the middle of the tube, r is the
// tube's own radius. Both loops repeat their first step at the end, as in Ellipsoid.
void Builder::Torus(V3 c, float R, float r, int seg, int rseg) {
  std::vector<uint32_t> ids;
  for (int i = 0; i <= seg; ++i) {
    float u = 2 * kPi * i / seg;
    V3 dir{std::cos(u), 0, -std::sin(u)};
    for (int k = 0; k <= rseg; ++k) {
      float v = 2 * kPi * k / rseg;
      V3 n = dir * std::cos(v) + V3{0, std::sin(v), 0};
      ids.push_back(Vert(c + dir * R + n * r, n, color));
    }
  }
  int w = rseg + 1;
  for (int i = 0; i < seg; ++i)
    for (int k = 0; k < rseg; ++k) {
      uint32_t a = ids[i * w + k], b = ids[(i + 1) * w + k], cc = ids[(i + 1) * w + k + 1], d = ids[i * w + k + 1];
      Tri(a, b, cc);
      Tri(a, cc, d);
    }
}

void Builder::Spike(V3 b, V3 dir, float len, float r, int seg) { Tube(b, b + Norm(dir) * len, r, 0.0f, seg, true, false); }

// ---------------------------------------------------------------- GLB

namespace {

// Collects the binary block together with the JSON lists that describe it, so an index returned
// here matches the entry's position in the file.
struct Bin {
  std::vector<uint8_t> data;
  json views = json::array();
  json accessors = json::array();

  // Pads before noting the offset, so each view starts on a multiple of 4 as its numbers require;
  // after 6 bytes of indices the next view starts at 8. The padding is not counted in byteLength.
  // A target of 0 leaves the field out, which suits data that is neither vertices nor indices.
  int View(const void* p, size_t n, int target) {
    while (data.size() % 4) data.push_back(0);
    size_t off = data.size();
    data.insert(data.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
    json v = {{"buffer", 0}, {"byteOffset", off}, {"byteLength", n}};
    if (target) v["target"] = target;
    views.push_back(v);
    return static_cast<int>(views.size()) - 1;
  }
  // Makes one view per accessor. The caller must pass bytes equal to count times the element size,
  // since nothing here compares them.
  int Acc(const void* p, size_t bytes, int compType, size_t count, const char* type, int target, bool normalized = false,
          json mn = nullptr, json mx = nullptr) {
    int view = View(p, bytes, target);
    json a = {{"bufferView", view}, {"componentType", compType}, {"count", count}, {"type", type}};
    if (normalized) a["normalized"] = true;
    if (!mn.is_null()) a["min"] = mn;
    if (!mx.is_null()) a["max"] = mx;
    accessors.push_back(a);
    return static_cast<int>(accessors.size()) - 1;
  }
};

std::array<float, 16> InverseRigid(const Xf& x) {
  // Column-major inverse of a rotation + translation.
  std::array<float, 16> r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[j * 4 + i] = x.m[j][i];  // transpose
  for (int i = 0; i < 3; ++i) {
    float t = 0;
    // The inverse of a rotation R with offset t is the transpose of R with offset -(transpose of
    // R) * t. A joint at (0, 2, 0) without rotation gets (0, -2, 0). Scale would break this.
    for (int k = 0; k < 3; ++k) t -= x.m[k][i] * x.m[k][3];
    r[12 + i] = t;
  }
  r[15] = 1;
  return r;
}

}  // namespace

std::vector<uint8_t> WriteGlb(const Doc& doc) {
  Bin bin;
  json j;
  j["asset"] = {{"version", "2.0"}, {"generator", "hv-assetgen"}};
  json nodes = json::array();
  json roots = json::array();
  int nj = static_cast<int>(doc.joints.size());
  std::vector<Xf> global(nj);
  for (int i = 0; i < nj; ++i) {
    const Joint& jt = doc.joints[i];
    json n = {{"name", jt.name}};
    if (jt.t.x != 0 || jt.t.y != 0 || jt.t.z != 0) n["translation"] = {jt.t.x, jt.t.y, jt.t.z};
    if (jt.r.x != 0 || jt.r.y != 0 || jt.r.z != 0 || jt.r.w != 1) n["rotation"] = {jt.r.x, jt.r.y, jt.r.z, jt.r.w};
    json kids = json::array();
    for (int k = 0; k < nj; ++k)
      if (doc.joints[k].parent == i) kids.push_back(k);
    if (!kids.empty()) n["children"] = kids;
    nodes.push_back(n);
    Xf local = Xf::TRS(jt.t, jt.r);
    // Reads the parent's finished transform, so parents must come before their children in
    // doc.joints.
    global[i] = jt.parent >= 0 ? global[jt.parent] * local : local;
    if (jt.parent < 0) roots.push_back(i);
  }

  json materials = json::array();
  for (const auto& m : doc.materials) {
    json pm = {{"baseColorFactor", {m.color.r, m.color.g, m.color.b, m.color.a}}, {"metallicFactor", 0.0}, {"roughnessFactor", 0.8}};
    json mj = {{"name", m.name}, {"pbrMetallicRoughness", pm}};
    // Mask wins when both flags are set. With neither, the field is left out and glTF treats the
    // material as opaque.
    if (m.mask) {
      mj["alphaMode"] = "MASK";
      mj["alphaCutoff"] = m.cutoff;
    } else if (m.blend) {
      mj["alphaMode"] = "BLEND";
    }
    if (m.doubleSided) mj["doubleSided"] = true;
    materials.push_back(mj);
  }

  bool anySkinned = false;
  json meshes = json::array();
  for (const auto& mn : doc.meshes) {
    json prims = json::array();
    for (const auto& p : mn.prims) {
      // glTF has no empty accessors, so primitives without vertices or indices are left out.
      if (p.v.empty() || p.idx.empty()) continue;
      size_t n = p.v.size();
      std::vector<float> pos, nor, wts;
      std::vector<uint8_t> col;
      std::vector<uint16_t> jts;
      float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
      for (const auto& v : p.v) {
        float q[3] = {v.p.x, v.p.y, v.p.z};
        for (int k = 0; k < 3; ++k) {
          lo[k] = std::min(lo[k], q[k]);
          hi[k] = std::max(hi[k], q[k]);
          pos.push_back(q[k]);
        }
        nor.insert(nor.end(), {v.n.x, v.n.y, v.n.z});
        // Clamps before the cast, because shaded colours may lie outside 0 to 1; 0.5 becomes 128.
        auto c8 = [](float f) { return static_cast<uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
        col.insert(col.end(), {c8(v.c.r), c8(v.c.g), c8(v.c.b), c8(v.c.a)});
        jts.insert(jts.end(), v.j.begin(), v.j.end());
        wts.insert(wts.end(), v.w.begin(), v.w.end());
      }
      json attr;
      attr["POSITION"] = bin.Acc(pos.data(), pos.size() * 4, 5126, n, "VEC3", 34962, false, {lo[0], lo[1], lo[2]},
                                 {hi[0], hi[1], hi[2]});
      attr["NORMAL"] = bin.Acc(nor.data(), nor.size() * 4, 5126, n, "VEC3", 34962);
      attr["COLOR_0"] = bin.Acc(col.data(), col.size(), 5121, n, "VEC4", 34962, true);
      if (mn.skinned) {
        attr["JOINTS_0"] = bin.Acc(jts.data(), jts.size() * 2, 5123, n, "VEC4", 34962);
        attr["WEIGHTS_0"] = bin.Acc(wts.data(), wts.size() * 4, 5126, n, "VEC4", 34962);
      }
      int ia;
      // Below 65536 vertices the highest index is 65534, which fits 16 bits and stays clear of
      // 65535, a value glTF reserves. Larger meshes use 32-bit indices.
      if (n < 65536) {
        std::vector<uint16_t> ix(p.idx.begin(), p.idx.end());
        ia = bin.Acc(ix.data(), ix.size() * 2, 5123, ix.size(), "SCALAR", 34963);
      } else {
        ia = bin.Acc(p.idx.data(), p.idx.size() * 4, 5125, p.idx.size(), "SCALAR", 34963);
      }
      prims.push_back({{"attributes", attr}, {"indices", ia}, {"material", p.material}, {"mode", 4}});
    }
    if (prims.empty()) continue;
    meshes.push_back({{"name", mn.name}, {"primitives", prims}});
    // Counts written meshes rather than doc.meshes, since a mesh with nothing to draw was skipped
    // above.
    json node = {{"name", mn.name}, {"mesh", meshes.size() - 1}};
    if (mn.skinned) {
      // Skinned vertices are placed by the joints, so the mesh's own xf is not written for them.
      node["skin"] = 0;
      anySkinned = true;
    } else {
      const Xf& x = mn.xf;
      bool ident = true;
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) ident = ident && std::fabs(x.m[r][c] - (r == c ? 1.0f : 0.0f)) < 1e-7f;
      if (!ident) {
        json m = json::array();
        for (int c = 0; c < 4; ++c)
          for (int r = 0; r < 4; ++r) m.push_back(r < 3 ? x.m[r][c] : (c == 3 ? 1.0f : 0.0f));
        // glTF stores matrices column by column, hence the outer loop over c and the added bottom
        // row 0 0 0 1.
        node["matrix"] = m;
      }
    }
    nodes.push_back(node);
    roots.push_back(nodes.size() - 1);
  }

  if (anySkinned && nj > 0) {
    std::vector<float> ibm;
    json jl = json::array();
    for (int i = 0; i < nj; ++i) {
      // Takes a vertex from model space at rest into the joint's own space, so the joint
      // transforms in doc are the pose the skinned mesh must be modelled in.
      auto inv = InverseRigid(global[i]);
      ibm.insert(ibm.end(), inv.begin(), inv.end());
      jl.push_back(i);
    }
    int acc = bin.Acc(ibm.data(), ibm.size() * 4, 5126, nj, "MAT4", 0);
    j["skins"] = json::array({{{"joints", jl}, {"inverseBindMatrices", acc}, {"skeleton", 0}}});
  }

  if (!doc.anims.empty()) {
    json anims = json::array();
    for (const auto& a : doc.anims) {
      json channels = json::array(), samplers = json::array();
      for (const auto& c : a.channels) {
        if (c.times.empty()) continue;
        // The first and last times serve as minimum and maximum, so the key times must be in
        // rising order.
        float t0 = c.times.front(), t1 = c.times.back();
        int in = bin.Acc(c.times.data(), c.times.size() * 4, 5126, c.times.size(), "SCALAR", 0, false, {t0}, {t1});
        const char* type = c.path == "rotation" ? "VEC4" : "VEC3";
        // The count comes from times, so values must hold four floats per key for rotation and
        // three for other paths.
        int out = bin.Acc(c.values.data(), c.values.size() * 4, 5126, c.times.size(), type, 0);
        samplers.push_back({{"input", in}, {"output", out}, {"interpolation", "LINEAR"}});
        channels.push_back({{"sampler", samplers.size() - 1}, {"target", {{"node", c.joint}, {"path", c.path}}}});
      }
      json ev = json::array();
      // glTF has no animation events of its own, so they travel in extras for the loader to pick
      // up.
      for (const auto& e : a.events) ev.push_back({{"time", e.time}, {"handler", e.handler}});
      anims.push_back({{"name", a.name}, {"channels", channels}, {"samplers", samplers}, {"extras", {{"events", ev}}}});
    }
    j["animations"] = anims;
  }

  j["nodes"] = nodes;
  j["scenes"] = json::array({{{"nodes", roots}}});
  j["scene"] = 0;
  if (!meshes.empty()) j["meshes"] = meshes;
  if (!materials.empty()) j["materials"] = materials;
  if (!doc.extras.empty()) j["extras"] = doc.extras;
  while (bin.data.size() % 4) bin.data.push_back(0);
  // The buffer has no uri, which in a GLB means that its data is the binary chunk that follows the
  // JSON.
  if (!bin.data.empty()) {
    j["buffers"] = json::array({{{"byteLength", bin.data.size()}}});
    j["bufferViews"] = bin.views;
    j["accessors"] = bin.accessors;
  }

  std::string js = j.dump();
  while (js.size() % 4) js.push_back(' ');
  std::vector<uint8_t> out;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  // File header, JSON chunk header, JSON text, then a header and data for the binary chunk if
  // there is one. With 1000 bytes of JSON and 400 of data this is 12 + 8 + 1000 + 8 + 400 = 1428.
  // Both sizes must already be padded to multiples of 4 here.
  uint32_t total = 12 + 8 + static_cast<uint32_t>(js.size()) + (bin.data.empty() ? 0 : 8 + static_cast<uint32_t>(bin.data.size()));
  u32(0x46546C67);
  u32(2);
  u32(total);
  u32(static_cast<uint32_t>(js.size()));
  u32(0x4E4F534A);
  out.insert(out.end(), js.begin(), js.end());
  if (!bin.data.empty()) {
    u32(static_cast<uint32_t>(bin.data.size()));
    u32(0x004E4942);
    out.insert(out.end(), bin.data.begin(), bin.data.end());
  }
  return out;
}

}  // namespace gen
