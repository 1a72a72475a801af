/*
 * Keeps game objects in a table of slots and refers to them by index and generation, so a ref to a
 * destroyed object resolves to null. Adopt puts an object in a slot, RunCreate then calls its
 * Create hook, Destroy marks it dead and queues the slot, and Collect frees the memory later.
 * Parent and child links are refs too and are resolved on each use. The live and byte counts are
 * kept up to date along this path instead of being summed on demand.
 */
#include "engine/object.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/state.h"

namespace engine {

namespace {

struct Slot {
  std::unique_ptr<GameObject> obj;
  // Starts at 1 because Resolve treats generation 0 as the null ref.
  std::uint32_t generation = 1;
  bool alive = false;
  std::size_t bytes = 0;  // what this object counted for when made
};

struct WorldData {
  std::vector<Slot> slots;
  std::vector<std::uint32_t> freeSlots;
  std::vector<std::uint32_t> pending;  // destroyed, not yet reclaimed
  ObjectId nextId = 1;
  std::uint64_t created = 0;
  std::size_t live = 0;
  std::size_t bytes = 0;  // running count, so the memory policy reads it each frame for free
};

// Never destroyed: objects still alive at exit are not torn down during
// static destruction, when the registries their components use may be gone.
WorldData& W() {
  static auto* w = new WorldData();
  return *w;
}

}  // namespace

// A slot reused after Collect has a higher generation: a ref {5, 2} gives null once slot 5 has
// moved on to generation 3, even if a new object lives there.
GameObject* detail::Resolve(ObjectRef ref) {
  if (ref.generation == 0) return nullptr;
  auto& w = W();
  if (ref.index >= w.slots.size()) return nullptr;
  Slot& s = w.slots[ref.index];
  if (!s.alive || s.generation != ref.generation) return nullptr;
  return s.obj.get();
}

GameObject::GameObject() = default;
GameObject::~GameObject() = default;

Mat4 GameObject::LocalMatrix() const {
  return Mat4::Translation(translation_) * Mat4::RotationYXZ(rotation_) * Mat4::Scale(scale_);
}

Mat4 GameObject::WorldMatrix() const {
  Mat4 m = LocalMatrix();
  const GameObject* p = Parent();
  int guard = 0;
  while (p && guard++ < 256) {
    // The parent goes on the left, so a point passes through the child's own transform first and
    // then outward. The guard ends the walk after 256 ancestors.
    m = p->LocalMatrix() * m;
    p = p->Parent();
  }
  return m;
}

Vec3 GameObject::GetWorldTranslation() const { return WorldMatrix().GetTranslation(); }

void GameObject::SetWorldTranslation(Vec3 p) {
  if (GameObject* parent = Parent()) {
    // Converts the point into the parent's space, so that WorldMatrix leads back to it. With an
    // unrotated, unscaled parent at x = 10, a target of x = 12 is stored as 2.
    translation_ = parent->WorldMatrix().Inverse().TransformPoint(p);
  } else {
    translation_ = p;
  }
}

bool GameObject::IsVisibleInHierarchy() const {
  const GameObject* o = this;
  int guard = 0;
  while (o && guard++ < 256) {
    if (!o->visible_) return false;
    o = o->Parent();
  }
  return true;
}

GameObject* GameObject::Parent() const { return detail::Resolve(parent_); }

std::vector<GameObject*> GameObject::Children() const {
  std::vector<GameObject*> out;
  out.reserve(children_.size());
  for (auto ref : children_)
    if (GameObject* c = detail::Resolve(ref)) out.push_back(c);
  return out;
}

void GameObject::AttachChild(GameObject* child) {
  if (!child || child == this || !child->alive_ || !alive_) return;
  // Refuse cycles: the child may not be an ancestor of this object.
  for (GameObject* p = this; p; p = p->Parent())
    if (p == child) return;
  // Leaving the old parent first keeps the child in one child list at a time. Its local transform
  // is not adjusted, so its world position can change.
  child->DetachFromParent();
  child->parent_ = ref_;
  children_.push_back(child->ref_);
}

void GameObject::DetachChild(GameObject* child) {
  if (!child) return;
  auto it = std::find(children_.begin(), children_.end(), child->ref_);
  if (it == children_.end()) return;
  children_.erase(it);
  child->parent_ = {};
}

void GameObject::DetachFromParent() {
  if (GameObject* p = Parent()) p->DetachChild(this);
  // Clears the link even when the parent no longer resolves and DetachChild could not do it.
  parent_ = {};
}

void GameObject::RemoveComponent(Component* c) {
  auto it = std::find_if(components_.begin(), components_.end(), [c](auto& u) { return u.get() == c; });
  if (it != components_.end()) components_.erase(it);
}

StateMachine& GameObject::States() {
  if (!states_) states_ = std::make_unique<StateMachine>(this);
  return *states_;
}

std::size_t GameObject::MemoryBytes() const {
  std::size_t b = 512 + children_.capacity() * sizeof(ObjectRef) + name_.capacity() + className_.capacity();
  for (auto& c : components_) b += c->MemoryBytes();
  if (states_) b += 256 * states_->StateCount();
  return b;
}

GameObject* World::Adopt(std::unique_ptr<GameObject> obj, std::string className) {
  auto& w = W();
  std::uint32_t index;
  if (!w.freeSlots.empty()) {
    index = w.freeSlots.back();
    w.freeSlots.pop_back();
  } else {
    index = static_cast<std::uint32_t>(w.slots.size());
    w.slots.emplace_back();
  }
  // Taken after the table has grown, since emplace_back may move the slots and leave an earlier
  // reference dangling.
  Slot& s = w.slots[index];
  s.obj = std::move(obj);
  s.alive = true;
  GameObject* o = s.obj.get();
  o->id_ = w.nextId++;
  o->ref_ = {index, s.generation};
  o->alive_ = true;
  if (!className.empty()) o->className_ = std::move(className);
  ++w.created;
  ++w.live;
  // Remembered per slot so that Collect subtracts exactly what was added, even if the object has
  // changed size since.
  s.bytes = o->MemoryBytes();
  w.bytes += s.bytes;
  return o;
}

void World::RunCreate(GameObject* obj) {
  if (!obj || !obj->alive_ || obj->created_) return;
  // Set before the Create hook runs, so a nested call for the same object returns at once.
  obj->created_ = true;
  // Count the object again once assembled: its components are attached now.
  {
    auto& w = W();
    Slot& s = w.slots[obj->ref_.index];
    std::size_t now = obj->MemoryBytes();
    // Swaps the old share for the new one: a total of 5000 with a slot counted at 600 and now
    // measuring 900 becomes 5300.
    w.bytes = w.bytes - s.bytes + now;
    s.bytes = now;
  }
  obj->Create();
}

void World::Destroy(GameObject* obj) {
  if (!obj || !obj->alive_ || obj->destroying_) return;
  obj->destroying_ = true;
  // The hook runs while the object still resolves and its children are attached. The loop after it
  // walks the copy that Children returns, because each destroyed child erases itself from
  // children_.
  obj->Destroy();
  // Children go with their parent.
  for (GameObject* c : obj->Children()) Destroy(c);
  obj->DetachFromParent();
  if (obj->states_) obj->states_->Clear();
  auto& w = W();
  // Looked up only now: the hooks above may add objects and move the slot table.
  Slot& s = w.slots[obj->ref_.index];
  // Refs stop resolving here, but the memory stays until Collect.
  s.alive = false;
  obj->alive_ = false;
  obj->children_.clear();
  w.pending.push_back(obj->ref_.index);
  --w.live;
}

std::size_t World::Collect() {
  auto& w = W();
  // Reclaiming may run destructors that release further objects; loop until quiet.
  std::size_t n = 0;
  while (!w.pending.empty()) {
    std::vector<std::uint32_t> batch;
    // Destructors that destroy more objects then add to a fresh list, not to the one being walked.
    batch.swap(w.pending);
    for (auto index : batch) {
      Slot& s = w.slots[index];
      // The object is moved out and its slot finished before the destructor runs. That destructor
      // may adopt a new object, which can reuse this slot or move the table, so the slot must not
      // be touched after the reset.
      std::unique_ptr<GameObject> dead = std::move(s.obj);
      w.bytes -= s.bytes;
      s.bytes = 0;
      ++s.generation;
      // Skips 0 when the counter wraps, as that value means null.
      if (s.generation == 0) s.generation = 1;
      w.freeSlots.push_back(index);
      dead.reset();
      ++n;
    }
  }
  return n;
}

std::size_t World::ObjectBytes() { return W().bytes; }

std::size_t World::LiveCount() { return W().live; }
std::size_t World::PendingReclaimCount() { return W().pending.size(); }
std::uint64_t World::CreatedCount() { return W().created; }

void World::ForEachLive(const std::function<void(GameObject*)>& fn) {
  if (!fn) return;
  // Refs first: `fn` may grow the slot table or destroy objects.
  std::vector<ObjectRef> refs;
  refs.reserve(W().live);
  // Objects made by the callback are not visited in this pass, and those it destroys are skipped
  // when their ref is resolved.
  for (auto& s : W().slots)
    if (s.alive && s.obj) refs.push_back(s.obj->Ref());
  for (ObjectRef r : refs)
    if (GameObject* o = detail::Resolve(r)) fn(o);
}

void World::Reset() {
  auto& w = W();
  // Goes by index and rereads the size, since Destroy hooks may lengthen the table during the
  // loop.
  for (std::size_t i = 0; i < w.slots.size(); ++i) {
    Slot& s = w.slots[i];
    if (s.alive && s.obj) Destroy(s.obj.get());
  }
  Collect();
}

Handle<GameObject> NewEmptyObject(std::string name) {
  GameObject* o = World::Adopt(std::make_unique<GameObject>(), "GameObject");
  o->SetName(std::move(name));
  World::RunCreate(o);
  return o->Self();
}

void TickObject(GameObject* o) {
  if (!o || !o->IsAlive()) return;
  Handle<GameObject> self = o->Self();
  o->Tick();
  // Tick may destroy the object, so the handle is tested again. Asking HasStates first keeps
  // States from creating a machine for an object without one.
  if (self && o->HasStates()) o->States().TickCurrent();
}

}  // namespace engine
