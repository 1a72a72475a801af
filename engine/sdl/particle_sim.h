#pragma once
// CPU simulation of the particles of one effect, from its ".ded" description.
// Pure code (no SDL, no GL), so tests can run it. The renderer keeps one
// simulation per live ParticleEffect component and draws what it holds as
// camera-facing quads.
//
// The description ("hv-particles", see docs/formats.md): "duration" of one
// loop and "emitters", each with (every key optional):
//   "name": what the game binds trails by;
//   "shape": "point", "sphere" (radius extent[0]), "box" (half sizes
//     extent), "ring" (radii extent[0] and extent[2] round the vertical,
//     height jitter extent[1]) or "segment" ("segment": {"start", "end"},
//     replaced by the trail the game sets for the emitter), at "offset";
//   "rate" per second while the loop time is in [delay, delay + emitTime],
//   "burst" at the loop time "delay";
//   "lifetime", "speed", "spin" (degrees per second): a number or [min, max];
//   "direction", "spread" (cone half-angle, degrees), "gravity" (a number
//   pulls down, or a vector), "drag" (per second);
//   "size": a number or keys [[t, size], ...] over the life (t 0..1);
//   "color": [r, g, b, a] or keys [[t, r, g, b, a], ...];
//   "additive", "worldSpace" (once emitted, particles stay where they are in
//   the world; otherwise they move with the effect), "sprite" ("soft",
//   "spark", "star", "ring", "streak"), "trail": {"width", "life"}.
// Older flat keys ("sizeEnd", "colorEnd", "radius", "life") are read too.
// A description without "emitters" is one emitter from its top level.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math.h"

namespace engine::sdl {

struct Range {
  double lo = 0, hi = 0;
  double At(double t) const { return lo + (hi - lo) * t; }
};

enum class EmitShape { Point, Sphere, Box, Ring, Segment };
enum class Sprite { Soft = 0, Spark = 1, Star = 2, Ring = 3, Streak = 4 };

struct EmitterDesc {
  std::string name;
  EmitShape shape = EmitShape::Point;
  Vec3 extent{};
  Vec3 offset{};
  Vec3 segStart{}, segEnd{};
  double rate = 20;
  int burst = 0;
  double delay = 0;
  double emitTime = 1e9;  // seconds of the loop the rate runs for
  Range lifetime{1, 1};
  Range speed{1, 1};
  Range spin{0, 0};
  Vec3 direction{0, 1, 0};
  double spreadDeg = 30;
  Vec3 gravity{0, 0, 0};
  double drag = 0;
  std::vector<std::pair<double, double>> sizeKeys{{0, 0.2}};
  std::vector<std::pair<double, Color>> colorKeys{{0, Color{1, 1, 1, 1}}};
  bool additive = true;
  bool worldSpace = true;
  Sprite sprite = Sprite::Soft;
  bool trail = false;
  double trailWidth = 0;
  int maxAlive = 500;
};

struct EffectDesc {
  double duration = 1;
  std::vector<EmitterDesc> emitters;
};

namespace detail {
inline bool Finite(double v) { return std::isfinite(v); }
inline double Num(const nlohmann::json& j, std::initializer_list<const char*> keys, double def) {
  for (const char* k : keys)
    if (j.contains(k) && j[k].is_number() && Finite(j[k].get<double>())) return j[k].get<double>();
  return def;
}
inline Range RangeOf(const nlohmann::json& j, std::initializer_list<const char*> keys, Range def) {
  for (const char* k : keys) {
    if (!j.contains(k)) continue;
    const auto& v = j[k];
    if (v.is_number() && Finite(v.get<double>())) return {v.get<double>(), v.get<double>()};
    if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number() && Finite(v[0].get<double>()) &&
        Finite(v[1].get<double>()))
      return {v[0].get<double>(), v[1].get<double>()};
  }
  return def;
}
inline bool VecOf(const nlohmann::json& v, Vec3& out) {
  if (!v.is_array() || v.size() < 3) return false;
  for (int i = 0; i < 3; ++i)
    if (!v[i].is_number() || !Finite(v[i].get<double>())) return false;
  out = {v[0].get<double>(), v[1].get<double>(), v[2].get<double>()};
  return true;
}
inline bool ColorOf(const nlohmann::json& v, Color& out, std::size_t first = 0) {
  if (!v.is_array() || v.size() < first + 3) return false;
  double c[4] = {1, 1, 1, 1};
  for (std::size_t i = first; i < v.size() && i < first + 4; ++i) {
    if (!v[i].is_number() || !Finite(v[i].get<double>())) return false;
    c[i - first] = std::clamp(v[i].get<double>(), 0.0, 16.0);
  }
  out = {c[0], c[1], c[2], std::min(c[3], 1.0)};
  return true;
}
// Keys [[t, ...], ...] in ascending t; anything malformed is skipped.
inline std::vector<std::pair<double, Color>> ColorKeys(const nlohmann::json& v) {
  std::vector<std::pair<double, Color>> out;
  if (!v.is_array()) return out;
  if (!v.empty() && v[0].is_number()) {
    Color c;
    if (ColorOf(v, c)) out.push_back({0, c});
    return out;
  }
  for (const auto& k : v) {
    Color c;
    if (k.is_array() && k.size() >= 4 && k[0].is_number() && Finite(k[0].get<double>()) && ColorOf(k, c, 1))
      out.push_back({std::clamp(k[0].get<double>(), 0.0, 1.0), c});
  }
  std::stable_sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.first < b.first; });
  return out;
}
inline std::vector<std::pair<double, double>> SizeKeys(const nlohmann::json& v) {
  std::vector<std::pair<double, double>> out;
  if (v.is_number() && Finite(v.get<double>())) {
    out.push_back({0, std::clamp(v.get<double>(), 0.0, 100.0)});
    return out;
  }
  if (!v.is_array()) return out;
  for (const auto& k : v)
    if (k.is_array() && k.size() >= 2 && k[0].is_number() && k[1].is_number() && Finite(k[0].get<double>()) &&
        Finite(k[1].get<double>()))
      out.push_back({std::clamp(k[0].get<double>(), 0.0, 1.0), std::clamp(k[1].get<double>(), 0.0, 100.0)});
  std::stable_sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.first < b.first; });
  return out;
}
template <class T, class Mix>
T Sample(const std::vector<std::pair<double, T>>& keys, double t, Mix mix) {
  if (keys.empty()) return T{};
  if (t <= keys.front().first) return keys.front().second;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].first) {
      double span = keys[i].first - keys[i - 1].first;
      double f = span > 0 ? (t - keys[i - 1].first) / span : 1;
      return mix(keys[i - 1].second, keys[i].second, f);
    }
  }
  return keys.back().second;
}
}  // namespace detail

// Reads an emitter; values out of sense (negative, not finite) are clamped so
// that a hand-edited file can never make the simulation run away.
inline EmitterDesc ParseEmitter(const nlohmann::json& j) {
  using namespace detail;
  EmitterDesc e;
  if (!j.is_object()) return e;
  if (j.contains("name") && j["name"].is_string()) e.name = j["name"].get<std::string>();
  if (j.contains("shape") && j["shape"].is_string()) {
    std::string sh = j["shape"].get<std::string>();
    e.shape = sh == "sphere" ? EmitShape::Sphere : sh == "box" ? EmitShape::Box : sh == "ring" ? EmitShape::Ring
              : sh == "segment" ? EmitShape::Segment : EmitShape::Point;
  }
  if (j.contains("extent")) VecOf(j["extent"], e.extent);
  if (double r = Num(j, {"radius"}, 0); r > 0 && e.shape == EmitShape::Point) {
    e.shape = EmitShape::Sphere;
    e.extent = {r, r, r};
  }
  e.extent = {std::clamp(std::abs(e.extent.x), 0.0, 1000.0), std::clamp(std::abs(e.extent.y), 0.0, 1000.0),
              std::clamp(std::abs(e.extent.z), 0.0, 1000.0)};
  if (j.contains("offset")) VecOf(j["offset"], e.offset);
  if (j.contains("segment") && j["segment"].is_object()) {
    if (j["segment"].contains("start")) VecOf(j["segment"]["start"], e.segStart);
    if (j["segment"].contains("end")) VecOf(j["segment"]["end"], e.segEnd);
  }
  e.rate = std::clamp(Num(j, {"rate"}, e.rate), 0.0, 2000.0);
  e.burst = static_cast<int>(std::clamp(Num(j, {"burst"}, 0), 0.0, 2000.0));
  e.delay = std::clamp(Num(j, {"delay"}, 0), 0.0, 3600.0);
  if (j.contains("emitTime")) e.emitTime = std::clamp(Num(j, {"emitTime"}, 1e9), 0.0, 1e9);
  e.lifetime = RangeOf(j, {"lifetime", "life"}, e.lifetime);
  e.lifetime.lo = std::clamp(e.lifetime.lo, 0.01, 60.0);
  e.lifetime.hi = std::clamp(e.lifetime.hi, e.lifetime.lo, 60.0);
  e.speed = RangeOf(j, {"speed"}, e.speed);
  e.speed = {std::clamp(e.speed.lo, -1000.0, 1000.0), std::clamp(e.speed.hi, -1000.0, 1000.0)};
  e.spin = RangeOf(j, {"spin"}, e.spin);
  e.spin = {std::clamp(e.spin.lo, -36000.0, 36000.0), std::clamp(e.spin.hi, -36000.0, 36000.0)};
  if (j.contains("direction")) VecOf(j["direction"], e.direction);
  if (!(e.direction.LengthSquared() > 0)) e.direction = {0, 1, 0};
  e.direction = e.direction.Normalized();
  e.spreadDeg = std::clamp(Num(j, {"spread"}, e.spreadDeg), 0.0, 180.0);
  if (j.contains("gravity")) {
    if (j["gravity"].is_number() && Finite(j["gravity"].get<double>())) e.gravity = {0, -j["gravity"].get<double>(), 0};
    else VecOf(j["gravity"], e.gravity);
  }
  e.gravity = {std::clamp(e.gravity.x, -1000.0, 1000.0), std::clamp(e.gravity.y, -1000.0, 1000.0),
               std::clamp(e.gravity.z, -1000.0, 1000.0)};
  e.drag = std::clamp(Num(j, {"drag"}, 0), 0.0, 100.0);
  for (const char* k : {"size", "startSize"}) {
    if (!j.contains(k)) continue;
    auto keys = SizeKeys(j[k]);
    if (!keys.empty()) {
      e.sizeKeys = keys;
      break;
    }
  }
  for (const char* k : {"sizeEnd", "endSize"})
    if (j.contains(k) && j[k].is_number() && Finite(j[k].get<double>()))
      e.sizeKeys = {e.sizeKeys.front(), {1.0, std::clamp(j[k].get<double>(), 0.0, 100.0)}};
  for (const char* k : {"color", "startColor"}) {
    if (!j.contains(k)) continue;
    auto keys = ColorKeys(j[k]);
    if (!keys.empty()) {
      e.colorKeys = keys;
      break;
    }
  }
  for (const char* k : {"colorEnd", "endColor"}) {
    Color c;
    if (j.contains(k) && ColorOf(j[k], c)) e.colorKeys = {e.colorKeys.front(), {1.0, c}};
  }
  if (j.contains("additive") && j["additive"].is_boolean()) e.additive = j["additive"].get<bool>();
  if (j.contains("worldSpace") && j["worldSpace"].is_boolean()) e.worldSpace = j["worldSpace"].get<bool>();
  if (j.contains("sprite") && j["sprite"].is_string()) {
    std::string sp = j["sprite"].get<std::string>();
    e.sprite = sp == "spark" ? Sprite::Spark : sp == "star" ? Sprite::Star : sp == "ring" ? Sprite::Ring
               : sp == "streak" ? Sprite::Streak : Sprite::Soft;
  }
  if (j.contains("trail") && j["trail"].is_object()) {
    e.trail = true;
    e.trailWidth = std::clamp(Num(j["trail"], {"width"}, 0), 0.0, 100.0);
  }
  e.maxAlive = static_cast<int>(std::clamp(Num(j, {"max", "maxParticles"}, e.maxAlive), 1.0, 5000.0));
  return e;
}

inline EffectDesc ParseEffect(const nlohmann::json& j) {
  EffectDesc d;
  if (!j.is_object()) return d;
  d.duration = std::clamp(detail::Num(j, {"duration", "loopDuration"}, 1.0), 1e-3, 3600.0);
  if (j.contains("emitters") && j["emitters"].is_array()) {
    for (const auto& e : j["emitters"])
      if (e.is_object() && d.emitters.size() < 64) d.emitters.push_back(ParseEmitter(e));
  } else {
    d.emitters.push_back(ParseEmitter(j));
  }
  return d;
}

struct Particle {
  Vec3 pos, vel;  // in the world, or in the effect's space for emitters that are not in world space
  double age = 0, life = 1;
  double angle = 0, spin = 0;  // degrees, degrees per second
  int emitter = 0;
};

// A small deterministic generator: the particles' look needs no quality, and
// the game's own random sequence must not be disturbed by drawing.
class ParticleRandom {
 public:
  explicit ParticleRandom(std::uint64_t seed = 0x9E3779B97F4A7C15ull) : s_(seed ? seed : 1) {}
  double Next01() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 7;
    s_ ^= s_ << 17;
    return static_cast<double>(s_ >> 11) * (1.0 / 9007199254740992.0);
  }

 private:
  std::uint64_t s_;
};

struct TrailSegment {
  Vec3 from, to;  // world
};

class ParticleSim {
 public:
  explicit ParticleSim(EffectDesc desc, std::uint64_t seed = 1) : desc_(std::move(desc)), rng_(seed) {
    carry_.assign(desc_.emitters.size(), 0.0);
  }

  const EffectDesc& Desc() const { return desc_; }
  const std::vector<Particle>& Particles() const { return parts_; }

  // Advances by dt. `place` is the effect's matrix this frame (the owner's
  // world matrix when following, the launch matrix otherwise). `emitting` is
  // false once the effect stopped or ran out of loops: live particles finish
  // their life, no new ones start. `effectTime` is the effect's own clock;
  // a burst fires as each loop reaches its emitter's delay. `trailOf` gives
  // the world segment the game set for a named emitter, if any.
  template <class TrailLookup>
  void Step(double dt, const Mat4& place, bool emitting, double effectTime, TrailLookup&& trailOf) {
    if (!(dt > 0) || !std::isfinite(dt)) return;
    dt = std::min(dt, 0.25);
    for (auto& p : parts_) {
      const EmitterDesc& e = desc_.emitters[p.emitter];
      p.vel += e.gravity * dt;
      if (e.drag > 0) p.vel *= std::exp(-e.drag * dt);
      p.pos += p.vel * dt;
      p.age += dt;
      p.angle += p.spin * dt;
    }
    parts_.erase(std::remove_if(parts_.begin(), parts_.end(), [](const Particle& p) { return p.age >= p.life; }),
                 parts_.end());
    if (!emitting || !std::isfinite(effectTime)) {
      lastLoopTime_ = -1;
      lastLoop_ = -1;
      return;
    }
    long loop = static_cast<long>(std::floor(std::max(0.0, effectTime) / desc_.duration));
    double t = std::max(0.0, effectTime) - static_cast<double>(loop) * desc_.duration;
    bool newLoop = loop != lastLoop_;
    double prev = newLoop ? -1 : lastLoopTime_;
    lastLoop_ = loop;
    lastLoopTime_ = t;
    Mat4 inv = place.Inverse();
    for (std::size_t i = 0; i < desc_.emitters.size(); ++i) {
      const EmitterDesc& e = desc_.emitters[i];
      int n = 0;
      if (t >= e.delay && t < e.delay + std::max(e.emitTime, dt)) {
        carry_[i] += e.rate * dt;
        n = static_cast<int>(carry_[i]);
        carry_[i] -= n;
      }
      // The burst fires once per loop, when the loop time passes the delay.
      if (e.burst > 0 && prev < e.delay && t >= e.delay) n += e.burst;
      if (n <= 0) continue;
      TrailSegment seg;
      bool trail = trailOf(e.name, seg);
      int alive = AliveOf(static_cast<int>(i));
      for (int k = 0; k < n && alive < e.maxAlive; ++k, ++alive)
        Spawn(static_cast<int>(i), place, inv, trail ? &seg : nullptr);
    }
  }
  void Step(double dt, const Mat4& place, bool emitting, double effectTime) {
    Step(dt, place, emitting, effectTime, [](const std::string&, TrailSegment&) { return false; });
  }

  // Where a particle is in the world, with the effect placed at `place`.
  Vec3 WorldPosition(const Particle& p, const Mat4& place) const {
    return desc_.emitters[p.emitter].worldSpace ? p.pos : place.TransformPoint(p.pos);
  }
  // Size and colour of a particle at its age.
  double SizeOf(const Particle& p) const {
    const EmitterDesc& e = desc_.emitters[p.emitter];
    double s = detail::Sample(e.sizeKeys, LifeT(p), [](double a, double b, double f) { return a + (b - a) * f; });
    return e.trail ? std::max(s, e.trailWidth * (1 - LifeT(p))) : s;
  }
  Color ColorOf(const Particle& p) const {
    const EmitterDesc& e = desc_.emitters[p.emitter];
    return detail::Sample(e.colorKeys, LifeT(p), [](Color a, Color b, double f) {
      return Color{a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
    });
  }

  void Clear() {
    parts_.clear();
    std::fill(carry_.begin(), carry_.end(), 0.0);
    lastLoop_ = -1;
    lastLoopTime_ = -1;
  }

 private:
  static double LifeT(const Particle& p) { return p.life > 0 ? std::clamp(p.age / p.life, 0.0, 1.0) : 1.0; }

  int AliveOf(int emitter) const {
    return static_cast<int>(std::count_if(parts_.begin(), parts_.end(), [emitter](const Particle& p) { return p.emitter == emitter; }));
  }

  double Signed() { return rng_.Next01() * 2 - 1; }

  void Spawn(int ei, const Mat4& place, const Mat4& inv, const TrailSegment* trail) {
    const EmitterDesc& e = desc_.emitters[ei];
    Particle p;
    p.emitter = ei;
    p.life = e.lifetime.At(rng_.Next01());
    p.spin = e.spin.At(rng_.Next01());
    p.angle = rng_.Next01() * 360;
    // The emission point in the effect's own space.
    Vec3 local = e.offset;
    switch (e.shape) {
      case EmitShape::Point: break;
      case EmitShape::Sphere: {
        Vec3 r;
        do r = {Signed(), Signed(), Signed()};
        while (r.LengthSquared() > 1);
        local += r * e.extent.x;
        break;
      }
      case EmitShape::Box: local += Vec3{Signed() * e.extent.x, Signed() * e.extent.y, Signed() * e.extent.z}; break;
      case EmitShape::Ring: {
        double a = rng_.Next01() * 2 * kPi;
        local += Vec3{std::cos(a) * e.extent.x, Signed() * e.extent.y, std::sin(a) * e.extent.z};
        break;
      }
      case EmitShape::Segment: local += e.segStart + (e.segEnd - e.segStart) * rng_.Next01(); break;
    }
    Vec3 world = place.TransformPoint(local);
    if (trail) {
      // The segment the game set replaces the authored one.
      world = trail->from + (trail->to - trail->from) * rng_.Next01();
      local = inv.TransformPoint(world);
    }
    // A direction inside the cone around the mean direction.
    Vec3 d = e.direction;
    Vec3 a = std::abs(d.y) < 0.9 ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    Vec3 u = Cross(d, a).Normalized();
    Vec3 v = Cross(d, u);
    double cosMax = std::cos(DegToRad(e.spreadDeg));
    double cz = 1 - rng_.Next01() * (1 - cosMax);
    double sz = std::sqrt(std::max(0.0, 1 - cz * cz));
    double phi = rng_.Next01() * 2 * kPi;
    Vec3 dir = d * cz + u * (sz * std::cos(phi)) + v * (sz * std::sin(phi));
    double speed = e.speed.At(rng_.Next01());
    if (e.worldSpace) {
      p.pos = world;
      p.vel = place.TransformVector(dir).Normalized() * speed;
    } else {
      p.pos = local;
      p.vel = dir * speed;
    }
    parts_.push_back(p);
  }

  EffectDesc desc_;
  ParticleRandom rng_;
  std::vector<Particle> parts_;
  std::vector<double> carry_;
  long lastLoop_ = -1;
  double lastLoopTime_ = -1;
};

}  // namespace engine::sdl
