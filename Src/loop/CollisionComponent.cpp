/*
 * Keeps collider centres in step with their objects and tests the runner's circle against circles
 * and boxes. A collider is spawned, attached and ticked once; later tests read only the stored
 * centre, so a moved object needs another tick before they see it. Hits picks the shape test, and
 * Report passes a hit to the runner's owner.
 */
#include "loop/CollisionComponent.h"

#include <algorithm>

void Collider::Tick() {
  engine::Vec3 p = GetWorldTranslation();
  center = {p.x + offset.x, p.y + offset.y};
}

// The explicit owner wins; the parent serves when that handle is empty.
engine::GameObject* Collider::OwnerObject() const {
  if (engine::GameObject* o = owner.get()) return o;
  return Parent();
}

namespace {
template <class C>
engine::Handle<C> AddCollider(engine::GameObject* owner) {
  engine::Handle<C> h = engine::SpawnNew<C>([owner](C& c) {
    if (owner) c.owner = owner->Self();
  });
  if (owner && h) owner->AttachChild(h.get());
  // Ticked after attaching, so the centre already reflects the owner's position.
  if (h) h->Tick();
  return h;
}
}  // namespace

engine::Handle<SphereCollider> AddSphereCollider(engine::GameObject* owner) { return AddCollider<SphereCollider>(owner); }
engine::Handle<BoxCollider> AddBoxCollider(engine::GameObject* owner) { return AddCollider<BoxCollider>(owner); }

bool CollisionManager::SphereAndSphereCollideTest(const SphereCollider& a, const SphereCollider& b) {
  const double dx = a.center.x - b.center.x;
  const double dy = a.center.y - b.center.y;
  const double r = a.radius + b.radius;
  return dx * dx + dy * dy <= r * r;
}

double CollisionManager::SqDistancePointToAABB(engine::Vec2 p, const BoxCollider& box) {
  auto axis = [](double v, double lo, double hi) {
    if (v < lo) return (lo - v) * (lo - v);
    if (v > hi) return (v - hi) * (v - hi);
    return 0.0;
  };
  // For a box at (0, 0) with size (0.5, 0.5), point (2, 0.5) gives 1.5 * 1.5 + 0 = 2.25, which a
  // circle of radius 1.5 just touches.
  return axis(p.x, box.center.x - box.size.x, box.center.x + box.size.x) +
         axis(p.y, box.center.y - box.size.y, box.center.y + box.size.y);
}

bool CollisionManager::SphereIntersectBox(const BoxCollider& box, const SphereCollider& circle) {
  return SqDistancePointToAABB(circle.center, box) <= circle.radius * circle.radius;
}

bool CollisionManager::Hits(const SphereCollider& actor, const Collider& target) {
  if (target.colliderType == 0) {
    if (auto* s = dynamic_cast<const SphereCollider*>(&target)) return SphereAndSphereCollideTest(actor, *s);
    return false;
  }
  if (target.colliderType == 1) {
    if (auto* b = dynamic_cast<const BoxCollider*>(&target)) return SphereIntersectBox(*b, actor);
  }
  return false;
}

void CollisionManager::Report(SphereCollider& actor, Collider* hit) {
  // An owner that is no CollisionListener, or none at all, drops the hit.
  if (auto* listener = dynamic_cast<CollisionListener*>(actor.OwnerObject())) listener->OnCollide(hit);
}
