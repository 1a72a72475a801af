// The heroine: one skeleton, every outfit part as its own skinned mesh on it,
// the winged outfit's wings, and every sequence she plays.
//
// Model frame: feet on y = 0, facing +z (the run turns her to face +x), her
// left hand on +x. Joints rest unrotated, so the wings and props, which the
// game places at a bone, are modelled in these axes.
#include "rig.h"
#include "heroine.h"

#include "kit.h"
#include "out.h"

namespace gen {

namespace {

// Builds the heroine's skeleton, outfit meshes, wings and animation clips and writes each to its
// own file. HeroSkeleton must run first: it stores the joint indices in the shared g, which the
// cloth, face and hair builders use to bind shapes and the pose functions use to pick joints. The
// outfit parts are separate documents over the same Skel, so they can be combined freely. A clip
// is a function of time that fills a Pose; HeroAnims only collects these, and BuildHeroine samples
// them and attaches their sound events.
struct J {
  int root, pelvis, spine, spine1, spine2, neck, head;
  int lclav, lua, lfa, lhand, rclav, rua, rfa, rhand;
  int lth, lcalf, lfoot, rth, rcalf, rfoot;
  int pony, pony1;
};

// Being static, the indices all read 0 until HeroSkeleton fills them, so a builder run too early
// would bind its whole mesh to joint 0 with no error.
J g;

// The outfit table in BuildHeroine repeats this value, 0xffe2cf, as the leg colour of bare-legged
// outfits; the two must change together or legs and arms stop matching.
Col kSkin = Hex(0xffe2cf);

}  // namespace

// Returns the skeleton and fills g as a side effect. A parent is added before its children because
// its index is passed to them. Positions are in the model frame, not relative to the parent: the
// left arm goes down from y 1.11 to 0.93 to 0.77.
Skel HeroSkeleton() {
  Skel s;
  g.root = s.Add("Bip01", -1, {0, 0, 0});
  g.pelvis = s.Add("Bip01 Pelvis", g.root, {0, 0.78f, 0});
  g.spine = s.Add("Bip01 Spine", g.pelvis, {0, 0.86f, 0});
  g.spine1 = s.Add("Bip01 Spine1", g.spine, {0, 0.95f, 0});
  g.spine2 = s.Add("Bip01 Spine2", g.spine1, {0, 1.04f, 0});
  g.neck = s.Add("Bip01 Neck", g.spine2, {0, 1.15f, 0});
  g.head = s.Add("Bip01 Head", g.neck, {0, 1.21f, 0});
  g.lclav = s.Add("Bip01 L Clavicle", g.spine2, {0.03f, 1.12f, 0});
  // BuildCloth repeats the arm and leg positions as its own numbers, so moving a joint here means
  // moving the matching mesh points there. The right side is the left with x negated.
  g.lua = s.Add("Bip01 L UpperArm", g.lclav, {0.115f, 1.11f, 0});
  g.lfa = s.Add("Bip01 L Forearm", g.lua, {0.13f, 0.93f, 0});
  g.lhand = s.Add("Bip01 L Hand", g.lfa, {0.145f, 0.77f, 0});
  g.rclav = s.Add("Bip01 R Clavicle", g.spine2, {-0.03f, 1.12f, 0});
  g.rua = s.Add("Bip01 R UpperArm", g.rclav, {-0.115f, 1.11f, 0});
  g.rfa = s.Add("Bip01 R Forearm", g.rua, {-0.13f, 0.93f, 0});
  g.rhand = s.Add("Bip01 R Hand", g.rfa, {-0.145f, 0.77f, 0});
  g.lth = s.Add("Bip01 L Thigh", g.pelvis, {0.072f, 0.75f, 0});
  g.lcalf = s.Add("Bip01 L Calf", g.lth, {0.078f, 0.42f, 0});
  g.lfoot = s.Add("Bip01 L Foot", g.lcalf, {0.08f, 0.08f, 0});
  g.rth = s.Add("Bip01 R Thigh", g.pelvis, {-0.072f, 0.75f, 0});
  g.rcalf = s.Add("Bip01 R Calf", g.rth, {-0.078f, 0.42f, 0});
  g.rfoot = s.Add("Bip01 R Foot", g.rcalf, {-0.08f, 0.08f, 0});
  // Both tail joints lie behind the head, at negative z. Hair bound to them swings with the clips,
  // while hair on the head joint stays rigid.
  g.pony = s.Add("Bip01 Ponytail", g.head, {0, 1.47f, -0.16f});
  g.pony1 = s.Add("Bip01 Ponytail1", g.pony, {0, 1.33f, -0.23f});
  return s;
}

namespace {

// ---------------------------------------------------------------- clothes

struct ClothStyle {
  // BuildHeroine fills this struct by position, so a colour inserted in the middle would silently
  // shift all the ones after it.
  Col top, skirt, trim, legs, socks, shoes;
  // Values outside 0 to 3 take the kimono branch. Kind 1 also affects the leg loop, which bares
  // the thighs and adds the legs of the shorts.
  int skirt_kind;  // 0 flared, 1 shorts, 2 gown, 3 pleated, 4 kimono
  bool long_sleeves;
  bool bow;
};

// Draws a tapered tube from a to c and a ball at c, which fills the gap that opens when the next
// limb bends. At 98% of the end radius the ball stays inside the tube's rim. The joint and colour
// remain set on the Builder afterwards, so callers set their own before drawing more.
void Limb(Builder& b, int joint, V3 a, V3 c, float r0, float r1, Col col, int seg = 8) {
  b.joint = joint;
  b.color = col;
  b.Tube(a, c, r0, r1, seg, true, true);
  b.Sphere(c, r1 * 0.98f, seg, 4);
}

// The cloth mesh also carries the skin below the head, with neck, arms, hands and legs, so an
// outfit decides what is bare. Each shape is bound whole to one joint, and overlapping ends hide
// the seams when joints turn.
void BuildCloth(Out& out, const Skel& sk, const std::string& name, const ClothStyle& st) {
  Doc d = SkinDoc(sk, name);
  d.Mat(name);
  // The primitive has to exist before the Builder is made on it. Adding another one later could
  // move the vector's storage and leave the Builder writing to the old place.
  d.meshes[0].prims.push_back(Prim{});
  Builder b(d.meshes[0].prims[0]);
  // Neck and torso.
  Limb(b, g.neck, {0, 1.13f, 0}, {0, 1.25f, 0}, 0.038f, 0.036f, kSkin);
  b.joint = g.spine2;
  b.color = st.top;
  b.Push(Xf::T({0, 0.98f, 0}));
  // Points are {radius, height}, with heights counted from the 0.98 pushed above, so the torso
  // reaches 1.17, just over the collar at 1.155. Radius 0 at both ends closes the shape.
  b.Lathe({{0.0f, 0.0f}, {0.1f, 0.0f}, {0.112f, 0.07f}, {0.1f, 0.14f}, {0.06f, 0.18f}, {0.0f, 0.19f}}, 12, true);
  b.Pop();
  b.color = Shade(st.top, 1.06f);
  for (float x : {-0.045f, 0.045f}) b.Ellipsoid({x, 1.06f, 0.055f}, {0.05f, 0.045f, 0.04f}, 8, 5);
  b.joint = g.spine1;
  b.color = st.top;
  b.Ellipsoid({0, 0.93f, 0}, {0.092f, 0.08f, 0.075f}, 10, 6);
  b.color = st.trim;
  b.Torus({0, 0.9f, 0}, 0.092f, 0.014f, 16, 4);
  b.joint = g.pelvis;
  b.color = st.skirt;
  b.Ellipsoid({0, 0.82f, 0}, {0.105f, 0.075f, 0.085f}, 10, 6);
  // Collar and chest ribbon.
  b.joint = g.spine2;
  b.color = st.trim;
  b.Torus({0, 1.155f, 0}, 0.05f, 0.014f, 14, 4);
  if (st.bow) {
    b.color = st.trim;
    b.Ellipsoid({-0.03f, 1.1f, 0.1f}, {0.03f, 0.018f, 0.012f}, 6, 4);
    b.Ellipsoid({0.03f, 1.1f, 0.1f}, {0.03f, 0.018f, 0.012f}, 6, 4);
    b.Sphere({0, 1.1f, 0.105f}, 0.012f, 5, 3);
  }
  // Arms.
  for (int side = 0; side < 2; ++side) {
    // s mirrors x while side picks the joints. Both follow the same test, so the shapes at
    // negative x are bound to the right arm.
    float s = side ? -1.0f : 1.0f;
    int ua = side ? g.rua : g.lua, fa = side ? g.rfa : g.lfa, hand = side ? g.rhand : g.lhand;
    V3 sh{s * 0.115f, 1.11f, 0}, el{s * 0.13f, 0.93f, 0}, wr{s * 0.145f, 0.77f, 0};
    // Long sleeves are the same tubes in the colour of the top; only the cuff further down adds
    // shape.
    Limb(b, ua, sh, el, 0.034f, 0.028f, st.long_sleeves ? st.top : kSkin);
    Limb(b, fa, el, wr, 0.028f, 0.023f, st.long_sleeves ? st.top : kSkin);
    b.joint = ua;
    b.color = st.top;
    b.Sphere(sh + V3{0, -0.01f, 0}, 0.052f, 10, 6);  // puff sleeve
    b.joint = hand;
    b.color = kSkin;
    b.Ellipsoid(wr + V3{0, -0.04f, 0}, {0.028f, 0.042f, 0.03f}, 8, 5);
    if (st.long_sleeves) {
      b.joint = fa;
      b.color = st.trim;
      b.Torus(wr + V3{0, 0.01f, 0}, 0.025f, 0.009f, 10, 3);
    }
  }
  // Legs and shoes.
  for (int side = 0; side < 2; ++side) {
    float s = side ? -1.0f : 1.0f;
    int th = side ? g.rth : g.lth, calf = side ? g.rcalf : g.lcalf, foot = side ? g.rfoot : g.lfoot;
    V3 hip{s * 0.072f, 0.77f, 0}, knee{s * 0.078f, 0.42f, 0}, ankle{s * 0.08f, 0.08f, 0};
    Limb(b, th, hip, knee, 0.05f, 0.038f, st.skirt_kind == 1 ? kSkin : st.legs);
    // The lower leg is split at y 0.08 + 0.2 = 0.28, with leg colour above and sock below. Both
    // pieces use the calf joint, so they can't part when the knee bends.
    Limb(b, calf, knee, ankle + V3{0, 0.2f, 0}, 0.038f, 0.032f, st.legs);
    Limb(b, calf, ankle + V3{0, 0.2f, 0}, ankle, 0.033f, 0.028f, st.socks);
    b.joint = foot;
    b.color = st.shoes;
    b.Ellipsoid(ankle + V3{0, -0.035f, 0.03f}, {0.042f, 0.042f, 0.075f}, 10, 6);
    b.color = Shade(st.shoes, 0.7f);
    // Centred at y 0.08 - 0.07 = 0.01, which puts the sole just above the ground at y = 0.
    b.Box(ankle + V3{0, -0.07f, 0.03f}, {0.08f, 0.02f, 0.15f});
    if (st.skirt_kind == 1) {  // shorts
      b.joint = th;
      b.color = st.skirt;
      // Bound to the thigh so that it follows the stride, and at 0.062 wider than the 0.05 thigh
      // so that the leg doesn't show through.
      b.Tube(hip + V3{0, 0.03f, 0}, hip + V3{0, -0.16f, 0}, 0.062f, 0.06f, 10, true, true);
    }
  }
  // Skirt.
  b.joint = g.pelvis;
  b.color = st.skirt;
  switch (st.skirt_kind) {
    case 0:
      b.Push(Xf::T({0, 0, 0.005f}));
      // The profiles start at radius 0.095 and height 0.9, at the belt, and finish at radius 0,
      // which closes the underside so that nobody looks up into an open shell.
      b.Lathe({{0.095f, 0.9f}, {0.14f, 0.8f}, {0.22f, 0.66f}, {0.24f, 0.62f}, {0.0f, 0.62f}}, 16, true);
      b.Pop();
      b.color = st.trim;
      b.Torus({0, 0.625f, 0.005f}, 0.238f, 0.012f, 20, 3);
      break;
    case 1:
      b.Lathe({{0.095f, 0.9f}, {0.12f, 0.78f}, {0.0f, 0.76f}}, 12, true);
      break;
    case 2:
      b.Lathe({{0.095f, 0.9f}, {0.15f, 0.75f}, {0.25f, 0.35f}, {0.3f, 0.16f}, {0.0f, 0.16f}}, 18, true);
      b.color = st.trim;
      // The trim follows the profile: between radius 0.25 at height 0.35 and 0.3 at 0.16, the
      // skirt is about 0.297 wide at height 0.17. A changed hem needs a new trim radius.
      b.Torus({0, 0.17f, 0}, 0.297f, 0.015f, 22, 3);
      b.Torus({0, 0.5f, 0}, 0.205f, 0.01f, 22, 3);
      break;
    case 3:
      b.Lathe({{0.095f, 0.9f}, {0.15f, 0.78f}, {0.23f, 0.63f}, {0.0f, 0.63f}}, 12, false);
      b.color = st.trim;
      b.Torus({0, 0.64f, 0}, 0.226f, 0.01f, 12, 3);
      break;
    default:  // kimono: straight long wrap with a wide sash
      b.Lathe({{0.095f, 0.9f}, {0.15f, 0.78f}, {0.17f, 0.45f}, {0.16f, 0.3f}, {0.0f, 0.3f}}, 14, true);
      // The sash goes on the spine, not the pelvis, so it turns with the waist while the wrap
      // below stays put.
      b.joint = g.spine1;
      b.color = st.trim;
      b.Tube({0, 0.86f, 0}, {0, 0.97f, 0}, 0.104f, 0.1f, 14, false, true);
      b.Box({0, 0.93f, -0.11f}, {0.12f, 0.08f, 0.05f});
      break;
  }
  out.Model("Resources/character/" + name + ".vsk", "skinned", d);
}

// ---------------------------------------------------------------- faces

void BuildFace(Out& out, const Skel& sk, const std::string& name, Col eye, int variant) {
  Doc d = SkinDoc(sk, name);
  d.Mat(name);
  d.meshes[0].prims.push_back(Prim{});
  Builder b(d.meshes[0].prims[0]);
  // The whole face is bound to the head joint, so it moves rigidly and has no expressions.
  b.joint = g.head;
  b.color = kSkin;
  b.Ellipsoid({0, 1.37f, 0}, {0.165f, 0.165f, 0.155f}, 16, 12);
  b.Ellipsoid({0, 1.3f, 0.03f}, {0.12f, 0.08f, 0.11f}, 12, 6);  // cheeks and chin
  for (float x : {-0.162f, 0.162f}) b.Ellipsoid({x, 1.36f, 0}, {0.02f, 0.035f, 0.025f}, 6, 4);
  for (float s : {-1.0f, 1.0f}) {
    // The layers of the eye share this centre and step forward so that each shows in front of the
    // last: their front surfaces lie 0.016, 0.024, 0.026 and 0.033 ahead of it. A deeper iris or
    // white would swallow the pupil.
    V3 e{s * 0.062f, 1.35f, 0.138f};
    b.color = Hex(0xffffff);
    b.Ellipsoid(e + V3{0, 0, -0.004f}, {0.036f, 0.048f, 0.02f}, 10, 6);
    b.color = eye;
    b.Ellipsoid(e + V3{0, -0.004f, 0.006f}, {0.028f, 0.04f, 0.018f}, 10, 6);
    b.color = Hex(0x1a1420);
    b.Ellipsoid(e + V3{0, -0.004f, 0.014f}, {0.015f, 0.022f, 0.012f}, 8, 4);
    b.color = Hex(0xffffff);
    // The factor of -0.01 on s puts each highlight on the nose side of its eye.
    b.Sphere(e + V3{s * -0.01f, 0.014f, 0.024f}, 0.009f, 6, 3);
    b.color = Hex(0x5a3a2a);
    // Using s * 7 tilts the brows by equal and opposite angles.
    b.Push(Xf::T(e + V3{0, 0.068f, 0.006f}) * Xf::R(QuatAxisAngle({0, 0, 1}, s * 7)));
    b.Box({0, 0, 0}, {0.045f, 0.008f, 0.01f});
    b.Pop();
    b.color = Hex(0xff9eb0);
    b.Ellipsoid({s * 0.1f, 1.305f, 0.118f}, {0.03f, 0.015f, 0.012f}, 8, 4);
  }
  b.color = Hex(0xe8506a);
  b.Ellipsoid({0, 1.275f, 0.146f}, {0.022f, 0.01f, 0.01f}, 8, 4);
  b.color = Shade(kSkin, 0.9f);
  b.Sphere({0, 1.31f, 0.152f}, 0.01f, 5, 3);  // nose
  // Variants other than 1 and 2 add nothing, which is how the default face uses 0.
  if (variant == 1) {  // star cheeks
    kit::Star5(b, {0.11f, 1.3f, 0.13f}, 0.02f, 0.01f, Hex(0xffd24a));
    kit::Star5(b, {-0.11f, 1.3f, 0.13f}, 0.02f, 0.01f, Hex(0xffd24a));
  } else if (variant == 2) {  // round glasses
    b.color = Hex(0xd4a84a);
    for (float s : {-1.0f, 1.0f}) {
      // A torus otherwise lies flat, as the belt and collar do, so the rim needs the quarter turn
      // to face forward. The rims end at 0.064 - 0.045 = 0.019 from the middle, and the bridge
      // below spans that gap.
      b.Push(Xf::T({s * 0.064f, 1.35f, 0.162f}) * Xf::R(QuatAxisAngle({1, 0, 0}, 90)));
      b.Torus({0, 0, 0}, 0.045f, 0.006f, 16, 3);
      b.Pop();
    }
    b.Box({0, 1.355f, 0.165f}, {0.04f, 0.008f, 0.008f});
  }
  out.Model("Resources/character/" + name + ".vsk", "skinned", d);
}

// ---------------------------------------------------------------- hair

void Bow(Builder& b, V3 c, float s, Col col) {
  // The bow goes on whatever joint is current, and the Builder is left on the bow's colour, so a
  // caller that draws more hair must set the hair colour again.
  b.color = col;
  b.Ellipsoid(c + V3{-0.035f * s, 0, 0}, {0.035f * s, 0.022f * s, 0.015f * s}, 7, 4);
  b.Ellipsoid(c + V3{0.035f * s, 0, 0}, {0.035f * s, 0.022f * s, 0.015f * s}, 7, 4);
  b.Sphere(c, 0.015f * s, 5, 3);
}

void BuildHair(Out& out, const Skel& sk, const std::string& name, Col hair, Col accent, int style) {
  Doc d = SkinDoc(sk, name);
  d.Mat(name);
  d.meshes[0].prims.push_back(Prim{});
  Builder b(d.meshes[0].prims[0]);
  b.joint = g.head;
  b.color = hair;
  // Cap over the crown and the back; the face stays clear.
  b.Ellipsoid({0, 1.42f, -0.03f}, {0.178f, 0.17f, 0.168f}, 16, 10);
  b.Ellipsoid({0, 1.33f, -0.07f}, {0.17f, 0.13f, 0.12f}, 12, 8);
  // Fringe.
  for (int i = 0; i < 5; ++i) {
    // Five tufts from x -0.1 to 0.1. The middle one sits at height 1.455 and depth 0.118, the
    // outer ones at 1.435 and 0.093, so the fringe curves round the forehead.
    float x = -0.1f + i * 0.05f;
    b.Ellipsoid({x, 1.455f - std::fabs(x) * 0.2f, 0.118f - std::fabs(x) * 0.25f}, {0.04f, 0.055f, 0.03f}, 7, 5);
  }
  // Side locks.
  for (float s : {-1.0f, 1.0f}) b.Ellipsoid({s * 0.15f, 1.3f, 0.04f}, {0.03f, 0.1f, 0.045f}, 7, 5);
  switch (style) {
    case 0: {  // ponytail with a bow
      // The upper tail and bow use the first tail joint and the lower part the second, so the tail
      // bends in the middle when the two get different angles.
      b.joint = g.pony;
      b.Ellipsoid({0, 1.42f, -0.2f}, {0.07f, 0.08f, 0.07f}, 10, 6);
      b.joint = g.pony1;
      b.Ellipsoid({0, 1.26f, -0.25f}, {0.06f, 0.13f, 0.055f}, 10, 6);
      b.color = Shade(hair, 0.9f);
      b.Ellipsoid({0, 1.15f, -0.25f}, {0.035f, 0.07f, 0.035f}, 8, 5);
      b.joint = g.pony;
      Bow(b, {0, 1.49f, -0.17f}, 1.4f, accent);
      break;
    }
    case 1: {  // twin tails
      for (float s : {-1.0f, 1.0f}) {
        // Needed on the second turn, because the first one ended with Bow, which leaves the accent
        // colour set. This style stays on the head joint, so its tails don't swing.
        b.color = hair;
        b.Ellipsoid({s * 0.2f, 1.38f, -0.06f}, {0.06f, 0.07f, 0.06f}, 9, 6);
        b.Ellipsoid({s * 0.24f, 1.22f, -0.08f}, {0.055f, 0.14f, 0.05f}, 9, 6);
        b.Ellipsoid({s * 0.25f, 1.08f, -0.09f}, {0.03f, 0.06f, 0.03f}, 7, 4);
        Bow(b, {s * 0.19f, 1.46f, -0.05f}, 1.1f, accent);
      }
      break;
    }
    case 2: {  // bob
      b.Ellipsoid({0, 1.33f, -0.06f}, {0.195f, 0.12f, 0.15f}, 14, 8);
      b.color = accent;
      b.Torus({0, 1.5f, -0.01f}, 0.15f, 0.012f, 16, 3);  // hair band
      break;
    }
    case 3: {  // long hair down the back
      b.joint = g.pony;
      b.Ellipsoid({0, 1.25f, -0.14f}, {0.17f, 0.2f, 0.07f}, 12, 8);
      b.joint = g.pony1;
      b.Ellipsoid({0, 1.02f, -0.16f}, {0.14f, 0.16f, 0.055f}, 12, 8);
      // Goes back to the head joint, or the flowers would swing with the hair.
      b.joint = g.head;
      b.color = accent;
      for (int i = 0; i < 3; ++i) kit::Flower(b, {0.13f - i * 0.02f, 1.5f - i * 0.05f, 0.05f + i * 0.01f}, 0.03f, accent, Hex(0xfff066));
      break;
    }
    case 4: {  // bun and tiara
      b.Sphere({0, 1.58f, -0.09f}, 0.07f, 10, 6);
      b.joint = g.pony;
      b.Ellipsoid({0, 1.3f, -0.17f}, {0.12f, 0.14f, 0.05f}, 10, 6);
      b.joint = g.head;
      b.color = Hex(0xffd24a);
      b.Push(Xf::T({0, 1.53f, 0.02f}) * Xf::R(QuatAxisAngle({1, 0, 0}, -20)));
      b.Torus({0, 0, 0}, 0.13f, 0.01f, 18, 3);
      // The five points shrink and step back from the centre: i = 0 has height 0.05 at depth 0.12,
      // and i = 2 or -2 has height 0.03 at depth 0.08, following the curve of the band.
      for (int i = -2; i <= 2; ++i)
        b.Spike({i * 0.045f, 0, 0.12f - std::fabs(static_cast<float>(i)) * 0.02f}, {0, 1, 0}, 0.05f - std::fabs(static_cast<float>(i)) * 0.01f,
                0.012f, 4);
      b.Pop();
      b.color = accent;
      b.Sphere({0, 1.56f, 0.15f}, 0.016f, 6, 4);
      break;
    }
    // Style 5 lands here, as would any other number without a case.
    default: {  // twin buns
      for (float s : {-1.0f, 1.0f}) {
        b.color = hair;
        b.Sphere({s * 0.12f, 1.55f, -0.04f}, 0.065f, 10, 6);
        b.color = accent;
        b.Torus({s * 0.12f, 1.5f, -0.04f}, 0.05f, 0.01f, 12, 3);
      }
      b.color = hair;
      b.joint = g.pony;
      b.Ellipsoid({0, 1.3f, -0.16f}, {0.12f, 0.12f, 0.05f}, 10, 6);
      break;
    }
  }
  out.Model("Resources/character/" + name + ".vsk", "skinned", d);
}

// The winged outfit's wings: static meshes placed at the spine bone with its
// rotation, so they are modelled relative to that bone, behind her back.
void BuildWing(Out& out, const std::string& path, float side) {
  // Starts from an empty Doc instead of SkinDoc and sets no joint, since the wings are rigid
  // meshes and carry no skin data.
  Doc d;
  d.materials.push_back({"wing", {1, 1, 1, 0.8f}, false, 0.5f, true, true});
  d.meshes.push_back({"wing", Xf{}, {Prim{}}, false});
  Builder b(d.meshes.back().prims.back());
  // Draws one lobe from a 14-point outline. x runs from 0 at the root to len at the tip, and the
  // width factor grows with it from 0.4 to 1, giving a petal that is fuller towards the tip. For
  // the first lobe, i = 0 gives (0.42, 0) and i = 7 gives (0, 0).
  auto lobe = [&](float ang, float len, float wid, Col c) {
    std::vector<std::pair<float, float>> o;
    for (int i = 0; i < 14; ++i) {
      float t = 2 * kPi * i / 14;
      float x = (std::cos(t) + 1) * 0.5f * len, y = std::sin(t) * wid * (0.4f + 0.6f * (std::cos(t) + 1) * 0.5f);
      o.push_back({x, y});
    }
    // For the right wing an angle of 35 becomes 145 and the outline is flipped in y. The two
    // together give the left wing mirrored in x; the angle alone would leave the outline turned
    // over.
    b.Push(Xf::T({side * 0.04f, 0.04f, -0.1f}) * Xf::R(QuatAxisAngle({0, 1, 0}, side * -20)) *
           Xf::R(QuatAxisAngle({0, 0, 1}, side > 0 ? ang : 180 - ang)) * Xf::S({1, side > 0 ? 1.0f : -1.0f, 1}));
    b.Extrude(o, -0.004f, 0.004f, c, c);
    b.Pop();
  };
  lobe(35, 0.42f, 0.14f, Hex(0xbfe8ff, 0.8f));
  lobe(-30, 0.3f, 0.1f, Hex(0xe0c8ff, 0.8f));
  b.color = Hex(0xffffff);
  // Sits on the point both lobes grow from and covers where they meet.
  b.Sphere({side * 0.04f, 0.04f, -0.1f}, 0.02f, 6, 4);
  out.Model(path, "mesh", d);
}

// ---------------------------------------------------------------- animations

void Stand(Pose& p) {
  // The sign rule for symmetric poses in the clips below: the first angle is the same on both
  // sides, while the second and third change sign.
  p.R(g.lua, 0, 0, 7);
  p.R(g.rua, 0, 0, -7);
  p.R(g.lfa, -8, 0, 0);
  p.R(g.rfa, -8, 0, 0);
}

// The head gets the opposite of the chest's first angle, so the face stays level while the chest
// moves. The period should divide the clip length, as 2.4 in 2.4 and 1.5 in 3.0 do, or the end
// won't meet the start.
void Breathe(Pose& p, float t, float period) {
  p.R(g.spine1, 1.5f * Wave(t, period), 0, 0);
  p.R(g.head, -1.5f * Wave(t, period), 0, 2.5f * Wave(t, period, 0.25f));
  p.R(g.lua, 0, 0, 1.5f * Wave(t, period));
  p.R(g.rua, 0, 0, -1.5f * Wave(t, period));
}

// A run cycle: period T, left foot down at time t0.
PoseFn RunCycle(float T, float t0, float stride, float armSwing, float lean, float bob, bool bear) {
  // The settings are captured by copy because the returned function outlives this call. The joint
  // indices come from the global g and are read when the clip is sampled.
  return [=](float t, Pose& p) {
    // u counts cycles from the left footfall. At t0 it is 0 and c is 1, the point where the left
    // thigh is furthest forward.
    float u = (t - t0) / T;
    float c = std::cos(2 * kPi * u);
    auto leg = [&](int th, int calf, int foot, float uu) {
      float cc = std::cos(2 * kPi * uu), ss = std::sin(2 * kPi * uu);
      // A negative angle brings the thigh forward. With stride 38 it runs from -46 at the footfall
      // to 30 half a cycle later.
      p.R(th, -stride * cc - 8, 0, 0);
      // Bends only in the second half of the leg's cycle, as the leg comes forward again: with
      // stride 38 it peaks at 12 + 57 = 69. The max keeps the knee from bending the wrong way in
      // the first half.
      p.R(calf, 12 + stride * 1.5f * std::max(0.0f, -ss), 0, 0);
      p.R(foot, -10 * cc, 0, 0);
    };
    leg(g.lth, g.lcalf, g.lfoot, u);
    // Half a cycle apart, so one leg reaches forward as the other pushes back.
    leg(g.rth, g.rcalf, g.rfoot, u + 0.5f);
    if (bear) {  // holding the straps of the stone on her back
      p.R(g.lua, -25, 0, 20);
      p.R(g.rua, -25, 0, -20);
      p.R(g.lfa, -110, -20, 0);
      p.R(g.rfa, -110, 20, 0);
    } else {
      // The sign is opposite to that of the left thigh, so each arm swings against the leg on its
      // own side.
      p.R(g.lua, armSwing * c, 0, 10);
      p.R(g.rua, -armSwing * c, 0, -10);
      p.R(g.lfa, -75, 0, 0);
      p.R(g.rfa, -75, 0, 0);
    }
    // Twice the stride frequency: the body is lowest at both footfalls, where u is 0 and 0.5, and
    // highest between them.
    p.off[g.pelvis] = {0, -bob * std::cos(4 * kPi * u), 0};
    p.R(g.spine, lean, 0, 0);
    // The chest twists by 8 and the head takes back 4; likewise the head undoes half of the lean,
    // so she keeps looking ahead.
    p.R(g.spine1, 0, 8 * c, 0);
    p.R(g.head, -lean * 0.5f, -4 * c, 0);
    p.R(g.pony, 28 + 8 * std::sin(4 * kPi * u), 0, 0);
    // The extra 1 radian keeps the two tail joints out of step, so the tail ripples instead of
    // swinging like a stick.
    p.R(g.pony1, 10 + 8 * std::sin(4 * kPi * u + 1), 0, 0);
  };
}

struct HeroAnim {
  std::string path, name;
  float duration;
  PoseFn fn;
  // Times are in seconds from the start of the clip and belong to its footfalls, so they depend on
  // the arguments given to RunCycle.
  std::vector<Event> events;
};

// Only builds the list; no pose is worked out until BuildHeroine samples the functions. Each clip
// is independent of the others, so one can be added or retimed alone.
std::vector<HeroAnim> HeroAnims() {
  const std::string C = "Resources/character/", P = "Resources/photo/";
  std::vector<HeroAnim> v;
  auto add = [&](const std::string& folder, const std::string& file, float dur, PoseFn fn, std::vector<Event> ev = {}) {
    // Drops the last four characters, turning "Velra_run.vsa" into "Velra_run", so file names
    // passed here need an extension of that length.
    std::string stem = file.substr(0, file.size() - 4);
    v.push_back({folder + file, stem, dur, std::move(fn), std::move(ev)});
  };
  // Lobby idles: each starts and ends in the upright rest pose, so they chain.
  add(C, "velra_lobby_idle.vsa", 2.4f, [](float t, Pose& p) { Stand(p); Breathe(p, t, 2.4f); });
  add(C, "velra_lobby_idle2.vsa", 3.0f, [](float t, Pose& p) {  // waves
    Stand(p);
    // An envelope that rises over the first 0.5 and falls over the last 0.5. It relies on Ease
    // staying at 0 below its range and at 1 above it, since t / 0.5 goes up to 6.
    float e = Ease(t / 0.5f) * Ease((3.0f - t) / 0.5f);
    p.R(g.rua, -15 * e, 0, -140 * e);
    // The 0.55 wave doesn't fit evenly into 3.0, but the factor e fades it out, so the clip still
    // ends at rest.
    p.R(g.rfa, 0, 0, e * (-25 + 22 * Wave(t, 0.55f)));
    p.R(g.lua, -5 * e, 0, 22 * e);
    p.R(g.lfa, -70 * e, -30 * e, 0);
    p.R(g.head, 0, -10 * e, -8 * e);
    p.R(g.pelvis, 0, 0, 3 * e);
    Breathe(p, t, 1.5f);
  });
  add(C, "velra_lobby_idle3.vsa", 1.6f, [](float t, Pose& p) {  // twirl after a change of clothes
    Stand(p);
    float e = Bump(t, 0, 1.6f);
    // A full 360 ends facing the way it began. It is done at 1.3, leaving 0.3 for the arms to
    // settle.
    p.R(g.root, 0, 360 * Ease(t / 1.3f), 0);
    p.R(g.lua, 0, 0, 70 * e);
    p.R(g.rua, 0, 0, -70 * e);
    p.off[g.pelvis] = {0, 0.05f * Bump(t, 0.1f, 1.2f), 0};
    p.R(g.lth, -10 * e, 0, 0);
    p.R(g.lcalf, 40 * e, 0, 0);
    p.R(g.pony, 40 * e, 0, 0);
  });
  add(C, "velra_lobby_idle4.vsa", 2.0f, [](float t, Pose& p) {  // cheers after a purchase
    Stand(p);
    float e = Ease(t / 0.3f) * Ease((2.0f - t) / 0.4f);
    // One sine drives both: its positive half lifts her and its negative half bends the knees, so
    // at t = 0.2 she is 0.1 up and at 0.6 she is 0.05 down. The cut at 1.6 falls after two whole
    // periods, where the sine is 0, so nothing jumps.
    float hop = t < 1.6f ? std::max(0.0f, std::sin(2 * kPi * t / 0.8f)) : 0.0f;
    float crouch = t < 1.6f ? std::max(0.0f, -std::sin(2 * kPi * t / 0.8f)) : 0.0f;
    p.off[g.pelvis] = {0, 0.1f * hop - 0.05f * crouch, 0};
    p.R(g.lth, -35 * crouch, 0, 0);
    p.R(g.rth, -35 * crouch, 0, 0);
    p.R(g.lcalf, 60 * crouch + 20 * hop, 0, 0);
    p.R(g.rcalf, 60 * crouch + 20 * hop, 0, 0);
    p.R(g.lua, -10 * e, 0, 150 * e);
    p.R(g.rua, -10 * e, 0, -150 * e);
    p.R(g.lfa, 0, 0, -20 * e);
    p.R(g.rfa, 0, 0, 20 * e);
    p.R(g.head, -10 * e, 0, 0);
  });
  add(C, "velra_lobby_idle5.vsa", 2.6f, [](float t, Pose& p) {  // stretches
    Stand(p);
    // Held at rest for 0.2 at either end, so the stretch has a short pause before and after it.
    float e = Ease((t - 0.2f) / 0.6f) * Ease((2.4f - t) / 0.6f);
    p.R(g.lua, -20 * e, 0, 160 * e);
    p.R(g.rua, -20 * e, 0, -160 * e);
    p.R(g.lfa, 0, 0, -35 * e);
    p.R(g.rfa, 0, 0, 35 * e);
    p.R(g.spine1, -8 * e, 0, 4 * e * Wave(t, 1.3f));
    p.R(g.head, -12 * e, 0, 0);
    // The small lift goes with the 25 on the feet and puts her on tiptoe.
    p.off[g.pelvis] = {0, 0.025f * e, 0};
    p.R(g.lfoot, 25 * e, 0, 0);
    p.R(g.rfoot, 25 * e, 0, 0);
  });
  // Runs; the footstep events are the times the game binds its footstep sound to.
  add(C, "Velra_run.vsa", 0.54f, RunCycle(0.54f, 0.03f, 38, 35, 12, 0.025f, false),
      {{0.03f, "PlayRunSoundEffect"}, {0.3f, "PlayRunSoundEffect"}});
  // The second step comes half a period after the first: 0.03 + 0.2733 / 2 = 0.1667. A new
  // duration or footfall time means new event times too.
  add(C, "Velra_fastrun.vsa", 0.2733f, RunCycle(0.2733f, 0.03f, 52, 50, 22, 0.03f, false),
      {{0.03f, "PlayRunSoundEffect"}, {0.1667f, "PlayRunSoundEffect"}});
  // The arm swing is 0 because the strap pose ignores it. The steps follow the same rule as above:
  // 0.0667 + 0.3 = 0.3667.
  add(C, "velra_run_bear.vsa", 0.6f, RunCycle(0.6f, 0.0667f, 30, 0, 25, 0.035f, true),
      {{0.0666667f, "PlayRunSoundEffect"}, {0.36666f, "PlayRunSoundEffect"}});
  // Air.
  add(C, "Velra_1jump_jump.vsa", 0.4f, [](float t, Pose& p) {
    // The wave's period equals the clip length, so the sway meets itself when the clip loops. The
    // rest of the pose is held from the first frame.
    float w = Wave(t, 0.4f);
    p.R(g.lth, -70, 0, 0);
    p.R(g.lcalf, 95, 0, 0);
    p.R(g.rth, 12, 0, 0);
    p.R(g.rcalf, 35, 0, 0);
    p.R(g.lua, -40, 0, 60 + 5 * w);
    p.R(g.rua, 35, 0, -45 - 5 * w);
    p.R(g.lfa, -40, 0, 0);
    p.R(g.rfa, -30, 0, 0);
    p.R(g.spine, 8, 0, 0);
    p.R(g.pony, -10 + 5 * w, 0, 0);
  });
  add(C, "Velra_2jump_jump.vsa", 0.4f, [](float t, Pose& p) {  // forward somersault
    // Turns at a constant rate with no easing, and 360 matches 0, so repeated playback spins on
    // without a hitch.
    p.R(g.pelvis, 360 * t / 0.4f, 0, 0);
    p.off[g.pelvis] = {0, 0.0f, 0};
    for (int th : {g.lth, g.rth}) p.R(th, -100, 0, 0);
    for (int c : {g.lcalf, g.rcalf}) p.R(c, 120, 0, 0);
    p.R(g.lua, -70, 0, 20);
    p.R(g.rua, -70, 0, -20);
    p.R(g.lfa, -60, 0, 0);
    p.R(g.rfa, -60, 0, 0);
    p.R(g.head, 20, 0, 0);
  });
  add(C, "Velra_1jump_fall.vsa", 0.5f, [](float t, Pose& p) {
    float w = Wave(t, 0.5f);
    p.R(g.lua, -10, 0, 115 + 8 * w);
    p.R(g.rua, -10, 0, -115 - 8 * w);
    p.R(g.lfa, 0, 0, -15);
    p.R(g.rfa, 0, 0, 15);
    // The legs move against each other, one adding the 6 * w and the other taking it away, which
    // reads as treading air.
    p.R(g.lth, -25 + 6 * w, 0, 0);
    p.R(g.lcalf, 35, 0, 0);
    p.R(g.rth, 8 - 6 * w, 0, 0);
    p.R(g.rcalf, 45, 0, 0);
    p.R(g.pony, -25, 0, 0);
  });
  add(C, "Velra_2jump_fall.vsa", 0.5f, [](float t, Pose& p) {
    float w = Wave(t, 0.5f);
    p.R(g.lua, -20, 0, 80 + 10 * w);
    p.R(g.rua, -20, 0, -80 - 10 * w);
    p.R(g.lth, -15, 0, 14);
    p.R(g.rth, 5, 0, -14);
    p.R(g.lcalf, 25 + 8 * w, 0, 0);
    p.R(g.rcalf, 40 - 8 * w, 0, 0);
    p.R(g.spine, -6, 0, 0);
    p.R(g.pony, -30, 0, 0);
  });
  add(C, "Velra_JumpFLY_fly.vsa", 0.6f, [](float t, Pose& p) {  // gliding with arms as wings
    float w = Wave(t, 0.6f);
    p.R(g.pelvis, 25, 0, 0);
    p.R(g.spine, 10, 0, 0);
    // Undoes part of the 35 that pelvis and spine tip forward, so she looks where she flies.
    p.R(g.head, -25, 0, 0);
    p.R(g.lua, 10, 0, 85 + 18 * w);
    p.R(g.rua, 10, 0, -85 - 18 * w);
    p.R(g.lfa, 0, 0, 10 * w);
    p.R(g.rfa, 0, 0, -10 * w);
    p.R(g.lth, 15, 0, 4);
    p.R(g.rth, 25, 0, -4);
    p.R(g.lcalf, 30, 0, 0);
    p.R(g.rcalf, 45, 0, 0);
    p.R(g.pony, 50 + 8 * w, 0, 0);
  });
  add(C, "Velra_dush.vsa", 0.3f, [](float t, Pose& p) {  // the rush: lunge with a forward punch
    // Two full waves fit in the 0.3 clip; a tremble that didn't fit would jump at the loop.
    float w = Wave(t, 0.15f);
    p.R(g.pelvis, 28, 0, 0);
    p.R(g.head, -25, 0, 0);
    p.R(g.rua, -85 + 3 * w, 0, -10);
    p.R(g.rfa, -5, 0, 0);
    p.R(g.lua, 55, 0, 20);
    p.R(g.lfa, -40, 0, 0);
    p.R(g.lth, -55, 0, 0);
    p.R(g.lcalf, 50, 0, 0);
    p.R(g.rth, 35, 0, 0);
    p.R(g.rcalf, 60, 0, 0);
    p.R(g.pony, 65 + 5 * w, 0, 0);
  });
  add(C, "Velra_driveswan.vsa", 1.0f, [](float t, Pose& p) {  // hanging from the swan
    float w = Wave(t, 1.0f);
    p.R(g.lua, -15, 0, 160);
    p.R(g.rua, -15, 0, -160);
    p.R(g.lfa, -10, 0, -10);
    p.R(g.rfa, -10, 0, 10);
    // The thighs get the wave with opposite signs, as do the calves, so the hanging legs swing
    // past each other.
    p.R(g.lth, -20 + 12 * w, 0, 0);
    p.R(g.rth, 0 - 12 * w, 0, 0);
    p.R(g.lcalf, 30 - 10 * w, 0, 0);
    p.R(g.rcalf, 40 + 10 * w, 0, 0);
    p.R(g.pelvis, 0, 0, 4 * w);
    p.R(g.pony, 35, 0, 0);
  });
  add(C, "Velra_rabbitsave.vsa", 0.8f, [](float t, Pose& p) {  // super jump, one fist up
    float w = Wave(t, 0.8f);
    p.R(g.rua, -5, 0, -172);
    p.R(g.rfa, 0, 0, 0);
    p.R(g.lua, 0, 0, 30);
    p.R(g.lfa, -95, -20, 0);
    p.R(g.lth, -65, 0, 0);
    p.R(g.lcalf, 85, 0, 0);
    p.R(g.rth, 8, 0, 0);
    p.R(g.rcalf, 20 + 5 * w, 0, 0);
    p.R(g.spine, -6, 0, 0);
    p.R(g.head, -15, 0, 0);
    p.R(g.pony, -40, 0, 0);
  });
  add(C, "Velra_rabbitsave2.vsa", 0.5f, [](float t, Pose& p) {  // riding the rescue rabbit's dash
    float w = Wave(t, 0.25f);
    // Lowers her into a seat to suit the raised thighs and folded calves; the 0.01 adds a jolt
    // twice per clip.
    p.off[g.pelvis] = {0, -0.12f + 0.01f * w, 0};
    p.R(g.lth, -75, 0, 12);
    p.R(g.rth, -75, 0, -12);
    p.R(g.lcalf, 95, 0, 0);
    p.R(g.rcalf, 95, 0, 0);
    p.R(g.spine, 25, 0, 0);
    p.R(g.head, -25, 0, 0);
    p.R(g.lua, -60, 0, 10);
    p.R(g.rua, -60, 0, -10);
    p.R(g.lfa, -30, 0, 0);
    p.R(g.rfa, -30, 0, 0);
    p.R(g.pony, 60, 0, 0);
  });
  add(C, "velra_falldown.vsa", 0.8f, [](float t, Pose& p) {  // drifting down onto the course
    float w = Wave(t, 0.8f);
    p.R(g.lua, -10, 0, 45 + 6 * w);
    p.R(g.rua, -10, 0, -45 - 6 * w);
    p.R(g.lfa, -20, 0, 0);
    p.R(g.rfa, -20, 0, 0);
    p.R(g.lth, -10, 0, 0);
    p.R(g.lcalf, 15, 0, 0);
    p.R(g.rth, 6, 0, 0);
    p.R(g.rcalf, 30, 0, 0);
    p.R(g.pelvis, 0, 0, 3 * w);
    p.R(g.pony, -20, 0, 0);
  });
  add(C, "velra_behit.vsa", 0.5f, [](float t, Pose& p) {  // knocked back, then recovers
    // All the angles and the offset are scaled by e, so the whole pose grows and fades together.
    float e = Bump(t, 0, 0.5f);
    p.R(g.spine, -25 * e, 0, 0);
    p.R(g.head, -15 * e, 0, 0);
    p.R(g.lua, -40 * e, 0, 45 * e);
    p.R(g.rua, -40 * e, 0, -45 * e);
    p.R(g.lfa, -40 * e, 0, 0);
    p.R(g.rfa, -40 * e, 0, 0);
    p.R(g.lcalf, 25 * e, 0, 0);
    p.R(g.rcalf, 25 * e, 0, 0);
    // Negative z is behind her, as she faces +z, so the hips are knocked back.
    p.off[g.pelvis] = {0, 0, -0.06f * e};
  });
  add(C, "velra_blowfly.vsa", 0.7f, [](float t, Pose& p) {  // blown away
    // Unlike the hit, this doesn't return: e reaches its full value at 0.7, the end of the clip,
    // and she is left tipped over.
    float e = Ease(t / 0.7f);
    p.R(g.pelvis, -130 * e, 0, 20 * e);
    // The window for the lift runs to 1.2, past the end of the clip, so she is still in the air on
    // the last frame.
    p.off[g.pelvis] = {0, 0.35f * Bump(t, 0, 1.2f), -0.2f * e};
    p.R(g.lua, -20 * e, 0, 110 * e);
    p.R(g.rua, -20 * e, 0, -110 * e);
    p.R(g.lth, -30 * e, 0, 20 * e);
    p.R(g.rth, 10 * e, 0, -20 * e);
    p.R(g.lcalf, 40 * e, 0, 0);
    p.R(g.rcalf, 30 * e, 0, 0);
    p.R(g.head, -20 * e, 0, 0);
  });
  // Photo poses, each with its prop.
  add(P, "pose1.vsa", 2.0f, [](float t, Pose& p) {  // hugs a big bear
    // The signs of the third angle are the reverse of those in Stand, bringing the arms in front
    // of her instead of out to the sides.
    p.R(g.lua, -55, 0, -12);
    p.R(g.rua, -55, 0, 12);
    p.R(g.lfa, -55, -35, 0);
    p.R(g.rfa, -55, 35, 0);
    p.R(g.spine1, 5, 0, 0);
    p.R(g.head, 5, 0, 12 + 3 * Wave(t, 2.0f));
    p.R(g.pelvis, 0, 0, 2 * Wave(t, 2.0f));
  });
  add(P, "pose2.vsa", 2.0f, [](float t, Pose& p) {  // peace sign beside a sitting bear
    p.R(g.rua, -115, 0, -25);
    p.R(g.rfa, -95, 0, 0);
    p.R(g.lua, 0, 0, 35);
    p.R(g.lfa, -80, -45, 0);
    p.R(g.head, 0, 0, -10 + 2 * Wave(t, 2.0f));
    p.R(g.pelvis, 0, 0, 4);
    p.R(g.lth, 0, 0, 6);
    p.R(g.rcalf, 20, 0, 0);
  });
  add(P, "pose3.vsa", 2.0f, [](float t, Pose& p) {  // startled by a bat
    p.R(g.lua, -40, 0, 18);
    p.R(g.rua, -40, 0, -18);
    p.R(g.lfa, -125, 0, 0);
    p.R(g.rfa, -125, 0, 0);
    p.R(g.lth, 0, 0, -6);
    p.R(g.rth, -10, 0, 6);
    p.R(g.rcalf, 45, 0, 0);
    p.R(g.head, -5, 0, 6 * Wave(t, 1.0f));
  });
  add(P, "pose5.vsa", 2.0f, [](float t, Pose& p) {  // holds a little bear up high
    p.R(g.lua, -25, 0, 150);
    p.R(g.rua, -25, 0, -150);
    p.R(g.lfa, 0, 0, -35);
    p.R(g.rfa, 0, 0, 35);
    p.R(g.head, -20, 0, 0);
    // Two periods fit in the 2.0 clip. The photo poses use waves of 1.0 or 2.0, so each of them
    // loops cleanly.
    p.off[g.pelvis] = {0, 0.015f * Wave(t, 1.0f), 0};
  });
  add(P, "pose6.vsa", 2.0f, [](float t, Pose& p) {  // crouches to pet a rabbit
    // The pelvis drops from 0.78 to 0.5. This offset and the leg angles below belong together;
    // changing one alone moves the feet off their place.
    p.off[g.pelvis] = {0, -0.28f, 0.02f};
    p.R(g.lth, -95, 0, 8);
    p.R(g.rth, -80, 0, -8);
    p.R(g.lcalf, 125, 0, 0);
    p.R(g.rcalf, 110, 0, 0);
    p.R(g.spine, 30, 0, 0);
    p.R(g.head, -15, 0, 8);
    p.R(g.lua, -40, 0, 20);
    p.R(g.lfa, -20, 0, 0);
    p.R(g.rua, -30, 0, -15);
    p.R(g.rfa, -40, 0, 0);
    // The stroking hand is the only part that moves; the rest of the pose is still.
    p.R(g.lhand, 10 * Wave(t, 1.0f), 0, 0);
  });
  return v;
}

}  // namespace

void BuildHeroine(Out& out) {
  // Has to come before the builders and the sampling below, since it fills g as well as returning
  // the skeleton.
  Skel sk = HeroSkeleton();
  // Outfit parts, defaults first.
  Col white = Hex(0xffffff), red = Hex(0xe8364f);
  // The default outfit is deep and saturated so that she reads against the
  // pale skies and white platforms of the day scenes.
  BuildHair(out, sk, "velra_hair_0101", Hex(0x6a3a22), red, 0);
  BuildFace(out, sk, "velra_face_0101", Hex(0x6a3e2a), 0);
  // Six colours for top, skirt, trim, legs, socks and shoes, then the skirt kind, long sleeves and
  // bow.
  BuildCloth(out, sk, "velra_cloth_0101",
             {Hex(0xbc1f58), Hex(0x8e1844), Hex(0xffd24a), Hex(0x5e1a3c), Hex(0x7a1a3e), Hex(0x3a1428), 0, false, true});
  BuildHair(out, sk, "velra_hair_0102", Hex(0xf2cf6a), Hex(0x4fb8ff), 1);
  BuildHair(out, sk, "velra_hair_0103", Hex(0x2a2430), Hex(0xe8364f), 2);
  BuildHair(out, sk, "velra_hair_0104", Hex(0xff9ec8), Hex(0xffffff), 3);
  BuildHair(out, sk, "velra_hair_0201", Hex(0xd8dde8), Hex(0x4fb8ff), 4);
  // Style 5 has no case of its own in BuildHair and takes the default branch, the twin buns.
  BuildHair(out, sk, "velra_hair_3002", Hex(0xf08a3a), Hex(0x7be07b), 5);
  // The fourth colour equals kSkin, so the legs look bare; in the outfits with a darker value
  // there, the same tubes read as tights.
  BuildCloth(out, sk, "velra_cloth_0102", {Hex(0x4fa8ff), Hex(0x2a5aa8), white, Hex(0xffe2cf), white, Hex(0xffffff), 1, false, false});
  BuildCloth(out, sk, "velra_cloth_0103", {white, Hex(0x5abf6a), Hex(0x2e8a3e), Hex(0xffe2cf), white, Hex(0x7a4a2a), 0, false, true});
  BuildCloth(out, sk, "velra_cloth_0104", {white, Hex(0x2a4a9a), red, Hex(0xffe2cf), white, Hex(0x2a2430), 3, false, true});
  BuildCloth(out, sk, "velra_cloth_0105", {Hex(0xb07ae0), Hex(0xb07ae0), Hex(0xffd24a), Hex(0xffe2cf), white, Hex(0xffd24a), 2, false, false});
  BuildCloth(out, sk, "velra_cloth_0201", {Hex(0xe8364f), Hex(0xe8364f), Hex(0xffd24a), Hex(0xffe2cf), white, Hex(0xffd24a), 2, true, true});
  BuildCloth(out, sk, "velra_cloth_3001", {Hex(0xd8f2ff), Hex(0xbfe8ff), Hex(0xb58cff), Hex(0xffe2cf), white, Hex(0xb58cff), 0, false, true});
  BuildCloth(out, sk, "velra_cloth_3002", {Hex(0x3a2a4a), Hex(0x3a2a4a), Hex(0xff9f1c), Hex(0x2a2430), Hex(0xff9f1c), Hex(0x2a2430), 3, true, false});
  BuildCloth(out, sk, "velra_cloth_3003", {Hex(0xff6a7a), Hex(0xff6a7a), Hex(0xffd24a), Hex(0xffe2cf), white, Hex(0x8a3a2a), 4, true, false});
  BuildFace(out, sk, "velra_face_3001", Hex(0x3a7ad8), 1);
  BuildFace(out, sk, "velra_face_3003", Hex(0x3a9a5a), 2);
  // The last argument is the side: 1 puts the wing at positive x, her left, and -1 at her right,
  // matching the l and r in the file names.
  BuildWing(out, "Resources/character/velra_cloth2l_3001.vsm", 1.0f);
  BuildWing(out, "Resources/character/velra_cloth2r_3001.vsm", -1.0f);

  for (auto& a : HeroAnims()) {
    // Passes 30 as the sampling rate for all clips. The events are attached afterwards because
    // SampleAnim isn't given them, and this must happen before AnimDoc turns the clip into a
    // document.
    Anim an = SampleAnim(sk, a.name, a.duration, 30, a.fn);
    an.events = a.events;
    out.Model(a.path, "animation", AnimDoc(sk, an));
  }
}

}  // namespace gen
