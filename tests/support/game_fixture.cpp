/*
 * Gives the tests scratch folders, child runs of the game binary and a game inside the test
 * process that moves only when told to. A child run goes through a shell, or through fork and exec
 * with arrays built beforehand, either watched under a deadline or handed to the caller as a bare
 * process id. The in-process game begins from reset globals. Start must come before frames or
 * touches, and Stop acts once per start, so a test may stop early and leave the rest to the
 * teardown.
 */
#include "support/game_fixture.h"

#include <atomic>
#include <random>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>

extern char** environ;

#include "loop/InitScript.h"
#include "course/Object.h"
#include "ui/UIManager.h"

namespace hvtest {

namespace fs = std::filesystem;

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  // The counter separates folders of one process and the process id those of parallel runs; the
  // random part keeps a reused id from meeting a leftover folder.
  auto base = fs::temp_directory_path() /
              ("hv-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
               std::to_string(std::random_device{}()));
  fs::create_directories(base);
  path_ = base.string();
}

TempDir::~TempDir() {
  // The error_code form keeps a failed removal from throwing out of a destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

RunResult RunHeadlessGame(const std::string& args) {
  RunResult r;
  // The shell splits this line, so callers must quote their own arguments. Log output is dropped.
  const std::string cmd = std::string(HV_GAME_BINARY) + " --headless " + args + " 2>/dev/null";
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int status = ::pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // With exceptions off, bad JSON gives a discarded value instead of throwing.
  r.report = nlohmann::json::parse(r.out, nullptr, false);
  return r;
}

namespace {

// argv and envp built before the fork: the child only redirects and execs.
struct ExecArgs {
  // The pointer arrays point into these strings, so both stores must be complete before the first
  // data() is taken: growth would move the strings.
  std::vector<std::string> argStore, envStore;
  std::vector<char*> argv, envp;
  ExecArgs(const std::vector<std::string>& args, const EnvChange& env) {
    argStore.push_back(HV_GAME_BINARY);
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
      std::string kv = *e;
      auto eq = kv.find('=');
      // Splits at the first equals sign only: "A=b=c" becomes A with the value "b=c".
      if (eq != std::string::npos) vars[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    for (const auto& [k, v] : env) {
      if (v) vars[k] = *v;
      else vars.erase(k);
    }
    for (const auto& [k, v] : vars) envStore.push_back(k + "=" + v);
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);
  }
};

}  // namespace

ProcessResult RunGameProcess(const std::vector<std::string>& args, const EnvChange& env, double timeoutSeconds) {
  ProcessResult r;
  ExecArgs ea(args, env);
  int out[2], err[2];
  // Close-on-exec drops the original pipe ends in the game; the dup2 copies on 1 and 2 lack the
  // flag and stay open.
  if (::pipe2(out, O_CLOEXEC) != 0) return r;
  if (::pipe2(err, O_CLOEXEC) != 0) return r;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    int devnull = ::open("/dev/null", O_RDONLY);
    if (devnull >= 0) ::dup2(devnull, 0);
    ::execve(ea.argv[0], ea.argv.data(), ea.envp.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  if (pid < 0) {
    ::close(out[0]);
    ::close(err[0]);
    return r;
  }
  auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&r.out, &r.err};
  int open = 2;
  // Both pipes are drained together, as a child blocked on a full stderr would never finish its
  // stdout.
  while (open > 0) {
    const double left = timeoutSeconds - elapsed();
    if (left <= 0) {
      r.timedOut = true;
      ::kill(pid, SIGKILL);
      break;
    }
    // The added millisecond rounds up: 0.4 ms left waits 1 ms instead of spinning on a zero
    // timeout.
    if (::poll(fds, 2, static_cast<int>(left * 1000) + 1) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[4096];
      const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        // poll skips negative descriptors, so the closed pipe stays quiet while the other is read.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (auto& f : fds)
    if (f.fd >= 0) ::close(f.fd);
  int status = 0;
  ::waitpid(pid, &status, 0);
  r.seconds = elapsed();
  // A failed execve shows up as 127, from the child's _exit.
  r.exitCode = !r.timedOut && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

pid_t SpawnGame(const std::vector<std::string>& args) {
  ExecArgs ea(args, {});
  const pid_t pid = ::fork();
  if (pid == 0) {
    int devnull = ::open("/dev/null", O_RDWR);
    if (devnull >= 0) {
      ::dup2(devnull, 0);
      ::dup2(devnull, 1);
      ::dup2(devnull, 2);
    }
    ::execve(ea.argv[0], ea.argv.data(), ea.envp.data());
    ::_exit(127);
  }
  return pid;
}

void GameTest::SetUp() {
  engine::ResetAll();
  ResetConfig();
  ResetObject();
  ResetUIManager();
  gcThreshold = 1224;
}

void GameTest::TearDown() {
  // The app goes down while the engine state it uses still stands; the resets follow.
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
  // Touches are queued in view pixels, so the design point is converted first.
  const engine::Vec2 px = engine::ui::DesignToView(engine::Vec2(x, y));
  t.x = px.x;
  t.y = px.y;
  engine::input::PushTouch(t);
}

void GameTest::TapElement(const char* element, double dt) {
  // Looked up once: the release lands on the same point even if the press moves the element.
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
