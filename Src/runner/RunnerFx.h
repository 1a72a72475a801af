#pragma once
// Small helpers for the heroine's effects and meshes: every one tests that
// its object exists, so a missing asset is skipped silently.
#include <engine/engine.h>

#include <cmath>
#include <cstdint>
#include <string_view>

namespace runnerfx {

using Obj = engine::Handle<engine::GameObject>;

// Loads an effect, sets its loop count and follow mode, attaches it to
// `parent` when given and plays it when asked.
inline Obj LoadLooping(std::string_view path, std::uint32_t loops, engine::Follow follow,
                       engine::GameObject* parent, bool play) {
  Obj o = engine::LoadEffect(path);
  engine::ParticleEffect* fx = engine::EffectOf(o);
  if (!fx) return {};
  fx->SetLoopCount(loops);
  fx->SetFollow(follow);
  if (parent) parent->AttachChild(o.get());
  if (play) fx->Play(); else fx->Stop();
  return o;
}

inline void Play(const Obj& o) {
  if (auto* fx = engine::EffectOf(o)) fx->Play();
}
inline void Stop(const Obj& o) {
  if (auto* fx = engine::EffectOf(o)) fx->Stop();
}
inline bool IsPlaying(const Obj& o) {
  auto* fx = engine::EffectOf(o);
  return fx && fx->IsPlaying();
}
inline void Attach(engine::GameObject* parent, const Obj& o) {
  if (parent && o) parent->AttachChild(o.get());
}
inline void Detach(engine::GameObject* parent, const Obj& o) {
  if (parent && o) parent->DetachChild(o.get());
}
// Detaches and destroys, then empties the handle.
inline void Destroy(engine::GameObject* parent, Obj& o) {
  if (o) {
    if (parent && o->Parent() == parent) parent->DetachChild(o.get());
    engine::DestroyObject(o);
  }
  o.Reset();
}

// A plain object carrying a static mesh.
inline Obj NewStaticMesh(std::string_view path) {
  Obj o = engine::NewEmptyObject(std::string(path));
  if (!o) return {};
  o->AddComponent<engine::StaticMesh>()->Load(path);
  return o;
}

// Angles in degrees (first about the vertical axis) of a world matrix, the
// inverse of Mat4::RotationYXZ for matrices without shear.
inline engine::Vec3 RotationOf(const engine::Mat4& m) {
  engine::Vec3 ax = m.TransformVector({1, 0, 0}).Normalized();
  engine::Vec3 ay = m.TransformVector({0, 1, 0}).Normalized();
  engine::Vec3 az = m.TransformVector({0, 0, 1}).Normalized();
  double pitch = std::asin(std::fmax(-1.0, std::fmin(1.0, -az.y)));
  double yaw = std::atan2(az.x, az.z);
  double roll = std::atan2(ax.y, ay.y);
  constexpr double k = 180.0 / engine::kPi;
  return {yaw * k, pitch * k, roll * k};
}

}  // namespace runnerfx
