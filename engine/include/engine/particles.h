#pragma once
// Particle effects from ".ded" files (JSON emitter descriptions). The core
// keeps play state and timing; the desktop backend simulates and draws the
// particles from the description.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/object.h"

namespace engine {

enum class Follow { Always, AtLaunchOnly };

class ParticleEffect : public Component {
 public:
  ParticleEffect();
  ~ParticleEffect() override;

  bool Load(std::string_view dedPath);  // false when missing or malformed (plays nothing)
  const std::string& Path() const { return path_; }
  const nlohmann::json& Description() const { return *desc_; }
  bool Loaded() const { return loaded_; }

  void SetLoopCount(std::uint32_t n) { loops_ = n; }
  std::uint32_t LoopCount() const { return loops_; }
  void SetFollow(Follow f) { follow_ = f; }
  Follow GetFollow() const { return follow_; }
  void Play();
  void Stop();
  void ResetToStart();
  bool IsPlaying() const { return playing_; }
  void SetEmitting(bool on) { emitting_ = on; }
  bool IsEmitting() const { return emitting_; }
  double LoopDuration() const;  // seconds of one loop
  double Time() const { return time_; }
  int ResetCount() const { return resets_; }

  struct Trail {
    Vec3 from, to;
  };
  void SetTrail(std::string_view emitter, Vec3 from, Vec3 to) { trails_[std::string(emitter)] = {from, to}; }
  const std::map<std::string, Trail>& Trails() const { return trails_; }

  // Where it was launched (for effects that follow only at launch).
  void SetLaunchMatrix(const Mat4& m) { launch_ = m; }
  const Mat4& LaunchMatrix() const { return launch_; }

  void Advance(double dt);
  static const std::vector<ParticleEffect*>& All();

 private:
  std::string path_;
  std::shared_ptr<const nlohmann::json> desc_;  // parsed once per file, shared by every load
  bool loaded_ = false;
  std::uint32_t loops_ = 1;
  Follow follow_ = Follow::Always;
  bool playing_ = false;
  bool emitting_ = true;
  double time_ = 0;
  int resets_ = 0;
  std::map<std::string, Trail> trails_;
  Mat4 launch_;
};

// An object carrying a loaded effect, not yet playing; nullptr-handle when the file is missing.
Handle<GameObject> LoadEffect(std::string_view dedPath);
// Fire and forget: plays once at a world point (attached to `parent` when
// given, following it as asked) and destroys itself when done.
Handle<GameObject> LaunchEffect(std::string_view dedPath, Vec3 worldPos, GameObject* parent = nullptr,
                                Follow follow = Follow::AtLaunchOnly, std::uint32_t loops = 1);
ParticleEffect* EffectOf(const Handle<GameObject>& o);

// Forgets the parsed description of one file, so the next load reads it
// from disk again (live editing in tools). Effects already loaded keep theirs.
// False when the file was not cached.
bool DropEffectCache(std::string_view dedPath);

// Advances every live effect by the frame's game step (RunOneFrame calls it).
void AdvanceEffects(double dt);

}  // namespace engine
