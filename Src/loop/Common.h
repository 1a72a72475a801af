#pragma once
// Helpers shared by every module: list removal and clean-up of object lists,
// sound effects and music, device vibration, the decaying shake curve, and
// material settings over meshes.
#include <engine/math.h>
#include <engine/mesh.h>
#include <engine/object.h>
#include <engine/ui.h>

#include <string>
#include <string_view>
#include <vector>

namespace common_detail {
inline bool SameObject(const engine::GameObject* a, const engine::GameObject* b) {
  return a && b && a->Id() == b->Id();
}
}  // namespace common_detail

// Removes the first entry that is the given object; the entries after it close
// up. Live objects compare by object id; an entry or object destroyed earlier
// in the frame still matches through its own handle.
template <class T, class U>
void EraseItem(std::vector<engine::Handle<T>>& list, const engine::Handle<U>& obj) {
  const engine::ObjectRef ref = obj.Ref();
  if (ref.generation == 0) return;
  const engine::GameObject* target = obj.get();
  for (auto it = list.begin(); it != list.end(); ++it) {
    const engine::GameObject* entry = it->get();
    if ((entry && target) ? common_detail::SameObject(entry, target) : it->Ref() == ref) {
      list.erase(it);
      return;
    }
  }
}

template <class T>
void EraseItem(std::vector<engine::Handle<T>>& list, const engine::GameObject* obj) {
  if (!obj) return;
  for (auto it = list.begin(); it != list.end(); ++it) {
    const engine::GameObject* entry = it->get();
    if (entry ? common_detail::SameObject(entry, obj) : it->Ref() == obj->Ref()) {
      list.erase(it);
      return;
    }
  }
}

// Detaches each entry from the owner, destroys its `effect` and the entry.
// The list is left as it is: the caller empties it.
template <class T>
void DestroyObjectList(engine::GameObject* owner, const std::vector<engine::Handle<T>>& list) {
  for (const auto& handle : list) {
    T* entry = handle.get();
    if (!entry) continue;
    if (owner) owner->DetachChild(entry);
    engine::DestroyObject(entry->effect);
    engine::DestroyObject(entry);
  }
}

// Plays "Resources/Sounds/" + name once, when sound effects are on.
void PlaySoundEffect(std::string_view name);
// Looping effects are not played; always 0.
int PlaySoundEffectLoop(std::string_view name);
// Sets "Resources/Sounds/" + name as the looping background music; it plays
// only when music is on, so switching music on later plays this track.
void PlayBGMusic(std::string_view name);
// Vibrates the device when vibration is on.
void ShakeDevice();
// dir x cos(w t) x e^(ln 0.05 x t / T): amplitude 1 at t = 0, 5 % at t = T.
engine::Vec3 Vibrate(double w, double t, double T, engine::Vec3 dir);

void SetMeshMaterialColor(engine::StaticMesh* mesh, engine::Color color);
void SetMeshAlphaTestRef(engine::StaticMesh* mesh, double ref);
void SetAnimCompAlphaTestRef(engine::SkinnedMeshComponent* comp, double ref);
// Writes the element tree to the debug log, one line per element, each level
// of children indented by a further "----".
void GetUILevel(engine::UIElement* element, std::string indent);
