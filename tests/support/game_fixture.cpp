#include "support/game_fixture.h"

#include <atomic>
#include <random>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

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

RunResult RunHeadlessGame(const std::string& args) {
  RunResult r;
  const std::string cmd = std::string(HV_GAME_BINARY) + " --headless " + args + " 2>/dev/null";
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int status = ::pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.report = nlohmann::json::parse(r.out, nullptr, false);
  return r;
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

void GameTest::TouchAt(engine::TouchPhase phase, double x, double y) {
  engine::Touch t;
  t.phase = phase;
  const engine::Vec2 px = engine::ui::DesignToView(engine::Vec2(x, y));
  t.x = px.x;
  t.y = px.y;
  engine::input::PushTouch(t);
}

void GameTest::TapElement(const char* element, double dt) {
  auto at = engine::LocateElement(element);
  ASSERT_TRUE(at) << element;
  TouchAt(engine::TouchPhase::Pressed, at->first, at->second);
  Frames(1, dt);
  TouchAt(engine::TouchPhase::Released, at->first, at->second);
  Frames(1, dt);
}

void GameTest::Stop() {
  if (!started_) return;
  started_ = false;
  app_.Destroy();
  ResetUIManager();
}

}  // namespace hvtest
