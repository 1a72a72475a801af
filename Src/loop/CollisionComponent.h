#pragma once
// Colliders of the runner, pickups, obstacles and platforms: 2D circles and
// axis-aligned boxes in the plane of the course (x along the run, y up; depth
// is ignored), and the test of the heroine's circle against a list of objects.
//
// A collider is its own small object attached as a child of the object it
// belongs to, so that it goes with that object and its world position is the
// object's. Its centre is brought up to date by its Tick, which the owner's
// tick runs; the tests read the centre as last computed.
#include <engine/engine.h>

#include <cstddef>
#include <vector>

// Kind tag of every collider.
enum OBJ_TYPE { PLATFORM = 0, COIN = 1, ACTOR = 2, ITEM = 3, STAR = 4, OBSTACLE = 5, COIN_SET = 6 };

class Collider : public engine::GameObject {
 public:
  void Create() override {}
  // center := the object's world position + offset.
  void Tick() override;
  // A destroyed collider is never hit again.
  void Destroy() override { enable = false; }

  void Enable(bool on) { enable = on; }
  bool IsEnable() const { return enable; }
  // The object the collider belongs to (its parent when attached).
  engine::GameObject* OwnerObject() const;

  int colliderType = 0;  // 0 circle, 1 box
  engine::Vec2 offset{0, 0};
  engine::Vec2 center{0, 0};
  bool enable = false;
  int objType = PLATFORM;
  engine::Handle<engine::GameObject> owner;
};

class SphereCollider : public Collider {
 public:
  static constexpr const char* kClassName = "SphereCollider";
  SphereCollider() { colliderType = 0; }
  double radius = 1;
};

class BoxCollider : public Collider {
 public:
  static constexpr const char* kClassName = "BoxCollider";
  BoxCollider() { colliderType = 1; }
  engine::Vec2 size{0.5, 0.5};  // half width and half height: the box spans center +/- size
};

// The object whose circle is tested against the others (the heroine) takes
// every hit here, at once, during the scan.
class CollisionListener {
 public:
  virtual ~CollisionListener() = default;
  virtual void OnCollide(Collider* hit) = 0;
};

// Makes a collider (class defaults, disabled) and attaches it to its object.
engine::Handle<SphereCollider> AddSphereCollider(engine::GameObject* owner);
engine::Handle<BoxCollider> AddBoxCollider(engine::GameObject* owner);

namespace collision_detail {
template <class C>
Collider* ToCollider(const engine::Handle<C>& h) {
  return h.get();
}
template <class C>
Collider* ToCollider(C* p) {
  return p;
}
template <class T>
concept HasCollider = requires(T& t) { t.collider; };
}  // namespace collision_detail

class CollisionManager {
 public:
  // Touching circles count as a hit.
  static bool SphereAndSphereCollideTest(const SphereCollider& a, const SphereCollider& b);
  // Touching counts: a hit when the squared distance to the box is at most r^2.
  static bool SphereIntersectBox(const BoxCollider& box, const SphereCollider& circle);
  static double SqDistancePointToAABB(engine::Vec2 point, const BoxCollider& box);
  // The test by the target's kind of shape.
  static bool Hits(const SphereCollider& actor, const Collider& target);
  // Hands one hit to the owner of the heroine's collider.
  static void Report(SphereCollider& actor, Collider* hit);

  // Tests the heroine's circle against the collider of every entry and
  // reports each hit at once. The number of places is fixed when the scan
  // starts: a handler that removes the hit entry lets the next one close up
  // into the current place, and that one is tested on the next frame.
  template <class T>
  static void CheckCollision(SphereCollider* actor, std::vector<engine::Handle<T>>& list) {
    if (!actor) return;
    engine::Handle<SphereCollider> self = actor->Self<SphereCollider>();
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (!self) return;  // the heroine went away inside a handler
      if (i >= list.size()) continue;
      T* entry = list[i].get();
      if (!entry) continue;
      Collider* c = nullptr;
      if constexpr (collision_detail::HasCollider<T>) c = collision_detail::ToCollider(entry->collider);
      if (!c || !c->IsEnable()) continue;
      if (Hits(*actor, *c)) Report(*actor, c);
    }
  }
  template <class T>
  static void CheckCollision(const engine::Handle<SphereCollider>& actor, std::vector<engine::Handle<T>>& list) {
    CheckCollision(actor.get(), list);
  }
};
