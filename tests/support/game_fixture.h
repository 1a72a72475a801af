#pragma once
// A started game on the headless backend, in a fresh save folder, driven
// frame by frame with a fixed step.
#include <gtest/gtest.h>

#include <engine/engine.h>
#include <engine/headless.h>

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "loop/Config.h"
#include "loop/InitScript.h"

namespace hvtest {

// A fresh empty folder under the system's temporary folder, removed at exit.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return (std::filesystem::path(path_) / name).string(); }

 private:
  std::string path_;
};

// Runs the game binary headless with these options and reads its report.
struct RunResult {
  int exitCode = -1;
  std::string out;
  nlohmann::json report;  // discarded when the output is not JSON
};
RunResult RunHeadlessGame(const std::string& args);

// The game binary started without a shell, its environment changed by `env`
// (a value of nullopt removes the variable), killed when it outlives the
// timeout.
struct ProcessResult {
  int exitCode = -1;  // -1 when killed or not started
  bool timedOut = false;
  double seconds = 0;
  std::string out, err;
};
using EnvChange = std::vector<std::pair<std::string, std::optional<std::string>>>;
ProcessResult RunGameProcess(const std::vector<std::string>& args, const EnvChange& env = {},
                             double timeoutSeconds = 60);
// Starts the game binary with its output thrown away; the caller waits for it.
pid_t SpawnGame(const std::vector<std::string>& args);

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the game (Wex::Create) with these options; called by the test.
  void Start(engine::headless::Options options = {});
  void Frames(int n, double dt = 1.0 / 60.0);
  void Stop();
  // A finger at a point of the 960 x 640 design space, for the next frame.
  void TouchAt(engine::TouchPhase phase, double x, double y);
  // A tap on a shown element, as a finger would: press, then release a
  // frame later (two frames of `dt`).
  void TapElement(const char* element, double dt);

  TempDir dir_;
  Wex app_;
  bool started_ = false;
};

}  // namespace hvtest
