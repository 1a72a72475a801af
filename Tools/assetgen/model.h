#pragma once
// In-memory model for the generator: geometry with vertex colours, optional
// skeleton and skin, animations with events, and the GLB writer that turns it
// into a ".vsm", ".vsg", ".vsk" or ".vsa" file.
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace gen {

constexpr float kPi = 3.14159265358979f;
inline float Rad(float deg) { return deg * kPi / 180.0f; }

struct V3 {
  float x = 0, y = 0, z = 0;
  V3() = default;
  V3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  V3 operator+(V3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  V3 operator-(V3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  V3 operator*(float s) const { return {x * s, y * s, z * s}; }
  V3 operator-() const { return {-x, -y, -z}; }
};
inline float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float Len(V3 a) { return std::sqrt(Dot(a, a)); }
inline V3 Norm(V3 a) {
  float l = Len(a);
  return l > 1e-9f ? a * (1.0f / l) : V3{0, 1, 0};
}
inline V3 Mul(V3 a, V3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline V3 Lerp(V3 a, V3 b, float t) { return a + (b - a) * t; }

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
};
Quat QuatMul(Quat a, Quat b);
Quat QuatAxisAngle(V3 axis, float deg);
// Joint poses are written as degrees about x (pitch), y (yaw) and z (roll),
// composed as Ry * Rx * Rz, the engine's order.
Quat QuatEuler(float pitchX, float yawY, float rollZ);
V3 Rotate(Quat q, V3 v);

struct Col {
  float r = 1, g = 1, b = 1, a = 1;
  Col() = default;
  Col(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
};
Col Hex(uint32_t rgb, float a = 1);
Col Mix(Col a, Col b, float t);
Col Shade(Col c, float f);  // multiplies rgb

// Affine transform: p' = R*(S*p) + T, kept as a 3x4 matrix.
struct Xf {
  float m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  static Xf T(V3 t);
  static Xf R(Quat q);
  static Xf S(V3 s);
  static Xf TRS(V3 t, Quat q, V3 s = {1, 1, 1});
  Xf operator*(const Xf& o) const;
  V3 P(V3 p) const;
  V3 N(V3 n) const;  // normal transform (inverse transpose of the linear part)
};

struct Vertex {
  V3 p, n;
  Col c;
  std::array<uint16_t, 4> j{0, 0, 0, 0};
  std::array<float, 4> w{1, 0, 0, 0};
};

struct Prim {
  int material = 0;
  std::vector<Vertex> v;
  std::vector<uint32_t> idx;
};

struct Material {
  std::string name;
  Col color{1, 1, 1, 1};
  bool mask = false;  // alpha test
  float cutoff = 0.5f;
  bool blend = false;
  bool doubleSided = false;
};

struct Joint {
  std::string name;
  int parent = -1;
  V3 t;  // rest translation relative to the parent
  Quat r;
};

struct Channel {
  int joint = 0;
  std::string path;  // "translation", "rotation", "scale"
  std::vector<float> times;
  std::vector<float> values;
};

struct Event {
  float time;
  std::string handler;
};

struct Anim {
  std::string name;
  std::vector<Channel> channels;
  std::vector<Event> events;
};

struct MeshNode {
  std::string name;
  Xf xf;  // node transform (static meshes only)
  std::vector<Prim> prims;
  bool skinned = false;
};

struct Doc {
  std::vector<Material> materials;
  std::vector<Joint> joints;  // skeleton, when there is one
  std::vector<MeshNode> meshes;
  std::vector<Anim> anims;
  std::map<std::string, std::string> extras;  // scene extras (small notes)
  int Mat(const std::string& name, Col c = {1, 1, 1, 1}, bool doubleSided = false);
};

std::vector<uint8_t> WriteGlb(const Doc& doc);

// Shape builder: appends geometry to one primitive, with a current colour,
// a current joint (for rigid skinning) and a transform stack.
class Builder {
 public:
  explicit Builder(Prim& p) : prim_(&p) {}
  Col color;
  int joint = 0;
  int joint2 = -1;        // optional second joint blended by height
  float blendLo = 0, blendHi = 0;  // model-space y range of the blend to joint2
  void Push(const Xf& x) { stack_.push_back(cur_); cur_ = cur_ * x; }
  void Pop() { cur_ = stack_.back(); stack_.pop_back(); }
  const Xf& Current() const { return cur_; }

  uint32_t Vert(V3 p, V3 n, Col c);
  void Tri(uint32_t a, uint32_t b, uint32_t c);
  void Quad(V3 a, V3 b, V3 c, V3 d);                 // flat, counter-clockwise seen from the front
  void QuadC(V3 a, V3 b, V3 c, V3 d, Col ca, Col cb, Col cc, Col cd);
  void TriF(V3 a, V3 b, V3 c);                       // flat triangle
  void Box(V3 center, V3 size);
  void BoxC(V3 center, V3 size, Col top, Col side, Col bottom);
  // Frustum along an axis from a to b, radii r0 at a and r1 at b.
  void Tube(V3 a, V3 b, float r0, float r1, int seg, bool caps = true, bool smooth = true);
  void Ellipsoid(V3 c, V3 r, int seg = 12, int rings = 8);
  void Sphere(V3 c, float r, int seg = 12, int rings = 8) { Ellipsoid(c, {r, r, r}, seg, rings); }
  // Revolves a profile (x = radius, y = height) around the y axis.
  void Lathe(const std::vector<std::pair<float, float>>& profile, int seg, bool smooth = true);
  // Extrudes a 2D outline (counter-clockwise in x-y) along z from z0 to z1, with flat caps.
  void Extrude(const std::vector<std::pair<float, float>>& outline, float z0, float z1, Col capColor, Col sideColor);
  // A torus around the y axis.
  void Torus(V3 c, float R, float r, int seg = 16, int rseg = 6);
  // A cone-shaped spike from base centre b along dir.
  void Spike(V3 b, V3 dir, float len, float r, int seg = 5);

 private:
  Prim* prim_;
  Xf cur_;
  std::vector<Xf> stack_;
};

// Convex or simple polygon triangulation (ear clipping) of a 2D outline.
std::vector<std::array<int, 3>> Triangulate(const std::vector<std::pair<float, float>>& poly);

}  // namespace gen
