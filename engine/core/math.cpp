/*
 * Builds, combines, applies and inverts 4x4 matrices. Cells are addressed as m[column][row] and
 * points are column vectors, so translation sits in m[3] and in a product A * B the right-hand
 * matrix acts first. The builders write only the cells that differ from identity and rely on a
 * default Mat4 being the identity.
 */
#include "engine/math.h"

namespace engine {

Mat4 Mat4::Translation(Vec3 t) {
  Mat4 r;
  r.m[3][0] = t.x;
  r.m[3][1] = t.y;
  r.m[3][2] = t.z;
  return r;
}

Mat4 Mat4::Scale(Vec3 s) {
  Mat4 r;
  r.m[0][0] = s.x;
  r.m[1][1] = s.y;
  r.m[2][2] = s.z;
  return r;
}

// Angle in radians. A quarter turn takes +X to -Z, since column 0 becomes (0, 0, -1).
static Mat4 RotY(double a) {
  Mat4 r;
  double c = std::cos(a), s = std::sin(a);
  r.m[0][0] = c;
  r.m[0][2] = -s;
  r.m[2][0] = s;
  r.m[2][2] = c;
  return r;
}
// A quarter turn takes +Y to +Z.
static Mat4 RotX(double a) {
  Mat4 r;
  double c = std::cos(a), s = std::sin(a);
  r.m[1][1] = c;
  r.m[1][2] = s;
  r.m[2][1] = -s;
  r.m[2][2] = c;
  return r;
}
// A quarter turn takes +X to +Y.
static Mat4 RotZ(double a) {
  Mat4 r;
  double c = std::cos(a), s = std::sin(a);
  r.m[0][0] = c;
  r.m[0][1] = s;
  r.m[1][0] = -s;
  r.m[1][1] = c;
  return r;
}

Mat4 Mat4::RotationYXZ(Vec3 d) { return RotY(DegToRad(d.x)) * RotX(DegToRad(d.y)) * RotZ(DegToRad(d.z)); }

// Takes the full vertical angle in radians and positive near and far distances, for a camera
// looking along -Z. Depth maps to -1 at the near plane and 1 at the far one: with n = 1 and f = 3,
// z = -3 gives (-2 * -3 - 3) / 3 = 1.
Mat4 Mat4::Perspective(double fovY, double aspect, double n, double f) {
  Mat4 r;
  double t = 1.0 / std::tan(fovY / 2);
  r.m[0][0] = t / aspect;
  r.m[1][1] = t;
  r.m[2][2] = (f + n) / (n - f);
  // Puts -z into w, which the divide in TransformPoint then uses to shrink distant points.
  r.m[2][3] = -1;
  r.m[3][2] = 2 * f * n / (n - f);
  r.m[3][3] = 0;
  return r;
}

// Moves the eye to the origin and turns the view direction onto -Z. The eye and target must
// differ, and up must not be parallel to the line between them, or the cross product has no
// direction.
Mat4 Mat4::LookAt(Vec3 eye, Vec3 target, Vec3 up) {
  Vec3 f = (target - eye).Normalized();
  Vec3 s = Cross(f, up).Normalized();
  // Recomputed from s and f because the up passed in need not be perpendicular to the view.
  Vec3 u = Cross(s, f);
  Mat4 r;
  r.m[0][0] = s.x; r.m[1][0] = s.y; r.m[2][0] = s.z;
  r.m[0][1] = u.x; r.m[1][1] = u.y; r.m[2][1] = u.z;
  r.m[0][2] = -f.x; r.m[1][2] = -f.y; r.m[2][2] = -f.z;
  // The offsets are the eye projected on each axis and negated; the third is positive because its
  // axis is -f.
  r.m[3][0] = -Dot(s, eye);
  r.m[3][1] = -Dot(u, eye);
  r.m[3][2] = Dot(f, eye);
  return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      double s = 0;
      // Row of the left matrix times column of the right one.
      for (int k = 0; k < 4; ++k) s += m[k][row] * o.m[c][k];
      r.m[c][row] = s;
    }
  return r;
}

Vec3 Mat4::TransformPoint(Vec3 p) const {
  double x = m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0];
  double y = m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1];
  double z = m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2];
  double w = m[0][3] * p.x + m[1][3] * p.y + m[2][3] * p.z + m[3][3];
  // Affine matrices give w = 1 and skip the divide; w = 0 has no finite point, so the undivided
  // values are returned.
  if (w != 0 && w != 1) return {x / w, y / w, z / w};
  return {x, y, z};
}

// Leaves out column 3, so directions and offsets are rotated and scaled but not translated.
Vec3 Mat4::TransformVector(Vec3 v) const {
  return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
          m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

Mat4 Mat4::Inverse() const {
  // Cofactor expansion on the flat column-major array.
  const double* a = &m[0][0];
  // Receives the adjugate, already transposed, so only the division by the determinant remains.
  double inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Reuses the cofactors of the first column. For Scale({2, 1, 1}), inv[0] is 1 and det is 2,
  // giving 0.5 in the first cell.
  double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Mat4 r;
  // A singular matrix yields the default matrix, which callers cannot tell from a real result. The
  // test is for exact zero, so nearly singular input is still divided.
  if (det == 0) return r;
  double* o = &r.m[0][0];
  for (int i = 0; i < 16; ++i) o[i] = inv[i] / det;
  return r;
}

}  // namespace engine
