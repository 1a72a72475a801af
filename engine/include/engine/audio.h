#pragma once
// Sound effects and background music. Paths are as the game writes them
// ("Resources/Sounds/ui/click.wav"). The core keeps what was asked (for tests
// and the headless report); the desktop backend plays it.
#include <string>
#include <string_view>
#include <vector>

namespace engine::audio {

void PlaySound(std::string_view path);
void SetMusic(std::string_view path, bool loop);  // sets the track, stopped
void SetMusicPlaying(bool playing);
void StopMusic();

const std::vector<std::string>& SoundLog();  // every PlaySound, in order (bounded)
const std::string& MusicTrack();
bool MusicLoops();
bool MusicPlaying();
void Reset();

}  // namespace engine::audio
