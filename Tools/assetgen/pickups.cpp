// Coins, gems, items, the thorns and the two meshes shown with the runner
// (the bear's stone and the flight storm). Pickups are centred on their
// origin (their colliders are circles round the object's position) and turn
// about the vertical axis, so they read from every side.
#include "kit.h"
#include "out.h"

namespace gen {

namespace {

// The coin is built lying flat, with its axis along y, and the turn about x stands it up. The Pop
// has to come before the stars, whose z positions are meant in the unturned frame.
void Coin(Out& out, const std::string& path, Col face, Col rim, Col mark) {
  Prim* p;
  // StaticDoc returns the document and points p at the primitive the Builder fills, so everything
  // drawn through b ends up in d. The other item functions start the same way.
  Doc d = StaticDoc("coin", &p);
  Builder b(*p);
  b.Push(Xf::R(QuatAxisAngle({1, 0, 0}, 90)));  // disc faces +z
  b.color = rim;
  b.Tube({0, -0.05f, 0}, {0, 0.05f, 0}, 0.32f, 0.32f, 24, true, true);
  b.color = face;
  // The face is narrower than the rim but thicker, reaching 0.065 against 0.05, so it stands 0.015
  // proud on both sides and the two flat surfaces never share a plane.
  b.Tube({0, -0.065f, 0}, {0, 0.065f, 0}, 0.25f, 0.25f, 24, true, true);
  b.Pop();
  // Both stars are centred just outside the face at 0.065, one per side, so the mark shows from
  // the back too.
  for (float z : {0.07f, -0.07f}) kit::Star5(b, {0, 0, z}, 0.15f, 0.03f, mark);
  out.Model(path, "mesh", d);
}

// The body is one profile of (radius, y) points turned about the y axis in 8 steps: from the
// bottom point at y -0.32, out to 0.3 at the girdle and in to 0.18 at the table.
void Gem(Out& out, const std::string& path, Col c) {
  Prim* p;
  Doc d = StaticDoc("gem", &p);
  Builder b(*p);
  b.color = c;
  // Brilliant cut: table, crown, girdle, pavilion; faceted, not smooth.
  b.Lathe({{0.0f, -0.32f}, {0.3f, 0.02f}, {0.3f, 0.07f}, {0.18f, 0.2f}, {0.0f, 0.2f}}, 8, false);
  b.color = Shade(c, 1.35f);
  // This lighter disc lies 0.001 above the table at y 0.2; at the same height the two surfaces
  // would flicker against each other.
  b.Lathe({{0.0f, 0.201f}, {0.12f, 0.201f}, {0.0f, 0.202f}}, 8, false);
  b.Ellipsoid({0.08f, 0.1f, 0.16f}, {0.04f, 0.04f, 0.02f}, 5, 3);
  out.Model(path, "mesh", d);
}

// The ring lies flat round the y axis, so callers push a 90 degree turn about x to make it face
// the viewer. It leaves b.color on the ring colour, so the next shape must set its own.
void Bubble(Builder& b, Col c) {
  b.color = c;
  b.Torus({0, 0, 0}, 0.36f, 0.03f, 24, 5);
}

// The golden form keeps the same bolt and ring, changing only their colours and adding four
// sparks.
void SpeedItem(Out& out, const std::string& path, bool golden) {
  Prim* p;
  Doc d = StaticDoc("item", &p);
  Builder b(*p);
  Col bolt = golden ? Hex(0xffd84a) : Hex(0xfff066);
  Col ring = golden ? Hex(0xffb020) : Hex(0x4fb8ff);
  b.Push(Xf::R(QuatAxisAngle({1, 0, 0}, 90)));
  Bubble(b, ring);
  b.Pop();
  b.color = bolt;
  // The outline runs counter-clockwise as seen from +z; keep that order when moving points.
  std::vector<std::pair<float, float>> o = {{0.06f, 0.3f}, {-0.14f, -0.02f}, {0.0f, -0.02f}, {-0.08f, -0.3f},
                                            {0.16f, 0.06f}, {0.02f, 0.06f},  {0.12f, 0.3f}};
  b.Extrude(o, -0.05f, 0.05f, bolt, Shade(bolt, 0.8f));
  if (golden) {
    b.color = Hex(0xfff6c0);
    // Sparks sit a quarter turn apart, shifted by 0.7 radians (about 40 degrees) off the axes. At
    // radius 0.3 plus their own 0.04 they just reach into the ring, whose inner edge is at 0.33.
    for (int i = 0; i < 4; ++i) b.Sphere({0.3f * std::cos(i * kPi / 2 + 0.7f), 0.3f * std::sin(i * kPi / 2 + 0.7f), 0}, 0.04f, 5, 3);
  }
  out.Model(path, "mesh", d);
}

void DoubleItem(Out& out, const std::string& path) {
  Prim* p;
  Doc d = StaticDoc("item", &p);
  Builder b(*p);
  b.Push(Xf::R(QuatAxisAngle({1, 0, 0}, 90)));
  Bubble(b, Hex(0x7be07b));
  for (int i = 0; i < 2; ++i) {
    b.color = i ? Hex(0xffd23a) : Hex(0xf5b800);
    // Still in the turned frame, where y becomes depth and z becomes negative height. Disc 0 lands
    // at x -0.1, height -0.06, depth -0.05 to 0.05; disc 1 at x 0.08, height 0.06, depth 0.01 to
    // 0.11, so it overlaps the first from the front.
    b.Tube({-0.1f + i * 0.18f, -0.05f + i * 0.06f, 0.06f - i * 0.12f}, {-0.1f + i * 0.18f, 0.05f + i * 0.06f, 0.06f - i * 0.12f},
           0.17f, 0.17f, 16, true, true);
  }
  b.Pop();
  // A small "x2" badge: a cross and two dots.
  b.color = Hex(0x2e9e3e);
  // The 45 degree turn makes an x of the upright cross, and z 0.12 brings it in front of the
  // nearer disc, which ends at 0.11.
  b.Push(Xf::T({0.18f, -0.18f, 0.12f}) * Xf::R(QuatAxisAngle({0, 0, 1}, 45)));
  b.Box({0, 0, 0}, {0.2f, 0.05f, 0.04f});
  b.Box({0, 0, 0}, {0.05f, 0.2f, 0.04f});
  b.Pop();
  out.Model(path, "mesh", d);
}

void MagnetItem(Out& out, const std::string& path, bool golden) {
  Prim* p;
  Doc d = StaticDoc("item", &p);
  Builder b(*p);
  Col body = golden ? Hex(0xffc83a) : Hex(0xe8373f);
  Col tip = golden ? Hex(0xfff2b0) : Hex(0xdfe6ee);
  b.Push(Xf::R(QuatAxisAngle({1, 0, 0}, 90)));
  Bubble(b, golden ? Hex(0xffb020) : Hex(0xb58cff));
  b.Pop();
  // Horseshoe: boxes round a half circle, then two straight legs.
  b.color = body;
  // Nine boxes, both ends included, follow an arc of radius 0.14 centred at y 0.04. The arc ends
  // at x 0.14 and -0.14, where the legs take over: their tops are at -0.06 + 0.1 = 0.04.
  for (int i = 0; i <= 8; ++i) {
    float a = kPi * i / 8;
    // The box is turned first and then moved, which keeps its width pointing along the radius. The
    // angle is in radians for cos and sin but in degrees for QuatAxisAngle.
    b.Push(Xf::T({0.14f * std::cos(a), 0.04f + 0.14f * std::sin(a), 0}) * Xf::R(QuatAxisAngle({0, 0, 1}, a * 180 / kPi)));
    b.Box({0, 0, 0}, {0.09f, 0.065f, 0.1f});
    b.Pop();
  }
  for (float x : {-0.14f, 0.14f}) {
    b.color = body;
    b.Box({x, -0.06f, 0}, {0.09f, 0.2f, 0.1f});
    b.color = tip;
    // The leg ends at y -0.16 and the tip spans -0.24 to -0.16, so moving or resizing one means
    // adjusting the other.
    b.Box({x, -0.2f, 0}, {0.092f, 0.08f, 0.102f});
  }
  out.Model(path, "mesh", d);
}

void SwanItem(Out& out, const std::string& path) {
  Prim* p;
  Doc d = StaticDoc("item", &p);
  Builder b(*p);
  b.Push(Xf::R(QuatAxisAngle({1, 0, 0}, 90)));
  Bubble(b, Hex(0x8fdcff));
  b.Pop();
  // The swan is modelled in profile, facing +x, with body, neck, head and beak in the plane z 0.
  // The wings lie on either side of it, so each side shows one.
  b.color = Hex(0xffffff);
  b.Ellipsoid({0, -0.06f, 0}, {0.17f, 0.1f, 0.1f}, 10, 6);
  b.Tube({0.1f, -0.02f, 0}, {0.14f, 0.16f, 0}, 0.035f, 0.03f, 6);
  b.Sphere({0.12f, 0.18f, 0}, 0.05f, 8, 5);
  b.color = Hex(0xff9a2a);
  b.Spike({0.16f, 0.17f, 0}, {1, -0.3f, 0}, 0.07f, 0.02f, 5);
  b.color = Hex(0xf0f4ff);
  b.Ellipsoid({-0.05f, 0.05f, 0.04f}, {0.12f, 0.05f, 0.03f}, 8, 4);
  b.Ellipsoid({-0.05f, 0.05f, -0.04f}, {0.12f, 0.05f, 0.03f}, 8, 4);
  b.color = Hex(0x222222);
  b.Sphere({0.14f, 0.2f, 0.035f}, 0.012f, 4, 3);
  out.Model(path, "mesh", d);
}

void BearHead(Builder& b, V3 c, float s, Col fur, Col muzzle) {
  Col keep = b.color;
  b.color = fur;
  b.Ellipsoid(c, {0.2f * s, 0.18f * s, 0.17f * s}, 12, 8);
  for (float x : {-0.14f, 0.14f}) {
    b.Sphere(c + V3{x * s, 0.15f * s, 0}, 0.065f * s, 8, 5);
    b.color = muzzle;
    b.Sphere(c + V3{x * s, 0.15f * s, 0.03f * s}, 0.035f * s, 6, 4);
    // Back to fur, or the second ear would start in the muzzle colour.
    b.color = fur;
  }
  b.color = muzzle;
  b.Ellipsoid(c + V3{0, -0.05f * s, 0.14f * s}, {0.08f * s, 0.06f * s, 0.05f * s}, 8, 5);
  b.color = Hex(0x2a1a12);
  b.Sphere(c + V3{0, -0.03f * s, 0.19f * s}, 0.022f * s, 6, 4);
  for (float x : {-0.07f, 0.07f}) b.Sphere(c + V3{x * s, 0.03f * s, 0.155f * s}, 0.02f * s, 6, 4);
  b.color = keep;
}

void BearItem(Out& out, const std::string& path) {
  Prim* p;
  Doc d = StaticDoc("item", &p);
  Builder b(*p);
  b.Push(Xf::R(QuatAxisAngle({1, 0, 0}, 90)));
  Bubble(b, Hex(0xffb36b));
  b.Pop();
  // At scale 1.2 the ears reach about 0.31 from the centre, which keeps the head inside the ring's
  // inner edge at 0.33.
  BearHead(b, {0, -0.02f, 0}, 1.2f, Hex(0xa0683a), Hex(0xe8c9a0));
  out.Model(path, "mesh", d);
}

void UnknownItem(Out& out, const std::string& path) {
  Prim* p;
  Doc d = StaticDoc("item", &p);
  Builder b(*p);
  Col box = Hex(0xa06bff);
  b.BoxC({0, 0, 0}, {0.42f, 0.42f, 0.42f}, Shade(box, 1.15f), box, Shade(box, 0.8f));
  b.color = Hex(0xfff066);
  // The box ends at 0.21, so marks 0.02 thick centred at 0.215 sink 0.005 into the face and stand
  // 0.015 out of it.
  for (float z : {0.215f, -0.215f}) {
    for (int i = 0; i <= 6; ++i) {  // the hook of the question mark
      // The angle falls from 198 degrees to -36, drawing the hook from its left end over the top
      // to the lower right.
      float a = kPi * 1.1f - kPi * 1.3f * i / 6;
      b.Box({0.08f * std::cos(a), 0.07f + 0.08f * std::sin(a), z}, {0.05f, 0.05f, 0.02f});
    }
    b.Box({0.0f, -0.04f, z}, {0.05f, 0.08f, 0.02f});
    b.Box({0.0f, -0.13f, z}, {0.05f, 0.05f, 0.02f});
  }
  out.Model(path, "mesh", d);
}

void SandglassItem(Out& out, const std::string& path) {
  Prim* p;
  Doc d = StaticDoc("item", &p);
  Builder b(*p);
  b.color = Hex(0xb07a3a);
  b.Tube({0, 0.24f, 0}, {0, 0.29f, 0}, 0.2f, 0.2f, 12);
  b.Tube({0, -0.29f, 0}, {0, -0.24f, 0}, 0.2f, 0.2f, 12);
  for (int i = 0; i < 3; ++i) {
    float a = 2 * kPi * i / 3;
    // Posts of radius 0.02 at distance 0.16 come in to 0.14, just touching the glass at its
    // widest.
    b.Tube({0.16f * std::cos(a), -0.24f, 0.16f * std::sin(a)}, {0.16f * std::cos(a), 0.24f, 0.16f * std::sin(a)}, 0.02f, 0.02f, 4);
  }
  b.color = Hex(0xc8ecff);
  b.Lathe({{0.0f, -0.24f}, {0.14f, -0.22f}, {0.13f, -0.1f}, {0.03f, 0.0f}, {0.13f, 0.1f}, {0.14f, 0.22f}, {0.0f, 0.24f}}, 12, true);
  b.color = Hex(0xffcf4a);
  // Both sand profiles must stay within the glass profile above: at y -0.21 the sand is 0.13 wide
  // in radius and the glass about 0.139.
  b.Lathe({{0.0f, -0.23f}, {0.13f, -0.21f}, {0.1f, -0.12f}, {0.0f, -0.08f}}, 12, true);
  b.Lathe({{0.0f, 0.03f}, {0.06f, 0.07f}, {0.1f, 0.13f}, {0.0f, 0.13f}}, 12, true);
  out.Model(path, "mesh", d);
}

void Thorns(Out& out, const std::string& path) {
  Prim* p;
  Doc d = StaticDoc("thorns", &p);
  Builder b(*p);
  b.color = Hex(0x3f6b2a);
  b.Sphere({0, 0, 0}, 0.3f, 12, 8);
  b.color = Hex(0x5a8a3a);
  b.Ellipsoid({0.06f, 0.1f, 0.2f}, {0.12f, 0.1f, 0.1f}, 7, 4);
  // Spikes on a golden-angle spiral, so they cover the ball evenly.
  for (int i = 0; i < 26; ++i) {
    // Equal steps in y cut a sphere into bands of equal area. The half step keeps the ends at 0.96
    // and -0.96, so no spike sits exactly on a pole, where r would be 0.
    float y = 1 - 2 * (i + 0.5f) / 26;
    float r = std::sqrt(1 - y * y), a = i * 2.39996f;
    V3 dir{r * std::cos(a), y, r * std::sin(a)};
    b.color = (i % 3) ? Hex(0x8a3a5a) : Hex(0xb04a6a);
    // The base starts at 0.26, inside the ball of radius 0.3, so no gap shows where a spike leaves
    // the curved surface.
    b.Spike(dir * 0.26f, dir, 0.24f, 0.06f, 5);
  }
  out.Model(path, "mesh", d);
}

// The bear item's stone, shown on her back while she runs with it: placed at
// her spine without rotation, so it is modelled in world axes, behind her (-x).
void Stone(Out& out, const std::string& path) {
  Prim* p;
  Doc d = StaticDoc("stone", &p);
  Builder b(*p);
  // BearHead faces +z; the turn takes that to -x, so the face looks backwards, and only then is
  // the head moved behind her.
  b.Push(Xf::T({-0.3f, 0.02f, 0}) * Xf::R(QuatAxisAngle({0, 1, 0}, -90)));
  BearHead(b, {0, 0, 0}, 1.4f, Hex(0x9a948c), Hex(0xc9c2b8));
  b.Pop();
  b.color = Hex(0x6a4a2a);
  // The straps come after the Pop and are given directly in her axes, one on each side of the
  // spine.
  b.Tube({-0.1f, 0.2f, 0.12f}, {-0.05f, -0.1f, 0.14f}, 0.02f, 0.02f, 4);
  b.Tube({-0.1f, 0.2f, -0.12f}, {-0.05f, -0.1f, -0.14f}, 0.02f, 0.02f, 4);
  out.Model(path, "mesh", d);
}

// The whirl under her in flight: translucent rings narrowing downwards.
void Storm(Out& out, const std::string& path) {
  Doc d;
  // The document is put together by hand here to carry its own material, with alpha 0.55.
  d.materials.push_back({"storm", {1, 1, 1, 0.55f}, false, 0.5f, true, true});
  d.meshes.push_back({"storm", Xf{}, {Prim{}}, false});
  // The Builder refers to the primitive inside d, so the mesh must be in place first and no mesh
  // or primitive should be added while b is in use.
  Builder b(d.meshes.back().prims.back());
  for (int i = 0; i < 5; ++i) {
    b.color = Mix(Hex(0xdff6ff, 0.8f), Hex(0x9ad8ff, 0.5f), i / 4.0f);
    float r = 0.55f - i * 0.09f;
    // Each ring is tilted by 6 degrees first and then turned by 33 degrees more than the last, so
    // the rings lean in different directions. Radii shrink from 0.55 to 0.19 as the height drops
    // from 0 to -0.48.
    b.Push(Xf::R(QuatAxisAngle({0, 1, 0}, i * 33.0f)) * Xf::R(QuatAxisAngle({1, 0, 0}, 6)));
    b.Torus({0, -i * 0.12f, 0}, r, 0.03f, 20, 4);
    b.Pop();
  }
  out.Model(path, "mesh", d);
}

}  // namespace

// One shape function serves several files where only colours or the golden flag differ. The last
// two models are effects and go to their own folder.
void BuildPickups(Out& out) {
  const std::string I = "Resources/item/";
  Coin(out, I + "goldcoin.vsm", Hex(0xffd23a), Hex(0xf0a800), Hex(0xfff3a0));
  Coin(out, I + "slivercoin.vsm", Hex(0xe6ecf2), Hex(0xb8c2cc), Hex(0xffffff));
  Gem(out, I + "rgem.vsm", Hex(0xf0304a));
  Gem(out, I + "ygem.vsm", Hex(0xffc619));
  Gem(out, I + "bgem.vsm", Hex(0x2f86ff));
  SpeedItem(out, I + "item_speed.vsm", false);
  SpeedItem(out, I + "item_goldenspeed.vsm", true);
  DoubleItem(out, I + "item_double.vsm");
  MagnetItem(out, I + "item_inhale.vsm", false);
  MagnetItem(out, I + "item_goldeninhale.vsm", true);
  SwanItem(out, I + "item_unrivaled.vsm");
  BearItem(out, I + "item_weight.vsm");
  UnknownItem(out, I + "item_unknown.vsm");
  SandglassItem(out, I + "item_sandglass.vsm");
  Thorns(out, I + "obstacle.vsm");
  Stone(out, "effect/velra/stone.vsm");
  Storm(out, "effect/velra/storm.vsm");
}

}  // namespace gen
