// The game binary's headless run: the report, the records it leaves, the
// start record and repeatability.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <vector>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/game_fixture.h"

namespace {

namespace fs = std::filesystem;

using hvtest::RunResult;

// Serves the tests that need only the exit status and the JSON report. Those that look at stderr
// or change the environment call RunGameProcess with an argument list instead.
RunResult RunGame(const std::string& args) { return hvtest::RunHeadlessGame(args); }

TEST(HeadlessRun, FirstRunOnAnEmptyFolderAndASecondRun) {
  hvtest::TempDir d;
  auto first = RunGame("--frames 10 --save-dir " + d.path());
  ASSERT_EQ(first.exitCode, 0) << first.out;
  ASSERT_TRUE(first.report.is_object()) << first.out;
  EXPECT_EQ(first.report["frames"], 10);
  EXPECT_EQ(first.report["purse"]["coinNumber"], 1200);
  EXPECT_EQ(first.report["sceneState"], "GameScene_ShowLogoState");
  EXPECT_TRUE(fs::exists(d.file("PlayerInfo.bin")));
  EXPECT_TRUE(fs::exists(d.file("GameData.plist")));

  // The second run loads what the first left: change the saved purse through
  // the store and see it come back.
  engine::storage::SetRoot(d.path(), true);
  // LoadRecord and SaveRecord below take a bare file name, so the root and private folder must be
  // set first for them to reach the record the game left in d.
  engine::storage::SetPrivateFolder("/HoppingVelra/");
  auto saved = engine::store::LoadRecord("PlayerInfo.bin");
  ASSERT_EQ(saved.status, engine::store::LoadStatus::Loaded);
  // 4321 differs from the 1200 of a fresh start, so a second run that ignored the saved record
  // would fail the check below.
  saved.value["coinNumber"] = 4321;
  ASSERT_TRUE(engine::store::SaveRecord("PlayerInfo.bin", saved.value));
  auto second = RunGame("--frames 3 --save-dir " + d.path());
  ASSERT_EQ(second.exitCode, 0) << second.out;
  EXPECT_EQ(second.report["frames"], 3);
  EXPECT_EQ(second.report["purse"]["coinNumber"], 4321);
}

TEST(HeadlessRun, StartRecordIsLaidOverTheDefaults) {
  hvtest::TempDir d;
  std::string rec = d.file("start.json");
  // The stream is a temporary, destroyed at the end of this statement, so the text is flushed and
  // the file closed before the game opens it. A named stream could still hold the text in its
  // buffer.
  std::ofstream(rec) << R"({"teachingMode": false, "diamondNumber": 5})";
  auto r = RunGame("--frames 2 --save-dir " + d.path() + " --record " + rec);
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(r.report["teachingMode"], false);
  EXPECT_EQ(r.report["purse"]["diamondNumber"], 5);
  // The record has no coinNumber, so the purse keeps the 1200 seen on a fresh start.
  EXPECT_EQ(r.report["purse"]["coinNumber"], 1200);
}

TEST(HeadlessRun, SameOptionsSameReport) {
  // Each run gets its own empty folder. With a shared one the second run would start from the
  // records of the first.
  hvtest::TempDir a, b;
  auto one = RunGame("--frames 30 --seed 5 --save-dir " + a.path());
  auto two = RunGame("--frames 30 --seed 5 --save-dir " + b.path());
  ASSERT_EQ(one.exitCode, 0);
  ASSERT_EQ(two.exitCode, 0);
  // The folders differ between the runs, so their paths must go before the reports can be compared
  // whole.
  one.report.erase("saveFolder");
  two.report.erase("saveFolder");
  EXPECT_EQ(one.report, two.report);
}

TEST(HeadlessRun, BadOptionsAndScriptsAreRefused) {
  hvtest::TempDir d;
  // A bad command line ends with 2, while a script that is refused, as further down, ends with 1.
  EXPECT_EQ(RunGame("--frames").exitCode, 2);
  EXPECT_EQ(RunGame("--bogus").exitCode, 2);
  std::string bad = d.file("bad.json");
  std::ofstream(bad) << R"({"events":[{"touch":{}}]})";
  EXPECT_EQ(RunGame("--frames 2 --save-dir " + d.path() + " --script " + bad).exitCode, 1);
  std::string good = d.file("good.json");
  // The two raw strings join into one JSON text. Its events fall on frames 1 to 4, inside the 6
  // frames the run is given.
  std::ofstream(good) << R"({"events":[{"frame":1,"tap":{"x":100,"y":100}},{"frame":2,"keyTap":"J"},)"
                         R"({"frame":3,"lifecycle":"WillResignActive"},{"frame":4,"memoryKB":2000}]})";
  EXPECT_EQ(RunGame("--frames 6 --save-dir " + d.path() + " --script " + good).exitCode, 0);
}

// Lines the game wrote to stderr, without the sanitizers' own.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  // Empty lines are dropped, so two messages with a blank line between them give two entries.
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.push_back(line);
  return out;
}

// A socket that takes connections and never says a word, like a hung X
// server: DISPLAY=127.0.0.1:N reaches it on port 6000 + N.
class SilentServer {
 public:
  SilentServer() {
    // SOCK_CLOEXEC keeps the descriptor from being passed on to the game processes the test
    // starts.
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // The port in the address is still 0, so bind lets the system pick a free one and getsockname
    // reads it back. Nothing calls accept: once listen succeeds the system completes connections
    // itself, so a client connects and then waits for an answer. If a step fails, port_ stays 0.
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(fd_, 4) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      return;
    port_ = ntohs(a.sin_port);
  }
  ~SilentServer() {
    if (fd_ >= 0) ::close(fd_);
  }
  std::string Display() const { return port_ > 6000 ? "127.0.0.1:" + std::to_string(port_ - 6000) : ""; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// What a player meets at the start, through the real binary: each case gives
// its one line and its exit status in a few seconds.
TEST(HeadlessRun, StartUpWithoutSurprises) {
  hvtest::TempDir d;
  const std::string aFile = d.file("a-file");
  std::ofstream(aFile) << "not a folder";
  const std::string readOnly = d.file("read-only");
  fs::create_directories(readOnly);
  // Without the write bit the folder can be entered and listed, but no file can be created in it.
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
  SilentServer silent;
  const hvtest::EnvChange noDisplay = {{"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}};
  // Works on a copy, so each case gets its own DISPLAY and noDisplay stays unchanged.
  auto withDisplay = [&](const std::string& display) {
    hvtest::EnvChange env = noDisplay;
    env.push_back({"DISPLAY", display});
    return env;
  };
  struct Case {
    std::string name;
    std::vector<std::string> args;
    hvtest::EnvChange env;
    int exitCode;
    std::vector<std::string> lines;  // a pattern of each stderr line, in order; nothing else is written
    bool needsNonRoot = false;       // root writes into a read-only folder all the same
  };
  // Status 0 means the game fell back to headless and played, 3 that it played but could not save,
  // and 2 that an option was refused before play.
  const std::vector<Case> cases = {
      {"display without a server", {"--frames", "5", "--save-dir", d.file("s1")}, withDisplay(":4711"), 0,
       {"no display: no X server answers at DISPLAY=:4711: .+; running headless instead"}},
      {"display that never answers", {"--frames", "5", "--save-dir", d.file("s2")}, withDisplay(silent.Display()), 0,
       {"no display: no X server answers at DISPLAY=127\\.0\\.0\\.1:[0-9]+: .*says nothing; running headless instead"}},
      {"save folder is a file", {"--headless", "--frames", "5", "--save-dir", aFile}, {}, 3,
       {"records cannot be saved in " + aFile + "/ \\(a file is in the way of the folder\\); the game plays.*",
        "progress was not saved in " + aFile + "/ .*"}},
      {"read-only save folder", {"--headless", "--frames", "5", "--save-dir", readOnly}, {}, 3,
       {"records cannot be saved in " + readOnly + "/ \\(Permission denied\\).*", "progress was not saved in .*"}, true},
      {"--dt 0", {"--headless", "--dt", "0"}, {}, 2, {".*dt above 0.*"}},
      {"--dt -1", {"--headless", "--dt", "-1"}, {}, 2, {".*dt above 0.*"}},
      {"--fps -1", {"--headless", "--fps", "-1"}, {}, 2, {"--fps takes a frame rate.*"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsNonRoot && ::geteuid() == 0) continue;
    // Only the silent server case needs the socket, so a failed setup stops the test here and not
    // before the earlier case has run.
    ASSERT_FALSE(c.name == "display that never answers" && silent.Display().empty()) << "no test server";
    const auto r = hvtest::RunGameProcess(c.args, c.env, 30);
    EXPECT_FALSE(r.timedOut);
    // Catches a start that does finish but is held up too long, for example by waiting on the
    // silent server.
    EXPECT_LT(r.seconds, 10);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    const auto lines = Lines(r.err);
    // Must be an ASSERT, because the loop below uses one index for both lists. It also makes an
    // extra line on stderr a failure.
    ASSERT_EQ(lines.size(), c.lines.size()) << r.err;
    for (std::size_t i = 0; i < lines.size(); ++i)
      EXPECT_TRUE(std::regex_search(lines[i], std::regex(c.lines[i]))) << lines[i] << "\n  should match " << c.lines[i];
    // With exceptions turned off, text that is not JSON gives a discarded value, which is not an
    // object, so the check fails instead of throwing.
    if (c.exitCode != 2) EXPECT_TRUE(nlohmann::json::parse(r.out, nullptr, false).is_object()) << "it played";
  }
}

TEST(HeadlessRun, ARunWithoutASaveFolderLeavesNothingBehind) {
  const auto r = hvtest::RunGameProcess({"--headless", "--frames", "30"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const auto report = nlohmann::json::parse(r.out, nullptr, false);
  ASSERT_TRUE(report.is_object());
  const std::string folder = report["saveFolder"];
  // An empty path does not exist either, so without this check the next one would pass without
  // proving anything.
  EXPECT_FALSE(folder.empty());
  EXPECT_FALSE(fs::exists(folder)) << folder;
}

TEST(HeadlessRun, HelpTellsTheControlsTheFrameCapAndWhereRecordsAreKept) {
  const auto r = hvtest::RunGameProcess({"--help"});
  ASSERT_EQ(r.exitCode, 0);
  // The parts are matched literally, so rewording the help text means changing this list too.
  // EXPECT lets the loop go on and name each missing part.
  for (const char* part : {"left half", "right half", "D jump", "J rush", "P pause", "C continue", "R back to the lobby",
                           "F classic", "T time mode", "E rush mode", "Q the result view", "60 without",
                           ".local/share/HoppingVelra/", "temporary folder removed at exit"})
    EXPECT_NE(r.out.find(part), std::string::npos) << part;
}

}  // namespace
