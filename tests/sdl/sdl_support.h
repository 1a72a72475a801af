#pragma once
// Helpers of the window tests: shell commands, files, and PNG pixels.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace hvtest {

// Single-quotes a word for the shell.
std::string Quote(const std::string& s);
std::string ReadAll(const std::string& path);
// Exit code of a shell command; -1 when it did not exit normally.
int Shell(const std::string& cmd);
// Loads a picture as `channels` (3 or 4) bytes a pixel; false when unreadable.
bool LoadPixels(const std::string& path, int channels, int& w, int& h, std::vector<unsigned char>& px);

// ---- Pictures of the window and what differs between two of them
struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive
  int w() const { return x1 - x0; }
  int h() const { return y1 - y0; }
  bool Empty() const { return w() <= 0 || h() <= 0; }
};
inline std::ostream& operator<<(std::ostream& o, const Box& b) {
  return o << "[" << b.x0 << ", " << b.y0 << " .. " << b.x1 << ", " << b.y1 << "]";
}

struct Image {
  int w = 0, h = 0;
  std::vector<unsigned char> rgba;
  bool Load(const std::string& path) { return hvtest::LoadPixels(path, 4, w, h, rgba); }
  const unsigned char* At(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * w + x) * 4]; }
  Box All() const { return {0, 0, w, h}; }
  double MeanLuma() const {
    double sum = 0;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) sum += 0.3 * rgba[i] + 0.59 * rgba[i + 1] + 0.11 * rgba[i + 2];
    return rgba.empty() ? 0 : sum / static_cast<double>(rgba.size() / 4);
  }
  // Colours (4 bits a channel) that cover at least 0.1% of the picture.
  int CommonColours() const {
    std::vector<int> count(4096, 0);
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
      ++count[(rgba[i] >> 4) << 8 | (rgba[i + 1] >> 4) << 4 | (rgba[i + 2] >> 4)];
    const int floor = std::max(1, w * h / 1000);
    return static_cast<int>(std::count_if(count.begin(), count.end(), [floor](int c) { return c >= floor; }));
  }
};

// The share of a box's pixels that differ clearly from its most common
// colour: 0 for a flat box, well above it where a picture or text is drawn.
inline double Busy(const Image& img, Box b) {
  std::vector<int> count(4096, 0);
  b.x0 = std::max(b.x0, 0), b.y0 = std::max(b.y0, 0), b.x1 = std::min(b.x1, img.w), b.y1 = std::min(b.y1, img.h);
  if (b.Empty()) return 0;
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x) {
      const unsigned char* p = img.At(x, y);
      ++count[(p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4)];
    }
  const int top = int(std::max_element(count.begin(), count.end()) - count.begin());
  const int r = (top >> 8) * 16 + 8, g = ((top >> 4) & 15) * 16 + 8, bl = (top & 15) * 16 + 8;
  int differ = 0;
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x) {
      const unsigned char* p = img.At(x, y);
      differ += std::max({std::abs(p[0] - r), std::abs(p[1] - g), std::abs(p[2] - bl)}) > 48;
    }
  return double(differ) / (b.w() * b.h());
}

// Where two pictures of one frame differ (a channel by more than a little).
struct Diff {
  int pixels = 0;
  Box bounds;
};
inline Diff Compare(const Image& a, const Image& b, Box in) {
  Diff d;
  d.bounds = {in.x1, in.y1, in.x0, in.y0};
  if (a.w != b.w || a.h != b.h) return d;
  in.x0 = std::max(in.x0, 0), in.y0 = std::max(in.y0, 0);
  in.x1 = std::min(in.x1, a.w), in.y1 = std::min(in.y1, a.h);
  for (int y = in.y0; y < in.y1; ++y)
    for (int x = in.x0; x < in.x1; ++x) {
      const unsigned char *p = a.At(x, y), *q = b.At(x, y);
      if (std::max({std::abs(p[0] - q[0]), std::abs(p[1] - q[1]), std::abs(p[2] - q[2])}) <= 24) continue;
      ++d.pixels;
      d.bounds.x0 = std::min(d.bounds.x0, x), d.bounds.y0 = std::min(d.bounds.y0, y);
      d.bounds.x1 = std::max(d.bounds.x1, x + 1), d.bounds.y1 = std::max(d.bounds.y1, y + 1);
    }
  return d;
}

// ---- The game in a window under Xvfb, driven by a plan of real clicks
// Where an element of a built layout stands (the Chinese copy, the game's
// language here), in pixels of a 960 x 640 window; `within` names an element
// to look under first; `folder` is the layout's ("StoryBoard_cn" for a help).
std::optional<Box> LayoutPlace(const std::string& file, const std::string& name, const std::string& within = {},
                               const std::string& folder = "ui_cn");
struct DrivenGame {
  int rc = -1;        // 0 done; 77 no Xvfb or xdotool
  std::string err;    // the game's standard error
  std::string trail;  // the driver's output and log, and that error
};
// Takes the game through its start screens to the lobby, then runs the plan
// (drive_game.sh: "click X Y", "wait S", "shot NAME" into `shots`).
// `work` holds the plan and the driver's output; HV_WINDOW_SHOTS, when set,
// keeps a copy of the pictures. `env` ("NAME=value ...", quoted) is set for the game.
DrivenGame DriveThroughPlan(const std::string& plan, const std::string& work, const std::string& shots,
                            const std::string& gameArgs, const std::string& env = {});

}  // namespace hvtest
