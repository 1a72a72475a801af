#pragma once
// The default render view, lights, cameras and the font. The core keeps the
// settings; the backend draws from them.
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

struct Viewport {
  double left = 0, top = 0, width = 0, height = 0;
  bool operator==(const Viewport&) const = default;
};

struct Bloom {
  bool on = false;
  double strength = 0, brightness = 0;
  Color tint{1, 1, 1, 1};
};

class DirectionalLight {
 public:
  void SetDirection(Vec3 d) { direction_ = d; }
  Vec3 Direction() const { return direction_; }
  void SetIntensity(double i) { intensity_ = i; }
  double Intensity() const { return intensity_; }
  void SetColor(Color c) { color_ = c; }
  Color GetColor() const { return color_; }

 private:
  Vec3 direction_{0, -1, 0};
  double intensity_ = 1;
  Color color_{1, 1, 1, 1};
};

// A camera component: projection, look-at, and world to render pixels.
class Camera : public Component {
 public:
  void SetPerspective(double fovYRadians, double aspect, double nearZ, double farZ);
  void LookAt(Vec3 eye, Vec3 target, Vec3 up = {0, 1, 0});
  Vec3 Eye() const { return eye_; }
  Vec3 Target() const { return target_; }
  double FovY() const { return fovY_; }
  double Aspect() const { return aspect_; }
  double Near() const { return near_; }
  double Far() const { return far_; }
  Mat4 View() const;
  Mat4 Projection() const;
  // Pixels of the view's viewport, y down; z > 1 or < -1 when behind or beyond.
  Vec3 ProjectToScreen(Vec3 world) const;

 private:
  double fovY_ = 0.785398, aspect_ = 1.5, near_ = 0.1, far_ = 1000;
  Vec3 eye_{0, 0, 10}, target_{0, 0, 0}, up_{0, 1, 0};
};

class RenderView {
 public:
  double Width() const { return width_; }
  double Height() const { return height_; }
  void SetSize(double w, double h) { width_ = w; height_ = h; }  // backend

  void SetViewport(Viewport v) { viewport_ = v; }
  const Viewport& GetViewport() const { return viewport_; }
  void SetClear(bool color, bool depth, Color c) { clearColor_ = color; clearDepth_ = depth; clear_ = c; }
  bool ClearsColor() const { return clearColor_; }
  bool ClearsDepth() const { return clearDepth_; }
  Color ClearColor() const { return clear_; }
  void SetBloom(const Bloom& b) { bloom_ = b; }
  const Bloom& GetBloom() const { return bloom_; }
  void SetAlphaSorting(bool on) { alphaSorting_ = on; }
  bool AlphaSorting() const { return alphaSorting_; }

  // Lights attached for the coming frame; cleared after it is drawn.
  void AttachLight(const DirectionalLight* l);
  const std::vector<const DirectionalLight*>& Lights() const { return lights_; }
  void ClearLights() { lights_.clear(); }

  // The camera that draws the scene, and the objects drawn into the view on request.
  void SetCamera(Handle<GameObject> cameraObject) { camera_ = cameraObject; }
  Handle<GameObject> CameraObject() const { return camera_; }
  Camera* ActiveCamera() const;
  void DrawObject(Handle<GameObject> o);  // drawn this frame (skinned meshes ask for it)
  const std::vector<Handle<GameObject>>& DrawRequests() const { return draws_; }
  void ClearDrawRequests() { draws_.clear(); }

 private:
  double width_ = 960, height_ = 640;
  Viewport viewport_{0, 0, 960, 640};
  bool clearColor_ = true, clearDepth_ = true;
  Color clear_{0, 0, 0, 1};
  Bloom bloom_{};
  bool alphaSorting_ = false;
  std::vector<const DirectionalLight*> lights_;
  Handle<GameObject> camera_;
  std::vector<Handle<GameObject>> draws_;
};

RenderView& DefaultRenderView();

// Lines drawn into the scene for tools (grids, skeletons): gathered during a
// frame while enabled, shown from the Upload on, until the next Upload. The
// backend draws the shown ones with the scene's camera and depth.
struct DebugLine {
  Vec3 from, to;
  Color color{1, 1, 1, 1};
};
class DebugDraw {
 public:
  void SetEnabled(bool on);  // off also drops what is gathered and shown
  bool Enabled() const { return enabled_; }
  void Line(Vec3 from, Vec3 to, Color c);  // nothing while disabled
  // A grid in the plane z = 0, centred on the origin: lines a `step` apart
  // out to `half` each way, the two axes brighter.
  void XYPlane(double half = 10, double step = 1);
  void Upload();  // what was gathered becomes what is shown; gathering starts again
  const std::vector<DebugLine>& Gathered() const { return gathered_; }
  const std::vector<DebugLine>& Shown() const { return shown_; }

 private:
  bool enabled_ = false;
  std::vector<DebugLine> gathered_, shown_;
};
DebugDraw& DefaultDebugDraw();

namespace render {
void SetUIDesignResolution(double w, double h);
double UIDesignWidth();
double UIDesignHeight();
void RenderFrameNow();  // draws one frame at once (loading screens)
int RenderFrameNowCount();
void ReleaseUnreferencedResources();
int ReleaseCount();
void Reset();
}  // namespace render

// A font the game asked for by file name; the engine resolves "MiniHei.TTF"
// to an installed CJK-capable font.
struct Font {
  std::string name;
  std::string file;  // resolved path, empty when none was found
  bool ok = false;
};
Font LoadFont(std::string_view name);

}  // namespace engine
