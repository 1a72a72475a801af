/*
 * Stateless helpers between the game and the engine. Sound and vibration requests pass through the
 * switches in g_playinfo, and the material setters walk every submesh. Without a player record,
 * effects and vibration do nothing, while music is still set as the current track.
 */
#include "loop/Common.h"

#include <cmath>

#include <engine/audio.h>
#include <engine/log.h>
#include <engine/services.h>

#include "progress/PlayerInfo.h"

namespace {
constexpr std::string_view kSoundFolder = "Resources/Sounds/";
// Makes the envelope exp(kLn005 * t / T) reach 0.05 at t = T; halfway, at t = T / 2, it is about
// 0.22.
constexpr double kLn005 = -2.99573227;  // ln 0.05

std::string SoundPath(std::string_view name) {
  std::string path(kSoundFolder);
  path += name;
  return path;
}
}  // namespace

void PlaySoundEffect(std::string_view name) {
  if (!g_playinfo || !g_playinfo->EnableSoundEffect) return;
  engine::audio::PlaySound(SoundPath(name));
}

int PlaySoundEffectLoop(std::string_view /*name*/) { return 0; }

void PlayBGMusic(std::string_view name) {
  engine::audio::SetMusic(SoundPath(name), true);
  if (!g_playinfo) return;  // the track stays set and stopped
  engine::audio::SetMusicPlaying(g_playinfo->EnableMusic);
}

void ShakeDevice() {
  if (!g_playinfo || !g_playinfo->EnableShake) return;
  engine::services::Vibrate();
}

engine::Vec3 Vibrate(double w, double t, double T, engine::Vec3 dir) {
  return dir * (std::cos(w * t) * std::exp(kLn005 * t / T));
}

void SetMeshMaterialColor(engine::StaticMesh* mesh, engine::Color color) {
  if (!mesh) return;
  for (int i = 0; i < mesh->SubmeshCount(); ++i) mesh->SetSubmeshMaterialColor(i, color);
}

void SetMeshAlphaTestRef(engine::StaticMesh* mesh, double ref) {
  if (!mesh) return;
  for (int i = 0; i < mesh->SubmeshCount(); ++i) mesh->SetSubmeshAlphaTestRef(i, ref);
}

void SetAnimCompAlphaTestRef(engine::SkinnedMeshComponent* comp, double ref) {
  if (!comp) return;
  // Submesh counts belong to a mesh, so the inner bound is asked for again with each m.
  for (int m = 0; m < comp->MeshCount(); ++m)
    for (int s = 0; s < comp->SubmeshCount(m); ++s) comp->SetAlphaTestRef(m, s, ref);
}

// Depth first: a parent is logged before its children. Started with an empty indent, a
// grandchild's line begins with "--------".
void GetUILevel(engine::UIElement* element, std::string indent) {
  if (!element) return;
  engine::Log(indent + element->Name());
  for (engine::UIElement* child : element->Children()) GetUILevel(child, indent + "----");
}
