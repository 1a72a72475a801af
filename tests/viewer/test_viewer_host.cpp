// The host side: request lines, outside files, and the program run headless.
#include "viewer_fixture.h"

#include <cstdio>
#include <optional>

#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "hv/BuildSettings.h"

namespace viewer_test {
namespace {

struct LineCase {
  const char* line;
  std::optional<viewer::host::Request> want;
  // Kept apart from `want`, because blank lines and comments give no request and yet are no error.
  bool error;
};

TEST(ViewerHost, ParsesOneRequestPerLine) {
  // Must outlive the table, which holds only a pointer to its characters.
  const std::string tooLong(5000, 'x');
  const LineCase cases[] = {
      {"skin character/velra_cloth_0101.vsk", viewer::host::Request{"skin", "character/velra_cloth_0101.vsk"}, false},
      {"  static /home/me/my models/a.vsm\r", viewer::host::Request{"static", "/home/me/my models/a.vsm"}, false},
      {"alpha 40", viewer::host::Request{"alpha", "40"}, false},
      {"", std::nullopt, false},
      {"# a comment", std::nullopt, false},
      {"skin", std::nullopt, true},
      {"explode now", std::nullopt, true},
      {tooLong.c_str(), std::nullopt, true},
  };
  // The second row shows what is trimmed: leading blanks and the trailing carriage return go, the
  // blank inside the path stays.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.line).substr(0, 40));
    // Fresh for each line, so a reason left by an earlier case cannot count for this one.
    std::string why;
    auto got = viewer::host::ParseLine(c.line, &why);
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(!why.empty(), c.error);
  }
}

TEST_F(ViewerApp, HostRefusesUnusableArguments) {
  std::string why;
  // A number, but out of range; the next one is no number at all, and the third names a file that
  // does not exist.
  EXPECT_FALSE(viewer::host::Apply({"alpha", "150"}, &why));
  EXPECT_FALSE(viewer::host::Apply({"alpha", "forty"}, &why));
  EXPECT_FALSE(viewer::host::Apply({"skin", (dir_ / "missing.vsk").string()}, &why));
  EXPECT_FALSE(why.empty());
}

TEST_F(ViewerApp, OutsideFilesLoadWithoutOpeningTheResolverToAbsolutePaths) {
  const std::string file = Write("a.vmt", "{}");
  std::string why;
  auto game = viewer::host::ExternalFiles::Get().GamePathFor(file, &why);
  ASSERT_TRUE(game) << why;
  // The file is reached by a relative game path, which the resolver accepts where it refuses the
  // absolute one.
  EXPECT_NE(game->front(), '/');
  EXPECT_TRUE(engine::resources::Exists(*game));
  EXPECT_FALSE(engine::resources::Exists(file)) << "the resolver still refuses absolute paths";
  // Climbing out of the linked folder with ".." must fail too, even though the target's name is
  // right.
  EXPECT_FALSE(engine::resources::Exists(*game + "/../a.vmt"));
  // The game's own files still come first.
  EXPECT_EQ(engine::resources::Roots().front(), hv::build::kSourceResources);
  // Copied before Clear, to have the folder's name for checking that it is gone.
  const std::string root = viewer::host::ExternalFiles::Get().Root();
  viewer::host::ExternalFiles::Get().Clear();
  EXPECT_FALSE(std::filesystem::exists(root));
  EXPECT_TRUE(std::filesystem::exists(file)) << "clearing removes the links, not the files";
}

// Returns what the program printed. `rc` is written only once the program has run; when popen
// fails it keeps the caller's value and the text is empty.
std::string RunViewer(const std::string& args, int* rc) {
  std::string cmd = std::string(HV_VIEWER_BINARY) + " " + args + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  if (!p) return out;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int status = pclose(p);
  *rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

TEST(ViewerBinary, HeadlessRunAppliesCommandLineRequestsAndReports) {
  int rc = 0;
  // The sequence is named before the skin on purpose, and the static model after it, because the
  // checks below depend on that order.
  std::string out = RunViewer(std::string("--headless --frames 3 --sequence ") + kRun + " --skin " + kSkin +
                                  " --static " + kPoker1 + " --particle effect/velra/velra_steal.ded --alpha 30",
                              &rc);
  ASSERT_EQ(rc, 0) << out;
  // Parsing without exceptions lets the next assertion print the raw output when it is not JSON.
  auto j = nlohmann::json::parse(out, nullptr, false);
  ASSERT_TRUE(j.is_object()) << out;
  EXPECT_GT(j["boneCount"].get<int>(), 0);
  EXPECT_EQ(j["skin"]["path"], kSkin);
  EXPECT_EQ(j["skin"]["sequence"], kRun) << "a sequence given before its model still plays on it";
  EXPECT_EQ(j["static"]["path"], kPoker1);
  EXPECT_EQ(j["particle"], "effect/velra/velra_steal.ded");
  EXPECT_EQ(j["frames"], 3);
  // The camera frames the static model, asked after the skinned one within the frame.
  engine::StaticMesh probe;
  // The viewer ran in another process, so this one needs its own resource roots before it can load
  // the model to compare with.
  engine::ResetAll();
  engine::resources::SetRoots({hv::build::kSourceResources, hv::build::kGeneratedResources});
  ASSERT_TRUE(probe.Load(kPoker1));
  const auto b = probe.LocalBounds();
  const engine::Vec3 c = b.Center();
  // Half the diagonal of the bounds: a box of 2 by 3 by 6 has a diagonal of 7, so r is 3.5 and the
  // eye stands 5.25 in front of the centre.
  const double r = b.Size().Length() / 2;
  ASSERT_EQ(j["camera"]["eye"].size(), 3u);
  EXPECT_NEAR(j["camera"]["eye"][2].get<double>(), c.z + 1.5 * r, 1e-9);
  EXPECT_NEAR(j["camera"]["target"][0].get<double>(), c.x, 1e-9);
  // Takes back the roots set above, so that they do not reach later tests.
  engine::ResetAll();
}

TEST(ViewerBinary, UnknownOptionsAreRefused) {
  int rc = 0;
  RunViewer("--headless --explode x", &rc);
  // The exact code tells a refusal from a crash, which RunViewer gives as -1.
  EXPECT_EQ(rc, 2);
}

}  // namespace
}  // namespace viewer_test
