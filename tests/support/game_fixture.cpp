#include "support/game_fixture.h"

#include <atomic>
#include <random>

#include <unistd.h>

#include "loop/InitScript.h"
#include "course/Object.h"
#include "ui/UIManager.h"

namespace hvtest {

namespace fs = std::filesystem;

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  auto base = fs::temp_directory_path() /
              ("hv-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
               std::to_string(std::random_device{}()));
  fs::create_directories(base);
  path_ = base.string();
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

void GameTest::SetUp() {
  engine::ResetAll();
  ResetConfig();
  ResetObject();
  ResetUIManager();
  gcThreshold = 1224;
}

void GameTest::TearDown() {
  Stop();
  engine::ResetAll();
  ResetConfig();
}

void GameTest::Start(engine::headless::Options options) {
  if (options.saveDir.empty()) options.saveDir = dir_.path();
  engine::headless::Prepare(options);
  app_.Create();
  started_ = true;
}

void GameTest::Frames(int n, double dt) {
  for (int i = 0; i < n; ++i) engine::RunOneFrame(app_, dt);
}

void GameTest::Stop() {
  if (!started_) return;
  started_ = false;
  app_.Destroy();
  ResetUIManager();
}

}  // namespace hvtest
