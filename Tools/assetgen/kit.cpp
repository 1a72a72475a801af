/*
 * Adds backdrop and scenery shapes to a Builder's mesh by combining its quads, tubes, ellipsoids,
 * lathes and extruded outlines. Colours come in as arguments; a function that changes b.color
 * saves it first and puts it back at the end, so calls can follow one another without leaking a
 * tint, and an added early return must keep that up. Ridge alone draws random numbers, two per
 * call, so the order of Ridge calls on one Rng decides their shapes.
 */
#include "kit.h"

#include <algorithm>

namespace gen::kit {

void Sky(Builder& b, float x0, float x1, float y0, float y1, float z, Col bottom, Col top, int bands) {
  for (int i = 0; i < bands; ++i) {
    float t0 = static_cast<float>(i) / bands, t1 = static_cast<float>(i + 1) / bands;
    float ya = y0 + (y1 - y0) * t0, yb = y0 + (y1 - y0) * t1;
    // Ease the gradient so the horizon band is wider.
    Col ca = Mix(bottom, top, t0 * t0), cb = Mix(bottom, top, t1 * t1);
    // Corner order gives a +z normal as long as x1 > x0 and y1 > y0. Neighbouring bands compute
    // the same colour on their shared edge, so no step shows: with 6 bands, band 2 runs from a mix
    // of 1/9 to 1/4 and band 3 starts at 1/4.
    b.QuadC({x0, ya, z}, {x1, ya, z}, {x1, yb, z}, {x0, yb, z}, ca, ca, cb, cb);
  }
}

void Ridge(Builder& b, float x0, float x1, float yBase, float yTop, float amp, float z, Col c, Col cTop, Rng& rng,
           float period) {
  // The ridge repeats exactly at both ends, so two copies side by side meet.
  float len = x1 - x0;
  // Rounding to a whole number of waves is what makes both ends equal in height. A length of 60
  // with period 14 gives 4.29, so 4 waves and 32 steps; a very short ridge still gets one wave.
  int waves = std::max(1, static_cast<int>(len / period + 0.5f));
  float ph1 = rng.R(0, 6.28f), ph2 = rng.R(0, 6.28f);
  int steps = waves * 8;
  for (int i = 0; i < steps; ++i) {
    float xa = x0 + len * i / steps, xb = x0 + len * (i + 1) / steps;
    auto h = [&](float x) {
      float u = (x - x0) / len * 2 * kPi;
      // The weights add up to 1, so the crest stays within yTop plus or minus amp. Keep yBase
      // below yTop - amp, or quads turn over and face away.
      return yTop + amp * (0.6f * std::sin(u * waves + ph1) + 0.4f * std::sin(u * waves * 2 + ph2));
    };
    float ha = h(xa), hb = h(xb);
    b.QuadC({xa, yBase, z}, {xb, yBase, z}, {xb, hb, z}, {xa, ha, z}, c, c, cTop, cTop);
  }
}

void PineTree(Builder& b, V3 base, float h, Col leaves, Col trunk, Col snow) {
  Col keep = b.color;
  b.color = trunk;
  b.Tube(base, base + V3{0, h * 0.25f, 0}, h * 0.06f, h * 0.05f, 5, false, false);
  for (int i = 0; i < 3; ++i) {
    // Tiers start at 0.18h, 0.43h and 0.68h, each 0.42h tall, so they overlap and the tip ends at
    // 1.10h, slightly above the nominal height.
    float y0 = h * (0.18f + i * 0.25f), r = h * (0.32f - i * 0.07f);
    b.color = Shade(leaves, 1.0f - 0.08f * (2 - i));
    b.Tube(base + V3{0, y0, 0}, base + V3{0, y0 + h * 0.42f, 0}, r, 0.0f, 7, true, false);
    if (snow.a > 0) {
      b.color = snow;
      // At 0.26h up, the leaf cone has narrowed to about 0.38r. The snow starts at 0.42r and ends
      // 0.01h higher, so it stays just outside the leaves.
      b.Tube(base + V3{0, y0 + h * 0.26f, 0}, base + V3{0, y0 + h * 0.43f, 0}, r * 0.42f, 0.0f, 7, true, false);
    }
  }
  b.color = keep;
}

void RoundTree(Builder& b, V3 base, float h, Col leaves, Col trunk) {
  Col keep = b.color;
  b.color = trunk;
  b.Tube(base, base + V3{0, h * 0.5f, 0}, h * 0.07f, h * 0.05f, 5, false, false);
  b.color = leaves;
  b.Ellipsoid(base + V3{0, h * 0.68f, 0}, {h * 0.34f, h * 0.32f, h * 0.3f}, 8, 6);
  b.color = Shade(leaves, 1.15f);
  b.Ellipsoid(base + V3{h * 0.16f, h * 0.8f, h * 0.08f}, {h * 0.2f, h * 0.18f, h * 0.18f}, 7, 5);
  b.color = keep;
}

void Cloud(Builder& b, V3 c, float s, Col col) {
  Col keep = b.color;
  b.color = col;
  b.Ellipsoid(c, {s * 1.0f, s * 0.55f, s * 0.4f}, 9, 6);
  b.Ellipsoid(c + V3{s * 0.8f, -s * 0.1f, 0.05f}, {s * 0.7f, s * 0.42f, s * 0.35f}, 8, 5);
  b.Ellipsoid(c + V3{-s * 0.85f, -s * 0.12f, 0.05f}, {s * 0.65f, s * 0.38f, s * 0.33f}, 8, 5);
  b.color = Shade(col, 1.05f);
  b.Ellipsoid(c + V3{s * 0.2f, s * 0.35f, 0.1f}, {s * 0.6f, s * 0.45f, s * 0.3f}, 8, 5);
  b.color = keep;
}

void Star5(Builder& b, V3 c, float r, float depth, Col col, float rot) {
  std::vector<std::pair<float, float>> o;
  for (int i = 0; i < 10; ++i) {
    // Starts straight up and steps 36 degrees, alternating tips and notches. rot is in radians,
    // unlike the degrees QuatAxisAngle takes.
    float a = kPi / 2 + rot + i * kPi / 5;
    float rr = (i % 2) ? r * 0.45f : r;
    o.push_back({c.x + rr * std::cos(a), c.y + rr * std::sin(a)});
  }
  b.Extrude(o, c.z - depth * 0.5f, c.z + depth * 0.5f, col, Shade(col, 0.85f));
}

void Heart(Builder& b, V3 c, float s, float depth, Col col) {
  std::vector<std::pair<float, float>> o;
  for (int i = 0; i < 24; ++i) {
    float t = 2 * kPi * i / 24;
    float x = 16 * std::pow(std::sin(t), 3);
    // The curve's lowest point is -17, at t = pi, so dividing by 17 puts the bottom tip exactly s
    // below c.
    float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
    o.push_back({c.x + x * s / 17, c.y + y * s / 17});
  }
  b.Extrude(o, c.z - depth * 0.5f, c.z + depth * 0.5f, col, Shade(col, 0.85f));
}

void Moon(Builder& b, V3 c, float r, Col col) {
  Col keep = b.color;
  b.color = col;
  b.Ellipsoid(c, {r, r, r * 0.3f}, 14, 8);
  b.color = Shade(col, 0.88f);
  b.Ellipsoid(c + V3{r * 0.3f, r * 0.25f, r * 0.22f}, {r * 0.18f, r * 0.18f, r * 0.1f}, 8, 4);
  b.Ellipsoid(c + V3{-r * 0.35f, -r * 0.2f, r * 0.22f}, {r * 0.12f, r * 0.12f, r * 0.08f}, 8, 4);
  b.color = keep;
}

void Flower(Builder& b, V3 c, float r, Col petal, Col middle) {
  Col keep = b.color;
  b.color = petal;
  for (int i = 0; i < 5; ++i) {
    float a = 2 * kPi * i / 5;
    b.Ellipsoid(c + V3{std::cos(a) * r * 0.6f, std::sin(a) * r * 0.6f, 0}, {r * 0.42f, r * 0.42f, r * 0.15f}, 6, 4);
  }
  b.color = middle;
  b.Ellipsoid(c + V3{0, 0, r * 0.1f}, {r * 0.35f, r * 0.35f, r * 0.2f}, 6, 4);
  b.color = keep;
}

void Balloon(Builder& b, V3 c, float r, Col a, Col stripe) {
  Col keep = b.color;
  // Envelope: a lathe with a band of the second colour round its middle.
  std::vector<std::pair<float, float>> pr;
  for (int i = 0; i <= 10; ++i) {
    float t = static_cast<float>(i) / 10;
    float y = -1.1f + 2.1f * t;
    // The clamp matters at the lowest row: y - 0.1 is -1.2 there, and 1 - 1.44 would send a
    // negative number to sqrt. That row's radius is then set to 0.3.
    float rad = std::sqrt(std::max(0.0f, 1.0f - (y - 0.1f) * (y - 0.1f))) * (y < 0 ? (0.55f + 0.45f * (y + 1.1f) / 1.2f) : 1.0f);
    if (i == 0) rad = 0.3f;
    pr.push_back({rad * r, c.y + y * r});
  }
  b.color = a;
  // The profile heights already include c.y, so only x and z are moved here.
  b.Push(Xf::T({c.x, 0, c.z}));
  b.Lathe(pr, 12, true);
  b.Pop();
  b.color = stripe;
  // Widened by 2% in x and z so the stripe lies just outside the envelope rows it reuses.
  b.Push(Xf::T({c.x, 0, c.z}) * Xf::S({1.02f, 1, 1.02f}));
  std::vector<std::pair<float, float>> band;
  for (int i = 3; i <= 6; ++i) band.push_back(pr[i]);
  b.Lathe(band, 12, true);
  b.Pop();
  // Basket and ropes.
  b.color = Hex(0x8a5a2b);
  b.Box(c + V3{0, -r * 1.75f, 0}, {r * 0.42f, r * 0.32f, r * 0.42f});
  b.color = Hex(0x5a3a1b);
  for (int k = 0; k < 4; ++k) {
    float sx = (k & 1) ? 1.0f : -1.0f, sz = (k & 2) ? 1.0f : -1.0f;
    b.Tube(c + V3{sx * r * 0.18f, -r * 1.6f, sz * r * 0.18f}, c + V3{sx * r * 0.3f, -r * 1.1f, sz * r * 0.3f}, r * 0.02f,
           r * 0.02f, 3, false, false);
  }
  b.color = keep;
}

void Gear(Builder& b, V3 c, float r, float depth, int teeth, Col col, Col hub) {
  std::vector<std::pair<float, float>> o;
  int n = teeth * 4;
  for (int i = 0; i < n; ++i) {
    float a = 2 * kPi * i / n;
    // Four points per tooth, in the order root, tip, tip, root.
    float rr = (i % 4 == 1 || i % 4 == 2) ? r : r * 0.84f;
    o.push_back({c.x + rr * std::cos(a), c.y + rr * std::sin(a)});
  }
  b.Extrude(o, c.z - depth * 0.5f, c.z + depth * 0.5f, col, Shade(col, 0.8f));
  Col keep = b.color;
  b.color = hub;
  b.Tube(c + V3{0, 0, -depth * 0.6f}, c + V3{0, 0, depth * 0.6f}, r * 0.25f, r * 0.25f, 10, true, true);
  b.color = keep;
}

void ClockFace(Builder& b, V3 c, float r, float depth, Col rim, Col face, Col hands) {
  Col keep = b.color;
  b.color = rim;
  b.Tube(c + V3{0, 0, -depth}, c + V3{0, 0, 0}, r, r, 20, true, true);
  b.color = face;
  b.Tube(c + V3{0, 0, 0}, c + V3{0, 0, depth * 0.15f}, r * 0.88f, r * 0.88f, 20, true, true);
  b.color = hands;
  for (int i = 0; i < 12; ++i) {
    float a = 2 * kPi * i / 12;
    V3 p = c + V3{std::cos(a) * r * 0.75f, std::sin(a) * r * 0.75f, depth * 0.2f};
    b.Box(p, {r * 0.06f, r * 0.06f, r * 0.04f});
  }
  // The hand's box spans 0 to 0.6r, so it pivots at the clock's centre; a negative angle turns it
  // clockwise seen from +z. Marks and hands sit at rising depths (0.2, 0.22, 0.24) to keep their
  // layers apart.
  b.Push(Xf::T(c + V3{0, 0, depth * 0.22f}) * Xf::R(QuatAxisAngle({0, 0, 1}, -35)));
  b.Box({0, r * 0.3f, 0}, {r * 0.06f, r * 0.6f, r * 0.03f});
  b.Pop();
  b.Push(Xf::T(c + V3{0, 0, depth * 0.24f}) * Xf::R(QuatAxisAngle({0, 0, 1}, -120)));
  b.Box({0, r * 0.22f, 0}, {r * 0.08f, r * 0.44f, r * 0.03f});
  b.Pop();
  b.color = keep;
}

}  // namespace gen::kit
