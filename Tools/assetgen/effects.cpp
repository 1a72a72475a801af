// Particle effects (".ded"): JSON emitter descriptions, schema in
// docs/formats.md. Each effect is built from a few emitter recipes.
#include <nlohmann/json.hpp>

#include "out.h"

namespace gen {

namespace {

using nlohmann::json;

// Writes particle effects as JSON files, each made of one or more emitter descriptions. Small
// recipe functions start from the defaults of an Em and change a few fields; BuildEffects adjusts
// the results, wraps them with OneShot or Looping and hands them to Save. Save converts the Fx
// through ToJson and writes it under a path built from the effect's name. Emitters are plain
// values copied from step to step, so a block can save one, alter a copy and save that too without
// touching what was already written.
struct Em {
  std::string name = "ParticleEmitter";
  std::string shape = "point";  // point, sphere, box, ring, segment
  std::array<float, 3> extent{0, 0, 0};
  std::array<float, 3> offset{0, 0, 0};
  // A recipe sets either rate, for a steady stream, or burst, for a count released together, and
  // leaves the other at 0. An Em with neither set asks for no particles.
  float rate = 0, burst = 0, emitTime = 1, delay = 0;
  // Both pairs are ranges, low value first.
  std::array<float, 2> life{0.5f, 0.8f}, speed{1, 2};
  std::array<float, 3> dir{0, 1, 0};
  float spread = 180, drag = 0;
  std::array<float, 3> gravity{0, 0, 0};
  // Keys run from 0 to 1 over a particle's life: {time, size} here and {time, r, g, b, a} in
  // color.
  std::vector<std::array<float, 2>> size{{0, 0.2f}, {1, 0}};
  std::vector<std::array<float, 5>> color{{0, 1, 1, 1, 1}, {1, 1, 1, 1, 0}};
  std::array<float, 2> spin{0, 0};
  bool additive = true, worldSpace = true;
  std::string sprite = "soft";  // soft, spark, star, ring, streak
  bool trail = false;
  float trailWidth = 0.1f, trailLife = 0.3f;
  std::array<float, 3> segStart{0, 0, 0}, segEnd{0, -0.2f, 0};
};

// Copies the fields under the file's key names, which differ for some: life becomes "lifetime" and
// dir becomes "direction". A new field in Em has no effect on the files until it is added here
// too.
json ToJson(const Em& e) {
  json j = {{"name", e.name},
            {"shape", e.shape},
            {"extent", e.extent},
            {"offset", e.offset},
            {"rate", e.rate},
            {"burst", e.burst},
            {"emitTime", e.emitTime},
            {"delay", e.delay},
            {"lifetime", e.life},
            {"speed", e.speed},
            {"direction", e.dir},
            {"spread", e.spread},
            {"gravity", e.gravity},
            {"drag", e.drag},
            {"size", e.size},
            {"color", e.color},
            {"spin", e.spin},
            {"additive", e.additive},
            {"worldSpace", e.worldSpace},
            {"sprite", e.sprite}};
  // The end points are written for the "segment" shape alone; with another shape, values set in
  // segStart and segEnd are dropped without notice. The trail values depend on the trail flag in
  // the same way.
  if (e.shape == "segment") j["segment"] = {{"start", e.segStart}, {"end", e.segEnd}};
  if (e.trail) j["trail"] = {{"width", e.trailWidth}, {"life", e.trailLife}};
  return j;
}

struct Fx {
  // OneShot and Looping fill this struct by position, so the order duration, loop, emitters must
  // stay as it is.
  float duration = 1;
  bool loop = false;
  std::vector<Em> emitters;
};

void Save(Out& out, const std::string& name, const Fx& fx) {
  json j = {{"format", "hv-particles"}, {"version", 1}, {"name", name}, {"duration", fx.duration}, {"loop", fx.loop}};
  // Starting from an explicit array keeps "emitters" a list even for an effect with no emitters; a
  // default json value would come out as null.
  json ems = json::array();
  for (const auto& e : fx.emitters) ems.push_back(ToJson(e));
  j["emitters"] = ems;
  // The 1 asks for line breaks with one space of indent per level. Keys come out sorted, as
  // nlohmann::json objects are by default, so the order of the initialisers above doesn't affect
  // the file.
  std::string s = j.dump(1);
  out.Write("effect/velra/" + name + ".ded", "effect", std::vector<uint8_t>(s.begin(), s.end()));
}

using C4 = std::array<float, 4>;
// Unpacks 0xRRGGBB into floats from 0 to 1: 0xffd84a gives 1, 216/255 = 0.847 and 74/255 = 0.290.
// Alpha comes only from the second argument; bits above the low 24 are ignored.
C4 Rgb(uint32_t h, float a = 1) { return {((h >> 16) & 255) / 255.0f, ((h >> 8) & 255) / 255.0f, (h & 255) / 255.0f, a}; }

std::vector<std::array<float, 5>> Fade(C4 a, C4 b) {
  return {{0, a[0], a[1], a[2], a[3]}, {0.6f, b[0], b[1], b[2], b[3] * 0.8f}, {1, b[0], b[1], b[2], 0}};
}

// A one-shot sparkle burst (pickups, flashes).
Em Burst(C4 c, float count, float speed, float size, float life = 0.5f, std::string sprite = "spark") {
  // The shape stays at the default point and spread at 180. Burst(gold, 10, 2.5f, 0.12f) gives 10
  // particles with speeds 1.25 to 2.5 and lives 0.3 to 0.5, swelling from 0.12 to 0.144 before
  // shrinking to 0.
  Em e;
  e.name = "Burst";
  e.burst = count;
  // A caller that turns this recipe into a stream must set emitTime again as well as rate, since
  // it is zeroed here.
  e.emitTime = 0;
  e.speed = {speed * 0.5f, speed};
  e.life = {life * 0.6f, life};
  e.size = {{0, size}, {0.3f, size * 1.2f}, {1, 0}};
  e.color = Fade(c, c);
  e.drag = 2;
  e.sprite = std::move(sprite);
  return e;
}

// An expanding ring flash.
Em Ring(C4 c, float size, float life = 0.35f) {
  // One motionless particle does the work: its size keys grow the ring sprite from a fifth to full
  // size. Both ends of the life range are equal, so the length of the flash doesn't vary.
  Em e;
  e.name = "Ring";
  e.burst = 1;
  e.emitTime = 0;
  e.speed = {0, 0};
  e.life = {life, life};
  e.size = {{0, size * 0.2f}, {1, size}};
  e.color = Fade(c, c);
  e.sprite = "ring";
  return e;
}

// A looping halo of motes round the runner or a pickup.
Em Aura(C4 c, float radius, float rate, float size, float rise = 0.6f) {
  Em e;
  e.name = "Aura";
  e.shape = "ring";
  // A zero y keeps the ring flat, in the xz plane.
  e.extent = {radius, 0, radius};
  e.rate = rate;
  e.emitTime = 1;
  e.speed = {rise * 0.5f, rise};
  e.dir = {0, 1, 0};
  e.spread = 10;
  e.life = {0.6f, 1.0f};
  // Size starts at 0 so that motes grow in instead of popping up, since Fade begins at full alpha.
  e.size = {{0, 0}, {0.3f, size}, {1, 0}};
  e.color = Fade(c, c);
  e.sprite = "soft";
  e.worldSpace = false;
  return e;
}

// The pulse argument scales the emission rate and nothing else: 1 gives 3, and 3 gives 9.
Em Glow(C4 c, float size, float pulse = 1.0f) {
  Em e;
  e.name = "Glow";
  e.rate = 3 * pulse;
  e.emitTime = 1;
  e.speed = {0, 0};
  e.life = {0.8f, 0.8f};
  e.size = {{0, size * 0.8f}, {0.5f, size}, {1, size * 0.8f}};
  // Alpha is 0 at both ends and peaks at half of what was passed, so a colour with alpha 0.4 shows
  // at 0.2 at most. Fade wouldn't do here, because it starts at full alpha and each new sprite
  // would pop in.
  e.color = {{0, c[0], c[1], c[2], 0}, {0.5f, c[0], c[1], c[2], c[3] * 0.5f}, {1, c[0], c[1], c[2], 0}};
  e.worldSpace = false;
  return e;
}

Fx OneShot(std::vector<Em> e, float duration = 1.0f) { return {duration, false, std::move(e)}; }
Fx Looping(std::vector<Em> e, float duration = 1.0f) { return {duration, true, std::move(e)}; }

// Takes a copy and replaces the offset rather than adding to it, so nested calls keep only the
// outermost one.
Em Offset(Em e, float x, float y, float z = 0) {
  e.offset = {x, y, z};
  return e;
}

}  // namespace

// Each Save stands alone, so their order is free, but a repeated name would go to the same path.
// Names form the file names verbatim and have to match what the game loads.
void BuildEffects(Out& out) {
  C4 gold = Rgb(0xffd84a), silver = Rgb(0xeef4ff), red = Rgb(0xff4a5a), yellow = Rgb(0xffe04a), blue = Rgb(0x4aa8ff);
  C4 green = Rgb(0x7be07b), pink = Rgb(0xff8fc8), white = Rgb(0xffffff), purple = Rgb(0xb58cff), cyan = Rgb(0x7fe8ff);
  C4 orange = Rgb(0xff9a3a), brown = Rgb(0xb58a5a, 0.8f);

  // Pickup idles and flashes.
  Save(out, "item_idle", Looping({Glow(gold, 0.9f), Aura(Rgb(0xfff2a0), 0.25f, 6, 0.06f, 0.3f)}));
  Save(out, "item_idle_r", Looping({Glow(red, 0.9f), Aura(red, 0.25f, 6, 0.07f, 0.3f)}));
  Save(out, "item_idle_y", Looping({Glow(yellow, 0.9f), Aura(yellow, 0.25f, 6, 0.07f, 0.3f)}));
  Save(out, "item_idle_b", Looping({Glow(blue, 0.9f), Aura(blue, 0.25f, 6, 0.07f, 0.3f)}));
  Save(out, "item_idle02", Looping({Glow(white, 1.1f), Aura(cyan, 0.35f, 8, 0.07f, 0.4f)}));
  Save(out, "eff_getcoin", OneShot({Ring(gold, 0.9f), Burst(gold, 10, 2.5f, 0.12f)}, 0.6f));
  Save(out, "eff_getcoind", OneShot({Ring(gold, 1.2f), Burst(gold, 20, 3.5f, 0.14f), Burst(green, 8, 2.0f, 0.1f)}, 0.6f));
  Save(out, "eff_getscoin", OneShot({Ring(silver, 0.7f), Burst(silver, 8, 2.0f, 0.1f)}, 0.5f));
  Save(out, "eff_getscoind", OneShot({Ring(silver, 1.0f), Burst(silver, 16, 3.0f, 0.12f), Burst(green, 6, 2.0f, 0.08f)}, 0.6f));
  Save(out, "eff_getrgem", OneShot({Ring(red, 1.1f), Burst(red, 14, 3.0f, 0.14f, 0.6f, "star")}, 0.7f));
  Save(out, "eff_getygem", OneShot({Ring(yellow, 1.1f), Burst(yellow, 14, 3.0f, 0.14f, 0.6f, "star")}, 0.7f));
  Save(out, "eff_getbgem", OneShot({Ring(blue, 1.1f), Burst(blue, 14, 3.0f, 0.14f, 0.6f, "star")}, 0.7f));
  Save(out, "eff_item_speed", OneShot({Ring(cyan, 1.4f), Burst(yellow, 18, 4.0f, 0.14f)}, 0.7f));
  Save(out, "eff_item_double", OneShot({Ring(green, 1.4f), Burst(gold, 18, 4.0f, 0.14f)}, 0.7f));
  Save(out, "eff_item_weight", OneShot({Ring(orange, 1.4f), Burst(brown, 16, 3.0f, 0.16f)}, 0.7f));

  // Auras while an item is held.
  Save(out, "eff_item_double02", Looping({Offset(Aura(green, 0.45f, 14, 0.1f), -0.5f, 0.2f)}));
  Save(out, "eff_item_inhale", Looping({Offset(Aura(purple, 0.6f, 16, 0.1f, 0.2f), -0.5f, 0.8f), Offset(Glow(purple, 2.0f), -0.5f, 1.0f)}));
  Save(out, "eff_golden_speedup", Looping({Offset(Aura(gold, 0.5f, 24, 0.12f, 1.0f), -0.5f, 0.2f), Offset(Glow(gold, 2.0f), -0.5f, 1.0f)}));
  {
    Em sand = Burst(Rgb(0xffcf4a), 24, 2.0f, 0.1f, 0.8f);
    sand.gravity = {0, -4, 0};
    Save(out, "eff_item_sandglass", OneShot({Ring(Rgb(0xffe6a0), 1.2f), sand}, 1.0f));
  }
  // Only the first pair spells out its type; the braces after it convert to that type. The name is
  // also the file name, giving add25.ded with 12 stars and add50.ded with 24.
  for (auto [name, n] : {std::pair<const char*, float>{"add25", 12}, {"add50", 24}}) {
    Em up = Burst(gold, n, 2.0f, 0.14f, 0.9f, "star");
    up.dir = {0, 1, 0};
    // Narrowing the spread from 180 is what makes this a fountain; the direction set above is
    // already the default.
    up.spread = 35;
    up.gravity = {0, -2, 0};
    Save(out, name, OneShot({up, Ring(gold, 1.0f, 0.5f)}, 1.0f));
  }

  // Consumables.
  Save(out, "eff_item_shield", OneShot({Offset(Ring(cyan, 2.0f, 0.5f), -0.5f, 1.0f), Offset(Burst(cyan, 16, 2.5f, 0.12f), -0.5f, 1.0f)}, 0.8f));
  {
    Em bubble = Glow(Rgb(0x9fe8ff, 0.4f), 2.0f);
    // The ring sprite turns the soft glow into a bubble outline, while the recipe's gentle size
    // change makes it breathe.
    bubble.sprite = "ring";
    bubble.offset = {-0.5f, 1.0f, 0};
    Save(out, "eff_item_shield02", Looping({bubble, Offset(Aura(cyan, 0.7f, 6, 0.06f, 0.4f), -0.5f, 0.4f)}));
  }
  Save(out, "eff_item_shield03", OneShot({Offset(Ring(white, 2.6f, 0.4f), -0.5f, 1.0f), Offset(Burst(cyan, 30, 5.0f, 0.14f), -0.5f, 1.0f)}, 0.8f));
  Save(out, "eff_item_buttercake", OneShot({Offset(Burst(pink, 20, 2.5f, 0.14f, 0.9f, "star"), -0.5f, 1.0f), Offset(Ring(Rgb(0xfff0c0), 1.6f), -0.5f, 1.0f)}, 1.0f));
  Save(out, "velra_invincible", Looping({Offset(Glow(Rgb(0xffffff, 0.5f), 2.0f, 2.0f), -0.5f, 1.0f), Offset(Aura(Rgb(0xfff6c0), 0.5f, 12, 0.08f, 0.8f), -0.5f, 0.1f)}));

  // The run.
  {
    // A count of 0 borrows the speed, life and drag of the burst recipe without its burst; the
    // rate and emitTime below make it a stream.
    Em dust = Burst(brown, 0, 0.6f, 0.18f, 0.5f, "soft");
    dust.name = "Dust";
    dust.rate = 14;
    dust.emitTime = 1;
    dust.dir = {-1, 0.5f, 0};
    dust.spread = 40;
    // Blended normally, so that pale dust can cover what lies behind it instead of only
    // brightening it.
    dust.additive = false;
    dust.size = {{0, 0.08f}, {1, 0.28f}};
    dust.color = Fade(Rgb(0xd8c4a0, 0.7f), Rgb(0xd8c4a0, 0.5f));
    Save(out, "Velra_run_Dust", Looping({dust}));
    // Copied from dust, so the fields not set below, such as drag 2 and emitTime 1, carry over. A
    // change to dust can therefore reach this effect and the one built from it.
    Em line = dust;
    line.name = "Lines";
    line.sprite = "streak";
    line.additive = true;
    line.rate = 8;
    line.shape = "box";
    line.extent = {0.2f, 0.8f, 0.2f};
    line.offset = {-0.6f, 0.9f, 0};
    line.dir = {-1, 0, 0};
    line.spread = 3;
    line.speed = {2, 3};
    line.life = {0.2f, 0.3f};
    line.size = {{0, 0.3f}, {1, 0.1f}};
    line.color = Fade(Rgb(0xffffff, 0.6f), Rgb(0xffffff, 0.3f));
    Save(out, "Velra_run_line", Looping({line}));
    // Same streaks, thicker and faster: rate 40 against 8 and speeds 5 to 8 against 2 to 3. Box,
    // direction, life and even the emitter name "Lines" come from the copy.
    Em dush = line;
    dush.rate = 40;
    dush.speed = {5, 8};
    dush.size = {{0, 0.6f}, {1, 0.2f}};
    dush.color = Fade(Rgb(0xbfe8ff, 0.9f), Rgb(0x7fd0ff, 0.5f));
    Save(out, "Velra_dush", Looping({dush, Offset(Glow(cyan, 1.6f, 3.0f), -0.3f, 0.9f)}, 0.5f));
  }
  // Speed levels and dream time, looping round the runner.
  auto speedFx = [&](const char* name, C4 c, float rate) {
    Em streak;
    streak.name = "Streaks";
    streak.shape = "box";
    streak.extent = {0.3f, 0.9f, 0.3f};
    streak.offset = {-0.7f, 0.9f, 0};
    streak.rate = rate;
    streak.dir = {-1, 0, 0};
    streak.spread = 4;
    streak.speed = {3, 5};
    streak.life = {0.25f, 0.35f};
    streak.size = {{0, 0.45f}, {1, 0.1f}};
    streak.color = Fade(c, c);
    streak.sprite = "streak";
    Save(out, name, Looping({streak, Offset(Aura(c, 0.45f, rate * 0.5f, 0.08f, 0.8f), -0.5f, 0.1f)}));
  };
  speedFx("velra_middlespeed", Rgb(0x9fe8ff, 0.8f), 12);
  speedFx("velra_higherspeed", Rgb(0xffe066, 0.85f), 20);
  speedFx("velra_maxspeed", Rgb(0xff7a5a, 0.9f), 30);
  speedFx("velra_dream_time_yellow", Rgb(0xfff066, 0.9f), 30);
  for (auto [name, c] : {std::pair<const char*, C4>{"dream_time_red", red}, {"dream_time_yellow", yellow}, {"dream_time_blue", blue}}) {
    Em shower = Burst(c, 40, 6.0f, 0.2f, 1.2f, "star");
    shower.gravity = {0, -3, 0};
    Save(out, name, OneShot({Ring(c, 4.0f, 0.6f), shower, Ring(white, 2.5f, 0.4f)}, 1.5f));
  }
  // Size, speed and count all climb with the combo: n = 1 gives 8 stars at speed 3.5 in a 1.5
  // ring, and n = 3 gives 24 at 5.5 in a 2.5 ring.
  for (int n = 1; n <= 3; ++n) {
    C4 c = n == 1 ? cyan : n == 2 ? yellow : orange;
    Em stars = Burst(c, 8.0f * n, 2.5f + n, 0.12f + 0.03f * n, 0.8f, "star");
    Save(out, "eff_combo" + std::to_string(n), OneShot({Ring(c, 1.0f + 0.5f * n, 0.5f), stars}, 1.0f));
  }

  // Hand trails: the game moves each trail emitter from a hand bone to 0.2 below it.
  {
    Fx fx = Looping({}, 1.0f);
    // These names are written to the file as they stand, odd spelling included, and tell the two
    // hands' emitters apart.
    for (const char* n : {"ParticleEmmiter1", "ParticleEmmiter2"}) {
      Em t;
      t.name = n;
      t.shape = "segment";
      t.segStart = {0, 0, 0};
      t.segEnd = {0, -0.2f, 0};
      t.rate = 30;
      t.speed = {0, 0.1f};
      t.life = {0.3f, 0.4f};
      t.size = {{0, 0.08f}, {1, 0}};
      t.color = Fade(Rgb(0xffc8f0, 0.9f), Rgb(0x9fd8ff, 0.6f));
      t.trail = true;
      t.trailWidth = 0.2f;
      t.trailLife = 0.35f;
      fx.emitters.push_back(t);
    }
    Save(out, "Velra_JumpFLY", fx);
  }
  // Swan: two trails from the wing tips (the game points "swantail" and
  // "swantail2" from each tip bone to 0.7 below it), and its arrival puff.
  {
    Fx fx = Looping({}, 1.0f);
    for (const char* n : {"swantail", "swantail2"}) {
      Em t;
      t.name = n;
      t.shape = "segment";
      t.segStart = {0, 0, 0};
      // The length matches the 0.7 span the game sets at run time; the hand trails use 0.2 for the
      // same reason.
      t.segEnd = {0, -0.7f, 0};
      t.rate = 25;
      t.speed = {0, 0.2f};
      t.life = {0.5f, 0.7f};
      t.size = {{0, 0.1f}, {1, 0}};
      t.color = Fade(Rgb(0xffffff, 0.9f), Rgb(0xbfe8ff, 0.5f));
      t.trail = true;
      t.trailWidth = 0.35f;
      t.trailLife = 0.5f;
      t.sprite = "star";
      fx.emitters.push_back(t);
    }
    Save(out, "eff_o_swan_1", fx);
    Em feathers = Burst(white, 24, 3.0f, 0.18f, 1.0f, "soft");
    feathers.gravity = {0, -1.5f, 0};
    feathers.additive = false;
    // A range through zero lets feathers turn either way.
    feathers.spin = {-180, 180};
    Save(out, "eff_o_swan_2", OneShot({Ring(Rgb(0xdff6ff), 2.5f, 0.5f), feathers}, 1.2f));
  }

  // Rabbit rescues.
  Save(out, "eff_item_rabbitrush", OneShot({Ring(pink, 2.0f, 0.5f), Burst(white, 24, 4.0f, 0.16f, 0.8f, "star")}, 1.0f));
  Save(out, "eff_item_rabbitrush2", Looping({Offset(Aura(pink, 0.6f, 20, 0.1f, 0.8f), -0.3f, 0.1f), Burst(white, 16, 4.0f, 0.14f)}, 1.0f));
  Save(out, "eff_item_rabbitdie", OneShot({Burst(Rgb(0xffe0f0), 20, 2.5f, 0.2f, 0.8f, "soft"), Ring(pink, 1.6f, 0.5f)}, 1.0f));
  Save(out, "eff_item_rabbitdie2", OneShot({Burst(Rgb(0xffe0f0), 20, 2.5f, 0.2f, 0.8f, "soft"), Ring(white, 1.6f, 0.5f)}, 1.0f));
  {
    Em clock = Burst(Rgb(0xc8c8d8), 30, 2.0f, 0.2f, 1.2f, "soft");
    clock.additive = false;
    // Positive y, so the grey puffs rise instead of falling.
    clock.gravity = {0, 0.8f, 0};
    Save(out, "timeout", OneShot({Ring(Rgb(0xff6a6a), 2.5f, 0.6f), clock}, 1.5f));
  }
  Save(out, "smaller_velra", OneShot({Offset(Ring(purple, 2.0f, 0.4f), -0.5f, 0.8f), Offset(Burst(purple, 20, 3.0f, 0.12f, 0.6f, "star"), -0.5f, 0.8f)}, 0.8f));
  for (int n = 1; n <= 4; ++n) {  // coins taken by the bat
    // Counts are 10, 14, 18 and 22. The first file has no digit in its name, hence the choice in
    // the Save call.
    Em coins = Burst(gold, 6.0f + 4 * n, 3.0f, 0.14f, 0.8f, "star");
    coins.gravity = {0, -6, 0};
    coins.dir = {0, 1, 0};
    coins.spread = 60;
    Save(out, n == 1 ? std::string("velra_steal") : "velra_steal" + std::to_string(n), OneShot({Offset(coins, -0.5f, 1.2f)}, 1.0f));
  }

  // Obstacles: hit, broken, broken with double coins.
  auto hit = [&](C4 c) { return OneShot({Ring(c, 1.6f, 0.3f), Burst(c, 14, 3.5f, 0.14f, 0.5f)}, 0.6f); };
  // c colours the ring and d the pieces. The pieces aren't additive because dark colours such as
  // thorn would hardly show if they were added to a bright scene.
  auto broken = [&](C4 c, C4 d) {
    Em chunks = Burst(d, 18, 4.0f, 0.2f, 0.8f, "soft");
    chunks.gravity = {0, -8, 0};
    chunks.additive = false;
    chunks.spin = {-360, 360};
    return OneShot({Ring(c, 2.0f, 0.35f), chunks, Burst(white, 10, 3.0f, 0.12f)}, 1.0f);
  };
  // Adds gold stars to the result of broken, so a change to the plain version shows up in the
  // double-coin one as well.
  auto brokenDouble = [&](C4 c, C4 d) {
    Fx fx = broken(c, d);
    fx.emitters.push_back(Burst(gold, 24, 4.0f, 0.14f, 0.8f, "star"));
    return fx;
  };
  C4 thorn = Rgb(0x8a3a5a), batc = Rgb(0x7a5aaa), steel = Rgb(0xc8d0dc), fluff = Rgb(0xf6f2e8);
  Save(out, "eff_obstacle01", hit(Rgb(0xff6a8a)));
  Save(out, "eff_obstacle02", broken(green, thorn));
  Save(out, "eff_obstacle03", brokenDouble(green, thorn));
  Save(out, "eff_o_bat1", hit(purple));
  Save(out, "eff_o_bat2", broken(purple, batc));
  Save(out, "eff_o_bat5", brokenDouble(purple, batc));
  Save(out, "velra_behit", hit(Rgb(0xff5a5a)));
  Save(out, "eff_o_soldier2_1", broken(orange, steel));
  Save(out, "eff_o_soldier2_3", brokenDouble(orange, steel));
  Save(out, "eff_o_soldier_4", hit(Rgb(0xff5a5a)));
  Save(out, "eff_o_soldier_1", broken(yellow, Rgb(0x3a6ac8)));
  Save(out, "eff_o_soldier_3", brokenDouble(yellow, Rgb(0x3a6ac8)));
  Save(out, "eff_item_dandelion02", hit(fluff));
  {
    Em seeds = Burst(fluff, 30, 2.0f, 0.12f, 1.5f, "soft");
    // The pull points up and along +x, so the seeds float away instead of dropping.
    seeds.gravity = {0.5f, 0.6f, 0};
    seeds.additive = false;
    Save(out, "eff_item_dandelion03", OneShot({seeds, Ring(white, 1.5f, 0.4f)}, 1.5f));
    Fx d = OneShot({seeds, Ring(white, 1.5f, 0.4f), Burst(gold, 20, 3.5f, 0.14f, 0.8f, "star")}, 1.5f);
    Save(out, "eff_item_dandelion04", d);
    Em drift = seeds;
    // Without this the copy would still carry the burst of 30 next to its slow stream.
    drift.burst = 0;
    drift.rate = 4;
    drift.emitTime = 1;
    drift.speed = {0.2f, 0.5f};
    drift.life = {1.5f, 2.5f};
    Save(out, "eff_item_dandelion", Looping({drift}, 2.0f));
  }
  {
    Em warn = Glow(Rgb(0xff3a3a, 0.8f), 0.9f, 3.0f);
    // Half the recipe's life makes the warning flicker faster, on top of the rate of 9 that pulse
    // 3 gives.
    warn.life = {0.4f, 0.4f};
    Em sparks = Burst(Rgb(0xff6a6a), 0, 1.0f, 0.08f);
    sparks.rate = 6;
    sparks.emitTime = 0.5f;
    Save(out, "eff_o_bat4", Looping({warn, sparks}, 0.5f));
  }
  Save(out, "eff_o_soldier_2", OneShot({Ring(steel, 1.2f, 0.25f), Burst(white, 10, 3.0f, 0.1f, 0.4f, "streak")}, 0.5f));

  // Tutorial distance markers and the lobby's lights.
  {
    Em far = Glow(Rgb(0x7fe8ff, 0.6f), 0.6f, 2.0f);
    Save(out, "toofar", Looping({far}, 1.0f));
    // Urgency comes from the numbers: rate 15 against 6 for the far marker, a larger size, and
    // peak alpha 0.45 against 0.3.
    Em now = Glow(Rgb(0xff5a5a, 0.9f), 0.9f, 5.0f);
    Save(out, "itstime", Looping({now, Aura(Rgb(0xffe066), 0.3f, 10, 0.08f)}, 0.6f));
    Em motes;
    motes.name = "Motes";
    motes.shape = "box";
    motes.extent = {6, 3, 2};
    motes.rate = 10;
    motes.speed = {0.1f, 0.3f};
    motes.life = {3, 5};
    motes.size = {{0, 0}, {0.5f, 0.25f}, {1, 0}};
    motes.color = Fade(Rgb(0xfff6c0, 0.8f), Rgb(0xffc8e8, 0.6f));
    motes.sprite = "star";
    // Keeps the box, speed and life of the motes. The size grows to 3.0 against 0.25, so rate and
    // alpha are cut hard to keep the few large streaks faint.
    Em beams = motes;
    beams.name = "Beams";
    beams.rate = 0.6f;
    beams.sprite = "streak";
    beams.dir = {-0.3f, -1, 0};
    beams.spread = 5;
    beams.size = {{0, 0}, {0.5f, 3.0f}, {1, 0}};
    beams.color = Fade(Rgb(0xffffff, 0.25f), Rgb(0xfff6c0, 0.15f));
    Save(out, "eff_scence_light_", Looping({motes, beams}, 5.0f));
  }
}

}  // namespace gen
