/*
 * Maps class names to factories and spawns game objects from them by name. Registration must come
 * before the spawn; an unknown name is logged and yields an empty handle.
 */
#include "engine/script.h"

#include <map>

#include "engine/log.h"

namespace engine {

namespace {
struct Registry {
  std::map<std::string, ScriptFactory, std::less<>> factories;
  std::vector<std::string> order;
};
Registry& R() {
  static Registry r;
  return r;
}
}  // namespace

void RegisterScriptClass(std::string name, ScriptFactory make) {
  auto& r = R();
  // Runs before the move below empties name. A name registered again keeps its first position in
  // the order.
  if (r.factories.find(name) == r.factories.end()) r.order.push_back(name);
  // A later registration of the same name replaces the earlier one.
  r.factories[std::move(name)] = std::move(make);
}

bool IsScriptClassRegistered(std::string_view name) { return R().factories.find(name) != R().factories.end(); }

std::vector<std::string> RegisteredScriptClasses() { return R().order; }

void ClearScriptClasses() {
  R().factories.clear();
  R().order.clear();
}

Handle<GameObject> SpawnByName(std::string_view className, Handle<GameObject>& slot,
                               const std::function<void(GameObject&)>& assemble) {
  auto it = R().factories.find(className);
  if (it == R().factories.end()) {
    Log(std::string("unknown script class: ") + std::string(className));
    slot.Reset();
    return {};
  }
  GameObject* o = World::Adopt(it->second(), std::string(className));
  // The caller's slot is filled before assemble and RunCreate, so code run by either can already
  // reach the object through it.
  slot = o->Self();
  if (assemble) assemble(*o);
  World::RunCreate(o);
  return o->Self();
}

}  // namespace engine
