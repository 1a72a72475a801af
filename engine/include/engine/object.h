#pragma once
// Game objects, components and weak handles.
//
// A script class derives from GameObject: the script and its engine object are
// one object. Objects live in the world's slot table and are reached through
// generation-checked handles: once an object is destroyed every handle to it
// reads as empty, while its memory stays readable until the next full
// collection (frame start), so code still running in the same frame never
// touches freed memory.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/math.h"

namespace engine {

using ObjectId = std::uint64_t;  // unique for the whole process, never reused
class GameObject;
class StateMachine;

struct ObjectRef {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 never names a live object
  bool operator==(const ObjectRef&) const = default;
};

namespace detail {
GameObject* Resolve(ObjectRef ref);  // nullptr when dead or empty
}

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  explicit Handle(ObjectRef ref) : ref_(ref) {}
  template <class U>
    requires std::derived_from<U, T>
  Handle(const Handle<U>& other) : ref_(other.Ref()) {}

  T* get() const {
    GameObject* o = detail::Resolve(ref_);
    if (!o) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
      return o;
    } else {
      return dynamic_cast<T*>(o);
    }
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  ObjectRef Ref() const { return ref_; }
  void Reset() { ref_ = {}; }
  bool operator==(const Handle& o) const { return ref_ == o.ref_; }

 private:
  ObjectRef ref_{};
};

// Checked downcast of a handle: empty when the object is not a T.
template <class T, class U>
Handle<T> HandleCast(const Handle<U>& h) {
  return (h && dynamic_cast<T*>(h.get())) ? Handle<T>(h.Ref()) : Handle<T>();
}

class Component {
 public:
  virtual ~Component() = default;
  GameObject* Owner() const { return owner_; }
  virtual std::size_t MemoryBytes() const { return 128; }

 private:
  friend class GameObject;
  GameObject* owner_ = nullptr;
};

class GameObject {
 public:
  GameObject();
  virtual ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  // Script hooks. Create runs once, after the spawner stored the handle and
  // assembled the object; Destroy runs once, whatever the number of destroys.
  virtual void Create() {}
  virtual void Tick() {}
  virtual void Destroy() {}

  ObjectId Id() const { return id_; }
  ObjectRef Ref() const { return ref_; }
  template <class T = GameObject>
  Handle<T> Self() const {
    return Handle<T>(ref_);
  }
  bool IsAlive() const { return alive_; }
  bool HasCreated() const { return created_; }
  const std::string& ClassName() const { return className_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }

  // Transform. Rotation angles are degrees, the first about the vertical axis.
  void SetLocalTranslation(Vec3 p) { translation_ = p; }
  Vec3 GetLocalTranslation() const { return translation_; }
  void SetLocalRotation(Vec3 degrees) { rotation_ = degrees; }
  Vec3 GetLocalRotation() const { return rotation_; }
  void SetLocalScale(Vec3 s) { scale_ = s; }
  void SetScale(double uniform) { scale_ = {uniform, uniform, uniform}; }
  Vec3 GetLocalScale() const { return scale_; }
  Mat4 LocalMatrix() const;
  Mat4 WorldMatrix() const;
  Vec3 GetWorldTranslation() const;
  void SetWorldTranslation(Vec3 p);

  void SetVisible(bool v) { visible_ = v; }
  bool IsVisible() const { return visible_; }
  bool IsVisibleInHierarchy() const;

  // Hierarchy. Attaching re-parents; destroying a parent destroys its children.
  void AttachChild(GameObject* child);
  void DetachChild(GameObject* child);
  void DetachFromParent();
  GameObject* Parent() const;
  std::vector<GameObject*> Children() const;  // live children, in attach order

  template <class C, class... Args>
  C* AddComponent(Args&&... args) {
    auto c = std::make_unique<C>(std::forward<Args>(args)...);
    C* raw = c.get();
    raw->owner_ = this;
    components_.push_back(std::move(c));
    return raw;
  }
  template <class C>
  C* GetComponent() const {
    for (auto& c : components_)
      if (auto* p = dynamic_cast<C*>(c.get())) return p;
    return nullptr;
  }
  template <class C>
  std::vector<C*> GetComponents() const {
    std::vector<C*> out;
    for (auto& c : components_)
      if (auto* p = dynamic_cast<C*>(c.get())) out.push_back(p);
    return out;
  }
  void RemoveComponent(Component* c);

  StateMachine& States();
  bool HasStates() const { return states_ != nullptr; }

  virtual std::size_t MemoryBytes() const;

 private:
  friend class World;
  ObjectId id_ = 0;
  ObjectRef ref_{};
  bool alive_ = true;
  bool created_ = false;
  bool destroying_ = false;
  std::string className_;
  std::string name_;
  Vec3 translation_{};
  Vec3 rotation_{};
  Vec3 scale_{1, 1, 1};
  bool visible_ = true;
  ObjectRef parent_{};
  std::vector<ObjectRef> children_;
  std::vector<std::unique_ptr<Component>> components_;
  std::unique_ptr<StateMachine> states_;
};

// The world: the slot table of all objects.
class World {
 public:
  // Registers a made object and gives it its slot; does not run Create.
  static GameObject* Adopt(std::unique_ptr<GameObject> obj, std::string className);
  static void RunCreate(GameObject* obj);
  // Idempotent: runs the script's Destroy once, destroys the children,
  // detaches from the parent and empties every handle. Memory stays until
  // the next Collect.
  static void Destroy(GameObject* obj);
  // Reclaims the memory of destroyed objects (the full collection).
  static std::size_t Collect();
  static std::size_t ObjectBytes();  // live and not-yet-reclaimed objects
  static std::size_t LiveCount();
  static std::size_t PendingReclaimCount();
  static std::uint64_t CreatedCount();
  // Calls `fn` for every live object, in slot order (renderers walk the
  // world with it). Objects made or destroyed by `fn` are not visited.
  static void ForEachLive(const std::function<void(GameObject*)>& fn);
  // Tests: destroys every object and reclaims everything.
  static void Reset();
};

namespace detail {
template <class T>
concept HasClassName = requires { T::kClassName; };
template <class T>
std::string ClassNameOf() {
  if constexpr (HasClassName<T>) return std::string(T::kClassName);
  else return std::string();
}
}  // namespace detail

// Two-step spawn: makes the object, stores its handle in the slot, runs the
// assembly step (attach components, set fields), then runs Create.
template <class T, class... Args>
Handle<T> Spawn(Handle<T>& slot, const std::function<void(T&)>& assemble = {}, Args&&... args) {
  GameObject* o = World::Adopt(std::make_unique<T>(std::forward<Args>(args)...), detail::ClassNameOf<T>());
  slot = Handle<T>(o->Ref());
  if (assemble) assemble(static_cast<T&>(*o));
  World::RunCreate(o);
  return Handle<T>(o->Ref());
}

// Spawn without a slot of the caller's: Create runs before it returns.
template <class T, class... Args>
Handle<T> SpawnNew(const std::function<void(T&)>& assemble = {}, Args&&... args) {
  Handle<T> h;
  return Spawn<T>(h, assemble, std::forward<Args>(args)...);
}

// A plain object that runs no script.
Handle<GameObject> NewEmptyObject(std::string name = {});

inline void DestroyObject(GameObject* o) {
  if (o) World::Destroy(o);
}
template <class T>
void DestroyObject(const Handle<T>& h) {
  if (T* o = h.get()) World::Destroy(o);
}

// Ticks an object by hand: its script's Tick, then its current state's Tick.
void TickObject(GameObject* o);

}  // namespace engine
