#pragma once
// Script classes registered by name, so that objects can be made by class name.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"

namespace engine {

using ScriptFactory = std::function<std::unique_ptr<GameObject>()>;

void RegisterScriptClass(std::string name, ScriptFactory make);
template <class T>
void RegisterScriptClass(std::string name) {
  RegisterScriptClass(std::move(name), [] { return std::make_unique<T>(); });
}
bool IsScriptClassRegistered(std::string_view name);
std::vector<std::string> RegisteredScriptClasses();  // in registration order
void ClearScriptClasses();                           // tests

// Makes an object of a registered class: stores it in the slot, runs the
// assembly step, then Create. An unknown class gives an empty handle and a log line.
Handle<GameObject> SpawnByName(std::string_view className, Handle<GameObject>& slot,
                               const std::function<void(GameObject&)>& assemble = {});

}  // namespace engine
