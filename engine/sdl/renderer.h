#pragma once
// The OpenGL 3.3 core renderer of the desktop backend: draws the world
// (static and skinned meshes lit by the view's lights through its camera,
// transparent submeshes sorted, particles), the bloom, the UI and text in the
// letterbox viewport, and the local panel.
#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/assets.h"
#include "engine/math.h"
#include "engine/particles.h"
#include "engine/render.h"
#include "mesh_culling.h"
#include "particle_sim.h"
#include "picture.h"
#include "text.h"

namespace engine {
class UIElement;
}

namespace engine::sdl {

// One corner of a 2D quad in window pixels (y down).
struct Vertex2D {
  float x, y, u, v;
  float r, g, b, a;
  float lx, ly;  // position relative to the shape's centre, pixels
  float hx, hy;  // half size of the shape, pixels
  float radius;  // corner radius of a rounded shape
  // An outlined shape's fill: its colour, its centre from the shape's centre
  // and half size, pixels, and its corner radius.
  float fr = 0, fg = 0, fb = 0, fa = 0;
  float ix = 0, iy = 0, ihx = 0, ihy = 0;
  float innerRadius = 0;
};

struct RenderCounters {
  int meshesDrawn = 0;      // submesh draw calls of the last frame
  int particlesDrawn = 0;
  int uiElementsDrawn = 0;
  int textsDrawn = 0;
  int picturesDrawn = 0;
  int debugLinesDrawn = 0;
  std::size_t gpuModels = 0;
};

class Renderer {
 public:
  Renderer();
  ~Renderer();
  bool Init(const std::string& fontFile, std::string* error);
  void Shutdown();
  void SetWindowSize(int w, int h);

  // The frame: scene, bloom, UI, then the panel lines (top-left, in the
  // window's pixels). Particles advance by the frame's game step unless the
  // frame is an extra one drawn inside a game frame (a loading screen).
  // Clears the view's lights and draw requests afterwards.
  void DrawFrame(bool advance, const std::vector<std::string>& panel);
  // Drops GPU buffers of models no live mesh uses.
  void ReleaseUnreferenced();
  // The back buffer as RGBA rows, top row first.
  bool ReadPixels(std::vector<unsigned char>& rgba, int& w, int& h);
  const RenderCounters& Counters() const { return counters_; }
  // UI elements under fingers still down (drawn with their pressed look).
  void SetHeld(std::unordered_set<const UIElement*> held) { held_ = std::move(held); }


 private:
  // How a submesh's faces are culled: not at all, back faces, back faces of a mirrored one.
  static constexpr int kCullNone = 0, kCullBack = 1, kCullMirrored = 2;
  struct GpuSubmesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    bool skinned = false;
    Vec3 centre{};
    double radius = 0;  // of the sphere around the bounds
    Vec3 lo{}, hi{};     // the bounds
    bool closed = false;  // a closed surface, wound one way
    std::vector<MeshCluster> clusters;  // slices of a long static mesh, else none
  };
  struct GpuModel {
    std::weak_ptr<const assets::ModelData> source;
    std::vector<GpuSubmesh> submeshes;
  };
  struct DrawItem {
    const GpuSubmesh* sub;
    GLsizei first, count;  // the run of its indices drawn
    Mat4 model;
    Color color;
    double alphaRef;
    const std::vector<Mat4>* skin;
    double depth;  // view-space distance, for sorting
    int variant = 0;  // index into meshProg_
    int cull = kCullNone;
  };
  struct EffectState {
    std::unique_ptr<ParticleSim> sim;
    const nlohmann::json* desc = nullptr;
    bool wasPlaying = false;
    int resets = 0;
    std::uint64_t owner = 0;
    std::uint64_t seen = 0;
  };

  GpuModel* ModelFor(const std::shared_ptr<const assets::ModelData>& m);
  void FreeModel(GpuModel& g);
  void GatherScene(const Mat4& view, const Mat4& viewProj);
  void DrawMeshes(const Mat4& viewProj, const std::vector<DrawItem>& items, bool blend);
  void StepAndDrawParticles(double dt, const Mat4& view, const Mat4& viewProj);
  void DrawDebugLines(const Mat4& viewProj);
  void EnsureBloomTargets(int w, int h);
  void FreeBloomTargets();
  void ApplyBloom(const Bloom& b, int vx, int vy, int vw, int vh);
  void DrawUI(const Viewport& vp);
  void DrawPanel(const std::vector<std::string>& lines);

  // 2D batch.
  void Begin2D();
  void Quad2D(float x, float y, float w, float h, Color c);
  void Shape2D(float x, float y, float w, float h, Color c, float radius);
  // A rounded shape in the line colour with a fill shape over it, in one pass.
  void OutlinedShape2D(float x, float y, float w, float h, Color line, float radius, float ix, float iy, float iw,
                       float ih, Color fill, float innerRadius);
  void Texture2D(GLuint tex, float x, float y, float w, float h, Color c);
  void Text2D(const std::string& text, float x, float y, float boxW, float boxH, float sizePx, Color c, int align);
  void Picture2D(const std::string& path, float x, float y, float w, float h, Color c);
  void Flush2D();
  // Flushes the batch when the next quad needs another program or texture.
  void Batch2D(int kind, GLuint tex);

  int winW_ = 960, winH_ = 640;
  // Mesh programs by variant: static or skinned, without or with the alpha test.
  static constexpr int kSkinnedVariant = 2, kAlphaTestVariant = 1;
  GLuint meshProg_[4] = {0, 0, 0, 0};
  // The UI's programs by kind of quad.
  static constexpr int k2DFill = 0, k2DTexture = 1, k2DShape = 2, k2DOutlined = 3;
  GLuint prog2D_[4] = {0, 0, 0, 0};
  GLuint particleProg_ = 0, brightProg_ = 0, glowProg_ = 0, compositeProg_ = 0, lineProg_ = 0;
  GLuint lineVao_ = 0, lineVbo_ = 0;
  GLuint emptyVao_ = 0;
  GLuint particleVao_ = 0, particleVbo_ = 0;
  GLuint vao2D_ = 0, vbo2D_ = 0;
  GLuint white_ = 0;
  int maxBones_ = 64;
  // Bloom: the quarter-size copy of the picture, the eighth-size glow and
  // the bright means the glow is summed from.
  GLuint bloomFbo_[3] = {0, 0, 0}, bloomTex_[3] = {0, 0, 0};
  int bloomW_ = 0, bloomH_ = 0;
  static constexpr int kFlushTriangles = 2000;
  // Static meshes longer than twice this many triangles are drawn by slices.
  static constexpr std::size_t kClusterTriangles = 512;
  int trianglesSinceFlush_ = 0;

  std::unordered_map<const assets::ModelData*, GpuModel> models_;
  std::vector<DrawItem> opaque_, transparent_;
  std::map<const ParticleEffect*, EffectState> effects_;
  std::uint64_t frame_ = 0;

  std::vector<Vertex2D> batch_;
  GLuint batchTex_ = 0;
  int batchKind_ = k2DFill;
  TextCache text_;
  PictureCache pictures_;
  std::unordered_set<const UIElement*> held_;
  RenderCounters counters_;
};

}  // namespace engine::sdl
