/*
 * Keeps the drawing state that game code fills and a backend can read: camera matrices, the
 * default view's lights and draw list, debug lines and the UI design size. Debug lines gather in
 * one buffer and become the shown set at Upload. The default view, the debug drawer and the
 * counters live in function-local statics, so callers share them and render::Reset can put them
 * back between runs. Backend requests are counted even when no backend is active.
 */
#include "engine/render.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/backend.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace engine {

void Camera::SetPerspective(double fovYRadians, double aspect, double nearZ, double farZ) {
  fovY_ = fovYRadians;
  // Zero, negative and NaN aspects all fail the test and become 1.
  aspect_ = aspect > 0 ? aspect : 1;
  near_ = nearZ;
  far_ = farZ;
}

void Camera::LookAt(Vec3 eye, Vec3 target, Vec3 up) {
  eye_ = eye;
  target_ = target;
  up_ = up;
}

Mat4 Camera::View() const { return Mat4::LookAt(eye_, target_, up_); }
Mat4 Camera::Projection() const { return Mat4::Perspective(fovY_, aspect_, near_, far_); }

// Multiplies the point as a column vector with w = 1. The first index of m picks the column, so
// m[3] holds the translation. The pixel size comes from the default view.
Vec3 Camera::ProjectToScreen(Vec3 world) const {
  const Viewport& vp = DefaultRenderView().GetViewport();
  Mat4 vpm = Projection() * View();
  const auto& m = vpm.m;
  double x = m[0][0] * world.x + m[1][0] * world.y + m[2][0] * world.z + m[3][0];
  double y = m[0][1] * world.x + m[1][1] * world.y + m[2][1] * world.z + m[3][1];
  double z = m[0][2] * world.x + m[1][2] * world.y + m[2][2] * world.z + m[3][2];
  double w = m[0][3] * world.x + m[1][3] * world.y + m[2][3] * world.z + m[3][3];
  // A point in the plane of the eye gives w = 0; the tiny value keeps the divisions below from
  // dividing by zero.
  if (w == 0) w = 1e-12;
  double nx = x / w, ny = y / w, nz = z / w;
  if (w < 0) nz = 2;  // behind the eye
  // Maps -1..1 to pixels and flips y, since screen rows grow downward: on an 800 by 600 viewport,
  // nx = 0 and ny = 1 give (400, 0).
  return {(nx + 1) * 0.5 * vp.width, (1 - ny) * 0.5 * vp.height, nz};
}

void RenderView::AttachLight(const DirectionalLight* l) {
  if (!l) return;
  if (std::find(lights_.begin(), lights_.end(), l) == lights_.end()) lights_.push_back(l);
}

Camera* RenderView::ActiveCamera() const {
  GameObject* o = camera_.get();
  return o ? o->GetComponent<Camera>() : nullptr;
}

void RenderView::DrawObject(Handle<GameObject> o) {
  if (o) draws_.push_back(o);
}

RenderView& DefaultRenderView() {
  static RenderView v;
  return v;
}

DebugDraw& DefaultDebugDraw() {
  static DebugDraw d;
  return d;
}

void DebugDraw::SetEnabled(bool on) {
  enabled_ = on;
  // Both buffers go, so lines already uploaded disappear too.
  if (!on) {
    gathered_.clear();
    shown_.clear();
  }
}

void DebugDraw::Line(Vec3 from, Vec3 to, Color c) {
  if (enabled_) gathered_.push_back({from, to, c});
}

void DebugDraw::XYPlane(double half, double step) {
  if (!enabled_ || !(half > 0) || !(step > 0)) return;
  // With half = 5 and step = 2, n is 2: lines stand at -4, -2, 0, 2 and 4, and each runs from -5
  // to 5. The cap applies before the cast, so a tiny step cannot overflow the int.
  const int n = static_cast<int>(std::min(1000.0, std::floor(half / step)));
  const Color grid{0.4, 0.4, 0.42, 1}, axis{0.75, 0.75, 0.78, 1};
  for (int i = -n; i <= n; ++i) {
    const double at = i * step;
    Line({at, -half, 0}, {at, half, 0}, i == 0 ? axis : grid);
    Line({-half, at, 0}, {half, at, 0}, i == 0 ? axis : grid);
  }
}

void DebugDraw::Upload() {
  // The swap publishes the gathered lines and hands the old storage back for reuse.
  shown_.swap(gathered_);
  gathered_.clear();
}

namespace render {
namespace {
struct RenderData {
  double uiW = 960, uiH = 640;
  int frameNow = 0;
  int releases = 0;
};
RenderData& R() {
  static RenderData r;
  return r;
}
}  // namespace

void SetUIDesignResolution(double w, double h) {
  R().uiW = w;
  R().uiH = h;
}
double UIDesignWidth() { return R().uiW; }
double UIDesignHeight() { return R().uiH; }
void RenderFrameNow() {
  ++R().frameNow;
  if (Backend* b = ActiveBackend()) b->RenderFrameNow();
}
int RenderFrameNowCount() { return R().frameNow; }
void ReleaseUnreferencedResources() {
  ++R().releases;
  if (Backend* b = ActiveBackend()) b->ReleaseUnreferencedResources();
}
int ReleaseCount() { return R().releases; }
void Reset() {
  R() = RenderData{};
  DefaultDebugDraw() = DebugDraw{};
  RenderView& v = DefaultRenderView();
  // Read before the assignment below wipes the view, so its size survives a reset.
  double w = v.Width(), h = v.Height();
  v = RenderView{};
  v.SetSize(w, h);
}
}  // namespace render

Font LoadFont(std::string_view name) {
  Font f;
  f.name = std::string(name);
  // A font shipped with the game wins; the game's Chinese font name otherwise
  // maps to WenQuanYi Micro Hei, which covers Chinese and Latin text.
  if (auto p = resources::Resolve(std::string("Resources/") + f.name)) {
    f.file = *p;
  } else {
    static const char* kCandidates[] = {
        "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
        "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc",
        "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    };
    for (const char* c : kCandidates) {
      std::error_code ec;
      // The error_code overload reports a failed lookup as false instead of throwing.
      if (std::filesystem::is_regular_file(c, ec)) {
        f.file = c;
        break;
      }
    }
  }
  f.ok = !f.file.empty();
  if (!f.ok) LogOnce("font:" + f.name, "font not found: " + f.name);
  return f;
}

}  // namespace engine
