#pragma once
// Small value types shared by the engine and the game. Everything is double:
// positions, speeds and times must not lose precision over long runs.
#include <cmath>

namespace engine {

struct Vec2 {
  double x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(double x_, double y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(double s) const { return {x * s, y * s}; }
  constexpr bool operator==(const Vec2&) const = default;
};

struct Vec3 {
  double x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(double s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(double s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr Vec3& operator*=(double s) { x *= s; y *= s; z *= s; return *this; }
  constexpr bool operator==(const Vec3&) const = default;
  double Length() const { return std::sqrt(x * x + y * y + z * z); }
  double LengthSquared() const { return x * x + y * y + z * z; }
  Vec3 Normalized() const {
    double l = Length();
    return l > 0 ? *this / l : Vec3{};
  }
};

inline constexpr double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline constexpr Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline constexpr Vec3 Mul(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

struct Color {
  double r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(double r_, double g_, double b_, double a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;
};

// Column-major 4x4 matrix (m[column][row]), as OpenGL expects it.
struct Mat4 {
  double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static Mat4 Identity() { return Mat4{}; }
  static Mat4 Translation(Vec3 t);
  static Mat4 Scale(Vec3 s);
  // Rotation from angles in degrees: the first about the vertical axis (y),
  // the second about x, the third about z, applied as Ry * Rx * Rz.
  static Mat4 RotationYXZ(Vec3 degrees);
  static Mat4 Perspective(double fovYRadians, double aspect, double nearZ, double farZ);
  static Mat4 LookAt(Vec3 eye, Vec3 target, Vec3 up);

  Mat4 operator*(const Mat4& o) const;
  Vec3 TransformPoint(Vec3 p) const;
  Vec3 TransformVector(Vec3 v) const;
  Vec3 GetTranslation() const { return {m[3][0], m[3][1], m[3][2]}; }
  Mat4 Inverse() const;
};

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double DegToRad(double d) { return d * kPi / 180.0; }

}  // namespace engine
