// hv-scenepics: the scene pictures of the scene selection. For each of the
// sixteen themes it draws the theme's own backdrop and a row of its
// platforms, as the run's camera sees them, into a small PNG:
// pictures/scenes/scene_NN.png under the output folder.
//   hv-scenepics --resources GENERATED_RESOURCES --out DIR [--width PX --height PX]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <engine/assets.h>
#include <engine/resources.h>

#include "course/Level.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

namespace fs = std::filesystem;

struct V3 {
  double x = 0, y = 0, z = 0;
};
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// A zero vector comes back unchanged instead of being divided by zero.
V3 Norm(V3 a) {
  double l = std::sqrt(Dot(a, a));
  return l > 0 ? V3{a.x / l, a.y / l, a.z / l} : a;
}

// A pinhole camera looking down -z from `eye`, tilted toward `target`.
struct Camera {
  V3 eye, fwd, right, up;
  double focal;  // pixels
  double cx, cy;
  // fovY is in radians. The target must not lie straight above or below the eye, or the cross
  // product with the vertical is zero and right and up vanish.
  Camera(V3 e, V3 target, double fovY, int w, int h) : eye(e) {
    fwd = Norm(target - e);
    right = Norm(Cross(fwd, {0, 1, 0}));
    up = Cross(right, fwd);
    // Half the height over the tangent of half the angle: 540 pixels at 45 degrees give 270 /
    // 0.414, about 652.
    focal = (h * 0.5) / std::tan(fovY * 0.5);
    cx = w * 0.5, cy = h * 0.5;
  }
  // Screen x, y (pixels, y down) and depth; false behind the eye.
  bool Project(V3 p, double& sx, double& sy, double& depth) const {
    V3 d = p - eye;
    depth = Dot(d, fwd);
    // Keeps the division below away from zero. On false, sx and sy are left unset.
    if (depth < 0.1) return false;
    sx = cx + Dot(d, right) * focal / depth;
    sy = cy - Dot(d, up) * focal / depth;
    return true;
  }
};

// Rows run from the top, with three floats per pixel in rgb and one in depth. Depth starts at
// 1e30, so the first triangle on a pixel wins; untouched pixels stay black.
struct Canvas {
  int w, h;
  std::vector<float> rgb, depth;
  Canvas(int w_, int h_) : w(w_), h(h_), rgb(static_cast<std::size_t>(w_) * h_ * 3, 0.f), depth(static_cast<std::size_t>(w_) * h_, 1e30f) {}

  void Triangle(const double (&x)[3], const double (&y)[3], const double (&z)[3], const float (&c)[3]) {
    // Twice the signed area. The weights below are divided by it, so the sign cancels and
    // triangles of either winding are drawn; slivers near zero are dropped before that division.
    const double area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    if (std::fabs(area) < 1e-9) return;
    // The bounding box is clipped to the canvas. For a triangle fully outside, the start passes
    // the end and the loops do nothing.
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({x[0], x[1], x[2]}))));
    const int x1 = std::min(w - 1, static_cast<int>(std::ceil(std::max({x[0], x[1], x[2]}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({y[0], y[1], y[2]}))));
    const int y1 = std::min(h - 1, static_cast<int>(std::ceil(std::max({y[0], y[1], y[2]}))));
    for (int py = y0; py <= y1; ++py)
      for (int px = x0; px <= x1; ++px) {
        // Pixels are sampled at their centres.
        const double sx = px + 0.5, sy = py + 0.5;
        double b0 = ((x[1] - sx) * (y[2] - sy) - (x[2] - sx) * (y[1] - sy)) / area;
        double b1 = ((x[2] - sx) * (y[0] - sy) - (x[0] - sx) * (y[2] - sy)) / area;
        double b2 = 1 - b0 - b1;
        // The weights add up to 1, and a negative one means the centre lies outside the opposite
        // edge.
        if (b0 < 0 || b1 < 0 || b2 < 0) continue;
        // Depth interpolated in screen space is close enough for these small scenes.
        const float d = static_cast<float>(b0 * z[0] + b1 * z[1] + b2 * z[2]);
        const std::size_t i = static_cast<std::size_t>(py) * w + px;
        // At equal depth the earlier triangle stays, so drawing order decides between surfaces in
        // the same plane.
        if (d >= depth[i]) continue;
        depth[i] = d;
        for (int k = 0; k < 3; ++k) rgb[i * 3 + k] = c[k];
      }
  }
};

// Draws a model's triangles, flat-lit by one sun and a sky fill, placed at `at`.
void DrawModel(Canvas& cv, const Camera& cam, const engine::assets::ModelData& m, V3 at) {
  const V3 sun = Norm({0.35, 0.8, 0.6});
  for (const auto& sm : m.submeshes) {
    engine::Color mat{1, 1, 1, 1};
    // A missing or out-of-range material leaves plain white, which does not change the vertex
    // colours.
    if (sm.material >= 0 && sm.material < static_cast<int>(m.materials.size())) mat = m.materials[sm.material].color;
    const std::size_t nv = sm.positions.size() / 3;
    for (std::size_t t = 0; t + 2 < sm.indices.size(); t += 3) {
      double x[3], y[3], z[3];
      V3 p[3];
      float col[3] = {0, 0, 0};
      bool ok = true;
      for (int k = 0; k < 3; ++k) {
        const unsigned vi = sm.indices[t + k];
        // An index past the vertices drops the triangle before any position is read.
        if (vi >= nv) {
          ok = false;
          break;
        }
        p[k] = {sm.positions[vi * 3] + at.x, sm.positions[vi * 3 + 1] + at.y, sm.positions[vi * 3 + 2] + at.z};
        // A triangle with even one corner too near or behind the eye is left out whole; nothing is
        // clipped.
        ok = ok && cam.Project(p[k], x[k], y[k], z[k]);
        float vc[3] = {1, 1, 1};
        // Colours come four floats per vertex, of which the first three are used. Vertices without
        // them count as white.
        if (sm.colors.size() >= (vi + 1) * 4)
          for (int c = 0; c < 3; ++c) vc[c] = sm.colors[vi * 4 + c];
        // A third from each corner gives the whole triangle the average colour, multiplied by the
        // material.
        col[0] += vc[0] * float(mat.r) / 3, col[1] += vc[1] * float(mat.g) / 3, col[2] += vc[2] * float(mat.b) / 3;
      }
      if (!ok) continue;
      V3 n = Norm(Cross(p[1] - p[0], p[2] - p[0]));
      if (Dot(n, cam.eye - p[0]) < 0) n = {-n.x, -n.y, -n.z};  // light the side the camera sees
      // Light runs from 0.62 facing away from the sun to 1.07 facing it, hence the cap at 1 below.
      const float light = static_cast<float>(0.62 + 0.45 * std::max(0.0, Dot(n, sun)));
      float c[3];
      for (int k = 0; k < 3; ++k) c[k] = std::min(1.f, col[k] * light);
      cv.Triangle(x, y, z, c);
    }
  }
}

// Averages each block of scale by scale pixels into one, so the canvas sides should be multiples
// of scale; any remainder is cut off.
bool WritePng(const Canvas& cv, int scale, const fs::path& out) {
  const int w = cv.w / scale, h = cv.h / scale;
  std::vector<unsigned char> px(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float sum[3] = {0, 0, 0};
      for (int dy = 0; dy < scale; ++dy)
        for (int dx = 0; dx < scale; ++dx) {
          const std::size_t i = (static_cast<std::size_t>(y * scale + dy) * cv.w + (x * scale + dx)) * 3;
          for (int k = 0; k < 3; ++k) sum[k] += cv.rgb[i + k];
        }
      unsigned char* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
      // Clamping keeps the value within a byte, and the added 0.5 rounds to nearest: 0.5 becomes
      // 128.
      for (int k = 0; k < 3; ++k)
        p[k] = static_cast<unsigned char>(std::clamp(sum[k] / float(scale * scale), 0.f, 1.f) * 255.f + 0.5f);
      p[3] = 255;
    }
  return stbi_write_png(out.string().c_str(), w, h, 4, px.data(), w * 4) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string resources, out;
  int width = 280, height = 180;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--resources") resources = argv[i + 1];
    else if (a == "--out") out = argv[i + 1];
    else if (a == "--width") width = std::atoi(argv[i + 1]);
    else if (a == "--height") height = std::atoi(argv[i + 1]);
  }
  // atoi gives 0 for text that is not a number, so a bad size also ends here.
  if (resources.empty() || out.empty() || width < 16 || height < 16 || width > 2048 || height > 2048) {
    std::fprintf(stderr, "usage: hv-scenepics --resources DIR --out DIR [--width PX --height PX]\n");
    return 2;
  }
  // The roots must be set before the first model is loaded.
  engine::resources::SetRoots({resources});
  const fs::path dir = fs::path(out) / "pictures" / "scenes";
  std::error_code ec;
  // An error here is not reported on its own; it shows up when the picture cannot be written.
  fs::create_directories(dir, ec);
  constexpr int kScale = 3;  // drawn larger, then averaged down: smooth edges
  int failed = 0;
  // Themes are numbered from 1, and so are the picture names.
  for (int n = 1; n <= LevelTable::kThemeCount; ++n) {
    const LevelTheme& theme = Level[n];
    // Only the first background is used. A theme without one is counted as failed and gets no
    // picture, while the others go on.
    auto backdrop = theme.background.empty() ? nullptr : engine::assets::LoadModel(theme.background.front());
    if (!backdrop) {
      std::fprintf(stderr, "hv-scenepics: theme %d has no backdrop\n", n);
      ++failed;
      continue;
    }
    Canvas cv(width * kScale, height * kScale);
    // The run's eye: a little above the course, ten units in front of it.
    const double mid = (backdrop->bounds.min.x + backdrop->bounds.max.x) * 0.5;
    Camera cam({mid, 1.6, 10}, {mid, 0.6, 0}, 0.25 * 3.14159265358979, cv.w, cv.h);
    DrawModel(cv, cam, *backdrop, {0, 0, 0});
    // Platforms of the theme in turn, with the gaps of an easy stretch.
    const int lo = theme.platform.index[0], hi = std::max(lo, theme.platform.index[1]);
    // The row starts left of the view, whose half width at this distance is about 6.4 at the
    // default size.
    double x = mid - 7.2;
    for (int k = 0; k < 4; ++k) {
      auto pf = engine::assets::LoadModel(PlatformMeshPath(theme, lo + k % (hi - lo + 1)));
      if (!pf) {
        std::fprintf(stderr, "hv-scenepics: theme %d has no platform %d\n", n, lo + k % (hi - lo + 1));
        ++failed;
        // The picture is still written with the platforms placed so far, but the run ends with a
        // failure code.
        break;
      }
      // Heights alternate between -1.2 and -0.7.
      DrawModel(cv, cam, *pf, {x, -1.2 + (k % 2) * 0.5, 0});
      // Advances by the platform's own width plus a gap of 1.2, so wide and narrow ones keep the
      // same spacing.
      x += pf->bounds.Size().x + 1.2;
    }
    char name[32];
    std::snprintf(name, sizeof name, "scene_%02d.png", n);
    if (!WritePng(cv, kScale, dir / name)) {
      std::fprintf(stderr, "hv-scenepics: cannot write %s\n", name);
      ++failed;
    }
  }
  return failed ? 1 : 0;
}
