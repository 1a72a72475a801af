#pragma once
// Plays the game by itself from the start, for measuring and soak runs: taps
// through the logos, starts a classic run from the lobby with the key F, lets
// the autoplayer hop the course and asks to quit once the run has lasted the
// given time. Everything goes through the same input a player gives. Also
// names the phases of the game that window captures are timed on.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runner/AutoPlay.h"

// What the screen shows, as far as captures and the driver care.
enum class PlayPhase { None, Logo, Title, Lobby, Run };

// The phase of the running game: the logo state; the lobby while its title
// screen is up; the lobby; a run.
PlayPhase CurrentPlayPhase();
// "logo", "title", "lobby", "run"; nullopt for other names.
std::optional<PlayPhase> PlayPhaseFromName(const std::string& name);

class AutoPlaySession {
 public:
  // runSeconds: real seconds of the run after which the game is asked to
  // quit; 0 plays on.
  explicit AutoPlaySession(double runSeconds) : runSeconds_(runSeconds) {}
  // The run is started but not played: the heroine runs into the first gap,
  // so that the save-me window of a fall can be watched.
  void SetIdle(bool idle) { player_.idle = idle; }
  // While this answers true the run goes on past its time (a slow machine
  // has not yet reached a frame that a capture waits for), up to four times
  // its time.
  void SetHoldWhile(std::function<bool()> hold) { hold_ = std::move(hold); }

  // This frame's input; call before the frame runs.
  void BeforeFrame();

  // True once a run has started (from the frame after its first one).
  bool InRun() const { return runFrames_ > 0; }
  // What happened, for the report: run time and frames, the heroine's
  // distance and state, whether she died, the autoplayer's counts.
  nlohmann::json Report() const;

 private:
  void Tap(double x, double y);
  void Note();

  double runSeconds_ = 0;
  std::function<bool()> hold_;
  AutoPlayer player_;
  std::uint64_t frame_ = 0;
  std::uint64_t runFrames_ = 0;
  double runTime_ = 0;
  bool fDown_ = false;
  bool touchDown_ = false;
  double touchX_ = 0, touchY_ = 0;
  int runsStarted_ = 0;
  bool died_ = false;
  int dieReason_ = 0;
  double mileage_ = 0;
  double score_ = 0;
  std::string actorState_;
  bool quitAsked_ = false;
  std::string titleText_;  // the title screen's line under the name, in the language shown
  // The save-me choices of a fall as the player saw them: frames shown, and
  // the real and game seconds from the first frame they showed to the first
  // that no longer showed them.
  struct SaveMeSeen {
    std::uint64_t frames = 0;
    double realSeconds = 0, gameSeconds = 0;
    bool open = false, over = false;
  } saveMe_;
};

// Window captures timed on frames or phases: "N" is frame N, "PHASE+N" the
// N-th frame after the game first showed PHASE ("run+120"). A "-PART" after
// it draws that frame once more without PART, so that a test can tell what
// PART put on the screen: "heroine", "platforms", "title" (the title screen)
// or "display:NAME" (the element NAME of the in-run display).
// "=NAME+N" is the N-th frame after the UI element NAME came on the screen
// (shown with its parents, not fully transparent), "!NAME+N" after it left
// it (or is not loaded); "=NAME/STATE+N" asks for that state as well
// ("default", "pressed", "highlighted", "disabled"), and "OUTER.NAME" looks
// for NAME under OUTER (a name that several layouts use). These are taken one
// after another in the order
// given: each waits for the one before it, so that a driver can click on a
// screen, then wait for the picture of the next.
struct CaptureAt {
  std::optional<PlayPhase> phase;  // none: counted from the start
  std::string element;             // "=" / "!" captures: the element watched
  bool elementShown = true;        // "=": on the screen; "!": off it
  std::string elementState;        // and in this state ("": any)
  std::uint64_t frames = 0;
  std::string without;
  std::string path;
};
// Parses "WHEN:FILE"; false with a reason when malformed.
bool ParseCaptureAt(const std::string& text, CaptureAt& out, std::string* error);

// Hides PART (as named above) and returns what shows it again; does nothing
// when the game has no such part at the moment.
std::function<void()> HideForCapture(const std::string& part);

class CaptureSchedule {
 public:
  void Add(CaptureAt c) { captures_.push_back(std::move(c)); }
  bool Empty() const { return captures_.empty(); }
  // Some capture is not taken yet.
  bool Pending() const { return taken_.size() < captures_.size() || std::find(taken_.begin(), taken_.end(), false) != taken_.end(); }
  // Call once after each frame ran (frame: 1 for the first); the captures due now.
  std::vector<CaptureAt> Due(std::uint64_t frame);

 private:
  std::vector<CaptureAt> captures_;
  std::vector<bool> taken_;
  std::vector<std::uint64_t> holds_;  // per element capture: first frame its condition held at rest, 0: not holding
  std::vector<std::uint64_t> shownSince_;  // first frame its condition held
  std::vector<std::array<double, 3>> motion_;  // its slide and scale last frame
  std::uint64_t seen_[5] = {0, 0, 0, 0, 0};  // first frame of each phase, 0: not yet
};
