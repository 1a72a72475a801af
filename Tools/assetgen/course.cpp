// Course scenery: the platforms of every theme, the backdrops and the lobby.
//
// Platform rule: origin at the left end and at mid-height, walking surface at
// the top of the bounds, so a platform covers x in [0, length] and y in
// [-kPlatformHeight/2, +kPlatformHeight/2]. Every mesh of one theme has the
// same length, so a continued course never leaves a hole; the narrowest gap
// is one platform length, which a single jump at the base running speed
// clears (10 up, gravity 30, speed 5: 3.33 units in the air).
#include <algorithm>
#include <string>
#include <vector>

#include "kit.h"
#include "out.h"

namespace gen {

namespace {

// Generates low-poly meshes for a scrolling course: the platforms, the day and night backdrops and
// a lobby stage. BuildCourse drives everything, platforms first, and hands the finished documents
// to an Out under their resource paths. A scene function opens a Doc, lets a Builder append
// triangles to one of its Prims, and ends in SavePlatform or SaveBackdrop. The Builder carries
// state, a current colour and a stack of transforms, so the colour is set before the shapes that
// use it and each Push needs its Pop. Scattered details come from an Rng with a fixed seed, so the
// order of draws is part of the picture.
constexpr float kH = 1.0f;   // platform height (bounds)
// Negated, it is also the underside: profiles here run from -0.5 to +0.5 in y, and a shape that
// passes either value changes the bounds of the platform.
constexpr float kTop = kH / 2;
// The front face lies at kZ1 and looks towards +z, so front decoration is placed a few hundredths
// beyond it to stay visible. The middle of the depth is (-1.3 + 1.5) / 2 = 0.1, which the mushroom
// stems write out as a plain number.
constexpr float kZ0 = -1.3f, kZ1 = 1.5f;  // depth: the runner stands at z 1

using Outline = std::vector<std::pair<float, float>>;

// Returns the outline counter-clockwise, starting on the bottom edge at the right. The straight
// sides are not stored: they arise between the end of one arc and the start of the next. That
// takes 4 * (seg + 1) points, 16 with the default. r must not exceed half the shorter side, or the
// arcs would overlap.
Outline RoundedRect(float x0, float y0, float x1, float y1, float r, int seg = 3) {
  Outline o;
  auto corner = [&](float cx, float cy, float a0) {
    // Both ends of the arc are included, so it meets the straight sides exactly. With seg 3 the
    // points lie at 0, 30, 60 and 90 degrees from a0.
    for (int i = 0; i <= seg; ++i) {
      float a = a0 + (kPi / 2) * i / seg;
      o.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
  };
  // The corners follow one another round the rectangle, each starting at the angle where the last
  // one ended. Any other order would make the outline cross itself.
  corner(x1 - r, y0 + r, -kPi / 2);
  corner(x1 - r, y1 - r, 0);
  corner(x0 + r, y1 - r, kPi / 2);
  corner(x0 + r, y0 + r, kPi);
  return o;
}

// A slab with a flat top: rounded-rectangle profile in x-y extruded in depth.
void Slab(Builder& b, float len, float r, Col front, Col side) {
  // Rounding shortens the flat part of the top to [r, len - r], for a card slab 0.12 to 2.68.
  // Callers lay a TopBand over it, which squares off the walking surface near the ends.
  b.Extrude(RoundedRect(0, -kTop, len, kTop, r), kZ0, kZ1, front, side);
}

// A band along the top (the walking surface) in its own colour.
void TopBand(Builder& b, float len, float thick, Col c, float inset = 0.0f) {
  // The centre is lowered by half the thickness so that the upper face lands exactly on kTop: a
  // band of 0.06 is centred at 0.47 and spans 0.44 to 0.5. It is 0.04 deeper than the slab, 0.02
  // at each side, so the faces do not coincide and flicker.
  b.BoxC({len / 2, kTop - thick / 2, (kZ0 + kZ1) / 2}, {len - 2 * inset, thick, kZ1 - kZ0 + 0.04f}, c, Shade(c, 0.9f),
         Shade(c, 0.8f));
}

struct Platform {
  std::string path;
  float len;
};

void SavePlatform(Out& out, const std::string& path, Doc& d) {
  out.Model(path, "mesh", d);
  // Last() is read straight after Model so that the mark lands on the entry just written. Nothing
  // else may be output between the two calls.
  out.Last().platform = true;
}

// Theme 1 and 4: playing cards stacked into a slab.
void CardPlatform(Out& out, const std::string& path, int suit, bool night) {
  Prim* p;
  // StaticDoc supplies the Doc and points p at the Prim inside it. The Builder fills that Prim in
  // place, so d holds the whole mesh by the time it is saved.
  Doc d = StaticDoc("card", &p);
  Builder b(*p);
  // The length is fixed in the function and not passed in, so all suits, by day and by night,
  // share it and can follow each other without a hole.
  const float L = 2.8f;
  Col paper = night ? Hex(0xc8d0ff) : Hex(0xfbf7ee);
  Col edge = night ? Hex(0x9aa6dc) : Hex(0xe5dccb);
  // Suit 2, the spade, is drawn in dark ink; hearts (1) and diamonds (any other value) share the
  // red one.
  Col ink = (suit == 2) ? (night ? Hex(0x2a3366) : Hex(0x262633)) : (night ? Hex(0xc23a5a) : Hex(0xd8304a));
  Slab(b, L, 0.12f, edge, edge);
  // Card layers along the front, slightly offset so the stack reads.
  for (int i = 0; i < 4; ++i) {
    // The layers are 0.2 high at a pitch of 0.24, so a 0.04 strip of the edge colour shows between
    // cards. The centres are -0.38, -0.14, 0.10 and 0.34; the last card ends at 0.44, just where
    // the 0.06 band begins.
    float y = -kTop + 0.12f + i * 0.24f;
    b.BoxC({L / 2 + ((i % 2) ? 0.02f : -0.02f), y, kZ1 + 0.005f}, {L - 0.14f, 0.2f, 0.02f}, paper, paper, paper);
  }
  TopBand(b, L, 0.06f, paper, 0.02f);
  // Suit pips on the front.
  for (int i = 0; i < 3; ++i) {
    // The pips stand at x 0.5, 1.4 and 2.3, the middle one at L / 2. Their z puts them in front of
    // the paper, whose face is at kZ1 + 0.015.
    V3 c{0.5f + i * 0.9f, -0.02f, kZ1 + 0.03f};
    if (suit == 1) {
      kit::Heart(b, c, 0.2f, 0.04f, ink);
    } else if (suit == 2) {  // spade: an upside-down heart with a stem
      // The rotation applies first, about the pip's own centre, and the translation then carries
      // it into place. Inside the turned frame the heart's offset of -0.03 points up, which leaves
      // room for the stem below.
      b.Push(Xf::T(c) * Xf::R(QuatAxisAngle({0, 0, 1}, 180)));
      kit::Heart(b, {0, -0.03f, 0}, 0.19f, 0.04f, ink);
      // The stem that follows is given in platform coordinates, so the turned frame has to be gone
      // by then.
      b.Pop();
      b.color = ink;
      b.Extrude({{c.x - 0.05f, c.y - 0.22f}, {c.x + 0.05f, c.y - 0.22f}, {c.x + 0.015f, c.y - 0.05f}, {c.x - 0.015f, c.y - 0.05f}},
                c.z - 0.02f, c.z + 0.02f, ink, ink);
    } else {  // diamond
      b.Extrude({{c.x, c.y - 0.22f}, {c.x + 0.16f, c.y}, {c.x, c.y + 0.22f}, {c.x - 0.16f, c.y}}, c.z - 0.02f, c.z + 0.02f, ink,
                ink);
    }
  }
  SavePlatform(out, path, d);
}

// Themes 2 and 5: a mushroom cap on short stems.
void MushroomPlatform(Out& out, const std::string& path, Col cap) {
  Prim* p;
  Doc d = StaticDoc("mushroom", &p);
  Builder b(*p);
  const float L = 2.6f;
  Col stem = Hex(0xf3e6cf);
  // Cap: the upper 60 % of the height, rounded on the underside.
  Outline o;
  o.push_back({0.0f, kTop - 0.05f});
  for (int i = 0; i <= 8; ++i) {
    float t = static_cast<float>(i) / 8;
    float x = L * t;
    float y = -0.1f - 0.18f * std::sin(t * kPi);
    o.push_back({x, y});
  }
  std::reverse(o.begin() + 1, o.end());
  Outline cap2;
  cap2.push_back({0.0f, -0.1f});
  // Only the inner points of the curve are made here, since both ends are pushed explicitly and
  // would otherwise appear twice. The underside sags as a half sine, from -0.1 at the ends to
  // -0.28 in the middle (t = 0.5).
  for (int i = 1; i < 8; ++i) {
    float t = static_cast<float>(i) / 8;
    cap2.push_back({L * t, -0.1f - 0.18f * std::sin(t * kPi)});
  }
  cap2.push_back({L, -0.1f});
  // From here the outline climbs the right end and returns along the top, with corners cut by
  // 0.12. The cap therefore reaches kTop and fills x from 0 to L by itself.
  cap2.push_back({L, kTop - 0.12f});
  cap2.push_back({L - 0.12f, kTop});
  cap2.push_back({0.12f, kTop});
  cap2.push_back({0.0f, kTop - 0.12f});
  b.Extrude(cap2, kZ0, kZ1, cap, Shade(cap, 0.85f));
  // Spots on the front and the top edge.
  b.color = Hex(0xfff8f0);
  // The seed comes from the length of the path and the red of the cap, so reruns repeat the spots,
  // while renaming the file to another length moves them. Two caps with equal red and equally long
  // paths get the same pattern.
  Rng rng(static_cast<uint32_t>(path.size()) + static_cast<uint32_t>(cap.r * 100));
  for (int i = 0; i < 6; ++i) {
    float x = 0.25f + i * 0.42f;
    float y = 0.05f + rng.R(-0.08f, 0.2f);
    b.Ellipsoid({x, y, kZ1 + 0.005f}, {0.09f, 0.08f, 0.02f}, 8, 4);
  }
  // Gills and stems below.
  b.color = Hex(0xe8d4b0);
  b.Box({L / 2, -0.2f, 0.1f}, {L - 0.4f, 0.04f, kZ1 - kZ0 - 0.6f});
  b.color = stem;
  // The stems bring the bounds down to -kTop, as the cap itself ends at -0.28. Their upper end at
  // -0.18 lies inside the cap, whose underside is at about -0.25 there, so no gap opens between
  // them.
  for (float x : {L * 0.3f, L * 0.7f}) b.Tube({x, -kTop, 0.1f}, {x, -0.18f, 0.1f}, 0.2f, 0.16f, 10, true, true);
  SavePlatform(out, path, d);
}

// Themes 3 and 6: a block of stone steps.
void StonePlatform(Out& out, const std::string& path) {
  Prim* p;
  Doc d = StaticDoc("stone", &p);
  Builder b(*p);
  const float L = 2.8f;
  Col mortar = Hex(0xa89c8e);
  Slab(b, L, 0.04f, mortar, mortar);
  Col stones[3] = {Hex(0xe3d6c3), Hex(0xd6c8b2), Hex(0xece2d2)};
  for (int row = 0; row < 3; ++row) {
    float h = kH / 3;
    float y = -kTop + h * (row + 0.5f);
    // The middle row is shifted by half of the 0.7 pitch, so its joints fall between those of the
    // rows above and below, as in a brick wall.
    float off = (row % 2) ? 0.35f : 0.0f;
    for (float x = -off; x < L; x += 0.7f) {
      // Stones are cut to stay 0.02 inside both ends. In the shifted row the first one starts at x
      // = -0.35 and shrinks to 0.02 to 0.33, so nothing sticks out of the platform's length.
      float xa = std::max(0.02f, x + 0.02f), xb = std::min(L - 0.02f, x + 0.68f);
      // Drops slivers and inverted boxes. Adding up 0.7 may leave x just under L after four steps,
      // which would give xa 2.82 and xb 2.78.
      if (xb - xa < 0.1f) continue;
      // Adding 1 keeps the index from going negative for the shifted row: x = -0.35 gives int(6.5)
      // = 6, plus row 1 is 7, and 7 % 3 picks stones[1].
      Col c = stones[(static_cast<int>((x + 1.0f) * 10) + row) % 3];
      b.BoxC({(xa + xb) / 2, y, kZ1 + 0.02f}, {xb - xa, h - 0.05f, 0.06f}, c, Shade(c, 0.92f), Shade(c, 0.8f));
    }
  }
  TopBand(b, L, 0.05f, Hex(0xe7dccb));
  SavePlatform(out, path, d);
}

// Themes 7 and 8: a hedge in a planter.
void GardenPlatform(Out& out, const std::string& path, int variant) {
  Prim* p;
  Doc d = StaticDoc("garden", &p);
  Builder b(*p);
  const float L = 2.7f;
  Col box = variant == 1 ? Hex(0xe9c28e) : Hex(0xdcd6cc);
  Col boxDark = Shade(box, 0.8f);
  Col leaf = Hex(0x9ae374);
  // Planter, the lower half.
  b.BoxC({L / 2, -0.25f, (kZ0 + kZ1) / 2}, {L, 0.5f, kZ1 - kZ0}, box, box, boxDark);
  if (variant == 1) {
    b.color = boxDark;
    for (float x = 0.3f; x < L; x += 0.55f) b.Box({x, -0.25f, kZ1 + 0.01f}, {0.05f, 0.48f, 0.02f});
  } else {
    b.color = Hex(0x9a9186);
    b.Box({L / 2, -0.06f, kZ1 + 0.01f}, {L, 0.06f, 0.03f});
  }
  // Hedge, the upper half, with a flat clipped top.
  b.BoxC({L / 2, 0.25f, (kZ0 + kZ1) / 2}, {L, 0.5f, kZ1 - kZ0 - 0.1f}, Shade(leaf, 1.1f), leaf, leaf);
  b.color = Shade(leaf, 0.9f);
  // The leafy bumps peak at 0.22 + 0.2 = 0.42, below the clipped top, so the walking surface stays
  // flat.
  for (int i = 0; i < 7; ++i) b.Ellipsoid({0.2f + i * 0.385f, 0.22f, kZ1 - 0.04f}, {0.2f, 0.2f, 0.06f}, 7, 4);
  Col petals = variant == 1 ? Hex(0xff7fae) : Hex(0xffe066);
  Col mid = variant == 1 ? Hex(0xffe066) : Hex(0xff8c3a);
  // Flowers alternate between y 0.12 and 0.28. With a size of 0.08 they stay on the hedge, clear
  // of the planter's edge at 0 and the top at 0.5.
  for (int i = 0; i < 6; ++i) kit::Flower(b, {0.3f + i * 0.42f, 0.12f + (i % 2) * 0.16f, kZ1 + 0.03f}, 0.08f, petals, mid);
  SavePlatform(out, path, d);
}

// Themes 9 and 10: gingerbread with icing, or an ice block with snow.
void ChristmasPlatform(Out& out, const std::string& path, int variant) {
  Prim* p;
  Doc d = StaticDoc("christmas", &p);
  Builder b(*p);
  const float L = 2.6f;
  Col snow = Hex(0xfafcff);
  // Variant 2 is the gingerbread; variant 1 falls through to the ice block. The snow band after
  // the branches serves both.
  if (variant == 2) {
    Col ginger = Hex(0xecbc84);
    Slab(b, L, 0.1f, ginger, Shade(ginger, 0.85f));
    b.color = snow;
    for (int i = 0; i < 9; ++i) {
      float x = 0.15f + i * 0.29f;
      // Every second drip sits lower and is longer: they span 0.24 to 0.44 or 0.13 to 0.43. Both
      // upper ends lie above 0.38, the lower edge of the band, so the drips seem to run out of the
      // icing.
      b.Ellipsoid({x, kTop - 0.16f - (i % 2) * 0.06f, kZ1 + 0.01f}, {0.07f, 0.1f + (i % 2) * 0.05f, 0.02f}, 6, 4);
    }
    Col candy[3] = {Hex(0xe8364f), Hex(0x3fb56b), Hex(0xffd24a)};
    for (int i = 0; i < 5; ++i) {
      b.color = candy[i % 3];
      b.Ellipsoid({0.3f + i * 0.5f, -0.15f, kZ1 + 0.01f}, {0.06f, 0.06f, 0.03f}, 6, 4);
    }
  } else {
    Col ice = Hex(0xa9dcf5);
    Slab(b, L, 0.08f, ice, Shade(ice, 0.9f));
    b.color = Hex(0xd9f1ff);
    for (int i = 0; i < 4; ++i) b.Box({0.35f + i * 0.65f, -0.12f, kZ1 + 0.01f}, {0.04f, 0.45f, 0.02f});
    b.color = Hex(0x89c5e6);
    for (int i = 0; i < 6; ++i)
      b.Tube({0.2f + i * 0.45f, -kTop + 0.02f, kZ1 - 0.1f}, {0.2f + i * 0.45f, -kTop + 0.3f, kZ1 - 0.1f}, 0.0f, 0.06f, 5, true,
             false);
  }
  TopBand(b, L, 0.12f, snow);
  SavePlatform(out, path, d);
}

// Themes 11 and 12: a layered sponge cake.
void CakePlatform(Out& out, const std::string& path) {
  Prim* p;
  Doc d = StaticDoc("cake", &p);
  Builder b(*p);
  const float L = 2.7f;
  Col sponge = Hex(0xf4cf8a), jam = Hex(0xe8587a), cream = Hex(0xfff4e6);
  // Boundaries of the layers from the bottom up: layer i fills ys[i] to ys[i + 1], so neighbours
  // share an edge and leave no gap. The cream starts at the last value, 0.22, which is written out
  // again below and must change with it.
  float ys[4] = {-kTop, -0.18f, -0.08f, 0.22f};
  Col cs[3] = {sponge, jam, sponge};
  for (int i = 0; i < 3; ++i)
    b.BoxC({L / 2, (ys[i] + ys[i + 1]) / 2, (kZ0 + kZ1) / 2}, {L, ys[i + 1] - ys[i], kZ1 - kZ0}, cs[i], cs[i], Shade(cs[i], 0.8f));
  b.BoxC({L / 2, (0.22f + kTop) / 2, (kZ0 + kZ1) / 2}, {L, kTop - 0.22f, kZ1 - kZ0}, cream, cream, cream);
  // Cream drips and berries on the front.
  b.color = cream;
  // The drips reach up to at least 0.28, into the cream, and hang down to 0.12, 0.09 or 0.06 in
  // turn as i % 3 lengthens them.
  for (int i = 0; i < 8; ++i) b.Ellipsoid({0.17f + i * 0.34f, 0.2f, kZ1 + 0.005f}, {0.1f, 0.08f + (i % 3) * 0.03f, 0.02f}, 6, 4);
  b.color = Hex(0xd92c3c);
  for (int i = 0; i < 4; ++i) b.Sphere({0.34f + i * 0.68f, -0.02f, kZ1 + 0.02f}, 0.06f, 6, 4);
  SavePlatform(out, path, d);
}

// Themes 13 and 14: a wooden deck, or a cloud.
void BalloonPlatform(Out& out, const std::string& path, int variant) {
  Prim* p;
  Doc d = StaticDoc("balloon", &p);
  Builder b(*p);
  const float L = 2.5f;
  if (variant == 1) {
    Col wood = Hex(0xf3dcb0);
    for (int i = 0; i < 3; ++i) {
      float y = -kTop + kH * (i + 0.5f) / 3;
      Col c = Shade(wood, 1.0f - 0.07f * i);
      b.BoxC({L / 2, y, (kZ0 + kZ1) / 2}, {L, kH / 3 - 0.02f, kZ1 - kZ0}, c, c, Shade(c, 0.8f));
    }
    b.color = Hex(0xb98a5a);
    // The planks are 0.02 thinner than their pitch and end at 0.49 and -0.49. These posts span the
    // full kH and so bring the bounds to exactly +0.5 and -0.5.
    for (float x : {0.12f, L - 0.12f}) b.Box({x, 0, kZ1 + 0.01f}, {0.08f, kH, 0.03f});
    Col flags[4] = {Hex(0xff5a5f), Hex(0xffc145), Hex(0x5ac8fa), Hex(0x8be06f)};
    for (int i = 0; i < 7; ++i) {
      b.color = flags[i % 4];
      float x = 0.25f + i * 0.33f;
      b.Extrude({{x - 0.12f, 0.32f}, {x + 0.12f, 0.32f}, {x, 0.08f}}, kZ1 + 0.02f, kZ1 + 0.04f, flags[i % 4], flags[i % 4]);
    }
  } else {
    // A cloud: a rounded slab with overlapping puffs along its front.
    Col cloud = Hex(0xf7fbff), under = Hex(0xdbe7f6);
    // The body stops short of kZ1 by 0.25, which is the depth radius of the puffs placed on its
    // front, so the finished cloud ends at kZ1 and not beyond it.
    b.Extrude(RoundedRect(0, -kTop, L, kTop, 0.4f, 4), kZ0 + 0.2f, kZ1 - 0.25f, cloud, under);
    Rng rng(5);
    for (int i = 0; i < 7; ++i) {
      float r = 0.22f + 0.08f * rng.F();
      // Clamping by the puff's own radius keeps it within [0, L]. The first puff, at 0.25 with a
      // radius of 0.3, moves to 0.3; without this the cloud would be longer than its platform.
      float x = std::clamp(0.25f + i * 0.333f, r, L - r);
      // The limit kTop - r keeps a puff from rising above the walking surface, even if the radii
      // or heights are changed.
      float y = std::min(kTop - r, -0.05f + 0.15f * rng.F());
      b.color = Mix(cloud, under, 0.3f * rng.F());
      b.Ellipsoid({x, y, kZ1 - 0.25f}, {r, r, 0.25f}, 10, 6);
      b.color = under;
      // The centre is one radius above -kTop, so the lower puffs touch the bottom of the bounds
      // exactly.
      b.Ellipsoid({std::clamp(x + 0.1f, 0.2f, L - 0.2f), -kTop + 0.22f, kZ1 - 0.3f}, {0.2f, 0.22f, 0.2f}, 8, 5);
    }
  }
  SavePlatform(out, path, d);
}

// Themes 15 and 16: a clockwork bar with gear teeth below.
void WatchPlatform(Out& out, const std::string& path, Col metal) {
  Prim* p;
  Doc d = StaticDoc("watch", &p);
  Builder b(*p);
  const float L = 2.8f;
  // The bar fills -0.2 to 0.5 and the teeth below it -0.5 to -0.2, so they join without a gap and
  // together give the full height.
  b.BoxC({L / 2, 0.15f, (kZ0 + kZ1) / 2}, {L, 0.7f, kZ1 - kZ0}, Shade(metal, 1.1f), metal, Shade(metal, 0.7f));
  b.color = Shade(metal, 0.75f);
  for (int i = 0; i < 9; ++i) b.Box({0.16f + i * 0.31f, -0.35f, (kZ0 + kZ1) / 2}, {0.16f, 0.3f, kZ1 - kZ0 - 0.3f});
  for (int i = 0; i < 3; ++i)
    kit::ClockFace(b, {0.47f + i * 0.93f, 0.13f, kZ1 + 0.04f}, 0.24f, 0.04f, Shade(metal, 0.8f), Hex(0xfdf8ea), Hex(0x2d2a26));
  TopBand(b, L, 0.06f, Shade(metal, 1.2f));
  SavePlatform(out, path, d);
}

// ---------------------------------------------------------------- backdrops

constexpr float kBackLen = 120.0f;  // wider than the screen at every depth it has
// The sky is the farthest layer. Stars at -39.5, moons at -36, ridges at -34 and -24 and the
// scenery from about -20 forward are all stacked in front of it, and new items need a depth that
// fits this order.
constexpr float kSkyZ = -40.0f;

// The scenes fill this by position, so a field added or moved here changes the meaning of every
// initialiser below. SkyAndHills reads the sky, far and mid colours and the night flag; leaves,
// trunk and accent matter just to scenes that draw with them, and others pass a filler.
struct Palette {
  Col skyTop, skyBottom, far, farTop, mid, midTop, leaves, trunk, accent;
  bool night;
};

void Stars(Builder& b, Rng& rng, int n, float z) {
  for (int i = 0; i < n; ++i) {
    float x = rng.R(3, kBackLen - 3), y = rng.R(2, 32);
    float r = rng.R(0.12f, 0.3f);
    b.color = Mix(Hex(0xffffff), Hex(0xfff3b0), rng.F());
    // A star is a diamond facing the camera: left, bottom, right and top points at distance r from
    // the centre.
    b.Quad({x - r, y, z}, {x, y - r, z}, {x + r, y, z}, {x, y + r, z});
  }
}

void SkyAndHills(Builder& b, const Palette& pl, Rng& rng) {
  kit::Sky(b, 0, kBackLen, -30, 42, kSkyZ, pl.skyBottom, pl.skyTop, 8);
  // The half unit in front of the sky plane keeps the stars from fighting it in the depth test.
  // They draw from the same rng as the ridges and the scenery after them, so changing their number
  // reshapes everything that follows in a night scene.
  if (pl.night) Stars(b, rng, 70, kSkyZ + 0.5f);
  kit::Ridge(b, 0, kBackLen, -30, -4, 3.0f, -34, pl.far, pl.farTop, rng, 30);
  kit::Ridge(b, 0, kBackLen, -30, -9, 2.0f, -24, pl.mid, pl.midTop, rng, 20);
}

void Clouds(Builder& b, Rng& rng, int n, Col c, float z) {
  for (int i = 0; i < n; ++i) kit::Cloud(b, {rng.R(6, kBackLen - 6), rng.R(6, 24), z + rng.R(-2, 2)}, rng.R(1.5f, 3.0f), c);
}

// The camera looks down -z at the backdrop: its triangles go nearest first, so
// that the hills and trees hide the sky behind them by the depth test before
// it is shaded, rather than the sky being shaded and then painted over. Equal
// depths keep their order, so the picture is the same.
void NearestFirst(Prim& p) {
  // The index list holds three entries per triangle. Just the order of the triangles changes; the
  // vertices and the corner order within a triangle stay as they were.
  const std::size_t n = p.idx.size() / 3;
  std::vector<std::size_t> order(n);
  std::vector<float> z(n);
  for (std::size_t t = 0; t < n; ++t) {
    order[t] = t;
    // The sum of the three corners is three times the mean depth, which sorts the same without the
    // division. A triangle at z -18 gives -54 and a sky triangle at -40 gives -120, so the nearer
    // one comes first.
    z[t] = p.v[p.idx[t * 3]].p.z + p.v[p.idx[t * 3 + 1]].p.z + p.v[p.idx[t * 3 + 2]].p.z;
  }
  // The sort has to be stable to keep the building order among equal depths, and the comparison
  // has to be strict, as the standard sorts require.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return z[a] > z[b]; });
  // The sorted list is built apart, since writing into p.idx directly would overwrite triangles
  // that are still to be copied.
  std::vector<uint32_t> idx;
  idx.reserve(n * 3);
  for (std::size_t t : order) idx.insert(idx.end(), p.idx.begin() + long(t * 3), p.idx.begin() + long(t * 3 + 3));
  p.idx = std::move(idx);
}

void SaveBackdrop(Out& out, const std::string& path, Doc& d, const std::string& kind = "mesh") {
  // Sorting works within one primitive, in its node's own coordinates. Nodes keep their order, and
  // a node that is merely shifted, like a balloon, sorts the same as it would in the scene.
  // Geometry added after this call would stay unsorted.
  for (MeshNode& m : d.meshes)
    for (Prim& p : m.prims) NearestFirst(p);
  out.Model(path, kind, d);
}

void ForestBackdrop(Out& out, const std::string& path, bool night) {
  Prim* p;
  Doc d = StaticDoc("forest", &p);
  Builder b(*p);
  // Day and night have different seeds, so they differ in the placing of the trees as well as in
  // colour.
  Rng rng(night ? 11 : 10);
  Palette pl = night ? Palette{Hex(0x0d1640), Hex(0x3a4a8c), Hex(0x26305e), Hex(0x323d72), Hex(0x1d3a3a), Hex(0x24504a),
                               Hex(0x1f4d3c), Hex(0x3b2a20), Hex(0xfff2b0), true}
                     : Palette{Hex(0x5fb6f5), Hex(0xd8f0ff), Hex(0x8fb8d8), Hex(0xa7c9e0), Hex(0x6cbf5d), Hex(0x8fd46e),
                               Hex(0x3f9b48), Hex(0x7a5233), Hex(0xffffff), false};
  SkyAndHills(b, pl, rng);
  if (night) kit::Moon(b, {80, 22, -36}, 3.5f, Hex(0xfff4c8));
  else Clouds(b, rng, 9, Hex(0xffffff), -32);
  for (int i = 0; i < 26; ++i) {
    // An even pitch with a jitter of at most 1 avoids both holes and clumps. The 26 trees run from
    // x 4 to 114, so even with the jitter their bases stay inside the 120 units of the sky.
    float x = 4 + i * 4.4f + rng.R(-1, 1);
    float h = rng.R(5, 9);
    V3 base{x, -12 + rng.R(-1, 1), -18 + rng.R(-2, 2)};
    if (i % 3 == 0) kit::RoundTree(b, base, h, Shade(pl.leaves, 1.1f), pl.trunk);
    else kit::PineTree(b, base, h, pl.leaves, pl.trunk);
  }
  // Giant cards upright among the trees, the forest's playing-card charm.
  for (int i = 0; i < 4; ++i) {
    float x = 15 + i * 28.0f;
    // The card tilts by up to 12 degrees about a point just below its lower edge, because the box
    // starts 0.2 above the local origin. The heart is drawn within the same frame and so leans
    // with it.
    b.Push(Xf::T({x, -9, -16}) * Xf::R(QuatAxisAngle({0, 0, 1}, rng.R(-12, 12))));
    b.BoxC({0, 2.5f, 0}, {3.2f, 4.6f, 0.1f}, night ? Hex(0x5a66a0) : Hex(0xfbf7ee), night ? Hex(0x5a66a0) : Hex(0xfbf7ee),
           Hex(0xdddddd));
    kit::Heart(b, {0, 2.5f, 0.08f}, 0.9f, 0.06f, night ? Hex(0xffd76a) : Hex(0xd8304a));
    b.Pop();
  }
  if (night) {
    for (int i = 0; i < 30; ++i) {  // fireflies
      b.color = Hex(0xe9ff8a);
      b.Sphere({rng.R(3, kBackLen - 3), rng.R(-8, 2), rng.R(-14, -10)}, 0.12f, 5, 3);
    }
  }
  SaveBackdrop(out, path, d);
}

void MushroomBackdrop(Out& out, const std::string& path, bool night) {
  Prim* p;
  Doc d = StaticDoc("mushroom", &p);
  Builder b(*p);
  Rng rng(night ? 21 : 20);
  Palette pl = night ? Palette{Hex(0x1a0f3d), Hex(0x5a2f7a), Hex(0x3a2460), Hex(0x4a2e70), Hex(0x283f52), Hex(0x2f5a5e),
                               Hex(0x000000), Hex(0x000000), Hex(0xff9bd0), true}
                     : Palette{Hex(0xf7a8d8), Hex(0xfff0d6), Hex(0xd6a6e0), Hex(0xe5bde8), Hex(0x7ccf7a), Hex(0xa5e08c),
                               Hex(0, 0), Hex(0, 0), Hex(0xffffff), false};
  SkyAndHills(b, pl, rng);
  if (night) kit::Moon(b, {30, 24, -36}, 3.0f, Hex(0xffe3f4));
  else Clouds(b, rng, 7, Hex(0xfffaff), -32);
  Col caps[4] = {Hex(0xe8443a), Hex(0xff9f1c), Hex(0xb05cd6), Hex(0xf25c9a)};
  for (int i = 0; i < 14; ++i) {
    float x = 5 + i * 8.3f + rng.R(-1.5f, 1.5f);
    float h = rng.R(6, 12), r = rng.R(2.5f, 4.5f);
    float z = -20 + rng.R(-3, 3);
    b.color = night ? Hex(0xc9b6a0) : Hex(0xf6ead4);
    b.Tube({x, -14, z}, {x, -14 + h, z}, r * 0.28f, r * 0.22f, 8, false, true);
    b.color = night ? Shade(caps[i % 4], 0.6f) : caps[i % 4];
    // The cap profile is given as radius and height about a local axis, so the frame is moved to
    // the top of the stalk. The profile starts at -0.3, which lets the stalk end inside the cap.
    b.Push(Xf::T({x, -14 + h, z}));
    b.Lathe({{0, -0.3f}, {r, -0.2f}, {r * 0.92f, r * 0.35f}, {r * 0.6f, r * 0.7f}, {0, r * 0.8f}}, 12, true);
    b.Pop();
    b.color = night ? Hex(0xfff0b0) : Hex(0xffffff);
    for (int k = 0; k < 3; ++k) b.Sphere({x + (k - 1) * r * 0.5f, -14 + h + r * 0.35f, z + r * 0.6f}, r * 0.12f, 6, 4);
  }
  SaveBackdrop(out, path, d);
}

void StairsBackdrop(Out& out, const std::string& path, bool night) {
  Prim* p;
  Doc d = StaticDoc("stairs", &p);
  Builder b(*p);
  Rng rng(night ? 31 : 30);
  Palette pl = night ? Palette{Hex(0x101a3a), Hex(0x4a3a6a), Hex(0x2a2a4a), Hex(0x3a3658), Hex(0x2e2a3e), Hex(0x3e3850),
                               Hex(0), Hex(0), Hex(0xffe08a), true}
                     : Palette{Hex(0xff9a5a), Hex(0xffe3a8), Hex(0xc98a6a), Hex(0xdaa07c), Hex(0xa9876a), Hex(0xbd9a7a),
                               Hex(0), Hex(0), Hex(0xffffff), false};
  SkyAndHills(b, pl, rng);
  if (night) kit::Moon(b, {60, 25, -36}, 3.2f, Hex(0xfff2d0));
  else {
    b.color = Hex(0xfff1c0);
    b.Sphere({60, 10, -37}, 5, 16, 8);
    Clouds(b, rng, 6, Hex(0xffe2cc), -31);
  }
  Col stone = night ? Hex(0x6a6480) : Hex(0xd9c4a8);
  for (int t = 0; t < 6; ++t) {  // floating stairways and towers
    float x = 8 + t * 19.0f;
    float z = -20 + rng.R(-2, 2);
    float y = rng.R(-10, -2);
    for (int s = 0; s < 7; ++s) {
      b.color = Shade(stone, 1.0f - 0.04f * (s % 3));
      // Each step is 1.3 wide at a run of 1.2, so neighbours overlap a little sideways, while a
      // rise of 0.8 against a height of 0.5 leaves them floating apart.
      b.Box({x + s * 1.2f, y + s * 0.8f, z}, {1.3f, 0.5f, 2.0f});
    }
    b.color = Shade(stone, 0.9f);
    // The tower spans y - 9 to y + 3, and the roof cone starts at y + 3. Its front is at z + 0.1,
    // which is why the window is centred at z + 0.12.
    b.Box({x - 2, y - 3, z - 1}, {2.2f, 12, 2.2f});
    b.color = night ? Hex(0x8a4a6a) : Hex(0xc0504d);
    b.Tube({x - 2, y + 3, z - 1}, {x - 2, y + 6, z - 1}, 1.8f, 0, 6, true, false);
    b.color = pl.accent;
    b.Box({x - 2, y + 1, z + 0.12f}, {0.6f, 0.9f, 0.05f});
  }
  SaveBackdrop(out, path, d);
}

void GardenBackdrop(Out& out, const std::string& path, bool night) {
  Prim* p;
  Doc d = StaticDoc("garden", &p);
  Builder b(*p);
  Rng rng(night ? 41 : 40);
  Palette pl = night ? Palette{Hex(0x0b1a3a), Hex(0x2a4a7a), Hex(0x1e3350), Hex(0x274060), Hex(0x1f4a30), Hex(0x2a5e3a),
                               Hex(0x1f5a34), Hex(0x3b2a20), Hex(0xfff2a0), true}
                     : Palette{Hex(0x79c8ff), Hex(0xe6f7ff), Hex(0x9fd0b0), Hex(0xb7e0c0), Hex(0x74c45a), Hex(0x96d978),
                               Hex(0x3d9a45), Hex(0x7a5233), Hex(0xffffff), false};
  SkyAndHills(b, pl, rng);
  if (night) kit::Moon(b, {95, 23, -36}, 3.0f, Hex(0xfff4c8));
  else Clouds(b, rng, 8, Hex(0xffffff), -32);
  Col hedge = night ? Hex(0x24603a) : Hex(0x4fa84a);
  for (int i = 0; i < 10; ++i) {
    float x = 6 + i * 11.5f;
    b.color = hedge;
    b.Box({x, -11, -18}, {8, 3, 1.5f});
    b.color = Shade(hedge, 1.1f);
    // The clipped cone stands in the gap between two hedges: a hedge ends at x + 4 and the next
    // begins at x + 7.5, while the cone covers x + 3.2 to x + 5.8.
    b.Tube({x + 4.5f, -12.5f, -18}, {x + 4.5f, -6, -18}, 1.3f, 0, 8, true, false);
    Col fl[3] = {Hex(0xff7fae), Hex(0xffe066), Hex(0xffffff)};
    for (int k = 0; k < 5; ++k)
      kit::Flower(b, {x - 3 + k * 1.5f, -9.3f + rng.R(-0.2f, 0.3f), -17.1f}, 0.45f, night ? Shade(fl[k % 3], 0.7f) : fl[k % 3],
                  Hex(0xffb030));
  }
  // Fountains.
  for (int i = 0; i < 3; ++i) {
    float x = 20 + i * 40.0f;
    b.color = night ? Hex(0x9a9ab0) : Hex(0xe8e4dc);
    b.Push(Xf::T({x, -13, -14}));
    b.Lathe({{0, 0}, {2.2f, 0}, {2.2f, 0.8f}, {1.8f, 0.8f}, {0.4f, 1}, {0.35f, 3}, {1.2f, 3.1f}, {1.1f, 3.5f}, {0, 3.5f}}, 14,
            false);
    b.Pop();
    b.color = night ? Hex(0x7ab0ff) : Hex(0x9adfff);
    // The bowl's rim is at -13 + 3.5 = -9.5, so the water, from -10.1 to -8.3, appears to well up
    // out of it.
    b.Ellipsoid({x, -9.2f, -14}, {0.6f, 0.9f, 0.6f}, 8, 5);
  }
  if (night)
    for (int i = 0; i < 40; ++i) {
      b.color = Hex(0xe9ff8a);
      b.Sphere({rng.R(3, kBackLen - 3), rng.R(-9, 1), rng.R(-14, -9)}, 0.12f, 5, 3);
    }
  SaveBackdrop(out, path, d);
}

void ChristmasBackdrop(Out& out, const std::string& path, bool night) {
  Prim* p;
  Doc d = StaticDoc("christmas", &p);
  Builder b(*p);
  Rng rng(night ? 51 : 50);
  Palette pl = night ? Palette{Hex(0x0a1030), Hex(0x2a3a70), Hex(0x9aa8c8), Hex(0xb8c4e0), Hex(0xc8d4ec), Hex(0xe6eefa),
                               Hex(0x1e4a38), Hex(0x4a3020), Hex(0xffd27a), true}
                     : Palette{Hex(0x8fc8f0), Hex(0xeef8ff), Hex(0xdfe9f5), Hex(0xf2f7fc), Hex(0xf4f8fc), Hex(0xffffff),
                               Hex(0x2f7a4c), Hex(0x6a4428), Hex(0xffffff), false};
  SkyAndHills(b, pl, rng);
  if (night) kit::Moon(b, {40, 24, -36}, 3.0f, Hex(0xfff8e0));
  for (int i = 0; i < 22; ++i) {
    float x = 4 + i * 5.2f + rng.R(-1, 1);
    kit::PineTree(b, {x, -12 + rng.R(-1, 0.5f), -18 + rng.R(-2, 1)}, rng.R(5, 8), pl.leaves, pl.trunk, Hex(0xffffff));
  }
  for (int i = 0; i < 5; ++i) {  // cottages with lit windows
    float x = 12 + i * 23.0f, z = -15;
    b.color = Hex(0xb5651d);
    b.Box({x, -10.5f, z}, {4, 3, 3});
    b.color = Hex(0xffffff);
    // The gable sits on the walls at y -9 and overhangs them by 0.4 at the sides and 0.2 at front
    // and back.
    b.Extrude({{x - 2.4f, -9}, {x + 2.4f, -9}, {x, -6.5f}}, z - 1.7f, z + 1.7f, Hex(0xffffff), Hex(0xe8eef8));
    b.color = night ? Hex(0xffd27a) : Hex(0x7ab0e0);
    b.Box({x - 0.9f, -10.3f, z + 1.52f}, {0.8f, 0.8f, 0.05f});
    b.Box({x + 0.9f, -10.3f, z + 1.52f}, {0.8f, 0.8f, 0.05f});
  }
  for (int i = 0; i < 80; ++i) {  // snowflakes
    b.color = Hex(0xffffff);
    // The flakes are spread from z -30 to -12, on both sides of the trees and cottages, so some
    // pass in front of them and others are hidden, which gives depth.
    float x = rng.R(2, kBackLen - 2), y = rng.R(-8, 26), z = rng.R(-30, -12), r = rng.R(0.1f, 0.22f);
    b.Quad({x - r, y, z}, {x, y - r, z}, {x + r, y, z}, {x, y + r, z});
  }
  SaveBackdrop(out, path, d);
}

void TeacakeBackdrop(Out& out, const std::string& path, bool night) {
  Prim* p;
  Doc d = StaticDoc("teacake", &p);
  Builder b(*p);
  Rng rng(night ? 61 : 60);
  Palette pl = night ? Palette{Hex(0x2a1a4a), Hex(0x7a4a8a), Hex(0x5a3a6a), Hex(0x6a4a7a), Hex(0x6a3a5a), Hex(0x8a4a6a),
                               Hex(0), Hex(0), Hex(0xffe0a0), true}
                     : Palette{Hex(0xffc4dd), Hex(0xfff6e8), Hex(0xf8d8c8), Hex(0xfbe4d8), Hex(0xf4b8c8), Hex(0xffd0dc),
                               Hex(0), Hex(0), Hex(0xffffff), false};
  SkyAndHills(b, pl, rng);
  if (night) kit::Moon(b, {70, 24, -36}, 3.0f, Hex(0xfff0d8));
  else Clouds(b, rng, 7, Hex(0xffffff), -32);
  // Dims the cakes, teapots and sweets at night with one factor, so their colours are listed once
  // for both versions.
  float k = night ? 0.7f : 1.0f;
  for (int i = 0; i < 8; ++i) {
    float x = 8 + i * 14.0f, z = -19 + rng.R(-2, 2);
    if (i % 2 == 0) {  // tiered cake
      Col layers[3] = {Hex(0xfce4ec), Hex(0xf8bbd0), Hex(0xfff3e0)};
      for (int t = 0; t < 3; ++t) {
        b.color = Shade(layers[t], k);
        b.Tube({x, -13 + t * 2.2f, z}, {x, -11 + t * 2.2f, z}, 3.2f - t * 0.9f, 3.2f - t * 0.9f, 14, true, true);
      }
      b.color = Hex(0xe53950);
      b.Sphere({x, -6.0f, z}, 0.5f, 8, 5);
    } else {  // teapot
      // Teapots have odd i, so i % 4 is 1 or 3 and the two colours alternate from pot to pot.
      b.color = Shade(i % 4 == 1 ? Hex(0x9fd8f0) : Hex(0xfff0a0), k);
      b.Push(Xf::T({x, -13, z}));
      b.Lathe({{0, 0}, {2.2f, 0.1f}, {3.0f, 1.6f}, {2.6f, 3.2f}, {1.0f, 3.8f}, {0.3f, 4.2f}, {0, 4.3f}}, 14, true);
      b.Pop();
      b.Tube({x + 2.6f, -11, z}, {x + 4.2f, -8.8f, z}, 0.45f, 0.2f, 6, true, true);
      b.Torus({x - 3.0f, -10.8f, z}, 0.9f, 0.22f, 10, 5);
    }
  }
  for (int i = 0; i < 16; ++i) {  // floating sweets
    b.color = Shade(i % 2 ? Hex(0xff8fb1) : Hex(0xa0e0ff), k);
    b.Sphere({rng.R(4, kBackLen - 4), rng.R(-2, 14), rng.R(-24, -16)}, rng.R(0.4f, 0.8f), 8, 5);
  }
  SaveBackdrop(out, path, d);
}

void WatchBackdrop(Out& out, const std::string& path, bool night) {
  Prim* p;
  Doc d = StaticDoc("watch", &p);
  Builder b(*p);
  Rng rng(night ? 71 : 70);
  Palette pl = night ? Palette{Hex(0x0c1430), Hex(0x2c3a68), Hex(0x283050), Hex(0x303a60), Hex(0x3a3040), Hex(0x4a3c50),
                               Hex(0), Hex(0), Hex(0xffd27a), true}
                     : Palette{Hex(0x6ab0e8), Hex(0xf0f4ff), Hex(0xa8b4c8), Hex(0xbcc6d8), Hex(0xb89a70), Hex(0xcdb088),
                               Hex(0), Hex(0), Hex(0xffffff), false};
  SkyAndHills(b, pl, rng);
  if (night) kit::Moon(b, {20, 25, -36}, 3.0f, Hex(0xfff4d0));
  else Clouds(b, rng, 6, Hex(0xffffff), -32);
  Col brass = night ? Hex(0x9a7a3a) : Hex(0xd4a84a);
  for (int i = 0; i < 6; ++i) {
    float x = 10 + i * 19.0f, z = -20 + rng.R(-2, 2);
    b.color = night ? Hex(0x5a4a5a) : Hex(0xc8b8a0);
    b.Box({x, -8, z - 1}, {4, 14, 3});
    b.color = night ? Hex(0x6a3a4a) : Hex(0x9a4a3a);
    b.Tube({x, -1, z - 1}, {x, 3, z - 1}, 3, 0, 4, true, false);
    // The tower's front wall is at z + 0.5, so the dial is centred 0.1 in front of it.
    kit::ClockFace(b, {x, -4, z + 0.6f}, 1.6f, 0.3f, brass, night ? Hex(0xfff0c0) : Hex(0xfffdf5), Hex(0x2d2a26));
  }
  for (int i = 0; i < 9; ++i) {
    // The gear is built at the origin and the frame turns it about its own centre before moving
    // it. At z -28 it hangs between the far ridge (-34) and the near one (-24).
    b.Push(Xf::T({6 + i * 13.0f + rng.R(-2, 2), rng.R(-6, 10), -28}) * Xf::R(QuatAxisAngle({0, 0, 1}, rng.R(0, 30))));
    kit::Gear(b, {0, 0, 0}, rng.R(1.5f, 3.0f), 0.4f, 10, Shade(brass, 0.9f), Shade(brass, 0.7f));
    b.Pop();
  }
  SaveBackdrop(out, path, d);
}

// Mesh groups: sky and clouds in one node, each balloon in its own.
void BalloonBackdrop(Out& out, const std::string& path, bool blue) {
  Doc d;
  d.Mat("balloon");
  Rng rng(blue ? 81 : 80);
  Palette pl = blue ? Palette{Hex(0x1e4fa0), Hex(0x8ec8ff), Hex(0x6a8cc8), Hex(0x7a9cd8), Hex(0x5aa0c0), Hex(0x70b4d0),
                              Hex(0), Hex(0), Hex(0xffffff), false}
                    : Palette{Hex(0x6ec0ff), Hex(0xfff0d0), Hex(0xb0d0a0), Hex(0xc0dcb0), Hex(0x8ccf6a), Hex(0xa8dc88),
                              Hex(0), Hex(0), Hex(0xffffff), false};
  // The Doc is assembled by hand because this scene needs several nodes. The sky node has no
  // offset, so its geometry is in scene coordinates.
  d.meshes.push_back({"sky", Xf{}, {Prim{}}, false});
  {
    // The Builder refers to a Prim inside d.meshes, and a later push_back may relocate the nodes.
    // The block ends its life before the first balloon is added, and the loop makes a fresh one
    // after each push_back.
    Builder b(d.meshes.back().prims.back());
    SkyAndHills(b, pl, rng);
    Clouds(b, rng, 12, Hex(0xffffff), -30);
  }
  Col cols[5] = {Hex(0xff5a5f), Hex(0xffc145), Hex(0x5ac8fa), Hex(0x9b6bff), Hex(0x4cd28c)};
  for (int i = 0; i < 9; ++i) {
    // The position goes into the node's transform and the balloon is modelled round its own
    // origin, so each of balloon1 to balloon9 can be moved without touching its vertices.
    d.meshes.push_back({"balloon" + std::to_string(i + 1), Xf::T({6 + i * 12.5f + rng.R(-2, 2), rng.R(-2, 14), -22 + rng.R(-3, 4)}),
                        {Prim{}}, false});
    Builder b(d.meshes.back().prims.back());
    // The second colour is two places further on in a list of five, so it never equals the first:
    // balloon 1 takes entries 0 and 2, balloon 5 entries 4 and 1.
    kit::Balloon(b, {0, 0, 0}, rng.R(1.6f, 2.6f), cols[i % 5], cols[(i + 2) % 5]);
  }
  SaveBackdrop(out, path, d, "group");
}

// The lobby stage behind the turntable; the "_i5" file is the wide-screen cut.
void LobbyBackdrop(Out& out, const std::string& path, bool wide) {
  Prim* p;
  Doc d = StaticDoc("lobby", &p);
  Builder b(*p);
  float hw = wide ? 7.5f : 6.3f;  // half width at the back wall
  // Furniture depths are written as wallZ plus a distance, so moving the wall takes the furniture
  // with it. The floor's front edge and the turntable have fixed depths and stay.
  const float wallZ = -3.0f;
  // Back wall with a soft vertical gradient and wainscot.
  kit::Sky(b, -hw, hw, -1.0f, 6.0f, wallZ, Hex(0xffd9e6), Hex(0xfff2f6), 5);
  b.color = Hex(0xf3b6c9);
  b.Box({0, 0.35f, wallZ + 0.05f}, {hw * 2, 0.9f, 0.1f});
  b.color = Hex(0xffffff);
  b.Box({0, 0.82f, wallZ + 0.12f}, {hw * 2, 0.06f, 0.06f});
  // Floor.
  b.QuadC({-hw - 2, -0.02f, 6}, {hw + 2, -0.02f, 6}, {hw + 2, -0.02f, wallZ}, {-hw - 2, -0.02f, wallZ}, Hex(0xe8c9a8),
          Hex(0xe8c9a8), Hex(0xd9b48e), Hex(0xd9b48e));
  // Turntable under the heroine.
  b.color = Hex(0xffffff);
  b.Tube({0.85f, -0.02f, 3}, {0.85f, 0.06f, 3}, 0.75f, 0.75f, 28, true, true);
  b.color = Hex(0xff8fb1);
  // This disc is 0.07 wider than the white one and its top 0.01 lower, so it shows as a coloured
  // rim without covering the white surface.
  b.Tube({0.85f, -0.03f, 3}, {0.85f, 0.05f, 3}, 0.82f, 0.82f, 28, false, true);
  // Window with a sky view and curtains.
  b.color = Hex(0xffffff);
  b.Box({-1.2f, 2.6f, wallZ + 0.06f}, {2.4f, 2.2f, 0.08f});
  // The window is layered from back to front: the frame ends at 0.10 from the wall, the sky pane
  // lies at 0.11, the cloud and glazing bars around 0.15. The pane is smaller than the frame,
  // which leaves a white border.
  kit::Sky(b, -2.25f, -0.15f, 1.6f, 3.6f, wallZ + 0.11f, Hex(0xd8f0ff), Hex(0x6ab8f0), 4);
  b.color = Hex(0xffffff);
  kit::Cloud(b, {-1.6f, 2.3f, wallZ + 0.15f}, 0.3f, Hex(0xffffff));
  b.Box({-1.2f, 2.6f, wallZ + 0.14f}, {0.06f, 2.0f, 0.04f});
  b.Box({-1.2f, 2.6f, wallZ + 0.14f}, {2.1f, 0.06f, 0.04f});
  b.color = Hex(0xe0507a);
  for (float x : {-2.65f, 0.25f}) {
    // Tubes of radius 0.1 at a spacing of 0.12 overlap, so four of them read as the folds of one
    // curtain.
    for (int k = 0; k < 4; ++k) b.Tube({x + k * 0.12f, 1.0f, wallZ + 0.25f}, {x + k * 0.12f, 4.0f, wallZ + 0.25f}, 0.1f, 0.09f, 6);
  }
  b.color = Hex(0xc83c64);
  b.Box({-1.2f, 4.05f, wallZ + 0.3f}, {3.4f, 0.3f, 0.2f});
  // Wardrobe and mirror on the right, shelves and plants on the left.
  b.color = Hex(0xffffff);
  b.Box({3.6f, 1.5f, wallZ + 0.6f}, {1.8f, 3.0f, 1.0f});
  b.color = Hex(0xf7c6d6);
  // The wardrobe's front is at wallZ + 1.1, so the doors stand out by 0.03. They leave a gap from
  // x 3.55 to 3.65, with a knob at either side of it.
  b.Box({3.15f, 1.6f, wallZ + 1.11f}, {0.8f, 2.5f, 0.04f});
  b.Box({4.05f, 1.6f, wallZ + 1.11f}, {0.8f, 2.5f, 0.04f});
  b.color = Hex(0xd4a84a);
  b.Sphere({3.45f, 1.6f, wallZ + 1.16f}, 0.05f, 6, 4);
  b.Sphere({3.75f, 1.6f, wallZ + 1.16f}, 0.05f, 6, 4);
  b.color = Hex(0xc08a5a);
  for (int s = 0; s < 3; ++s) b.Box({-4.3f, 1.2f + s * 0.9f, wallZ + 0.3f}, {1.6f, 0.08f, 0.5f});
  Col books[4] = {Hex(0x5ac8fa), Hex(0xff5a5f), Hex(0xffc145), Hex(0x8be06f)};
  for (int s = 0; s < 3; ++s)
    for (int k = 0; k < 5; ++k) {
      b.color = books[(s + k) % 4];
      // A book is 0.42 high and centred at 1.45, so it starts at 1.24, exactly the top of the
      // shelf at 1.2 + 0.04. Both rise by 0.9 per shelf and must keep the same step.
      b.Box({-4.9f + k * 0.28f, 1.45f + s * 0.9f, wallZ + 0.3f}, {0.2f, 0.42f, 0.36f});
    }
  b.color = Hex(0xb86a3a);
  b.Tube({-3.0f, 0, wallZ + 1.2f}, {-3.0f, 0.5f, wallZ + 1.2f}, 0.3f, 0.35f, 10);
  // The tree starts at y 0.4, below the pot's rim at 0.5, so the trunk appears planted in it.
  kit::RoundTree(b, {-3.0f, 0.4f, wallZ + 1.2f}, 1.3f, Hex(0x5ab84a), Hex(0x7a5233));
  if (wide) {
    b.color = Hex(0xfff2a0);
    // These ornaments fill the extra wall of the wide cut. The narrow wall ends at 6.3, so a star
    // at x -6.5 would hang outside it.
    for (int i = 0; i < 6; ++i) kit::Star5(b, {-6.5f + (i % 2) * 0.6f, 3 + i * 0.4f, wallZ + 0.1f}, 0.18f, 0.04f, Hex(0xffe066));
    for (int i = 0; i < 6; ++i) kit::Heart(b, {6.2f - (i % 2) * 0.5f, 2.5f + i * 0.45f, wallZ + 0.1f}, 0.16f, 0.04f, Hex(0xff8fb1));
  }
  // Bunting across the top.
  Col flags[4] = {Hex(0xff5a5f), Hex(0xffc145), Hex(0x5ac8fa), Hex(0x8be06f)};
  for (int i = 0; i < 16; ++i) {
    // Dividing by 15 for 16 flags puts the first and the last exactly 0.4 inside the wall's ends,
    // whatever hw is. The spacing is about 0.79 on the narrow wall and 0.95 on the wide one.
    float x = -hw + 0.4f + i * (hw * 2 - 0.8f) / 15;
    // Half a sine makes the string sag: 4.9 at both ends and about 4.65 in the middle.
    float y = 4.9f - 0.25f * std::sin(kPi * i / 15);
    b.Extrude({{x - 0.2f, y}, {x + 0.2f, y}, {x, y - 0.45f}}, wallZ + 0.4f, wallZ + 0.43f, flags[i % 4], flags[i % 4]);
  }
  SaveBackdrop(out, path, d);
}

}  // namespace

void BuildCourse(Out& out) {
  const std::string S = "Resources/Scene/";
  // Platforms first: the course and the run are measured on them.
  for (int i = 1; i <= 3; ++i) {
    // The number in the file name is also the suit passed on: 1 is hearts, 2 spades, 3 diamonds.
    CardPlatform(out, S + "level1_forest/pf_poker_0" + std::to_string(i) + ".vsm", i, false);
    CardPlatform(out, S + "level1_forest/pf_pokernight_0" + std::to_string(i) + ".vsm", i, true);
  }
  Col caps[3] = {Hex(0xff9a8c), Hex(0xffc266), Hex(0xd9a3f0)};
  // File numbers start at 1 and the array at 0, hence caps[i - 1]; the metals below are picked the
  // same way.
  for (int i = 1; i <= 3; ++i) MushroomPlatform(out, S + "mushroom/mogupf0" + std::to_string(i) + ".vsm", caps[i - 1]);
  StonePlatform(out, S + "stairs/stairpf01.vsm");
  for (int i = 1; i <= 2; ++i) GardenPlatform(out, S + "garden/pf_garden" + std::to_string(i) + ".vsm", i);
  for (int i = 1; i <= 2; ++i) ChristmasPlatform(out, S + "christmas/christmas_platform" + std::to_string(i) + ".vsm", i);
  CakePlatform(out, S + "teacake/pf_teacake1.vsm");
  for (int i = 1; i <= 2; ++i) BalloonPlatform(out, S + "fire_balloon/fire_balloon_pf" + std::to_string(i) + ".vsm", i);
  Col metals[3] = {Hex(0xf0cf72), Hex(0xd6dce6), Hex(0xf4bf98)};
  for (int i = 1; i <= 3; ++i) WatchPlatform(out, S + "watch/pf_watch_0" + std::to_string(i) + ".vsm", metals[i - 1]);

  ForestBackdrop(out, S + "level1_forest/bk_forest.vsm", false);
  ForestBackdrop(out, S + "level1_forest/bk_forest_night.vsm", true);
  MushroomBackdrop(out, S + "mushroom/mogubk.vsm", false);
  MushroomBackdrop(out, S + "mushroom/mogubk_night.vsm", true);
  StairsBackdrop(out, S + "stairs/stairbk.vsm", false);
  StairsBackdrop(out, S + "stairs/stairbk_night.vsm", true);
  GardenBackdrop(out, S + "garden/bk_gardenday.vsm", false);
  GardenBackdrop(out, S + "garden/bk_gardennight.vsm", true);
  ChristmasBackdrop(out, S + "christmas/christmas_day.vsm", false);
  ChristmasBackdrop(out, S + "christmas/christmas_night.vsm", true);
  TeacakeBackdrop(out, S + "teacake/teacake_day.vsm", false);
  TeacakeBackdrop(out, S + "teacake/teacake_night.vsm", true);
  WatchBackdrop(out, S + "watch/watch_day.vsm", false);
  WatchBackdrop(out, S + "watch/watch_night.vsm", true);
  // The balloon scenes are saved as a group of nodes under .vsg, unlike the single meshes under
  // .vsm. The flag here chooses the blue palette and not a night version, so no stars are added in
  // either case.
  BalloonBackdrop(out, S + "fire_balloon/fire_balloon_blue.vsg", true);
  BalloonBackdrop(out, S + "fire_balloon/fire_balloon_day.vsg", false);
  LobbyBackdrop(out, S + "ui_scence/ui_scencebk.vsm", false);
  LobbyBackdrop(out, S + "ui_scence/ui_scencebk_i5.vsm", true);
}

}  // namespace gen
