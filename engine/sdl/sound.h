#pragma once
// Sound effects and background music on SDL2_mixer. Without a sound device
// the game is silent and says so once.
#include <map>
#include <string>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine::sdl {

class Sound {
 public:
  ~Sound();
  bool Open();  // false: silent from here on
  void Close();
  bool Ready() const { return open_; }

  void Play(const std::string& gamePath);
  // Sets the track, stopped: the next play starts it from its beginning.
  void SetMusic(const std::string& gamePath, bool loop);
  // Plays (from where it was paused) or pauses the track.
  void SetMusicPlaying(bool playing);
  int EffectsStarted() const { return effects_; }
  bool MusicActive() const;

 private:
  Mix_Chunk* ChunkOf(const std::string& gamePath);
  bool open_ = false;
  std::map<std::string, Mix_Chunk*> chunks_;
  std::string track_;
  Mix_Music* music_ = nullptr;
  bool loop_ = false;
  bool started_ = false;
  int effects_ = 0;
};

}  // namespace engine::sdl
