#pragma once
// Coins: single coins at a drawn height ahead of the runner, 5 x 5 coin
// patterns in classic mode, and in dream time blocks of two rows of coins
// (CoinSet). The manager keeps them in one queue, newest last, and drops
// what has left the screen on the left.
#include <engine/engine.h>

#include <string>
#include <vector>

#include "loop/CollisionComponent.h"

class Actor;
struct CoinPattern;
struct CoinRow;

// What the manager's queue holds: a coin (type 1 gold, 2 silver) or a coin
// set (type 3).
class CoinEntry : public engine::GameObject {
 public:
  int type = 0;
  engine::Handle<SphereCollider> collider;
  engine::Handle<engine::GameObject> effect;  // looping idle particle, or none
  // The owner that removes this entry when it is collected: the coin
  // manager, or the coin set that holds the coin.
  engine::Handle<engine::GameObject> parent;

  // Sets the local position; the collider follows at once.
  void Move(double x, double y, double z);
  // Takes the sphere collider attached by the maker when none is set yet.
  void TakeCollider();
  // Brings the collider's centre up to date.
  void TickCollider();
  // One step of the magnet's pull toward the runner (a coin, or every coin
  // of a set).
  virtual void Polaring(const Actor* actor) { (void)actor; }
};

// Anything that holds coins and removes them (the manager, a coin set).
class CoinOwner {
 public:
  virtual ~CoinOwner() = default;
  virtual void RemoveCoin(engine::GameObject* entry) = 0;
};

class Coin : public CoinEntry {
 public:
  static constexpr const char* kClassName = "Coin";

  void Create() override { TakeCollider(); }
  // Spins at 100 degrees per second of game time.
  void Tick() override;
  void Destroy() override {}

  // The particles launched where it is collected: plain, and under a coin
  // multiplier.
  const std::string& GetFlashEffectName() const;
  const std::string& GetFlashDoubleEffectName() const;
  void Polaring(const Actor* actor) override;
  // Asks its owner (the manager or its coin set) to remove it.
  void RemoveFromParent();

  double value = 0;
  double curRotateAngle = 0;
};

class CoinSet : public CoinEntry, public CoinOwner {
 public:
  static constexpr const char* kClassName = "CoinSet";

  CoinSet() { type = 3; }
  void Create() override { TakeCollider(); }
  // Drops its own coins that have left the screen, then ticks the rest.
  void Tick() override;
  // Takes the set out of the manager's queue and removes every coin it holds.
  void Destroy() override;

  void RemoveCoin(engine::GameObject* coin) override;
  // Hands the first of its coins that touches the runner's circle to the
  // runner's collision handler; at most one per call.
  void CheckCollision(SphereCollider* actorCollider);
  void Polaring(const Actor* actor) override;

  std::vector<engine::Handle<Coin>> coinQueue;
};

class CoinManager : public engine::GameObject, public CoinOwner {
 public:
  static constexpr const char* kClassName = "CoinManager";

  void Create() override;
  // The pattern cool-down, the removal of what left the screen, then the
  // coins' own ticks.
  void Tick() override;
  // Removes every queued coin and set; the pattern cool-down is kept.
  void Destroy() override;

  // One staged spawn: a single coin, or a coin block in dream time.
  void AddCoin();
  // Lays one 5 x 5 pattern (silver coins), at most one every 10 s.
  void AddCoinPattern(const CoinPattern& pattern);
  void AddCoinPattern(int patternNumber);  // 1 to 14
  // The tutorial's coins: at a drawn height step above a base; the gap
  // coin only where no platform stands.
  void AddCoinHeight(int kind, double base, double step);
  void AddCoinGap(int kind, double base, double step);

  void RemoveCoin(engine::GameObject* entry) override;
  // End of dream time: removes the entries not yet on screen.
  void RemoveOutWindowCoins();

  std::vector<engine::Handle<CoinEntry>> coinQueue;
  bool enableGenPattern = true;
  double patternGenInterval = 10;
  double patternAccumTime = 0;

 private:
  void AddSingleCoin(int kind);
  void AddCoinSet(int kind);
  void Append(CoinEntry* entry, double x, double y);
};

// One coin of a catalogue row: not placed, queued, attached nor typed. With
// `withEffect` it carries the row's looping idle particle.
engine::Handle<Coin> CreateCoin(const CoinRow& row, bool withEffect);

// Removes from an owner's queue, newest first, the entries that have left
// the screen on the left.
void RemoveOutScreenCoin(CoinManager* owner);
void RemoveOutScreenCoin(CoinSet* owner);

class Platform;

// What every pickup and obstacle maker shares.
namespace pickup {
// The spawn point's x: the run camera's eye x + 10, just beyond the right
// edge of the screen.
double SpawnX();
// The platform under x (its x range widened at the right end), or none.
engine::Handle<Platform> PlatformUnder(double x);
// The platform whose exact x range holds x, or none.
engine::Handle<Platform> PlatformUnderExact(double x);
// Whether the point (x, 0, 0) projects left of the screen's left edge.
bool LeftOfScreen(double x);
// A world point in render pixels; (0, 0) without a camera.
engine::Vec2 ScreenPoint(double x, double y);
Actor* Runner();
bool TutorialRunning();
int PlayMode();
// The row in force of a staged table, drawn against with a fresh roll.
int Roll(const std::vector<int>& weights);
// The world translation of an object, the same value GetWorldTranslation
// gives, reached without matrices while the chain of parents is made of
// plain offsets (the managers, the coin sets) or the object sits at its
// parent's origin (a collider).
engine::Vec3 WorldPos(const engine::GameObject* o);
// Brings a collider's centre up to date: its world position plus its offset.
void UpdateCollider(Collider* c);
// Ticks an entry (script, then state) and then its collider, so that the
// collider's centre is current for the collision tests.
template <class T>
void TickEntry(T* entry) {
  if (!entry || !entry->IsAlive()) return;
  engine::Handle<engine::GameObject> self = entry->Self();
  engine::TickObject(entry);
  if (!self) return;
  UpdateCollider(entry->collider.get());
}
// While a manager ticks its entries, the off-screen tests share one
// world-to-screen transform of the run camera instead of building it per test.
class ScreenTestScope {
 public:
  ScreenTestScope();
  ~ScreenTestScope();
  ScreenTestScope(const ScreenTestScope&) = delete;
  ScreenTestScope& operator=(const ScreenTestScope&) = delete;

 private:
  bool owner_ = false;
};
// One step of the magnet's pull of a point toward the runner: true and the
// new point (z 0) when the point lies strictly inside her magnet range and
// not exactly on the target.
bool PullTowardRunner(const Actor& actor, engine::Vec3 at, engine::Vec3& out);
}  // namespace pickup
