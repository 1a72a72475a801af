// Photo studio: the nine frames (each in a 3:2 cut and a wide "_i5" cut) and
// the pose props. Frames hang in the lobby right in front of its camera
// (eye (0, 1, 6) looking at (0, 1, 0), 45 degrees field of view), so each
// is a border round the view at z 4.5. Props are placed at the heroine's
// root bone with her rotation, so they are modelled in her axes.
#include "kit.h"
#include "out.h"

namespace gen {

namespace {

constexpr float kFrameZ = 4.5f;
// The eye at z 6 is 1.5 from the frame, and 1.5 * tan(22.5 degrees) is about 0.621, so 0.64 puts
// the outer edge just out of sight.
constexpr float kHalfH = 0.64f;  // a little beyond the view at that depth

// Builds the border from four bars centred on y 1, the camera's height, then lays a thin line in
// the inner colour on top. hw and hh are half sizes to the outer edge, and band is the bar width
// measured inwards. It leaves b.color at inner, so callers set their own colour afterwards.
void Border(Builder& b, float hw, float hh, float band, Col c, Col inner) {
  float y = 1.0f, z = kFrameZ;
  auto bar = [&](float x0, float y0, float x1, float y1) {
    b.BoxC({(x0 + x1) / 2, y + (y0 + y1) / 2, z}, {x1 - x0, y1 - y0, 0.02f}, c, c, c);
  };
  bar(-hw, hh - band, hw, hh);
  bar(-hw, -hh, hw, -hh + band);
  // The side bars stop at the top and bottom bars, so no two bars overlap in the corners.
  bar(-hw, -hh + band, -hw + band, hh - band);
  bar(hw - band, -hh + band, hw, hh - band);
  b.color = inner;
  // Puts the line near the bar's inner edge: a band of 0.09 gives i = 0.074, and the line covers
  // about 0.068 to 0.080. In depth it starts inside the bar, whose front is at z + 0.01, and ends
  // at z + 0.017, so it stands proud without coplanar faces.
  float i = band * 0.82f, t = 0.012f;
  b.Box({0, y + hh - i, z + 0.012f}, {2 * (hw - i), t, 0.01f});
  b.Box({0, y - hh + i, z + 0.012f}, {2 * (hw - i), t, 0.01f});
  b.Box({-hw + i, y, z + 0.012f}, {t, 2 * (hh - i), 0.01f});
  b.Box({hw - i, y, z + 0.012f}, {t, 2 * (hh - i), 0.01f});
}

void Frame(Out& out, int n, bool wide) {
  Prim* p;
  Doc d = StaticDoc("rahmen", &p);
  Builder b(*p);
  float hw = wide ? 1.16f : 0.98f, hh = kHalfH;
  // Ornaments are centred at z 4.52, in front of both the bars (4.51) and the inner line (4.517).
  float z = kFrameZ + 0.02f, y = 1.0f;
  // Seeded from n alone, so both cuts of a frame start from the same seed. Only the stars of case
  // 2 draw from it.
  Rng rng(100 + n);
  std::vector<V3> corners = {{-hw + 0.08f, y + hh - 0.08f, z}, {hw - 0.08f, y + hh - 0.08f, z},
                             {-hw + 0.08f, y - hh + 0.08f, z}, {hw - 0.08f, y - hh + 0.08f, z}};
  // Calls fn at evenly spaced points, first on the top bar and then on the bottom one, 0.05 in
  // from the outer edge. count must be at least 2 because of the division by count - 1. With hw
  // 0.98 and count 7, x runs from -0.78 to 0.78 in steps of 0.26.
  auto along = [&](int count, const std::function<void(V3)>& fn) {
    for (int i = 0; i < count; ++i) {
      float x = -hw + 0.2f + (2 * hw - 0.4f) * i / (count - 1);
      fn({x, y + hh - 0.05f, z});
      fn({x, y - hh + 0.05f, z});
    }
  };
  switch (n) {
    case 1:  // hearts
      Border(b, hw, hh, 0.09f, Hex(0xff8fb6), Hex(0xffffff));
      along(wide ? 9 : 7, [&](V3 c) { kit::Heart(b, c, 0.04f, 0.02f, Hex(0xe8364f)); });
      for (auto& c : corners) kit::Heart(b, c, 0.09f, 0.03f, Hex(0xff4f7a));
      break;
    case 2:  // stars
      Border(b, hw, hh, 0.08f, Hex(0x2a3a7a), Hex(0xffd24a));
      along(wide ? 10 : 8, [&](V3 c) { kit::Star5(b, c, 0.035f, 0.02f, Hex(0xffe066), rng.R(0, 1)); });
      for (auto& c : corners) kit::Star5(b, c, 0.1f, 0.03f, Hex(0xffd24a));
      break;
    case 3:  // flowers and leaves
      Border(b, hw, hh, 0.08f, Hex(0x7bc86a), Hex(0xffffff));
      along(wide ? 9 : 7, [&](V3 c) { kit::Flower(b, c, 0.045f, Hex(0xff9ec8), Hex(0xffe066)); });
      for (auto& c : corners) kit::Flower(b, c, 0.09f, Hex(0xffffff), Hex(0xffc145));
      break;
    case 4:  // plain wood
      Border(b, hw, hh, 0.07f, Hex(0xb5793f), Hex(0xe0b07a));
      b.color = Hex(0x8a5a2a);
      for (auto& c : corners) b.Sphere(c + V3{0, 0, 0.01f}, 0.025f, 8, 4);
      break;
    case 5: {  // candy stripes
      Border(b, hw, hh, 0.08f, Hex(0xffffff), Hex(0xff8fb6));
      b.color = Hex(0xe8364f);
      // Each stripe is 0.035 wide in a 0.09 pitch and as tall as the band. At hw 0.98 the last one
      // starts from x = 0.91 and ends at 0.9575, still inside the frame.
      for (float x = -hw; x < hw; x += 0.09f) {
        b.Box({x + 0.03f, y + hh - 0.04f, z}, {0.035f, 0.08f, 0.01f});
        b.Box({x + 0.03f, y - hh + 0.04f, z}, {0.035f, 0.08f, 0.01f});
      }
      for (auto& c : corners) {
        b.color = Hex(0x7be0c8);
        b.Sphere(c, 0.07f, 10, 6);
      }
      break;
    }
    case 6:  // snow and ice
      Border(b, hw, hh, 0.09f, Hex(0xbfe8ff), Hex(0xffffff));
      along(wide ? 9 : 7, [&](V3 c) {
        b.color = Hex(0xffffff);
        // Three bars crossing at their middles, turned 0, 60 and 120 degrees, make a six-armed
        // flake. Pop after each bar keeps the turns from adding up.
        for (int k = 0; k < 3; ++k) {
          b.Push(Xf::T(c) * Xf::R(QuatAxisAngle({0, 0, 1}, k * 60.0f)));
          b.Box({0, 0, 0}, {0.07f, 0.008f, 0.008f});
          b.Pop();
        }
      });
      for (auto& c : corners) kit::Star5(b, c, 0.08f, 0.03f, Hex(0xe0f4ff));
      break;
    case 7: {  // clouds and a rainbow corner
      Border(b, hw, hh, 0.08f, Hex(0x8fd0ff), Hex(0xffffff));
      Col bows[5] = {Hex(0xff5a5f), Hex(0xffa53a), Hex(0xffe066), Hex(0x7be07b), Hex(0x5ac8fa)};
      for (int i = 0; i < 5; ++i) {
        b.color = bows[i];
        // Torus lies around the y axis, so the 90 degree turn about x stands it up facing the
        // camera. Centred on the frame's lower left corner, just a quarter of each ring falls
        // inside the outline.
        b.Push(Xf::T({-hw, y - hh, z}) * Xf::R(QuatAxisAngle({1, 0, 0}, 90)));
        // Radii shrink from 0.3 to 0.16. The 0.035 step is slightly more than the 0.032 tube
        // thickness, which keeps neighbouring colours apart.
        b.Torus({0, 0, 0}, 0.3f - i * 0.035f, 0.016f, 16, 3);
        b.Pop();
      }
      for (auto& c : corners) kit::Cloud(b, c, 0.06f, Hex(0xffffff));
      break;
    }
    case 8:  // clockwork
      Border(b, hw, hh, 0.08f, Hex(0xb8893a), Hex(0xffe6a0));
      for (auto& c : corners) kit::Gear(b, c, 0.1f, 0.03f, 8, Hex(0xd4a84a), Hex(0x8a6a2a));
      along(wide ? 6 : 5, [&](V3 c) { kit::Gear(b, c, 0.04f, 0.02f, 6, Hex(0xe8c070), Hex(0x8a6a2a)); });
      break;
    default: {  // ribbons and bows
      Border(b, hw, hh, 0.08f, Hex(0xb58cff), Hex(0xffffff));
      for (auto& c : corners) {
        b.color = Hex(0xff6ab0);
        // The two loops meet at c, and the small sphere covers the joint as a knot.
        b.Ellipsoid(c + V3{-0.05f, 0, 0}, {0.05f, 0.03f, 0.015f}, 7, 4);
        b.Ellipsoid(c + V3{0.05f, 0, 0}, {0.05f, 0.03f, 0.015f}, 7, 4);
        b.Sphere(c, 0.02f, 6, 4);
      }
      along(wide ? 9 : 7, [&](V3 c) {
        b.color = Hex(0xffffff);
        b.Sphere(c, 0.018f, 6, 4);
      });
      break;
    }
  }
  std::string name = "Resources/photo/rahmen" + std::to_string(n) + (wide ? "_i5.vsm" : ".vsm");
  out.Model(name, "mesh", d);
}

// Models a bear facing +z, with c at the centre of its body. s scales every offset and radius but
// not c, so resizing keeps the body centre in place and moves the feet. Limbs, ears and eyes are
// mirrored by looping over a negative and a positive x; sitting points the legs forwards instead
// of down.
void Teddy(Builder& b, V3 c, float s, Col fur, Col muzzle, Col ribbon, bool sitting) {
  b.color = fur;
  b.Ellipsoid(c, {0.12f * s, 0.14f * s, 0.1f * s}, 10, 6);  // body
  V3 h = c + V3{0, 0.2f * s, 0.01f * s};
  b.Sphere(h, 0.1f * s, 10, 6);
  for (float x : {-0.075f, 0.075f}) {
    b.color = fur;
    b.Sphere(h + V3{x * s, 0.08f * s, 0}, 0.035f * s, 6, 4);
    b.Tube(c + V3{x * 1.4f * s, 0.06f * s, 0.02f * s}, c + V3{x * 1.9f * s, -0.04f * s, 0.07f * s}, 0.035f * s, 0.03f * s, 6);
    if (sitting)
      b.Tube(c + V3{x * s, -0.1f * s, 0}, c + V3{x * 1.1f * s, -0.12f * s, 0.14f * s}, 0.045f * s, 0.04f * s, 6);
    else
      b.Tube(c + V3{x * s, -0.1f * s, 0}, c + V3{x * s, -0.2f * s, 0.02f * s}, 0.045f * s, 0.04f * s, 6);
  }
  // Muzzle and belly are sunk into the fur and show by a thin margin: at s = 1 both reach 0.11
  // forward of their centres, against 0.1 for head and body.
  b.color = muzzle;
  b.Ellipsoid(h + V3{0, -0.03f * s, 0.08f * s}, {0.045f * s, 0.035f * s, 0.03f * s}, 7, 4);
  b.Ellipsoid(c + V3{0, -0.01f * s, 0.08f * s}, {0.07f * s, 0.08f * s, 0.03f * s}, 7, 4);
  b.color = Hex(0x2a1a12);
  b.Sphere(h + V3{0, -0.015f * s, 0.11f * s}, 0.012f * s, 5, 3);
  for (float x : {-0.035f, 0.035f}) b.Sphere(h + V3{x * s, 0.02f * s, 0.09f * s}, 0.012f * s, 5, 3);
  b.color = ribbon;
  b.Ellipsoid(c + V3{-0.03f * s, 0.12f * s, 0.08f * s}, {0.03f * s, 0.018f * s, 0.01f * s}, 6, 3);
  b.Ellipsoid(c + V3{0.03f * s, 0.12f * s, 0.08f * s}, {0.03f * s, 0.018f * s, 0.01f * s}, 6, 3);
}

// Runs fn once on an empty primitive and writes the result; name serves as both document name and
// file name, so it must be unique among the photo files.
void Prop(Out& out, const std::string& name, const std::function<void(Builder&)>& fn) {
  Prim* p;
  Doc d = StaticDoc(name, &p);
  Builder b(*p);
  fn(b);
  out.Model("Resources/photo/" + name + ".vsm", "mesh", d);
}

}  // namespace

void BuildPhoto(Out& out) {
  for (int n = 1; n <= 9; ++n) {
    Frame(out, n, false);
    Frame(out, n, true);
  }
  Prop(out, "pose1_bear", [](Builder& b) { Teddy(b, {0, 0.8f, 0.2f}, 1.3f, Hex(0xc8895a), Hex(0xf0d8b8), Hex(0xe8364f), false); });
  // The body's lowest point is 0.2 - 0.14 * 1.4 = 0.004, so the sitting bear rests just above y 0.
  Prop(out, "pose2_bear", [](Builder& b) { Teddy(b, {-0.42f, 0.2f, 0.12f}, 1.4f, Hex(0xa0683a), Hex(0xe8c9a0), Hex(0x4fb8ff), true); });
  Prop(out, "pose5_bear", [](Builder& b) { Teddy(b, {0, 1.62f, 0.08f}, 0.9f, Hex(0xf0e0c8), Hex(0xffffff), Hex(0xff8fb6), false); });
  Prop(out, "pose3_bat", [](Builder& b) {
    V3 c{0.38f, 1.5f, 0.15f};
    b.color = Hex(0x6a4a9a);
    b.Sphere(c, 0.09f, 10, 6);
    for (float s : {-1.0f, 1.0f}) {
      b.Spike(c + V3{s * 0.05f, 0.07f, 0}, {s * 0.4f, 1, 0}, 0.07f, 0.03f, 5);
      b.color = Hex(0x4a3270);
      b.Extrude({{c.x + s * 0.07f, c.y + 0.03f}, {c.x + s * 0.28f, c.y + 0.1f}, {c.x + s * 0.24f, c.y - 0.04f},
                 {c.x + s * 0.12f, c.y - 0.05f}},
                c.z - 0.008f, c.z + 0.008f, Hex(0x4a3270), Hex(0x4a3270));
      b.color = Hex(0xffffff);
      b.Sphere(c + V3{s * 0.03f, 0.02f, 0.08f}, 0.02f, 6, 4);
      b.color = Hex(0x1a1420);
      // The pupil reaches 0.105 forward and the white only 0.1, so the dark dot stays visible.
      b.Sphere(c + V3{s * 0.03f, 0.015f, 0.095f}, 0.01f, 5, 3);
      // Back to the body colour, which the next pass needs for its ear spike.
      b.color = Hex(0x6a4a9a);
    }
  });
  Prop(out, "pose3_rabbit", [](Builder& b) {
    V3 c{0.3f, 0.0f, 0.32f};
    // The rabbit is modelled upright around the origin, its body starting at y 0.01, and is then
    // turned and moved as a whole. Its parts therefore use local coordinates, unlike the bat's,
    // which add c themselves.
    b.Push(Xf::T(c) * Xf::R(QuatAxisAngle({0, 1, 0}, -120)));
    b.color = Hex(0xfbf8f4);
    b.Ellipsoid({0, 0.1f, 0}, {0.08f, 0.09f, 0.08f}, 10, 6);
    b.Sphere({0, 0.22f, 0.03f}, 0.07f, 10, 6);
    for (float s : {-1.0f, 1.0f}) {
      b.color = Hex(0xfbf8f4);
      b.Ellipsoid({s * 0.03f, 0.34f, 0.02f}, {0.02f, 0.07f, 0.012f}, 7, 4);
      b.color = Hex(0xffb3c6);
      b.Ellipsoid({s * 0.03f, 0.34f, 0.03f}, {0.011f, 0.05f, 0.006f}, 6, 3);
      b.color = Hex(0xd8304a);
      b.Sphere({s * 0.025f, 0.235f, 0.09f}, 0.01f, 5, 3);
    }
    b.Pop();
  });
}

}  // namespace gen
