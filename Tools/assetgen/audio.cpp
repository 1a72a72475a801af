// Sounds and music, synthesized. Effects are short 16-bit mono WAV files at
// 22050 Hz; music is a seamless stereo loop at 44100 Hz, encoded to MP3 by
// the lame command (run directly, never through a shell).
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "kit.h"
#include "out.h"

// Synthesizes the sound effects and looping music tracks from tables and hands the finished bytes
// to Out. For an effect, a maker function adds tones and noise into a silent mono buffer, which is
// then scaled and wrapped as WAV. For music, a track row of tempo, key and chords is rendered into
// a stereo buffer that wraps at its end, written to a scratch WAV and encoded by a child process.
// The generators add to their buffer rather than overwrite it, so layers can be laid down in any
// order; scaling to a fixed peak comes last.
extern char** environ;

namespace gen {

namespace {

// One full turn in radians. Phases here are counted in cycles, so this factor is applied only at
// the call to sin.
constexpr float kTau = 6.2831853f;

// Packs samples as 16-bit little-endian PCM behind a 44-byte header. Stereo input must already be
// interleaved left, right, because the data size is simply two bytes per float. Half a second of
// mono effect is 11025 samples, so data is 22050 and the RIFF size field 22086.
std::vector<uint8_t> Wav(const std::vector<float>& samples, int rate, int channels) {
  std::vector<uint8_t> o;
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) o.push_back(static_cast<uint8_t>(v >> (8 * i))); };
  auto u16 = [&](uint16_t v) { o.push_back(static_cast<uint8_t>(v)); o.push_back(static_cast<uint8_t>(v >> 8)); };
  uint32_t data = static_cast<uint32_t>(samples.size() * 2);
  o.insert(o.end(), {'R', 'I', 'F', 'F'});
  u32(36 + data);
  o.insert(o.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  u32(16);
  u16(1);
  u16(static_cast<uint16_t>(channels));
  u32(static_cast<uint32_t>(rate));
  u32(static_cast<uint32_t>(rate * channels * 2));
  u16(static_cast<uint16_t>(channels * 2));
  u16(16);
  o.insert(o.end(), {'d', 'a', 't', 'a'});
  u32(data);
  for (float s : samples) {
    // Clamping before scaling keeps an overshoot from wrapping to the opposite sign in the 16-bit
    // cast; the range reached is -32767 to 32767.
    int v = static_cast<int>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    u16(static_cast<uint16_t>(static_cast<int16_t>(v)));
  }
  return o;
}

// ---------------------------------------------------------------- effects

constexpr int kFxRate = 22050;

// The mono buffer a maker draws on. Its length is fixed at construction, and Tone and Noise drop
// whatever would run past the end.
struct Snd {
  std::vector<float> s;
  explicit Snd(float seconds) : s(static_cast<size_t>(seconds * kFxRate), 0.0f) {}
  float T(size_t i) const { return static_cast<float>(i) / kFxRate; }
  float Dur() const { return static_cast<float>(s.size()) / kFxRate; }
};

// Linear rise to 1 over the attack, then an exponential fall in which decay is a time constant,
// not a length: with attack 0.005 and decay 0.1 the level at 0.105 s is about 0.37. An attack of 0
// skips the division and starts at full level.
float Env(float t, float attack, float decay) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

enum class Wave { Sine, Square, Tri, Saw };

// Takes the phase in cycles and uses only its fraction, so callers may let it grow without
// wrapping it. The square wave swings between 0.6 and -0.6, while the other shapes span about -1
// to 1.
float Osc(Wave w, float ph) {
  float f = ph - std::floor(ph);
  switch (w) {
    case Wave::Sine: return std::sin(kTau * f);
    case Wave::Square: return f < 0.5f ? 0.6f : -0.6f;
    case Wave::Tri: return 4 * std::fabs(f - 0.5f) - 1;
    default: return 2 * f - 1;
  }
}

// A tone whose pitch glides from f0 to f1 (exponentially) over its length.
void Tone(Snd& x, float start, float len, float f0, float f1, Wave w, float amp, float attack = 0.005f, float decay = 0.1f) {
  // Phase is summed sample by sample because the pitch moves; multiplying the current frequency by
  // t would bend the glide.
  float ph = 0;
  size_t a = static_cast<size_t>(start * kFxRate), n = static_cast<size_t>(len * kFxRate);
  for (size_t i = 0; i < n && a + i < x.s.size(); ++i) {
    float t = static_cast<float>(i) / kFxRate;
    // Equal times give equal pitch ratios: 400 to 1600 Hz passes 800 Hz halfway. Both frequencies
    // must be above zero.
    float f = f0 * std::pow(f1 / f0, t / len);
    ph += f / kFxRate;
    // Ramps the last 10 ms down to zero, since the decay may still be audible when the tone is cut
    // and would end in a click.
    float fade = std::min(1.0f, (len - t) / 0.01f);
    x.s[a + i] += amp * Osc(w, ph) * Env(t, attack, decay) * fade;
  }
}

// Filtered noise; `bright` from 0 (dull) to 1 (hiss), swept from b0 to b1.
void Noise(Snd& x, float start, float len, float amp, float b0, float b1, float attack, float decay, uint32_t seed = 7) {
  // The generator is local to the call, so layers that should not sound alike are given different
  // seeds.
  Rng rng(seed);
  float lp = 0;
  size_t a = static_cast<size_t>(start * kFxRate), n = static_cast<size_t>(len * kFxRate);
  for (size_t i = 0; i < n && a + i < x.s.size(); ++i) {
    float t = static_cast<float>(i) / kFxRate;
    float k = b0 + (b1 - b0) * (t / len);
    float w = rng.R(-1, 1);
    // A one-pole low-pass whose coefficient is the brightness: near 0 the output trails the noise
    // slowly, at 1 it equals it. The lower clamp keeps the filter moving when brightness is 0.
    lp += (w - lp) * std::clamp(k, 0.01f, 1.0f);
    float fade = std::min(1.0f, (len - t) / 0.01f);
    x.s[a + i] += amp * lp * Env(t, attack, decay) * fade;
  }
}

// A sine plus a quieter partial at 2.76 times its pitch that dies sooner; the ratio is not a whole
// number, which gives the metallic ring. Lengths are cut to what is left of the buffer so that
// Tone's closing fade still fits inside it. The start must not lie past the buffer's end, or the
// length turns negative.
void Bell(Snd& x, float start, float f, float amp, float decay = 0.25f) {
  Tone(x, start, std::min(x.Dur() - start, decay * 5), f, f, Wave::Sine, amp, 0.002f, decay);
  Tone(x, start, std::min(x.Dur() - start, decay * 3), f * 2.76f, f * 2.76f, Wave::Sine, amp * 0.25f, 0.002f, decay * 0.4f);
}

// Equal temperament around A4: 0 gives 440 Hz, 12 gives 880 Hz and -12 gives 220 Hz.
float Note(int semisFromA4) { return 440.0f * std::pow(2.0f, semisFromA4 / 12.0f); }

// Scales the buffer in place to a peak of 0.8, so the amplitudes in a maker matter only relative
// to each other: a lone tone ends equally loud at 0.3 or 1. The tiny starting peak avoids dividing
// by zero on a silent buffer.
std::vector<uint8_t> Finish(Snd& x) {
  float peak = 1e-6f;
  for (float v : x.s) peak = std::max(peak, std::fabs(v));
  float g = 0.8f / peak;
  for (float& v : x.s) v *= g;
  return Wav(x.s, kFxRate, 1);
}

// Starts a bell every step seconds without waiting for the previous one to end, so the tails
// overlap. Three notes at step 0.06 begin at 0, 0.06 and 0.12 s after start.
void Arp(Snd& x, float start, float step, std::initializer_list<int> notes, float amp, float decay = 0.2f) {
  float t = start;
  for (int n : notes) {
    Bell(x, t, Note(n), amp, decay);
    t += step;
  }
}

using Maker = std::function<void(Snd&)>;

// One effect: its path below Resources/Sounds, its buffer length in seconds and the function that
// fills the buffer. A maker that needs a longer tail needs a larger length too.
struct SoundDef {
  std::string path;
  float seconds;
  Maker make;
};

// Makers that use the note constants capture them by value, because they run after this function
// has returned.
std::vector<SoundDef> Sounds() {
  // Semitones from A4, as Note expects, so adding 12 to a name raises it an octave: A5 + 12 is 24,
  // or 1760 Hz.
  const int C5 = 3, D5 = 5, E5 = 7, G5 = 10, A5 = 12, C6 = 15, E6 = 19, G6 = 22, C7 = 27;
  return {
      {"ui/click.wav", 0.06f, [](Snd& x) { Tone(x, 0, 0.05f, 1900, 1500, Wave::Sine, 1, 0.001f, 0.012f); }},
      {"ui/move.wav", 0.28f, [](Snd& x) { Noise(x, 0, 0.28f, 1, 0.05f, 0.4f, 0.08f, 0.08f); }},
      {"ui/get_gem.wav", 0.45f, [=](Snd& x) { Arp(x, 0, 0.06f, {E6, G6, C7}, 0.5f, 0.12f); }},
      {"ui/get_all_gems.wav", 1.0f, [=](Snd& x) { Arp(x, 0, 0.07f, {C6, E6, G6, C7, G6, C7}, 0.5f, 0.2f); }},
      {"ui/break_record.wav", 1.2f, [=](Snd& x) {
         // The four notes enter 0.12 s apart, but each length is shortened by its start, so they
         // all stop together at 0.8 s.
         for (auto [t, n] : {std::pair<float, int>{0, C5}, {0.12f, E5}, {0.24f, G5}, {0.36f, C6}})
           Tone(x, t, 0.8f - t, Note(n), Note(n), Wave::Square, 0.25f, 0.01f, 0.4f);
         Bell(x, 0.36f, Note(C7), 0.3f, 0.3f);
       }},
      {"ui/cd_over.wav", 0.4f, [=](Snd& x) { Bell(x, 0, Note(A5 + 12), 0.6f, 0.12f); }},
      {"ui/timeout.wav", 0.9f, [](Snd& x) {
         Tone(x, 0, 0.4f, 520, 380, Wave::Square, 0.4f, 0.01f, 0.3f);
         // Picks up at the pitch and time where the first tone stopped, making one falling line in
         // two strokes.
         Tone(x, 0.4f, 0.5f, 380, 220, Wave::Square, 0.4f, 0.01f, 0.3f);
       }},
      {"ui/no_time.wav", 0.15f, [](Snd& x) { Tone(x, 0, 0.12f, 1000, 1000, Wave::Square, 0.5f, 0.002f, 0.05f); }},
      {"ui/Coin.wav", 0.2f, [=](Snd& x) { Bell(x, 0, Note(E6), 0.5f, 0.06f); Bell(x, 0.05f, Note(A5 + 12), 0.4f, 0.08f); }},
      {"ui/settle_effect.wav", 0.7f, [](Snd& x) {
         // Stepping by 5 modulo 12 gives offsets 0, 5, 10, 3, 8, 1, 6, 11, so the eight bells
         // scatter over an octave from C7 up without repeating a note.
         for (int i = 0; i < 8; ++i) Bell(x, i * 0.05f, Note(15 + (i * 5) % 12 + 12), 0.3f, 0.1f);
       }},
      {"ui/rank_star.wav", 0.5f, [=](Snd& x) { Tone(x, 0, 0.08f, 300, 900, Wave::Tri, 0.4f, 0.002f, 0.05f); Bell(x, 0.05f, Note(G6), 0.5f, 0.15f); }},
      {"ui/daily_challege_complete.wav", 1.3f, [=](Snd& x) {
         Arp(x, 0, 0.1f, {C6, E6, G6}, 0.4f, 0.2f);
         // The chord enters after the third bell has started at 0.2 s and lasts to the end of the
         // 1.3 s buffer.
         for (int n : {C5, E5, G5}) Tone(x, 0.3f, 1.0f, Note(n + 12), Note(n + 12), Wave::Tri, 0.2f, 0.02f, 0.5f);
       }},
      {"ui/photo.wav", 0.35f, [](Snd& x) {
         Noise(x, 0, 0.05f, 1, 0.9f, 0.6f, 0.001f, 0.015f, 3);
         Noise(x, 0.09f, 0.1f, 0.8f, 0.7f, 0.3f, 0.001f, 0.03f, 5);
       }},
      {"ui/accept.wav", 0.35f, [=](Snd& x) { Bell(x, 0, Note(C6), 0.5f, 0.1f); Bell(x, 0.1f, Note(G6), 0.5f, 0.15f); }},
      {"ui/refresh.wav", 0.4f, [](Snd& x) {
         Noise(x, 0, 0.35f, 0.6f, 0.05f, 0.6f, 0.1f, 0.1f);
         Tone(x, 0, 0.35f, 400, 1200, Wave::Sine, 0.3f, 0.05f, 0.2f);
       }},
      {"ui/point.wav", 0.15f, [=](Snd& x) { Tone(x, 0, 0.12f, Note(E6), Note(E6), Wave::Tri, 0.6f, 0.002f, 0.05f); }},
      {"ui/complete.wav", 0.7f, [=](Snd& x) { Arp(x, 0, 0.09f, {G5 + 12, C6 + 12, E6 + 12}, 0.45f, 0.18f); }},
      {"ui/reset.wav", 0.35f, [=](Snd& x) { Bell(x, 0, Note(G6), 0.5f, 0.08f); Bell(x, 0.1f, Note(C6), 0.5f, 0.15f); }},
      {"ui/bar.wav", 0.08f, [](Snd& x) { Tone(x, 0, 0.06f, 1200, 1300, Wave::Tri, 0.5f, 0.001f, 0.02f); }},
      {"character/run.wav", 0.09f, [](Snd& x) {
         Noise(x, 0, 0.08f, 0.8f, 0.15f, 0.05f, 0.002f, 0.025f, 11);
         Tone(x, 0, 0.06f, 160, 90, Wave::Sine, 0.5f, 0.002f, 0.02f);
       }},
      {"character/jump.wav", 0.28f, [](Snd& x) { Tone(x, 0, 0.26f, 260, 720, Wave::Tri, 0.6f, 0.005f, 0.15f); }},
      {"character/jump2.wav", 0.28f, [](Snd& x) {
         Tone(x, 0, 0.26f, 420, 1100, Wave::Tri, 0.5f, 0.005f, 0.15f);
         Noise(x, 0, 0.2f, 0.3f, 0.2f, 0.6f, 0.03f, 0.06f);
       }},
      {"character/fly.wav", 0.32f, [](Snd& x) {
         // A seed per burst keeps the three flaps from being copies of one another.
         for (int i = 0; i < 3; ++i) Noise(x, i * 0.1f, 0.1f, 0.6f, 0.1f, 0.3f, 0.02f, 0.03f, 20 + i);
       }},
      {"character/land.wav", 0.14f, [](Snd& x) {
         Tone(x, 0, 0.12f, 140, 60, Wave::Sine, 0.8f, 0.002f, 0.04f);
         Noise(x, 0, 0.1f, 0.5f, 0.2f, 0.05f, 0.002f, 0.03f);
       }},
      {"character/action.wav", 0.3f, [](Snd& x) { Noise(x, 0, 0.3f, 1, 0.2f, 0.9f, 0.01f, 0.12f, 31); }},
      {"character/rushing.wav", 0.5f, [](Snd& x) {
         Noise(x, 0, 0.5f, 0.7f, 0.1f, 0.7f, 0.05f, 0.25f, 33);
         Tone(x, 0, 0.45f, 200, 600, Wave::Saw, 0.15f, 0.05f, 0.2f);
       }},
      {"character/die.wav", 0.9f, [=](Snd& x) {
         // Notes start 0.2 s apart but last 0.35 s, so they overlap, and each sags by about a
         // semitone (a factor of 0.94).
         for (auto [t, n] : {std::pair<float, int>{0, G5}, {0.2f, E5}, {0.4f, C5}})
           Tone(x, t, 0.35f, Note(n), Note(n) * 0.94f, Wave::Tri, 0.5f, 0.01f, 0.2f);
       }},
      {"character/get_item.wav", 0.45f, [](Snd& x) {
         Tone(x, 0, 0.4f, 400, 1600, Wave::Square, 0.25f, 0.005f, 0.2f);
         Tone(x, 0.05f, 0.35f, 800, 2400, Wave::Sine, 0.3f, 0.005f, 0.15f);
       }},
      {"character/speed_level.wav", 0.55f, [=](Snd& x) { Arp(x, 0, 0.07f, {C6, D5 + 12, E6, G6}, 0.45f, 0.12f); }},
      {"character/max_speedup.wav", 0.9f, [=](Snd& x) {
         Arp(x, 0, 0.06f, {C6, E6, G6, C7, E6 + 12}, 0.4f, 0.15f);
         Tone(x, 0, 0.8f, 300, 900, Wave::Saw, 0.12f, 0.05f, 0.4f);
       }},
      {"character/use_shield.wav", 0.55f, [](Snd& x) {
         Tone(x, 0, 0.5f, 330, 660, Wave::Sine, 0.5f, 0.05f, 0.3f);
         // Detuned by 3 Hz at the start and 4 Hz at the end from the tone above, so the pair beats
         // slowly and shimmers.
         Tone(x, 0, 0.5f, 333, 664, Wave::Sine, 0.4f, 0.05f, 0.3f);
       }},
      {"character/use_relive.wav", 0.7f, [=](Snd& x) { Arp(x, 0, 0.05f, {G5 + 12, C6 + 12, E6, G6, C7}, 0.4f, 0.2f); }},
      {"character/change_cloth.wav", 0.55f, [=](Snd& x) {
         Noise(x, 0, 0.35f, 0.4f, 0.2f, 0.8f, 0.05f, 0.15f);
         Arp(x, 0.15f, 0.06f, {E6, G6, C7}, 0.4f, 0.15f);
       }},
      {"character/buy_cloth.wav", 0.55f, [=](Snd& x) {
         Bell(x, 0, Note(C7), 0.5f, 0.08f);
         Bell(x, 0.12f, Note(C7 + 4), 0.5f, 0.2f);
         Noise(x, 0, 0.1f, 0.3f, 0.8f, 0.8f, 0.001f, 0.03f);
       }},
      {"character/speed_down.wav", 0.5f, [](Snd& x) { Tone(x, 0, 0.48f, 900, 220, Wave::Tri, 0.6f, 0.01f, 0.3f); }},
      {"character/revival.wav", 0.9f, [=](Snd& x) {
         Tone(x, 0, 0.8f, 300, 1200, Wave::Sine, 0.3f, 0.05f, 0.5f);
         Arp(x, 0.2f, 0.08f, {C6, E6, G6, C7}, 0.35f, 0.2f);
       }},
      {"character/revival_end.wav", 0.3f, [](Snd& x) {
         Tone(x, 0, 0.1f, 300, 900, Wave::Sine, 0.6f, 0.002f, 0.05f);
         Noise(x, 0, 0.15f, 0.4f, 0.5f, 0.2f, 0.002f, 0.05f);
       }},
      {"character/revival2.wav", 0.7f, [=](Snd& x) {
         Noise(x, 0, 0.6f, 0.5f, 0.2f, 0.9f, 0.05f, 0.3f);
         Arp(x, 0.1f, 0.06f, {G5 + 12, C6 + 12, E6 + 12}, 0.4f, 0.2f);
       }},
      {"character/bird_start.wav", 0.7f, [](Snd& x) {
         Tone(x, 0, 0.25f, 900, 1400, Wave::Tri, 0.4f, 0.01f, 0.1f);
         Tone(x, 0.25f, 0.3f, 1300, 900, Wave::Tri, 0.35f, 0.01f, 0.15f);
         for (int i = 0; i < 2; ++i) Noise(x, 0.1f + i * 0.25f, 0.15f, 0.5f, 0.1f, 0.3f, 0.03f, 0.05f, 40 + i);
       }},
      {"character/bird_keep.wav", 0.4f, [](Snd& x) {
         Noise(x, 0, 0.18f, 0.7f, 0.08f, 0.25f, 0.04f, 0.06f, 44);
         Noise(x, 0.2f, 0.18f, 0.5f, 0.08f, 0.25f, 0.04f, 0.06f, 45);
       }},
      {"character/bird_end.wav", 0.55f, [=](Snd& x) {
         Noise(x, 0, 0.2f, 0.6f, 0.1f, 0.3f, 0.03f, 0.06f, 46);
         Bell(x, 0.15f, Note(G6), 0.4f, 0.15f);
       }},
      {"character/end_bear.wav", 0.7f, [=](Snd& x) {
         Tone(x, 0, 0.35f, 110, 80, Wave::Saw, 0.4f, 0.03f, 0.2f);
         Arp(x, 0.3f, 0.06f, {E6, G6}, 0.4f, 0.12f);
       }},
      {"character/behit.wav", 0.35f, [](Snd& x) {
         Tone(x, 0, 0.15f, 180, 70, Wave::Sine, 0.8f, 0.002f, 0.06f);
         Noise(x, 0, 0.12f, 0.6f, 0.6f, 0.2f, 0.002f, 0.04f);
         Tone(x, 0.08f, 0.25f, 700, 450, Wave::Tri, 0.3f, 0.01f, 0.1f);
       }},
      {"character/broken.wav", 0.4f, [](Snd& x) {
         // The bursts overlap and weaken from 0.7 to 0.4; the last one ends at 0.35 s, inside the
         // buffer.
         for (int i = 0; i < 4; ++i) Noise(x, i * 0.05f, 0.2f, 0.7f - i * 0.1f, 0.7f, 0.2f, 0.002f, 0.05f, 50 + i);
       }},
      {"character/damage_bat.wav", 0.3f, [](Snd& x) {
         Tone(x, 0, 0.12f, 1800, 2600, Wave::Tri, 0.4f, 0.005f, 0.05f);
         Tone(x, 0.12f, 0.15f, 2400, 1500, Wave::Tri, 0.35f, 0.005f, 0.06f);
       }},
      {"character/bat_broken.wav", 0.4f, [](Snd& x) {
         Noise(x, 0, 0.15f, 0.6f, 0.6f, 0.3f, 0.002f, 0.05f);
         Tone(x, 0.05f, 0.3f, 2200, 800, Wave::Tri, 0.35f, 0.005f, 0.12f);
       }},
      {"character/damage_chess.wav", 0.4f, [](Snd& x) {
         // These frequencies are not multiples of one another, so they are heard as a struck
         // object rather than a chord.
         for (float f : {820.0f, 1310.0f, 1975.0f}) Tone(x, 0, 0.38f, f, f * 0.98f, Wave::Sine, 0.3f, 0.001f, 0.08f);
         Noise(x, 0, 0.05f, 0.4f, 0.9f, 0.9f, 0.001f, 0.01f);
       }},
      {"character/chess_broken.wav", 0.55f, [](Snd& x) {
         // Five strikes 0.06 s apart, rising in pitch: the last glides from 1820 to 1500 Hz and
         // ends at 0.54 s, just inside the 0.55 s buffer.
         for (int i = 0; i < 5; ++i) Tone(x, i * 0.06f, 0.3f, 900.0f + i * 230, 700.0f + i * 200, Wave::Sine, 0.25f, 0.001f, 0.06f);
         Noise(x, 0, 0.4f, 0.5f, 0.8f, 0.3f, 0.002f, 0.1f, 61);
       }},
      {"character/Dandelion_broken.wav", 0.45f, [](Snd& x) {
         Noise(x, 0, 0.4f, 0.7f, 0.4f, 0.1f, 0.02f, 0.12f, 71);
         Tone(x, 0, 0.15f, 500, 300, Wave::Sine, 0.3f, 0.005f, 0.05f);
       }},
      {"character/bat_fly.wav", 0.55f, [](Snd& x) {
         Noise(x, 0, 0.5f, 0.8f, 0.05f, 0.5f, 0.2f, 0.15f, 81);
         Tone(x, 0.1f, 0.3f, 2000, 2600, Wave::Tri, 0.15f, 0.01f, 0.08f);
       }},
      {"complete.wav", 0.18f, [=](Snd& x) { Bell(x, 0, Note(E6 + 12), 0.6f, 0.05f); }},
      {"get_gold.wav", 0.3f, [=](Snd& x) { Bell(x, 0, Note(C7), 0.5f, 0.06f); Bell(x, 0.06f, Note(G6 + 12), 0.5f, 0.1f); }},
  };
}

// ---------------------------------------------------------------- music

constexpr int kMusicRate = 44100;

// One piece of music. The rows in Tracks fill these fields by position, so a new field belongs at
// the end with a default, as barsPerChord has. Swing is the share of an eighth note by which
// off-beat lead notes are delayed.
struct Track {
  std::string file;
  float bpm;
  int root;                        // semitones from A4 of the key's tonic (bass octave below)
  std::vector<std::vector<int>> chords;  // degrees above the root, one chord per bar
  Wave lead, pad;
  float swing;
  int drums;  // 0 none, 1 light, 2 full, 3 driving
  uint32_t seed;
  bool bells;
  int barsPerChord = 2;
};

// Stereo buffer as long as the loop. It needs at least one frame, because Add takes positions
// modulo n.
struct Mix {
  std::vector<float> l, r;
  size_t n;
  explicit Mix(size_t frames) : l(frames), r(frames), n(frames) {}
  // Loop-wrapped add, so tails flow back into the start and the loop is seamless.
  void Add(size_t i, float v, float pan) {
    i %= n;
    // Pan runs from -1 (left only) to 1 (right only); at 0 the two sides get half each.
    l[i] += v * (1 - pan) * 0.5f;
    r[i] += v * (1 + pan) * 0.5f;
  }
};

// Adds one held note. Its total length is len plus release, so a note near the end of the track
// spills over and wraps into the opening.
void MNote(Mix& m, float start, float len, float freq, Wave w, float amp, float pan, float attack, float release) {
  size_t a = static_cast<size_t>(start * kMusicRate);
  size_t total = static_cast<size_t>((len + release) * kMusicRate);
  float ph = 0;
  for (size_t i = 0; i < total; ++i) {
    float t = static_cast<float>(i) / kMusicRate;
    // Rise over the attack, a slow sag towards 0.7 while held, then an exponential release that
    // has dropped to about 4 percent when the loop stops. The 0.01 floor guards the division for
    // very short notes.
    float env = t < attack ? t / attack : (t < len ? 1.0f - 0.3f * (t - attack) / std::max(len, 0.01f) : 0.7f * std::exp(-(t - len) / (release * 0.35f)));
    ph += freq / kMusicRate;
    // The second term is a soft sine an octave up, made by doubling the phase.
    float v = Osc(w, ph) * 0.7f + Osc(Wave::Sine, ph * 2) * 0.15f;
    m.Add(a + i, v * amp * env, pan);
  }
}

// The generator is passed by reference, so successive noise hits draw on from one stream and
// differ from each other.
void MDrum(Mix& m, float start, int kind, float amp, Rng& rng) {
  size_t a = static_cast<size_t>(start * kMusicRate);
  if (kind == 0) {  // kick
    float ph = 0;
    for (size_t i = 0; i < static_cast<size_t>(0.25f * kMusicRate); ++i) {
      float t = static_cast<float>(i) / kMusicRate;
      // The kick's pitch drops from 160 Hz towards 50 Hz and is near 55 Hz after 0.1 s.
      ph += (50 + 110 * std::exp(-t * 30)) / kMusicRate;
      m.Add(a + i, std::sin(kTau * ph) * std::exp(-t * 14) * amp, 0);
    }
  } else {  // snare (1) or hat (2)
    float len = kind == 1 ? 0.18f : 0.05f, lp = 0, hp = 0;
    for (size_t i = 0; i < static_cast<size_t>(len * kMusicRate); ++i) {
      float t = static_cast<float>(i) / kMusicRate;
      float w = rng.R(-1, 1);
      lp += (w - lp) * 0.5f;
      // Noise minus its low-passed copy leaves the high part, which the hat uses; the snare takes
      // the low part plus a 190 Hz tone.
      hp = w - lp;
      float v = kind == 1 ? (lp * 0.7f + std::sin(kTau * 190 * t) * 0.4f) : hp;
      m.Add(a + i, v * std::exp(-t * (kind == 1 ? 22 : 70)) * amp, kind == 2 ? 0.3f : -0.1f);
    }
  }
}

// Renders a whole loop as interleaved left and right samples and reports its length through
// seconds. The lobby track has four chords of two bars at 100 beats a minute: 8 bars of 2.4 s, or
// 19.2 s.
std::vector<float> RenderTrack(const Track& tr, float& seconds) {
  int bars = static_cast<int>(tr.chords.size()) * tr.barsPerChord;
  float beat = 60.0f / tr.bpm;
  seconds = bars * 4 * beat;
  // The buffer spans whole bars, so when playback repeats, the beat carries on across the seam.
  Mix m(static_cast<size_t>(seconds * kMusicRate));
  Rng rng(tr.seed);
  // Scale (major unless the chords say minor at the tonic).
  bool minor = !tr.chords.empty() && tr.chords[0].size() > 1 && tr.chords[0][1] == 3;
  // Semitone steps above the tonic. The choice rests on the third of the first chord alone: 4
  // gives major, 3 gives minor.
  std::vector<int> scale = minor ? std::vector<int>{0, 2, 3, 5, 7, 8, 10} : std::vector<int>{0, 2, 4, 5, 7, 9, 11};
  // A melody motif of eight steps, reused with variation on each chord.
  std::vector<int> motif(8);
  // Drawn before the bar loop, so all bars share one tune and the drums' later draws cannot change
  // it.
  for (auto& s : motif) s = rng.I(0, 4);
  std::vector<int> rhythm(8);
  for (auto& r : rhythm) r = rng.F() < 0.78f ? 1 : 0;
  // Ensures a lead note on the first step of the bar, whatever was drawn.
  rhythm[0] = 1;
  for (int bar = 0; bar < bars; ++bar) {
    // With two bars per chord, bars 0 and 1 take the first chord and bars 2 and 3 the second.
    const auto& ch = tr.chords[(bar / tr.barsPerChord) % tr.chords.size()];
    float t0 = bar * 4 * beat;
    // Bass: root on the beats, fifth on the off-beat.
    for (int b = 0; b < 4; ++b) {
      // Beats one and three take the chord's root, two and four the note seven semitones above it.
      int deg = (b % 2 == 0) ? ch[0] : ch[0] + 7;
      MNote(m, t0 + b * beat, beat * 0.8f, Note(tr.root - 24 + deg), Wave::Tri, 0.22f, 0, 0.01f, 0.08f);
    }
    // Pad: the chord held through the bar.
    for (size_t k = 0; k < ch.size(); ++k)
      MNote(m, t0, 4 * beat * 0.95f, Note(tr.root - 12 + ch[0] + ch[k] - (k ? 0 : 0)), tr.pad, 0.06f,
            k == 1 ? -0.4f : (k == 2 ? 0.4f : 0), 0.15f, 0.4f);
    // Lead: motif notes from the chord's scale region, eighth notes.
    for (int s = 0; s < 8; ++s) {
      if (!rhythm[s]) continue;
      // Odd bars raise steps 0, 3 and 6 by one scale step, so the repeated motif varies.
      int step = motif[s] + ((bar % 2) ? (s % 3 == 0 ? 1 : 0) : 0);
      // Halving the chord's root in semitones gives a rough starting place in the seven-note
      // scale; overflow goes into the octave below. With root 9, motif value 3 and the odd-bar
      // lift, 4 + 4 = 8 gives index 1 and octave 1, so 14 semitones above the tonic in major.
      int idx = (ch[0] / 2 + step) % 7;
      int oct = (ch[0] / 2 + step) / 7;
      int pitch = tr.root + scale[idx] + 12 * oct;
      // Odd steps come late: at swing 0.15 and a beat of 0.6 s the delay is 0.045 s.
      float st = t0 + s * beat * 0.5f + ((s % 2) ? tr.swing * beat * 0.5f : 0);
      float len = beat * 0.45f;
      // Holds the closing two notes twice as long; the last one starts at beat 3.5 of the bar and
      // so rings over the seam into the start.
      if (bar == bars - 1 && s >= 6) len = beat * 0.9f;
      MNote(m, st, len, Note(pitch), tr.lead, 0.13f, 0.15f, 0.008f, 0.12f);
      if (tr.bells && s % 4 == 0) MNote(m, st, len * 0.5f, Note(pitch + 12), Wave::Sine, 0.05f, -0.3f, 0.002f, 0.4f);
    }
    // Drums.
    if (tr.drums > 0) {
      for (int b = 0; b < 4; ++b) {
        // Kick on beats one and three, or on all four at level 3. Level 1 gets a softer kick and
        // hats but no snare.
        if (b % 2 == 0 || tr.drums == 3) MDrum(m, t0 + b * beat, 0, tr.drums >= 2 ? 0.5f : 0.3f, rng);
        if (b % 2 == 1 && tr.drums >= 2) MDrum(m, t0 + b * beat, 1, 0.25f, rng);
        for (int h = 0; h < 2; ++h) MDrum(m, t0 + b * beat + h * beat * 0.5f, 2, tr.drums >= 2 ? 0.12f : 0.07f, rng);
      }
    }
  }
  float peak = 1e-6f;
  // One peak is taken over both channels, because separate gains would shift the stereo balance.
  for (size_t i = 0; i < m.n; ++i) peak = std::max({peak, std::fabs(m.l[i]), std::fabs(m.r[i])});
  float g = 0.85f / peak;
  std::vector<float> inter;
  inter.reserve(m.n * 2);
  for (size_t i = 0; i < m.n; ++i) {
    inter.push_back(m.l[i] * g);
    inter.push_back(m.r[i] * g);
  }
  return inter;
}

// Chords after the first number are intervals above that chord's own root: vi is {9, 3, 7}, a
// minor chord nine semitones above the tonic.
std::vector<Track> Tracks() {
  // Chords as {root degree, third, fifth} in semitones; one per two bars unless the track says.
  std::vector<int> I{0, 4, 7}, ii{2, 3, 7}, iii{4, 3, 7}, IV{5, 4, 7}, V{7, 4, 7}, vi{9, 3, 7}, i{0, 3, 7}, VI{8, 4, 7},
      VII{10, 4, 7}, iv{5, 3, 7};
  return {
      {"lobby.mp3", 100, 3, {I, vi, IV, V}, Wave::Tri, Wave::Sine, 0.15f, 1, 1, true},
      {"forest.mp3", 120, 5, {I, IV, vi, V}, Wave::Square, Wave::Tri, 0.1f, 2, 2, false},
      {"mushroom.mp3", 126, 0, {I, iii, IV, V}, Wave::Tri, Wave::Sine, 0.2f, 2, 3, true},
      {"stairs.mp3", 112, -2, {i, VI, VII, i}, Wave::Square, Wave::Tri, 0.0f, 2, 4, false},
      {"garden.mp3", 116, 8, {I, V, vi, IV}, Wave::Tri, Wave::Tri, 0.12f, 1, 5, true},
      {"Wintrel.mp3", 104, 10, {I, vi, ii, V}, Wave::Sine, Wave::Sine, 0.1f, 1, 6, true},
      {"canon.mp3", 96, 5, {I, V, vi, iii, IV, I, IV, V}, Wave::Tri, Wave::Sine, 0.0f, 1, 7, true, 1},
      {"Balloon.mp3", 118, 7, {I, IV, I, V}, Wave::Square, Wave::Sine, 0.18f, 2, 8, false},
      {"clock.mp3", 124, 2, {vi, IV, I, V}, Wave::Square, Wave::Tri, 0.0f, 2, 9, true},
      {"time_mode.mp3", 140, 0, {vi, IV, I, V}, Wave::Square, Wave::Saw, 0.0f, 3, 10, false},
      {"rush_mode.mp3", 150, 3, {i, VI, iv, VII}, Wave::Saw, Wave::Square, 0.0f, 3, 11, false},
  };
}

}  // namespace

// Builds the effects one at a time, with a fresh silent buffer for each maker.
void BuildSounds(Out& out) {
  for (auto& def : Sounds()) {
    Snd x(def.seconds);
    def.make(x);
    out.Write("Resources/Sounds/" + def.path, "sound", Finish(x));
  }
}

// Works in two passes: render each track and start its encoder, then wait for the encoders and
// collect the MP3s. A failed encoder loses only its own track and makes the result false, while a
// WAV that cannot be written ends the function at once.
bool BuildMusic(Out& out, const std::string& lame, const std::string& scratch) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Errors are not thrown here; a missing folder shows up below when the WAV cannot be written.
  fs::create_directories(scratch, ec);
  struct Job {
    std::string file, wav, mp3;
    // Stays -1 when the encoder did not start.
    pid_t pid = -1;
  };
  std::vector<Job> jobs;
  for (const auto& tr : Tracks()) {
    float secs = 0;
    auto pcm = RenderTrack(tr, secs);
    Job j;
    j.file = tr.file;
    j.wav = (fs::path(scratch) / (tr.file + ".wav")).string();
    j.mp3 = (fs::path(scratch) / tr.file).string();
    auto bytes = Wav(pcm, kMusicRate, 2);
    std::ofstream f(j.wav, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closed before the check, so a failure while flushing is seen too, and before the encoder
    // starts, so it reads a complete file.
    f.close();
    if (!f) {
      std::fprintf(stderr, "hv-assetgen: cannot write %s\n", j.wav.c_str());
      return false;
    }
    // Encoders run side by side; each is given its arguments directly.
    std::vector<std::string> args = {lame, "--quiet", "--noreplaygain", "-b", "96", "-m", "j", j.wav, j.mp3};
    std::vector<char*> argv;
    // These pointers go into the strings of args, which must stay unchanged until the spawn call
    // returns.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // This call does not search PATH, so lame must be a path to the program. The child gets this
    // process's environment.
    if (posix_spawn(&j.pid, lame.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
      std::fprintf(stderr, "hv-assetgen: cannot run %s\n", lame.c_str());
      // A failed spawn leaves the pid unspecified, so it is set back to the value the second pass
      // tests for.
      j.pid = -1;
    }
    jobs.push_back(j);
  }
  bool ok = true;
  // Waiting in starting order keeps the output in table order, whichever encoder finishes first.
  for (auto& j : jobs) {
    int status = 0;
    // The pid test must come first: waitpid with -1 would wait for any child and take another
    // track's exit status. After that, only a normal exit with code 0 counts.
    if (j.pid < 0 || waitpid(j.pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "hv-assetgen: lame failed for %s\n", j.file.c_str());
      ok = false;
      continue;
    }
    std::ifstream in(j.mp3, std::ios::binary);
    std::vector<uint8_t> mp3((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    out.Write("Resources/Sounds/" + j.file, "music", mp3);
    // Only the WAV of an encoded track is removed; a failed track's WAV and the scratch MP3s stay
    // behind. An error in removing it is ignored.
    fs::remove(j.wav, ec);
  }
  return ok;
}

}  // namespace gen
