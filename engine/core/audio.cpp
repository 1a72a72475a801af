/*
 * Records which audio was requested (a sound log, the current track, its loop and playing flags)
 * and forwards each request to the active backend if one is set. The record is updated even
 * without a backend, so the getters still answer.
 */
#include "engine/audio.h"

#include "engine/backend.h"

namespace engine::audio {

namespace {
struct AudioData {
  std::vector<std::string> sounds;
  std::string track;
  bool loop = false;
  bool playing = false;
};
AudioData& A() {
  static AudioData a;
  return a;
}
constexpr std::size_t kLimit = 2000;
}  // namespace

void PlaySound(std::string_view path) {
  auto& a = A();
  // At 2000 entries the oldest 1000 are dropped, so positions in SoundLog are not stable.
  if (a.sounds.size() >= kLimit) a.sounds.erase(a.sounds.begin(), a.sounds.begin() + kLimit / 2);
  a.sounds.emplace_back(path);
  if (Backend* b = ActiveBackend()) b->PlaySound(std::string(path));
}

void SetMusic(std::string_view path, bool loop) {
  auto& a = A();
  a.track = std::string(path);
  a.loop = loop;
  // Changing the track clears the playing flag, so SetMusicPlaying(true) has to come after
  // SetMusic.
  a.playing = false;
  if (Backend* b = ActiveBackend()) b->SetMusic(a.track, loop);
}

void SetMusicPlaying(bool playing) {
  A().playing = playing && !A().track.empty();
  if (Backend* b = ActiveBackend()) b->SetMusicPlaying(A().playing);
}

void StopMusic() { SetMusicPlaying(false); }

const std::vector<std::string>& SoundLog() { return A().sounds; }
const std::string& MusicTrack() { return A().track; }
bool MusicLoops() { return A().loop; }
bool MusicPlaying() { return A().playing; }
void Reset() { A() = AudioData{}; }

}  // namespace engine::audio
