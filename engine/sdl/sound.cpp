/*
 * Plays effects as cached chunks on mixer channels and one music track at a time. Nothing sounds
 * until Open succeeds; before that, and after Close, the play and music calls return at once.
 * Music takes two steps: SetMusic loads a track and leaves it stopped, then SetMusicPlaying
 * starts, pauses or resumes it.
 */
#include "sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "desktop.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace engine::sdl {

namespace {
constexpr std::size_t kMaxChunks = 128;
}

Sound::~Sound() { Close(); }

bool Sound::Open() {
  if (open_) return true;
  // The audio libraries print their own error lines when there is no device;
  // the player gets the game's one line instead.
  std::string why;
  {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      why = SDL_GetError();
    } else {
      Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
      if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        why = Mix_GetError();
        // A half-finished start is undone here, because Close does nothing while open_ is false.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
      }
    }
  }
  if (!why.empty()) {
    Log("sound: no sound device, the game is silent (" + why + ")");
    return false;
  }
  Mix_AllocateChannels(16);
  open_ = true;
  return true;
}

void Sound::Close() {
  if (!open_) return;
  // Playback stops before the chunks and music are freed, and both are freed while the mixer is
  // still open.
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  if (music_) Mix_FreeMusic(music_);
  music_ = nullptr;
  for (auto& [p, c] : chunks_)
    if (c) Mix_FreeChunk(c);
  chunks_.clear();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  open_ = false;
}

// A failed load is cached as null too, so a missing file is not looked for on each play.
Mix_Chunk* Sound::ChunkOf(const std::string& gamePath) {
  auto it = chunks_.find(gamePath);
  if (it != chunks_.end()) return it->second;
  Mix_Chunk* c = nullptr;
  if (auto file = resources::Resolve(gamePath)) {
    c = Mix_LoadWAV(file->c_str());
    if (!c) LogOnce("sound:" + gamePath, "sound: cannot read " + gamePath + ": " + Mix_GetError());
  } else {
    LogOnce("sound:" + gamePath, "sound not found: " + gamePath);
  }
  // A bounded cache: effects are few, but a path that keeps changing must not grow it.
  if (chunks_.size() >= kMaxChunks) {
    // A channel may still be playing one of the chunks about to be freed. The new chunk is not in
    // the map yet, so it survives the flush.
    Mix_HaltChannel(-1);
    for (auto& [p, ch] : chunks_)
      if (ch) Mix_FreeChunk(ch);
    chunks_.clear();
  }
  chunks_[gamePath] = c;
  return c;
}

void Sound::Play(const std::string& gamePath) {
  if (!open_) return;
  if (Mix_Chunk* c = ChunkOf(gamePath)) {
    // With all 16 channels busy the mixer returns -1, and the effect is dropped and not counted.
    if (Mix_PlayChannel(-1, c, 0) >= 0) ++effects_;
  }
}

void Sound::SetMusic(const std::string& gamePath, bool loop) {
  if (!open_) return;
  // Setting a track stops it; the next play starts it from its beginning.
  Mix_HaltMusic();
  started_ = false;
  // The same track is reused without reading the file again; if its last load failed, music_ is
  // null and it is tried anew.
  if (gamePath == track_ && music_) {
    loop_ = loop;
    return;
  }
  if (music_) Mix_FreeMusic(music_);
  music_ = nullptr;
  started_ = false;
  track_ = gamePath;
  loop_ = loop;
  if (gamePath.empty()) return;
  if (auto file = resources::Resolve(gamePath)) {
    music_ = Mix_LoadMUS(file->c_str());
    if (!music_) LogOnce("music:" + gamePath, "music: cannot read " + gamePath + ": " + Mix_GetError());
  } else {
    LogOnce("music:" + gamePath, "music not found: " + gamePath);
  }
}

void Sound::SetMusicPlaying(bool playing) {
  if (!open_ || !music_) return;
  if (playing) {
    // Mix_PlayingMusic also reports paused music as playing, so pause is tested first. A started
    // track that is neither paused nor playing has run out, and plays again from the top.
    if (started_ && Mix_PausedMusic()) {
      Mix_ResumeMusic();
    } else if (!started_ || !Mix_PlayingMusic()) {
      Mix_PlayMusic(music_, loop_ ? -1 : 1);
      started_ = true;
    }
  } else if (Mix_PlayingMusic()) {
    Mix_PauseMusic();
  }
}

bool Sound::MusicActive() const { return open_ && music_ && Mix_PlayingMusic() && !Mix_PausedMusic(); }

}  // namespace engine::sdl
