// The skinned obstacles (bat, axe soldier, spearman, dandelion), the rescue
// rabbit and the swan, each with its sequences. A creature is designed facing
// +z and then turned as a whole by its frame; joints rest unrotated.
#include "kit.h"
#include "out.h"
#include "rig.h"

namespace gen {

namespace {

// Couples a skeleton with the turn applied to the whole creature. Add rotates the design-space
// position with the frame as it stands at that moment, so the frame must be set before the first
// joint is added. Geometry gets no turn from here: a creature that sets a frame must push the same
// rotation on its Builder, or mesh and joints part company.
struct Rig {
  Skel sk;
  Quat frame;
  // Returns the joint's index, which serves as the parent of later joints, as Builder's joint and
  // as the key into a Pose. A parent therefore has to be added before its children; -1 marks the
  // root.
  int Add(const std::string& name, int parent, V3 designPos) { return sk.Add(name, parent, Rotate(frame, designPos)); }
};

// Starts a skinned document with one material and one empty primitive, and hands back a pointer
// into that document for a Builder to fill. The pointer survives the return because the document
// is elided or moved, but pushing another primitive later could reallocate the list and leave it
// dangling.
Doc Skinned(const Rig& r, const std::string& name, Prim** prim) {
  Doc d = SkinDoc(r.sk, name);
  d.Mat(name);
  d.meshes[0].prims.push_back(Prim{});
  *prim = &d.meshes[0].prims[0];
  return d;
}

// Samples the pose function over the rig's own skeleton, so joint indices agree with the mesh
// built from the same Rig. The frame goes along because poses are written in design axes while the
// joints were placed already turned.
void SaveAnim(Out& out, const std::string& path, const Rig& r, float dur, const PoseFn& fn, std::vector<Event> ev = {}) {
  // The clip is named after its file: "Resources/item/o_bat_fly.vsa" gives "o_bat_fly". Without a
  // slash, npos + 1 wraps to 0 and the whole path is used. The cut below assumes a four-character
  // extension.
  std::string file = path.substr(path.rfind('/') + 1);
  Anim a = SampleAnim(r.sk, file.substr(0, file.size() - 4), dur, 30, fn, r.frame);
  a.events = std::move(ev);
  out.Model(path, "animation", AnimDoc(r.sk, a));
}

// Builds each eye from three layers, every one reaching a little further along +z so that it shows
// through the last. With r = 0.03 the white ends 0.015 in front of c, the iris at 0.0195 and the
// glint at about 0.0246. The shapes go to whatever joint is current, and the colour is left white,
// so callers must set their own afterwards.
void Eyes(Builder& b, V3 c, float spread, float r, Col iris = Hex(0x1a1420)) {
  for (float s : {-1.0f, 1.0f}) {
    b.color = Hex(0xffffff);
    b.Ellipsoid(c + V3{s * spread, 0, 0}, {r, r * 1.2f, r * 0.5f}, 8, 5);
    b.color = iris;
    b.Ellipsoid(c + V3{s * spread, -r * 0.15f, r * 0.35f}, {r * 0.6f, r * 0.8f, r * 0.3f}, 7, 4);
    b.color = Hex(0xffffff);
    // The glint's x shift isn't multiplied by s, so it falls on the same side of both eyes, as
    // light from one source would.
    b.Sphere(c + V3{s * spread - r * 0.2f, r * 0.3f, r * 0.6f}, r * 0.22f, 5, 3);
  }
}

// ---------------------------------------------------------------- bat

void Bat(Out& out) {
  Rig r;
  // Set ahead of the Add calls, which bake it into the joint positions, and pushed on the Builder
  // below so the mesh turns by the same amount.
  r.frame = QuatAxisAngle({0, 1, 0}, -20);
  int root = r.Add("Bat Root", -1, {0, 0, 0});
  int body = r.Add("Bat Body", root, {0, 0, 0});
  int lw = r.Add("Bat L Wing", body, {0.1f, 0.04f, 0});
  int lt = r.Add("Bat L WingTip", lw, {0.32f, 0.06f, 0});
  int rw = r.Add("Bat R Wing", body, {-0.1f, 0.04f, 0});
  int rt = r.Add("Bat R WingTip", rw, {-0.32f, 0.06f, 0});
  Prim* p;
  Doc d = Skinned(r, "bat", &p);
  Builder b(*p);
  b.Push(Xf::R(r.frame));
  Col fur = Hex(0x6a4a9a), wing = Hex(0x4a3270), belly = Hex(0xa98ad0);
  // The Builder's joint and colour are sticky: each shape takes whatever was set last, so moving a
  // shape past one of these assignments changes what it follows or how it looks.
  b.joint = body;
  b.color = fur;
  b.Ellipsoid({0, 0, 0}, {0.14f, 0.15f, 0.13f}, 12, 8);
  b.color = belly;
  b.Ellipsoid({0, -0.04f, 0.08f}, {0.08f, 0.09f, 0.06f}, 8, 5);
  b.color = fur;
  for (float s : {-1.0f, 1.0f}) b.Spike({s * 0.07f, 0.11f, 0}, {s * 0.4f, 1, 0}, 0.12f, 0.045f, 5);
  Eyes(b, {0, 0.04f, 0.11f}, 0.045f, 0.03f, Hex(0xd83a3a));
  b.color = Hex(0xffffff);
  for (float s : {-1.0f, 1.0f}) b.Spike({s * 0.025f, -0.03f, 0.12f}, {0, -1, 0.3f}, 0.03f, 0.01f, 3);
  for (int side = 0; side < 2; ++side) {
    // Left is +x throughout, so s = 1 pairs with the left joints and s = -1 mirrors the same
    // numbers for the right.
    float s = side ? -1.0f : 1.0f;
    int inner = side ? rw : lw, outer = side ? rt : lt;
    // Membrane as two scalloped pieces, inner and outer.
    b.joint = inner;
    b.Extrude({{s * 0.1f, 0.06f}, {s * 0.32f, 0.08f}, {s * 0.3f, -0.06f}, {s * 0.2f, -0.02f}, {s * 0.12f, -0.08f}},
              -0.01f, 0.01f, wing, wing);
    b.joint = outer;
    // The outer piece begins on the inner piece's far edge, from (0.32, 0.08) to (0.3, -0.06).
    // That edge runs beside the tip joint at (0.32, 0.06), so the membrane stays nearly closed
    // when the tip bends. Move the edge in both outlines together, and the joint with it.
    b.Extrude({{s * 0.32f, 0.08f}, {s * 0.56f, 0.14f}, {s * 0.5f, -0.02f}, {s * 0.42f, 0.0f}, {s * 0.38f, -0.08f}, {s * 0.3f, -0.06f}},
              -0.01f, 0.01f, wing, wing);
    b.color = fur;
    b.Tube({s * 0.1f, 0.06f, 0}, {s * 0.32f, 0.08f, 0}, 0.015f, 0.012f, 4);
    b.joint = outer;
    b.Tube({s * 0.32f, 0.08f, 0}, {s * 0.56f, 0.14f, 0}, 0.012f, 0.008f, 4);
    b.color = wing;
  }
  b.Pop();
  // The membranes are thin sheets seen from both sides as the wings beat, and mirroring x reverses
  // the outline's winding on one of them.
  d.materials[0].doubleSided = true;
  out.Model("Resources/item/o_bat_skin.vsk", "skinned", d);
  SaveAnim(out, "Resources/item/o_bat_fly.vsa", r, 0.4f, [=](float t, Pose& p) {
    // The wave's period equals the clip length, so the last pose runs into the first without a
    // jump. Left and right take opposite signs about z to rise together, and a tip's turn adds to
    // its wing's: 35 + 25 gives 60 degrees at the extreme.
    float w = Wave(t, 0.4f);
    p.R(lw, 0, 0, 35 * w);
    p.R(lt, 0, 0, 25 * w);
    p.R(rw, 0, 0, -35 * w);
    p.R(rt, 0, 0, -25 * w);
    p.off[body] = {0, 0.03f * Wave(t, 0.4f, 0.25f), 0};
  });
}

// ---------------------------------------------------------------- soldiers

// Chess-piece soldiers. Their feet stand half a platform height (0.5) above
// the origin, at their 1.5 scale, because the game puts their origin at the
// platform's mid-height.
constexpr float kFeet = 0.5f / 1.5f;

// Joint indices are valid only for the rig stored beside them. The animation lambdas capture the
// whole struct by value.
struct SoldierRig {
  Rig r;
  int root, body, head, larm, rarm, weapon;
};

SoldierRig SoldierSkeleton() {
  SoldierRig s;
  s.r.frame = QuatAxisAngle({0, 1, 0}, -50);
  s.root = s.r.Add("Soldier Root", -1, {0, 0, 0});
  s.body = s.r.Add("Soldier Body", s.root, {0, kFeet + 0.2f, 0});
  s.head = s.r.Add("Soldier Head", s.body, {0, kFeet + 0.55f, 0});
  s.larm = s.r.Add("Soldier L Arm", s.body, {0.19f, kFeet + 0.45f, 0});
  s.rarm = s.r.Add("Soldier R Arm", s.body, {-0.19f, kFeet + 0.45f, 0});
  // A child of the right arm, so the weapon swings with it and can still turn about the grip. The
  // same point is repeated as the hand sphere in SoldierBody and as hand in both soldier builders;
  // change them all together.
  s.weapon = s.r.Add("Soldier Weapon", s.rarm, {-0.26f, kFeet + 0.3f, 0.06f});
  return s;
}

// Adds the parts both soldiers share. The caller must already have pushed the rig's frame, and
// gets the Builder back with the right arm as joint and skin as colour, so it has to select the
// weapon joint before modelling one.
void SoldierBody(Builder& b, const SoldierRig& s, Col armour, Col trim, bool rook) {
  b.joint = s.root;
  b.color = Shade(armour, 0.8f);
  // The centre is 0.04 above kFeet and the half-height 0.045, so the soles dip 0.005 below the
  // standing height and leave no gap under the feet.
  for (float x : {-0.07f, 0.07f}) b.Ellipsoid({x, kFeet + 0.04f, 0.03f}, {0.055f, 0.045f, 0.08f}, 8, 5);
  b.joint = s.body;
  b.color = armour;
  b.Push(Xf::T({0, kFeet + 0.04f, 0}));
  // The profile is radius and height, starting and ending at radius 0 to close the body. Its top
  // lies at kFeet + 0.48, just above the bottom of the head sphere at kFeet + 0.47, so there's no
  // gap at the neck.
  b.Lathe({{0.0f, 0.0f}, {0.16f, 0.0f}, {0.17f, 0.05f}, {0.13f, 0.1f}, {0.12f, 0.35f}, {0.15f, 0.42f}, {0.0f, 0.44f}}, 14, true);
  b.Pop();
  b.color = trim;
  b.Torus({0, kFeet + 0.09f, 0}, 0.145f, 0.018f, 16, 4);
  b.Torus({0, kFeet + 0.4f, 0}, 0.135f, 0.015f, 16, 4);
  b.joint = s.head;
  b.color = Hex(0xffe2cf);
  b.Sphere({0, kFeet + 0.6f, 0.02f}, 0.13f, 12, 8);
  Eyes(b, {0, kFeet + 0.61f, 0.12f}, 0.045f, 0.025f);
  b.color = armour;
  if (rook) {  // castle helmet with battlements
    b.Tube({0, kFeet + 0.64f, 0}, {0, kFeet + 0.8f, 0}, 0.15f, 0.15f, 14, true, true);
    for (int i = 0; i < 5; ++i) {
      // kPi makes this a floating-point division, which spaces the five blocks 72 degrees apart.
      float a = 2 * kPi * i / 5;
      b.Box({0.12f * std::cos(a), kFeet + 0.84f, 0.12f * std::sin(a)}, {0.07f, 0.07f, 0.07f});
    }
  } else {  // round helmet with a plume
    b.Ellipsoid({0, kFeet + 0.68f, 0}, {0.145f, 0.11f, 0.145f}, 12, 6);
    b.color = trim;
    b.Ellipsoid({0, kFeet + 0.8f, -0.02f}, {0.03f, 0.08f, 0.09f}, 8, 5);
  }
  b.color = Hex(0xffe2cf);
  b.joint = s.larm;
  // Starts exactly at the shoulder joint, so the arm turns about its upper end.
  b.Tube({0.19f, kFeet + 0.45f, 0}, {0.24f, kFeet + 0.28f, 0.03f}, 0.035f, 0.03f, 6);
  b.Sphere({0.24f, kFeet + 0.27f, 0.03f}, 0.04f, 6, 4);
  b.joint = s.rarm;
  b.Tube({-0.19f, kFeet + 0.45f, 0}, {-0.25f, kFeet + 0.3f, 0.05f}, 0.035f, 0.03f, 6);
  b.Sphere({-0.26f, kFeet + 0.3f, 0.06f}, 0.04f, 6, 4);
}

void AxeSoldier(Out& out) {
  SoldierRig s = SoldierSkeleton();
  Prim* p;
  Doc d = Skinned(s.r, "axe_soldier", &p);
  Builder b(*p);
  b.Push(Xf::R(s.r.frame));
  SoldierBody(b, s, Hex(0x6a6a86), Hex(0xe8364f), true);
  b.joint = s.weapon;
  b.color = Hex(0x8a5a2a);
  V3 hand{-0.26f, kFeet + 0.3f, 0.06f};
  b.Tube(hand + V3{0, -0.12f, 0}, hand + V3{0, 0.38f, 0}, 0.018f, 0.018f, 6);
  b.color = Hex(0xc8d0dc);
  b.Extrude({{hand.x - 0.02f, hand.y + 0.22f}, {hand.x - 0.2f, hand.y + 0.15f}, {hand.x - 0.22f, hand.y + 0.33f},
             {hand.x - 0.2f, hand.y + 0.48f}, {hand.x - 0.02f, hand.y + 0.4f}},
            hand.z - 0.015f, hand.z + 0.015f, Hex(0xdfe6ee), Hex(0x9aa4b0));
  b.Pop();
  out.Model("Resources/item/soldier02_skin.vsk", "skinned", d);
  SaveAnim(out, "Resources/item/solider02_idle.vsa", s.r, 1.0f, [=](float t, Pose& p) {
    p.off[s.body] = {0, 0.01f * Wave(t, 1.0f), 0};
    p.R(s.rarm, -10 + 5 * Wave(t, 1.0f), 0, 0);
    p.R(s.head, 0, 0, 4 * Wave(t, 1.0f, 0.25f));
  });
  SaveAnim(out, "Resources/item/soldier02_hit.vsa", s.r, 0.6f, [=](float t, Pose& p) {
    // Wind up over the head, then chop forward and down.
    float up = Ease(t / 0.25f), down = Ease((t - 0.25f) / 0.15f), back = Ease((t - 0.45f) / 0.15f);
    // Taking Ease as held between 0 and 1, which arguments beyond 1 rely on, a is -160 at 0.25 s
    // and 40 at 0.4 s, giving arm angles of -170 and 30. From 0.45 s the factor (1 - back) fades
    // everything out, so the clip ends at the -10 it started from, which is also the centre of the
    // idle swing.
    float a = -160 * up + 200 * down - 40 * back;
    p.R(s.rarm, a * (1 - back) - 10, 0, 0);
    p.R(s.body, 10 * down * (1 - back), 0, 0);
    p.R(s.larm, -30 * up * (1 - back), 0, 0);
  });
}

void Spearman(Out& out) {
  SoldierRig s = SoldierSkeleton();
  Prim* p;
  Doc d = Skinned(s.r, "spearman", &p);
  Builder b(*p);
  b.Push(Xf::R(s.r.frame));
  SoldierBody(b, s, Hex(0x3a6ac8), Hex(0xffd24a), false);
  b.joint = s.weapon;
  V3 hand{-0.26f, kFeet + 0.3f, 0.06f};
  b.color = Hex(0x8a5a2a);
  b.Tube(hand + V3{0, -0.25f, 0}, hand + V3{0, 0.55f, 0}, 0.016f, 0.016f, 6);
  b.color = Hex(0xdfe6ee);
  // An end radius of 0 draws the tube to a point, which makes the four-sided spearhead.
  b.Tube(hand + V3{0, 0.55f, 0}, hand + V3{0, 0.7f, 0}, 0.04f, 0.0f, 4, true, false);
  b.color = Hex(0xe8364f);
  b.Ellipsoid(hand + V3{0, 0.53f, 0}, {0.03f, 0.04f, 0.03f}, 6, 4);
  b.joint = s.larm;
  b.color = Hex(0xffd24a);
  b.Ellipsoid({0.27f, kFeet + 0.3f, 0.05f}, {0.03f, 0.13f, 0.11f}, 10, 6);  // shield
  b.color = Hex(0xe8364f);
  // The shield's outer face is at x = 0.27 + 0.03 = 0.3. Centring the boss there leaves half its
  // thickness, 0.01, showing.
  b.Ellipsoid({0.3f, kFeet + 0.3f, 0.05f}, {0.01f, 0.05f, 0.04f}, 6, 4);
  b.Pop();
  out.Model("Resources/item/o_soldier_skin.vsk", "skinned", d);
  SaveAnim(out, "Resources/item/o_soldier_left_idle.vsa", s.r, 1.0f, [=](float t, Pose& p) {
    // Periods must divide the 1 s clip for it to loop: the body bobs twice while the arm and head
    // sway once.
    p.off[s.body] = {0, 0.012f * Wave(t, 0.5f), 0};
    p.R(s.rarm, 5 * Wave(t, 1.0f), 0, 0);
    p.R(s.head, 0, 6 * Wave(t, 1.0f), 0);
  });
  SaveAnim(out, "Resources/item/o_soldier_hit.vsa", s.r, 0.6f, [=](float t, Pose& p) {
    // Lower the spear and thrust it forward, then stand it up again.
    float e = Ease(t / 0.2f) * Ease((0.6f - t) / 0.2f);
    float thrust = Bump(t, 0.15f, 0.45f);
    p.R(s.rarm, -80 * e, 0, 0);
    p.R(s.weapon, 20 * e, 0, 0);
    p.off[s.rarm] = {0, 0, 0.12f * thrust};
    p.R(s.body, 12 * thrust, 0, 0);
  });
}

// ---------------------------------------------------------------- dandelion

void Dandelion(Out& out) {
  // The frame keeps its default and no rotation is pushed on the Builder, so joints and mesh share
  // the design axes. Rabbit and Swan do the same.
  Rig r;
  int root = r.Add("Dandelion Root", -1, {0, -0.3f, 0});
  int stem = r.Add("Dandelion Stem", root, {0, -0.1f, 0});
  int head = r.Add("Dandelion Head", stem, {0, 0.08f, 0});
  Prim* p;
  Doc d = Skinned(r, "dandelion", &p);
  Builder b(*p);
  b.joint = root;
  b.color = Hex(0x4f9a3c);
  b.Tube({0, -0.32f, 0}, {0, -0.1f, 0}, 0.018f, 0.015f, 6);
  for (float s : {-1.0f, 1.0f}) {
    // The leaf is modelled upright with its base near the local origin, then tilted, then moved
    // down the stem. In this order it tilts about its base; swapping the two transforms would
    // swing it around the creature's origin.
    b.Push(Xf::T({0, -0.28f, 0}) * Xf::R(QuatAxisAngle({0, 0, 1}, s * -55)));
    b.Ellipsoid({0, 0.08f, 0}, {0.03f, 0.09f, 0.012f}, 6, 4);
    b.Pop();
  }
  b.joint = stem;
  b.Tube({0, -0.1f, 0}, {0, 0.06f, 0}, 0.015f, 0.013f, 6);
  b.joint = head;
  b.color = Hex(0xf6f2e8);
  b.Sphere({0, 0.1f, 0}, 0.09f, 10, 6);
  // Seeds: thin spokes, each with a little tuft.
  for (int i = 0; i < 40; ++i) {
    // Spreads the seeds evenly over a sphere: equal steps in y cover equal areas, and the golden
    // angle of 2.39996 radians keeps successive seeds from lining up. The half step avoids the
    // poles, with y running from 0.975 to -0.975, so rr never reaches 0.
    float y = 1 - 2 * (i + 0.5f) / 40;
    float rr = std::sqrt(1 - y * y), a = i * 2.39996f;
    V3 dir{rr * std::cos(a), y, rr * std::sin(a)};
    b.color = Hex(0xe8e2d4);
    // Both ends are hidden, the inner one at 0.08 inside the head of radius 0.09 and the outer one
    // at 0.2 inside the tuft, which begins at 0.19.
    b.Tube(V3{0, 0.1f, 0} + dir * 0.08f, V3{0, 0.1f, 0} + dir * 0.2f, 0.004f, 0.004f, 3, false, false);
    b.color = Hex(0xffffff);
    b.Sphere(V3{0, 0.1f, 0} + dir * 0.22f, 0.03f, 5, 3);
  }
  // A sleepy face, so it reads as a creature.
  b.color = Hex(0x3a3a3a);
  // At this spot the head's surface is at about z = 0.0825, so 0.088 sets the eyelids slightly
  // proud of it. The joint is still the head, so the face nods with it.
  for (float s : {-1.0f, 1.0f}) b.Box({s * 0.03f, 0.12f, 0.088f}, {0.025f, 0.006f, 0.006f});
  b.color = Hex(0xff9eb0);
  b.Ellipsoid({0, 0.08f, 0.088f}, {0.012f, 0.008f, 0.005f}, 5, 3);
  out.Model("Resources/item/dandelion.vsk", "skinned", d);
  SaveAnim(out, "Resources/item/dandelion_idle.vsa", r, 2.0f, [=](float t, Pose& p) {
    p.R(stem, 0, 0, 8 * Wave(t, 2.0f));
    // Adds to the stem's sway about the same axis, since the head is its child: 8 + 6 gives 14
    // degrees at the peak.
    p.R(head, 5 * Wave(t, 2.0f, 0.25f), 0, 6 * Wave(t, 2.0f));
  });
}

// ---------------------------------------------------------------- rabbit

void Rabbit(Out& out) {
  Rig r;
  int root = r.Add("Rabbit Root", -1, {0, 0, 0});
  int body = r.Add("Rabbit Body", root, {0, 0.2f, 0});
  int head = r.Add("Rabbit Head", body, {0, 0.38f, 0.06f});
  int lear = r.Add("Rabbit L Ear", head, {0.05f, 0.56f, 0.04f});
  int rear = r.Add("Rabbit R Ear", head, {-0.05f, 0.56f, 0.04f});
  int lleg = r.Add("Rabbit L Leg", body, {0.08f, 0.14f, -0.05f});
  int rleg = r.Add("Rabbit R Leg", body, {-0.08f, 0.14f, -0.05f});
  int larm = r.Add("Rabbit L Arm", body, {0.07f, 0.3f, 0.1f});
  int rarm = r.Add("Rabbit R Arm", body, {-0.07f, 0.3f, 0.1f});
  Prim* p;
  Doc d = Skinned(r, "rabbit", &p);
  Builder b(*p);
  Col fur = Hex(0xfbf8f4), pink = Hex(0xffb3c6);
  b.joint = body;
  b.color = fur;
  b.Ellipsoid({0, 0.22f, 0}, {0.13f, 0.15f, 0.13f}, 12, 8);
  b.Sphere({0, 0.15f, -0.13f}, 0.05f, 8, 5);  // tail
  b.joint = head;
  b.Sphere({0, 0.45f, 0.06f}, 0.12f, 12, 8);
  Eyes(b, {0, 0.47f, 0.16f}, 0.045f, 0.022f, Hex(0xd8304a));
  b.color = pink;
  b.Sphere({0, 0.42f, 0.18f}, 0.015f, 5, 3);
  for (float s : {-1.0f, 1.0f}) b.Ellipsoid({s * 0.07f, 0.41f, 0.15f}, {0.02f, 0.01f, 0.008f}, 5, 3);
  for (int side = 0; side < 2; ++side) {
    float s = side ? -1.0f : 1.0f;
    b.joint = side ? rear : lear;
    b.color = fur;
    b.Ellipsoid({s * 0.06f, 0.66f, 0.03f}, {0.035f, 0.12f, 0.02f}, 8, 5);
    b.color = pink;
    // Reaches z = 0.055 against the fur's 0.05, so the pink shows only on the front of the ear.
    b.Ellipsoid({s * 0.06f, 0.66f, 0.045f}, {0.02f, 0.09f, 0.01f}, 7, 4);
    b.joint = side ? rleg : lleg;
    b.color = fur;
    b.Ellipsoid({s * 0.09f, 0.06f, 0.02f}, {0.05f, 0.05f, 0.1f}, 8, 5);
    b.joint = side ? rarm : larm;
    b.Ellipsoid({s * 0.07f, 0.24f, 0.11f}, {0.03f, 0.06f, 0.03f}, 6, 4);
  }
  out.Model("Resources/item/rabbit.vsk", "skinned", d);
  // The super jump: crouch, then a big kick upwards, then settle.
  SaveAnim(out, "Resources/item/rabbit_save.vsa", r, 1.0f, [=](float t, Pose& p) {
    // The two bumps overlap from 0.25 to 0.3 s, so the crouch flows into the kick without a stop
    // at rest. Both are over by 0.75 s, which leaves the last quarter second in the rest pose.
    float crouch = Bump(t, 0, 0.3f), kick = Bump(t, 0.25f, 0.75f);
    // Limbs and head hang from the body joint, so this one offset lifts the entire rabbit while
    // the root stays put.
    p.off[body] = {0, -0.05f * crouch + 0.12f * kick, 0};
    p.R(lleg, 70 * kick - 20 * crouch, 0, 0);
    p.R(rleg, 70 * kick - 20 * crouch, 0, 0);
    p.R(larm, 0, 0, 100 * kick);
    p.R(rarm, 0, 0, -100 * kick);
    p.R(lear, -30 * kick + 10 * crouch, 0, 15 * kick);
    p.R(rear, -30 * kick + 10 * crouch, 0, -15 * kick);
    p.R(body, -15 * kick, 0, 0);
  });
  // The rescue dash: a quick bounding run.
  SaveAnim(out, "Resources/item/rabbit_save2.vsa", r, 0.4f, [=](float t, Pose& p) {
    float w = Wave(t, 0.4f);
    // The absolute value gives two hops per leg cycle and keeps the offset from going below 0, so
    // the body never sinks under its rest height.
    p.off[body] = {0, 0.04f * std::fabs(w), 0};
    p.R(body, 20 + 8 * w, 0, 0);
    // Both legs swing together and the arms oppose them, which makes a bound and not an
    // alternating run.
    p.R(lleg, 45 * w, 0, 0);
    p.R(rleg, 45 * w, 0, 0);
    p.R(larm, -50 * w, 0, 0);
    p.R(rarm, -50 * w, 0, 0);
    p.R(lear, 50, 0, 5);
    p.R(rear, 50, 0, -5);
  });
}

// ---------------------------------------------------------------- swan

void Swan(Out& out) {
  Rig r;
  int root = r.Add("Swan Root", -1, {0, 0, 0});
  int body = r.Add("Swan Body", root, {0, 0.15f, 0});
  int neck = r.Add("Swan Neck", body, {0, 0.22f, 0.16f});
  int head = r.Add("Swan Head", neck, {0, 0.42f, 0.22f});
  int lw = r.Add("Swan L Wing", body, {0.1f, 0.22f, 0});
  int ltip = r.Add("Bone20", lw, {0.62f, 0.26f, -0.08f});
  int rw = r.Add("Swan R Wing", body, {-0.1f, 0.22f, 0});
  int rtip = r.Add("Bone21", rw, {-0.62f, 0.26f, -0.08f});
  Prim* p;
  Doc d = Skinned(r, "swan", &p);
  Builder b(*p);
  Col white = Hex(0xffffff), shade = Hex(0xe4ecf8);
  b.joint = body;
  b.color = white;
  b.Ellipsoid({0, 0.15f, 0}, {0.14f, 0.11f, 0.22f}, 12, 8);
  b.Spike({0, 0.17f, -0.18f}, {0, 0.4f, -1}, 0.1f, 0.06f, 6);  // tail
  b.color = Hex(0xff9a2a);
  for (float s : {-1.0f, 1.0f}) b.Ellipsoid({s * 0.05f, 0.04f, -0.02f}, {0.025f, 0.015f, 0.04f}, 6, 3);  // feet
  b.joint = neck;
  b.color = white;
  b.Tube({0, 0.2f, 0.16f}, {0, 0.33f, 0.15f}, 0.045f, 0.035f, 8);
  // Starts at the first tube's end point with the same radius, 0.035, so the bend in the neck has
  // no step.
  b.Tube({0, 0.33f, 0.15f}, {0, 0.42f, 0.21f}, 0.035f, 0.03f, 8);
  b.joint = head;
  b.Sphere({0, 0.44f, 0.23f}, 0.05f, 10, 6);
  b.color = Hex(0xff9a2a);
  b.Spike({0, 0.43f, 0.27f}, {0, -0.2f, 1}, 0.07f, 0.02f, 5);
  b.color = Hex(0x222222);
  for (float s : {-1.0f, 1.0f}) b.Sphere({s * 0.035f, 0.455f, 0.25f}, 0.01f, 5, 3);
  b.color = Hex(0xffd24a);
  // The top of the head sphere is at 0.44 + 0.05 = 0.49, so the spikes stand on it, at x = -0.02,
  // 0 and 0.02.
  b.Push(Xf::T({0, 0.49f, 0.22f}));
  for (int i = 0; i < 3; ++i) b.Spike({(i - 1) * 0.02f, 0, 0}, {0, 1, 0}, 0.035f, 0.01f, 4);  // little crown
  b.Pop();
  for (int side = 0; side < 2; ++side) {
    float s = side ? -1.0f : 1.0f;
    int w = side ? rw : lw, tip = side ? rtip : ltip;
    b.joint = w;
    b.color = white;
    b.Ellipsoid({s * 0.3f, 0.23f, -0.03f}, {0.22f, 0.03f, 0.12f}, 10, 5);
    b.joint = tip;
    b.color = shade;
    for (int f = 0; f < 4; ++f)
      b.Ellipsoid({s * (0.5f + f * 0.04f), 0.24f, -0.05f - f * 0.04f}, {0.12f, 0.015f, 0.04f}, 8, 3);
  }
  out.Model("Resources/item/item_swan_fly.vsk", "skinned", d);
  // Four wing beats per loop; the game plays it at half speed.
  SaveAnim(out, "Resources/item/item_swan_fly.vsa", r, 2.0f, [=](float t, Pose& p) {
    float w = Wave(t, 0.5f);
    p.R(lw, 0, 0, 40 * w);
    p.R(rw, 0, 0, -40 * w);
    // The shifted phase makes the tips trail the wings, so the wing bends through the beat. The
    // body offset below has the opposite sign to the wings' wave, so it sinks as they rise.
    p.R(ltip, 0, 0, 20 * Wave(t, 0.5f, -0.1f));
    p.R(rtip, 0, 0, -20 * Wave(t, 0.5f, -0.1f));
    p.off[body] = {0, -0.02f * w, 0};
    p.R(neck, 4 * Wave(t, 0.5f, 0.25f), 0, 0);
  }, {{1.25f, "PlayBirdFlySoundEffect"}});
}

}  // namespace

// Each builder makes its own rig and document and shares only out with the others. A new creature
// is written only once it's called here.
void BuildCreatures(Out& out) {
  Bat(out);
  AxeSoldier(out);
  Spearman(out);
  Dandelion(out);
  Rabbit(out);
  Swan(out);
}

}  // namespace gen
