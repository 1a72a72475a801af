#pragma once
// Skeletal animation of skinned models: named sequences (".vsa" files) played
// with a repeat count and a playback speed that may change while playing,
// animation events that call game handlers by name, bones by name with
// world transforms. The core advances every model by game time each frame
// (after the application's Tick), so headless runs animate exactly like the
// desktop.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/mesh.h"

namespace engine {

// Game functions that animation events call by name; they get the object
// whose model raised the event.
using EventHandler = std::function<void(GameObject* owner)>;
void RegisterEventHandler(std::string name, EventHandler fn);
bool CallEventHandler(std::string_view name, GameObject* owner);  // false when none is registered
void ClearEventHandlers();

inline constexpr std::uint32_t kRepeatForever = 0xFFFFFFFFu;

class DebugDraw;

class SkinnedModel : public SkinnedMeshComponent {
 public:
  SkinnedModel();
  ~SkinnedModel() override;

  // Starts a sequence from its start. `repeatCount` plays (1 = once;
  // kRepeatForever never stops). A missing file plays a one-second silent
  // sequence, so timing code still runs.
  void PlaySequence(std::string_view vsaPath, std::uint32_t repeatCount = 1, double speed = 1.0);
  void Stop();
  void SetPlaybackSpeed(double speed) { speed_ = speed; }
  double PlaybackSpeed() const { return speed_; }
  bool IsPlaying() const { return playing_; }
  bool IsStopped() const { return !playing_; }
  const std::string& CurrentSequence() const { return sequencePath_; }
  std::uint32_t RepeatCount() const { return repeat_; }
  double SequenceLength() const;  // seconds of one play
  double SequenceTime() const { return time_; }
  std::uint32_t PlaysDone() const { return playsDone_; }

  // Extra events bound at run time, beside those the file carries. Binding
  // the same handler at the same time again replaces the earlier binding.
  void AddAnimEvent(double atSeconds, std::string handler);
  void ClearAnimEvents() { extraEvents_.clear(); }

  // Advances by a game step: fires the events passed, counts plays, stops.
  void Advance(double dt);

  // Bones of the skeleton (from the first attached mesh).
  int FindBone(std::string_view name) const;  // -1 when absent
  Mat4 BoneWorldMatrix(int bone) const;       // object world * bone model matrix of the current pose
  Vec3 BoneWorldPosition(std::string_view name) const;
  int BoneCount() const;
  // A line from each bone to its parent, in the current pose.
  void DrawSkeleton(DebugDraw& draw, Color c = {1, 0.85, 0.2, 1}) const;
  const std::vector<Mat4>& SkinMatrices() const { return skin_; }  // per bone: pose * inverse bind

  // Tests and tools: every model alive.
  static const std::vector<SkinnedModel*>& All();

 private:
  void Pose();
  std::shared_ptr<const assets::ModelData> sequence_;
  std::string sequencePath_;
  std::uint32_t repeat_ = 1;
  std::uint32_t playsDone_ = 0;
  double speed_ = 1;
  double time_ = 0;
  bool playing_ = false;
  std::vector<assets::AnimationEvent> extraEvents_;
  std::vector<Mat4> model_;  // per bone, model space
  std::vector<Mat4> skin_;
};

// Advances every live model by the frame's game step (RunOneFrame calls it).
void AdvanceAnimations(double dt);

}  // namespace engine
