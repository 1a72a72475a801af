/*
 * Loads particle effect descriptions, attaches them to game objects and advances their playback
 * clocks. Each effect enters a shared list when constructed and leaves it when destroyed, and
 * AdvanceEffects walks that list. LaunchEffect loads, places, marks and starts an effect, whose
 * object is destroyed once its loops run out. Parsed descriptions are cached by path and shared
 * between effects.
 */
#include "engine/particles.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/log.h"
#include "engine/resources.h"

namespace engine {

namespace {
// Never destroyed, like the model registry: effects may unregister during static destruction.
std::vector<ParticleEffect*>& Effects() {
  static auto* e = new std::vector<ParticleEffect*>();
  return *e;
}

// Marks an object as a fire-and-forget effect that destroys itself when done.
struct SelfDestroy : Component {};
}  // namespace

namespace {
// Stands in until a load succeeds, so desc_ can be dereferenced without a null check.
const std::shared_ptr<const nlohmann::json>& EmptyDescription() {
  static auto* e = new std::shared_ptr<const nlohmann::json>(std::make_shared<const nlohmann::json>(nlohmann::json::object()));
  return *e;
}
}  // namespace

ParticleEffect::ParticleEffect() : desc_(EmptyDescription()) { Effects().push_back(this); }

ParticleEffect::~ParticleEffect() {
  auto& e = Effects();
  e.erase(std::remove(e.begin(), e.end(), this), e.end());
}

const std::vector<ParticleEffect*>& ParticleEffect::All() { return Effects(); }

namespace {
// Effects are loaded for every coin, flash and aura: parse each file once.
std::map<std::string, std::shared_ptr<const nlohmann::json>, std::less<>>& DescriptionCache() {
  static auto* cache = new std::map<std::string, std::shared_ptr<const nlohmann::json>, std::less<>>();
  return *cache;
}
}  // namespace

// Effects already loaded keep their shared description; the next Load of this path reads the file
// again.
bool DropEffectCache(std::string_view dedPath) {
  auto& cache = DescriptionCache();
  auto hit = cache.find(dedPath);
  if (hit == cache.end()) return false;
  cache.erase(hit);
  return true;
}

bool ParticleEffect::Load(std::string_view dedPath) {
  auto* cache = &DescriptionCache();
  path_ = std::string(dedPath);
  loaded_ = false;
  // Reset before the lookup, so a failed load does not leave the previous effect's description
  // behind.
  desc_ = EmptyDescription();
  auto hit = cache->find(dedPath);
  if (hit == cache->end()) {
    std::shared_ptr<const nlohmann::json> parsed;
    if (auto bytes = resources::ReadFile(dedPath)) {
      // The false turns exceptions off: bad input gives a discarded value instead.
      auto j = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
      if (!j.is_discarded() && j.is_object()) parsed = std::make_shared<const nlohmann::json>(std::move(j));
      else LogOnce("effect:" + path_, "effect unreadable: " + path_);
    } else {
      LogOnce("effect:" + path_, "effect not found: " + path_);
    }
    // A failure is cached as null, so a missing or broken file is not read again until
    // DropEffectCache removes its entry.
    hit = cache->emplace(path_, parsed).first;
  }
  if (!hit->second) return false;
  desc_ = hit->second;
  loaded_ = true;
  return true;
}

double ParticleEffect::LoopDuration() const {
  // The first key holding a number wins. The floor of 0.001 keeps a zero or negative duration from
  // giving a loop no length.
  for (const char* key : {"duration", "loopDuration"})
    if (desc_->contains(key) && (*desc_)[key].is_number()) return std::max((*desc_)[key].get<double>(), 1e-3);
  return 1.0;
}

void ParticleEffect::Play() {
  playing_ = true;
  emitting_ = true;
  time_ = 0;
  if (Owner()) launch_ = Owner()->WorldMatrix();
}

void ParticleEffect::Stop() { playing_ = false; }

void ParticleEffect::ResetToStart() {
  time_ = 0;
  ++resets_;
}

void ParticleEffect::Advance(double dt) {
  if (!playing_ || dt <= 0) return;
  time_ += dt;
  // With a duration of 2 and 3 loops, playback ends once the time reaches 6. A count of 0xFFFFFFFF
  // runs until Stop.
  if (loops_ != 0xFFFFFFFFu && time_ >= LoopDuration() * loops_) playing_ = false;
}

Handle<GameObject> LoadEffect(std::string_view dedPath) {
  auto o = NewEmptyObject(std::string(dedPath));
  auto* fx = o->AddComponent<ParticleEffect>();
  if (!fx->Load(dedPath)) {
    DestroyObject(o);
    return {};
  }
  return o;
}

Handle<GameObject> LaunchEffect(std::string_view dedPath, Vec3 worldPos, GameObject* parent, Follow follow,
                                std::uint32_t loops) {
  auto o = LoadEffect(dedPath);
  if (!o) return {};
  if (parent) {
    parent->AttachChild(o.get());
    // Must follow the attachment, because the world position is converted through the current
    // parent.
    o->SetWorldTranslation(worldPos);
  } else {
    o->SetLocalTranslation(worldPos);
  }
  o->AddComponent<SelfDestroy>();
  auto* fx = o->GetComponent<ParticleEffect>();
  fx->SetFollow(follow);
  fx->SetLoopCount(loops);
  // Comes after placement, since Play records the owner's world matrix at that moment.
  fx->Play();
  return o;
}

ParticleEffect* EffectOf(const Handle<GameObject>& o) {
  GameObject* g = o.get();
  return g ? g->GetComponent<ParticleEffect>() : nullptr;
}

void AdvanceEffects(double dt) {
  std::vector<ParticleEffect*> all = Effects();
  std::vector<GameObject*> done;
  for (ParticleEffect* fx : all) {
    GameObject* owner = fx->Owner();
    // A destroyed owner keeps its effect in the list until Collect runs the destructors.
    if (owner && !owner->IsAlive()) continue;
    bool was = fx->IsPlaying();
    fx->Advance(dt);
    // Only the step in which playback runs out queues the owner. Destruction waits until the loop
    // is over, so no Destroy hook runs while the copied pointers are in use.
    if (was && !fx->IsPlaying() && owner && owner->GetComponent<SelfDestroy>()) done.push_back(owner);
  }
  for (GameObject* o : done) DestroyObject(o);
}

}  // namespace engine
