/*
 * Draws a whole frame with OpenGL: the meshes, debug lines and particles of the live world, an
 * optional glow, then the UI and a text panel. Init builds the programs and vertex layouts that
 * the rest relies on, and Shutdown releases them while the context is still current. In DrawFrame,
 * GatherScene uploads models on first use and fills two lists of draw items, which DrawMeshes
 * submits with the opaque ones first, so that the transparent ones and the particles are tested
 * against finished depth. The 2D calls collect quads in one batch between Begin2D and Flush2D, and
 * a change of shader kind or texture sends the batch off early, which keeps the painting order.
 */
#include "renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <unordered_set>

#include "engine/animation.h"
#include "engine/log.h"
#include "engine/mesh.h"
#include "engine/object.h"
#include "engine/time.h"
#include "gl_util.h"
#include "mesh_culling.h"
#include "text_wrap.h"
#include "ui_draw.h"

namespace engine::sdl {

namespace {

// Meshes are lit per vertex: the shapes are low-poly and vertex-coloured, and
// software rendering spends most of a frame on fragments, so the fragment
// stage only picks the lit colour of the side it sees. Static meshes use a
// variant without the skinning code.
const char* kMeshVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in uvec4 aJoints;
layout(location = 3) in vec4 aWeights;
layout(location = 4) in vec4 aColor;
uniform mat4 uMVP;
uniform mat4 uModel;
uniform vec4 uColor;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec3 uLightDir[4];
uniform vec3 uLightColor[4];
#ifdef SKINNED
uniform mat4 uBones[MAX_BONES];
#endif
out vec4 vFront;
out vec3 vBack;
void main() {
  vec4 pos = vec4(aPos, 1.0);
  vec3 nrm = aNormal;
#ifdef SKINNED
  float w = aWeights.x + aWeights.y + aWeights.z + aWeights.w;
  if (w > 0.0) {
    mat4 skin = (aWeights.x * uBones[min(aJoints.x, uint(MAX_BONES - 1))] +
                 aWeights.y * uBones[min(aJoints.y, uint(MAX_BONES - 1))] +
                 aWeights.z * uBones[min(aJoints.z, uint(MAX_BONES - 1))] +
                 aWeights.w * uBones[min(aJoints.w, uint(MAX_BONES - 1))]) / w;
    pos = skin * pos;
    nrm = mat3(skin) * nrm;
  }
#endif
  vec3 n = normalize(mat3(uModel) * nrm);
  vec3 front = uAmbient, back = uAmbient;
  for (int i = 0; i < uLightCount; ++i) {
    float d = dot(n, uLightDir[i]);
    front += uLightColor[i] * max(d, 0.0);
    back += uLightColor[i] * max(-d, 0.0);
  }
  vec4 base = uColor * aColor;
  vFront = vec4(base.rgb * front, base.a);
  vBack = base.rgb * back;
  gl_Position = uMVP * pos;
}
)";

// Both lit colours arrive interpolated, and the winding seen by the rasteriser picks one, so
// glFrontFace matters here as well as for culling. With uAlphaRef at 0.5 an alpha of 0.4 is
// discarded and one of 0.5 is kept.
const char* kMeshFS = R"(#version 330 core
in vec4 vFront;
in vec3 vBack;
uniform float uAlphaRef;
out vec4 fragColor;
void main() {
#ifdef ALPHA_TEST
  if (vFront.a < uAlphaRef) discard;
#endif
  fragColor = gl_FrontFacing ? vFront : vec4(vBack, vFront.a);
}
)";

// Particles: camera-facing quads expanded on the CPU, soft round spots.
const char* kParticleVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aSprite;
uniform mat4 uViewProj;
out vec2 vCorner;
out vec4 vColor;
flat out int vSprite;
void main() {
  vCorner = aCorner;
  vColor = aColor;
  vSprite = int(aSprite + 0.5);
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Sprites drawn from the corner coordinates: soft spot, spark, star, ring, streak.
const char* kParticleFS = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
flat in int vSprite;
out vec4 fragColor;
void main() {
  vec2 c = vCorner;
  float d = length(c);
  float a;
  if (vSprite == 1) {
    a = exp(-d * d * 9.0);
  } else if (vSprite == 2) {
    float arms = max(0.0, 1.0 - abs(c.x * c.y) * 14.0) * (1.0 - d);
    a = clamp(arms + exp(-d * d * 16.0), 0.0, 1.0);
  } else if (vSprite == 3) {
    a = clamp(1.0 - abs(d - 0.75) * 6.0, 0.0, 1.0);
  } else if (vSprite == 4) {
    a = (1.0 - abs(c.y)) * (1.0 - c.x * c.x);
  } else {
    a = clamp(1.0 - d, 0.0, 1.0);
    a = a * a;
  }
  fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// The UI's quads, one program per kind (a fill, a texture, a rounded shape):
// software rendering runs every branch of a shader for every pixel, so each
// kind pays only for its own work and carries only its own varyings. None
// discards: a transparent pixel blends to what is there already.
const char* k2DVS = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec2 aHalf;
layout(location = 5) in float aRadius;
layout(location = 6) in vec4 aFill;
layout(location = 7) in vec4 aInner;
layout(location = 8) in float aInnerRadius;
uniform vec2 uScreen;
out vec4 vColor;
#if defined(TEXTURED)
out vec2 vUV;
#elif defined(SHAPED) || defined(OUTLINED)
out vec2 vLocal;
flat out vec3 vShape;  // the half size, the corner radius
#endif
#if defined(OUTLINED)
flat out vec4 vFill;
flat out vec4 vInner;  // the inner shape's centre (from the outer one's) and half size
flat out float vInnerRadius;
#endif
void main() {
  vColor = aColor;
#if defined(TEXTURED)
  vUV = aUV;
#elif defined(SHAPED) || defined(OUTLINED)
  vLocal = aLocal;
  vShape = vec3(aHalf, aRadius);
#endif
#if defined(OUTLINED)
  vFill = aFill;
  vInner = aInner;
  vInnerRadius = aInnerRadius;
#endif
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Cover measures the signed distance d from the pixel centre to the rounded edge, negative inside,
// and turns it into a ramp one pixel wide. For a half size of 10 x 5 and radius 2, the point (10,
// 0) has q = (2, -3), so d = 0 and half the pixel is covered; at (9.5, 0) d is -0.5 and the pixel
// is full. The radius is held to the smaller half side, so an oversized one gives a pill instead
// of a broken shape.
const char* k2DFS = R"(#version 330 core
in vec4 vColor;
#if defined(TEXTURED)
in vec2 vUV;
uniform sampler2D uTex;
#elif defined(SHAPED) || defined(OUTLINED)
in vec2 vLocal;
flat in vec3 vShape;
#endif
#if defined(OUTLINED)
flat in vec4 vFill;
flat in vec4 vInner;
flat in float vInnerRadius;
#endif
out vec4 fragColor;
#if defined(SHAPED) || defined(OUTLINED)
// How much of the pixel at p the rounded box covers.
float Cover(vec2 p, vec2 half_, float radius) {
  float r = min(radius, min(half_.x, half_.y));
  vec2 q = abs(p) - (half_ - vec2(r));
  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
  return clamp(0.5 - d, 0.0, 1.0);
}
#endif
void main() {
  vec4 c = vColor;
#if defined(TEXTURED)
  c *= texture(uTex, vUV);
#elif defined(SHAPED)
  c.a *= Cover(vLocal, vShape.xy, vShape.z);
#elif defined(OUTLINED)
  // The fill over the outline in one pass: the colour and alpha that blend
  // as the outline drawn first and the fill over it would. The fill covers
  // no pixel whose centre lies outside its box, as its own quad would not.
  vec2 p = vLocal - vInner.xy;
  vec2 outside = abs(p) - vInner.zw;
  float fa = vFill.a * Cover(p, vInner.zw, vInnerRadius) * step(max(outside.x, outside.y), 0.0);
  float la = c.a * Cover(vLocal, vShape.xy, vShape.z) * (1.0 - fa);
  float a = fa + la;
  c = vec4((vFill.rgb * fa + c.rgb * la) / max(a, 1e-6), a);
#endif
  fragColor = c;
}
)";

// Debug lines: flat colour, no light.
const char* kLineVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kLineFS = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// One triangle that covers the viewport without a vertex buffer: ids 0, 1 and 2 give p = (0,0),
// (2,0) and (0,2), hence the clip positions (-1,-1), (3,-1) and (-1,3). What lies outside is
// clipped, and vUV runs from 0 to 1 over the visible part.
const char* kFullscreenVS = R"(#version 330 core
out vec2 vUV;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
  vUV = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The glow, from the quarter-size copy into a target half its size: the
// bright part (what lies above the brightness level) of the 2 x 2 texel means
// on a grid two texels apart, 6 x 6 of them around each pixel weighted
// 1 5 10 10 5 1 both ways (about the spread of two Gaussian blurs). Done in
// two steps that give the same sum for a quarter of the texture reads: the
// bright means first, each once (scaled by 2, as they lie below one half),
// then the weighted sum as 3 x 3 filtered taps, each pair of weights (1 5,
// 10 10, 5 1) read as one tap placed between its two means.
const char* kBrightFS = R"(#version 330 core
uniform sampler2D uScene;
uniform float uThreshold;
uniform vec2 uTexel;
out vec4 fragColor;
void main() {
  // Mean k sits on the quarter texels' boundary 2k.
  vec3 c = texture(uScene, (gl_FragCoord.xy - 0.5) * 2.0 * uTexel).rgb;
  fragColor = vec4(2.0 * max(c - vec3(uThreshold), vec3(0.0)), 1.0);
}
)";

// Each tap leans on linear filtering to read two means at once. The first pair has weights 1 and
// 5, so the tap sits 5/6 of the way from mean i-2 to mean i-1 and counts 6. The weights add up to
// 32 each way, 1024 in all, and the divisor is twice that to undo the doubling in the bright pass.
const char* kGlowFS = R"(#version 330 core
uniform sampler2D uBright;
uniform vec2 uTexel;
out vec4 fragColor;
void main() {
  // Pixel i sums means i-2 .. i+3.
  const float at[3] = float[3](-2.0 + 5.0 / 6.0, 0.5, 2.0 + 1.0 / 6.0);
  const float w[3] = float[3](6.0, 20.0, 6.0);
  vec2 base = gl_FragCoord.xy;  // mean i's centre lies at i + 0.5
  vec3 sum = vec3(0.0);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      sum += (w[i] * w[j]) * texture(uBright, (base + vec2(at[i], at[j])) * uTexel).rgb;
  fragColor = vec4(sum / 2048.0, 1.0);
}
)";

// The alpha of 0 matters because ApplyBloom adds source and target as they are: the window's alpha
// is left unchanged.
const char* kCompositeFS = R"(#version 330 core
in vec2 vUV;
uniform sampler2D uBloom;
uniform float uStrength;
uniform vec3 uTint;
out vec4 fragColor;
void main() {
  fragColor = vec4(texture(uBloom, vUV).rgb * uStrength * uTint, 0.0);
}
)";

// Must match the size of uLightDir and uLightColor in the mesh vertex shader; DrawMeshes uploads
// that many entries whatever the number of lights in use.
constexpr int kMaxLights = 4;
// Stride of a particle vertex, 3 + 2 + 4 + 1. The attribute offsets in Init and the array filled
// in StepAndDrawParticles follow the same order and have to change with it.
constexpr int kParticleFloats = 10;  // position, corner, colour, sprite

// The GL rectangle (origin bottom-left) of a view viewport (origin top-left).
void GlRect(const Viewport& vp, int winH, int& x, int& y, int& w, int& h) {
  x = static_cast<int>(std::lround(vp.left));
  w = std::max(1, static_cast<int>(std::lround(vp.width)));
  h = std::max(1, static_cast<int>(std::lround(vp.height)));
  // Uses the rounded height, so that the top edge lands exactly on the rounded top. In a window
  // 720 high, a view with top 0 and height 700 starts at y = 20.
  y = winH - static_cast<int>(std::lround(vp.top)) - h;
}

// The length of the transformed x axis, taken as the scale for all axes. Under a non-uniform scale
// the particles therefore follow x alone.
double MatrixScale(const Mat4& m) {
  Vec3 x{m.m[0][0], m.m[0][1], m.m[0][2]};
  return x.Length();
}

}  // namespace

Renderer::Renderer() = default;
// The renderer's own GL objects are not released here: Shutdown has to be called while the context
// is current.
Renderer::~Renderer() = default;

// Builds the programs as a chain in which a failure skips the ones that depend on it, then sets up
// the vertex layouts. A missing font is no failure: the renderer runs on without texts.
bool Renderer::Init(const std::string& fontFile, std::string* error) {
  // A bone matrix takes 16 components. A limit of 1024 gives (1024 - 64) / 16 = 60 bones; 4096
  // would give 252 and is held to 128.
  GLint comps = 0;
  glGetIntegerv(GL_MAX_VERTEX_UNIFORM_COMPONENTS, &comps);
  // Room for the bones beside the other vertex uniforms.
  maxBones_ = std::clamp((comps - 64) / 16, 16, 128);
  std::string def = std::to_string(maxBones_);
  // The define goes in after the first newline because GLSL wants #version ahead of everything
  // else. A null define returns the source as it was.
  auto withDefine = [](std::string src, const char* define) {
    if (define) src.insert(src.find('\n') + 1, std::string("#define ") + define + "\n");
    return src;
  };
  bool built = true;
  // The variant is a set of bits, so the four values cover each mix of skinning and alpha test.
  // The same number is the index into meshProg_ that GatherScene stores in a draw item.
  for (int variant = 0; variant < 4 && built; ++variant) {
    std::string vs = withDefine(kMeshVS, variant & kSkinnedVariant ? "SKINNED" : nullptr);
    // Replaces each MAX_BONES in the text with the number; 9 is the length of that name. The loop
    // ends because the digits put in cannot contain the name again.
    for (std::size_t at; (at = vs.find("MAX_BONES")) != std::string::npos;) vs.replace(at, 9, def);
    std::string fs = withDefine(kMeshFS, variant & kAlphaTestVariant ? "ALPHA_TEST" : nullptr);
    meshProg_[variant] = BuildProgram(vs.c_str(), fs.c_str(), error);
    built = meshProg_[variant] != 0;
  }
  particleProg_ = built ? BuildProgram(kParticleVS, kParticleFS, error) : 0;
  // A fill gets no define, so its shader carries the vertex colour alone. The index here is the
  // kind that Batch2D remembers and Flush2D draws with.
  for (int kind = 0; kind < 4 && built; ++kind) {
    const char* define = kind == k2DTexture  ? "TEXTURED"
                         : kind == k2DShape  ? "SHAPED"
                         : kind == k2DOutlined ? "OUTLINED"
                                               : nullptr;
    prog2D_[kind] = BuildProgram(withDefine(k2DVS, define).c_str(), withDefine(k2DFS, define).c_str(), error);
    built = prog2D_[kind] != 0;
  }
  brightProg_ = built && particleProg_ ? BuildProgram(kFullscreenVS, kBrightFS, error) : 0;
  glowProg_ = brightProg_ ? BuildProgram(kFullscreenVS, kGlowFS, error) : 0;
  compositeProg_ = glowProg_ ? BuildProgram(kFullscreenVS, kCompositeFS, error) : 0;
  lineProg_ = compositeProg_ ? BuildProgram(kLineVS, kLineFS, error) : 0;
  // This program is nonzero only when the mesh, particle, 2D, bright and glow programs were all
  // built, so one test answers for all of them.
  if (!compositeProg_) return false;

  // The core profile draws nothing without a bound vertex array, even when the shader reads no
  // attributes; the fullscreen passes bind this one.
  glGenVertexArrays(1, &emptyVao_);

  glGenVertexArrays(1, &particleVao_);
  glGenBuffers(1, &particleVbo_);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  // The attribute pointers remember the buffer bound at the time they are set, so the vertex array
  // and its buffer must both be bound first. Offsets in floats: position 0, corner 3, colour 5,
  // sprite 9.
  const GLsizei ps = kParticleFloats * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, ps, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, ps, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, ps, reinterpret_cast<void*>(5 * sizeof(float)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, ps, reinterpret_cast<void*>(9 * sizeof(float)));

  // Seven floats to a vertex, three of position and four of colour, as DrawDebugLines packs them.
  glGenVertexArrays(1, &lineVao_);
  glGenBuffers(1, &lineVbo_);
  glBindVertexArray(lineVao_);
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));

  // One layout serves the four 2D programs, and each reads the attributes it declares. Every
  // pointer starts at the first member of a group, so groups such as r, g, b, a or ix, iy, ihx,
  // ihy must stay adjacent and in order in Vertex2D.
  glGenVertexArrays(1, &vao2D_);
  glGenBuffers(1, &vbo2D_);
  glBindVertexArray(vao2D_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo2D_);
  const GLsizei vs = sizeof(Vertex2D);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, vs, reinterpret_cast<void*>(offsetof(Vertex2D, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, vs, reinterpret_cast<void*>(offsetof(Vertex2D, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, vs, reinterpret_cast<void*>(offsetof(Vertex2D, r)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, vs, reinterpret_cast<void*>(offsetof(Vertex2D, lx)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, vs, reinterpret_cast<void*>(offsetof(Vertex2D, hx)));
  glEnableVertexAttribArray(5);
  glVertexAttribPointer(5, 1, GL_FLOAT, GL_FALSE, vs, reinterpret_cast<void*>(offsetof(Vertex2D, radius)));
  glEnableVertexAttribArray(6);
  glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, vs, reinterpret_cast<void*>(offsetof(Vertex2D, fr)));
  glEnableVertexAttribArray(7);
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, vs, reinterpret_cast<void*>(offsetof(Vertex2D, ix)));
  glEnableVertexAttribArray(8);
  glVertexAttribPointer(8, 1, GL_FLOAT, GL_FALSE, vs, reinterpret_cast<void*>(offsetof(Vertex2D, innerRadius)));
  glBindVertexArray(0);

  // The batch's texture for the kinds that sample none. Filtering is set to nearest because the
  // default minifying filter expects mipmaps, and a texture without them would be incomplete.
  const unsigned char px[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  if (!text_.Open(fontFile)) LogOnce("text-font", "text: no font, texts are not drawn");
  return true;
}

// Must run with the GL context still current. Names are set to 0 once deleted, and GL ignores a
// delete of name 0, so a second call does no harm. The effects are simulation state without GL
// objects and are simply dropped.
void Renderer::Shutdown() {
  text_.Shutdown();
  pictures_.Shutdown();
  for (auto& [k, g] : models_) FreeModel(g);
  models_.clear();
  FreeBloomTargets();
  for (GLuint* p : {&meshProg_[0], &meshProg_[1], &meshProg_[2], &meshProg_[3], &prog2D_[0], &prog2D_[1], &prog2D_[2], &prog2D_[3],
                    &particleProg_, &brightProg_, &glowProg_, &compositeProg_, &lineProg_}) {
    if (*p) glDeleteProgram(*p);
    *p = 0;
  }
  GLuint vaos[] = {emptyVao_, particleVao_, vao2D_, lineVao_};
  glDeleteVertexArrays(4, vaos);
  GLuint bufs[] = {particleVbo_, vbo2D_, lineVbo_};
  glDeleteBuffers(3, bufs);
  if (white_) glDeleteTextures(1, &white_);
  emptyVao_ = particleVao_ = vao2D_ = particleVbo_ = vbo2D_ = white_ = lineVao_ = lineVbo_ = 0;
  effects_.clear();
}

void Renderer::SetWindowSize(int w, int h) {
  // A minimised window may report a size of 0; at least 1 keeps the division by uScreen in the 2D
  // vertex shader defined and the read-back buffer non-empty.
  winW_ = std::max(1, w);
  winH_ = std::max(1, h);
}

// ---- Models

void Renderer::FreeModel(GpuModel& g) {
  for (auto& s : g.submeshes) {
    glDeleteVertexArrays(1, &s.vao);
    glDeleteBuffers(1, &s.vbo);
    glDeleteBuffers(1, &s.ibo);
  }
  g.submeshes.clear();
}

// Returns the GPU copy of a model, uploading it on first use, or null for a null model. The key is
// the model's address and the weak reference tells whether the entry still belongs to that very
// model. Draw items point into the submeshes returned here, so an entry must stay in place from
// GatherScene until its items are drawn.
Renderer::GpuModel* Renderer::ModelFor(const std::shared_ptr<const assets::ModelData>& m) {
  if (!m) return nullptr;
  auto it = models_.find(m.get());
  if (it != models_.end()) {
    // The same address may come back for another model once the old one is gone.
    if (it->second.source.lock() == m) return &it->second;
    FreeModel(it->second);
    models_.erase(it);
  }
  GpuModel g;
  g.source = m;
  for (const auto& sm : m->submeshes) {
    GpuSubmesh s;
    std::size_t n = sm.positions.size() / 3;
    // An empty submesh still takes its place in the list: the position is the index by which
    // materials are looked up. GatherScene skips it by its count of 0.
    if (n == 0) {
      g.submeshes.push_back(s);
      continue;
    }
    // Streams that are too short count as absent. The vertices then get an upward normal, white,
    // or weights of 0, and with a weight sum of 0 the skinned shader leaves the vertex where it
    // is.
    bool hasNormals = sm.normals.size() >= n * 3;
    bool hasColors = sm.colors.size() >= n * 4;
    s.skinned = sm.joints.size() >= n * 4 && sm.weights.size() >= n * 4;
    // Interleaved: position, normal, 4 weights, then the joints as 4 shorts.
    struct V {
      float p[3], nrm[3], w[4], c[4];
      unsigned short j[4];
    };
    std::vector<V> verts(n);
    // The bounds start inside out, so the first vertex sets both corners.
    Vec3 lo{1e30, 1e30, 1e30}, hi{-1e30, -1e30, -1e30};
    for (std::size_t i = 0; i < n; ++i) {
      V& v = verts[i];
      for (int k = 0; k < 3; ++k) {
        v.p[k] = sm.positions[i * 3 + k];
        v.nrm[k] = hasNormals ? sm.normals[i * 3 + k] : (k == 1 ? 1.f : 0.f);
      }
      for (int k = 0; k < 4; ++k) {
        v.w[k] = s.skinned ? sm.weights[i * 4 + k] : 0.f;
        v.j[k] = s.skinned ? sm.joints[i * 4 + k] : 0;
        v.c[k] = hasColors ? sm.colors[i * 4 + k] : 1.f;
      }
      lo = {std::min(lo.x, double(v.p[0])), std::min(lo.y, double(v.p[1])), std::min(lo.z, double(v.p[2]))};
      hi = {std::max(hi.x, double(v.p[0])), std::max(hi.y, double(v.p[1])), std::max(hi.z, double(v.p[2]))};
    }
    s.centre = (lo + hi) * 0.5;
    // Half the diagonal of the box, which encloses it from its centre: a box of 2 x 2 x 1 has a
    // diagonal of 3 and a radius of 1.5.
    s.radius = (hi - lo).Length() * 0.5;
    s.lo = lo;
    s.hi = hi;
    std::vector<unsigned int> idx;
    idx.reserve(sm.indices.size());
    // An index at or beyond n would make the GPU read past the vertex buffer.
    for (unsigned int i : sm.indices)
      if (i < n) idx.push_back(i);
    // With no usable index, the vertices are taken in order as a plain triangle list.
    if (idx.empty())
      for (unsigned int i = 0; i < n; ++i) idx.push_back(i);
    // Cuts an incomplete last triangle: 8 indices become 6.
    idx.resize(idx.size() / 3 * 3);
    s.closed = IsClosedSurface(sm.positions, idx);
    // Clusters are ranges within idx, so the buffer below has to be filled from idx as it stands
    // after this call. Skinned submeshes get none, since their pose moves vertices out of any box
    // measured at rest.
    if (!s.skinned) s.clusters = SplitIntoClusters(sm.positions, idx, kClusterTriangles);
    s.count = static_cast<GLsizei>(idx.size());

    glGenVertexArrays(1, &s.vao);
    glGenBuffers(1, &s.vbo);
    glGenBuffers(1, &s.ibo);
    // The vertex array also records the index buffer binding, so the index buffer is bound after
    // it, and the array is unbound again before other code binds buffers.
    glBindVertexArray(s.vao);
    glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(V)), verts.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(unsigned int)), idx.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, p)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, nrm)));
    glEnableVertexAttribArray(2);
    // The integer form of the call: joints reach the shader's uvec4 unconverted, to serve as
    // indices into uBones. The plain form would turn them into floats.
    glVertexAttribIPointer(2, 4, GL_UNSIGNED_SHORT, sizeof(V), reinterpret_cast<void*>(offsetof(V, j)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, w)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, c)));
    glBindVertexArray(0);
    g.submeshes.push_back(s);
  }
  auto [pos, _] = models_.emplace(m.get(), std::move(g));
  return &pos->second;
}

// Frees the GPU copies of models that no live object's mesh component refers to. Must not run
// between GatherScene and DrawMeshes, as the draw items point into the entries erased here.
void Renderer::ReleaseUnreferenced() {
  std::unordered_set<const assets::ModelData*> used;
  World::ForEachLive([&](GameObject* o) {
    for (StaticMesh* sm : o->GetComponents<StaticMesh>())
      if (sm->Model()) used.insert(sm->Model().get());
    for (SkinnedMeshComponent* sk : o->GetComponents<SkinnedMeshComponent>())
      for (int i = 0; i < sk->MeshCount(); ++i)
        if (const SkinnedMeshPart* p = sk->Mesh(i); p && p->model) used.insert(p->model.get());
  });
  for (auto it = models_.begin(); it != models_.end();) {
    // An expired source is dropped even when its address is in use again: the address then belongs
    // to a newer model, which ModelFor uploads afresh.
    if (!used.count(it->first) || it->second.source.expired()) {
      FreeModel(it->second);
      it = models_.erase(it);
    } else {
      ++it;
    }
  }
}

// ---- The scene

void Renderer::GatherScene(const Mat4& view, const Mat4& viewProj) {
  // Rebuilds both lists from the live objects: each visible submesh becomes one item, or several
  // when parts of it are out of view. The items borrow submeshes and skin matrices by pointer and
  // are meant for this frame's drawing alone.
  opaque_.clear();
  transparent_.clear();
  const Frustum frustum(viewProj);
  const Vec3 eye = view.Inverse().GetTranslation();
  // Drops what cannot be seen, chooses culling and shader variant, and queues the rest. The ref is
  // the alpha below which a pixel is discarded, with 0 for no alpha test; skin is null for a rigid
  // part.
  auto add = [&](const GpuSubmesh& s, const Mat4& model, Color c, double ref, const std::vector<Mat4>* skin) {
    if (s.count == 0) return;
    if (c.a <= 0 || c.a < ref) return;  // fully transparent, or cut whole by its alpha test
    // The bounding sphere is tested first, scaled by the matrix's largest axis so that it still
    // encloses a stretched shape. The box test then catches long or flat shapes whose sphere
    // reaches into the view although they do not.
    Vec3 centre = model.TransformPoint(s.centre);
    // A posed skeleton can reach beyond the rest bounds: skinned parts are always drawn.
    if (!skin && (frustum.Outside(centre, s.radius * LargestAxisScale(model)) || frustum.OutsideBox(model, s.lo, s.hi)))
      return;
    // The camera looks down its negative z axis, so the sign is turned to make depth grow with
    // distance, as both sorts below expect.
    DrawItem d{&s, 0, s.count, model, c, ref, skin, -(view.TransformPoint(centre)).z};
    // Back faces of an opaque closed surface are hidden behind its front,
    // unless the camera is inside it; a mirroring matrix turns its winding round.
    if (s.closed && c.a >= 1 && ref <= 0) {
      // The eye is brought into the model's own space, where the bounds are axis-aligned, so six
      // comparisons settle it however the object is rotated.
      const Vec3 eyeLocal = model.Inverse().TransformPoint(eye);
      const bool inside = eyeLocal.x >= s.lo.x && eyeLocal.x <= s.hi.x && eyeLocal.y >= s.lo.y &&
                          eyeLocal.y <= s.hi.y && eyeLocal.z >= s.lo.z && eyeLocal.z <= s.hi.z;
      if (!inside) d.cull = Determinant3(model) < 0 ? kCullMirrored : kCullBack;
    }
    // The skinned shader is chosen by the presence of matrices, not by the submesh: a skinned mesh
    // without a pose goes through the static variant in its rest shape.
    d.variant = (skin ? kSkinnedVariant : 0) | (ref > 0 ? kAlphaTestVariant : 0);
    // The material's alpha decides the list; an alpha-tested submesh of full alpha stays among the
    // opaque ones and writes depth.
    auto& list = c.a < 1 ? transparent_ : opaque_;
    if (s.clusters.empty()) {
      list.push_back(d);
      return;
    }
    // The slices in view, neighbours drawn as one run.
    DrawItem* run = nullptr;
    Vec3 lo, hi;
    // Clusters that follow one another in view grow a single item, and a hidden one ends it. With
    // clusters 0, 1 and 3 in view and 2 outside, two items result: one for 0 and 1, one for 3.
    for (const MeshCluster& k : s.clusters) {
      if (frustum.OutsideBox(model, k.lo, k.hi)) {
        run = nullptr;
        continue;
      }
      if (!run) {
        // The pointer into the list stays good while the run grows, because the list is appended
        // to only when a new run starts, and run is then set anew.
        run = &list.emplace_back(d);
        run->first = static_cast<GLsizei>(k.first);
        lo = k.lo;
        hi = k.hi;
      } else {
        Grow(lo, hi, k.lo);
        Grow(lo, hi, k.hi);
      }
      // Stretches the run to the end of this cluster, which relies on clusters lying back to back
      // in the index buffer. A run from index 300 that takes in a cluster at 600 with 300 indices
      // counts 600.
      run->count = static_cast<GLsizei>(k.first + k.count) - run->first;
      // Each run is sorted by the centre of its own box, so the parts of a large mesh can be
      // ordered separately among the other items.
      run->depth = -(view.TransformPoint(model.TransformPoint((lo + hi) * 0.5))).z;
    }
  };
  World::ForEachLive([&](GameObject* o) {
    if (!o->IsVisibleInHierarchy()) return;
    std::vector<StaticMesh*> statics = o->GetComponents<StaticMesh>();
    std::vector<SkinnedMeshComponent*> skinned = o->GetComponents<SkinnedMeshComponent>();
    if (statics.empty() && skinned.empty()) return;
    // Worked out after the early returns, so objects that are hidden or have no mesh do not pay
    // for it.
    Mat4 world = o->WorldMatrix();
    for (StaticMesh* sm : statics) {
      GpuModel* g = ModelFor(sm->Model());
      if (!g) continue;
      for (std::size_t i = 0; i < g->submeshes.size(); ++i) {
        int si = static_cast<int>(i);
        add(g->submeshes[i], world, sm->SubmeshMaterialColor(si), sm->SubmeshAlphaTestRef(si), nullptr);
      }
    }
    for (SkinnedMeshComponent* sk : skinned) {
      // The matrices come from a SkinnedModel that has been posed; any other component, or one
      // whose list is still empty, is drawn at rest.
      const std::vector<Mat4>* skin = nullptr;
      if (auto* model = dynamic_cast<SkinnedModel*>(sk); model && !model->SkinMatrices().empty())
        skin = &model->SkinMatrices();
      for (int m = 0; m < sk->MeshCount(); ++m) {
        const SkinnedMeshPart* part = sk->Mesh(m);
        if (!part) continue;
        GpuModel* g = ModelFor(part->model);
        if (!g) continue;
        for (std::size_t i = 0; i < g->submeshes.size(); ++i) {
          // A submesh beyond the part's materials falls back to a default colour and no alpha
          // test.
          Color c = i < part->materials.size() ? part->materials[i].color : Color{};
          double ref = i < part->materials.size() ? part->materials[i].alphaTestRef : 0.0;
          // A rigid submesh inside a skinned part is handed no skin, so it keeps its frustum test
          // and the static shader.
          add(g->submeshes[i], world, c, ref, g->submeshes[i].skinned ? skin : nullptr);
        }
      }
    }
  });
  // Opaque ones nearest first, so hidden pixels fail the depth test before shading.
  std::stable_sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) {
    return a.variant != b.variant ? a.variant < b.variant : a.depth < b.depth;
  });
  // Farthest first, as blending needs what lies behind to be there already. When the view turns
  // this off, the items keep the order in which they were gathered.
  if (DefaultRenderView().AlphaSorting())
    std::stable_sort(transparent_.begin(), transparent_.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
}

// Submits one list with the view's lights. It leaves culling and blending off and depth writes on,
// so the passes that follow start from a known state.
void Renderer::DrawMeshes(const Mat4& viewProj, const std::vector<DrawItem>& items, bool blend) {
  if (items.empty()) return;
  // Lights of the view; without any the scene still reads, from one soft light.
  const auto& lights = DefaultRenderView().Lights();
  float dirs[kMaxLights * 3] = {}, cols[kMaxLights * 3] = {};
  int n = 0;
  for (const DirectionalLight* l : lights) {
    // Null entries are skipped and take no slot; lights past the fourth are ignored, as the shader
    // has no room for them.
    if (!l || n >= kMaxLights) continue;
    Vec3 d = l->Direction().Normalized();
    Color c = l->GetColor();
    // An intensity of 2 gives a factor of 0.8, and the clamp at 8 limits it to 3.2. The colour is
    // scaled here once instead of for every vertex.
    double k = std::clamp(l->Intensity(), 0.0, 8.0) * 0.4;
    dirs[n * 3] = float(d.x), dirs[n * 3 + 1] = float(d.y), dirs[n * 3 + 2] = float(d.z);
    cols[n * 3] = float(c.r * k), cols[n * 3 + 1] = float(c.g * k), cols[n * 3 + 2] = float(c.b * k);
    ++n;
  }
  // One light of strength 0.6 from the direction (1, 1, 1) stands in when the view has none.
  if (n == 0) {
    Vec3 d = Vec3{1, 1, 1}.Normalized();
    dirs[0] = float(d.x), dirs[1] = float(d.y), dirs[2] = float(d.z);
    cols[0] = cols[1] = cols[2] = 0.6f;
    n = 1;
  }
  if (blend) {
    glEnable(GL_BLEND);
    // The window's alpha stays opaque.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    // Transparent surfaces are still hidden by opaque ones but leave no depth of their own, or one
    // would block another drawn behind it later.
    glDepthMask(GL_FALSE);
  } else {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
  std::vector<float> bones;
  // A shader that may discard loses the early depth test in software
  // rendering, so only alpha-tested submeshes use that variant. Items come
  // grouped by variant (opaque) or in their sorted order (transparent); the
  // program changes only where the variant does.
  int current = -1;
  // A variant lacks some of these uniforms, such as uBones without skinning or uAlphaRef without
  // the alpha test. Their location is then -1, which the glUniform calls ignore, so the loop sets
  // them without asking.
  GLint uMVP = -1, uModel = -1, uColor = -1, uRef = -1, uBones = -1;
  const std::vector<Mat4>* lastSkin = nullptr;
  int cull = kCullNone;
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  for (const DrawItem& d : items) {
    // Culling is tracked by hand so that GL is called only where two neighbouring items differ.
    if (d.cull != cull) {
      if (d.cull == kCullNone) glDisable(GL_CULL_FACE);
      else glEnable(GL_CULL_FACE);
      if (d.cull != kCullNone) glFrontFace(d.cull == kCullMirrored ? GL_CW : GL_CCW);
      cull = d.cull;
    }
    if (d.variant != current) {
      current = d.variant;
      GLuint prog = meshProg_[current];
      glUseProgram(prog);
      glUniform1i(glGetUniformLocation(prog, "uLightCount"), n);
      glUniform3fv(glGetUniformLocation(prog, "uLightDir"), kMaxLights, dirs);
      glUniform3fv(glGetUniformLocation(prog, "uLightColor"), kMaxLights, cols);
      glUniform3f(glGetUniformLocation(prog, "uAmbient"), 0.45f, 0.45f, 0.5f);
      uMVP = glGetUniformLocation(prog, "uMVP");
      uModel = glGetUniformLocation(prog, "uModel");
      uColor = glGetUniformLocation(prog, "uColor");
      uRef = glGetUniformLocation(prog, "uAlphaRef");
      uBones = glGetUniformLocation(prog, "uBones");
      // Uniform values belong to a program, so the bones sent to the previous one are of no use
      // here and must be sent again.
      lastSkin = nullptr;
    }
    glUniformMatrix4fv(uMVP, 1, GL_FALSE, Mat4f(viewProj * d.model).v);
    glUniformMatrix4fv(uModel, 1, GL_FALSE, Mat4f(d.model).v);
    glUniform4f(uColor, float(d.color.r), float(d.color.g), float(d.color.b), float(d.color.a));
    glUniform1f(uRef, float(d.alphaRef));
    // Neighbouring items of one skeleton share the upload; comparing addresses is enough, as the
    // matrices are not changed while the list is drawn.
    if (d.skin && d.skin != lastSkin) {
      // Bones past the limit are not uploaded. The shader holds joint numbers to the last slot, so
      // vertices bound to a cut bone follow that slot's matrix instead of reading outside the
      // array.
      std::size_t nb = std::min<std::size_t>(d.skin->size(), static_cast<std::size_t>(maxBones_));
      if (d.skin->size() > nb) LogOnce("bones-limit", "skinning: a skeleton has more bones than the renderer takes");
      bones.resize(nb * 16);
      for (std::size_t b = 0; b < nb; ++b) std::memcpy(&bones[b * 16], Mat4f((*d.skin)[b]).v, sizeof(float) * 16);
      glUniformMatrix4fv(uBones, static_cast<GLsizei>(nb), GL_FALSE, bones.data());
      lastSkin = d.skin;
    }
    glBindVertexArray(d.sub->vao);
    // With an index buffer bound, the last argument is an offset in bytes: a run that starts at
    // index 300 begins at byte 1200 with four-byte indices.
    glDrawElements(GL_TRIANGLES, d.count, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::uintptr_t>(d.first) * sizeof(unsigned int)));
    ++counters_.meshesDrawn;
    // Software rendering starts drawing a batch only once it is handed over:
    // handed over every few thousand triangles, its threads draw one batch
    // while this thread prepares the next, instead of all waiting at the end.
    trianglesSinceFlush_ += d.count / 3;
    if (trianglesSinceFlush_ >= kFlushTriangles) {
      glFlush();
      trianglesSinceFlush_ = 0;
    }
  }
  // Depth writes have to be back on before the next frame, since glClear leaves the depth buffer
  // alone while the mask is off.
  glBindVertexArray(0);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Sends the lines as one stream of vertices. They are drawn between the opaque and the transparent
// meshes, with the depth test still on, so solid objects hide them.
void Renderer::DrawDebugLines(const Mat4& viewProj) {
  const DebugDraw& dd = DefaultDebugDraw();
  if (!dd.Enabled() || dd.Shown().empty()) return;
  std::vector<float> data;
  // Two ends of seven floats each make 14 for a line.
  data.reserve(dd.Shown().size() * 14);
  for (const DebugLine& l : dd.Shown())
    for (const Vec3& p : {l.from, l.to}) {
      const float v[7] = {float(p.x),       float(p.y),       float(p.z),      float(l.color.r),
                          float(l.color.g), float(l.color.b), float(l.color.a)};
      data.insert(data.end(), v, v + 7);
    }
  glUseProgram(lineProg_);
  glUniformMatrix4fv(glGetUniformLocation(lineProg_, "uViewProj"), 1, GL_FALSE, Mat4f(viewProj).v);
  glBindVertexArray(lineVao_);
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(data.size() / 7));
  glBindVertexArray(0);
  counters_.debugLinesDrawn = static_cast<int>(dd.Shown().size());
}

void Renderer::StepAndDrawParticles(double dt, const Mat4& view, const Mat4& viewProj) {
  // Numbers this pass; effects that are not marked with the number below are forgotten at the end.
  ++frame_;
  std::vector<float> additive, blended;
  // Camera axes in the world, for facing quads.
  Vec3 right{view.m[0][0], view.m[1][0], view.m[2][0]};
  Vec3 up{view.m[0][1], view.m[1][1], view.m[2][1]};
  Vec3 forward{view.m[0][2], view.m[1][2], view.m[2][2]};
  for (ParticleEffect* fx : ParticleEffect::All()) {
    GameObject* owner = fx->Owner();
    // A skipped effect is not marked as seen, so its simulation is thrown away this frame and
    // starts anew once it qualifies again.
    if (!owner || !owner->IsAlive() || !fx->Loaded()) continue;
    // Creates an empty state for an effect met for the first time; the missing sim below then
    // triggers its setup.
    EffectState& st = effects_[fx];
    // A new component may come back at a freed one's address: the owner tells them apart.
    if (!st.sim || st.desc != &fx->Description() || st.owner != owner->Id()) {
      st.owner = owner->Id();
      // Taking over the current count keeps the reset check below from clearing a simulation that
      // was only just made.
      st.resets = fx->ResetCount();
      // The seed comes from the owner's id, so rebuilding the simulation for the same owner starts
      // from the same seed.
      st.sim = std::make_unique<ParticleSim>(ParseEffect(fx->Description()), owner->Id() * 2654435761ull + 1);
      st.desc = &fx->Description();
    }
    st.seen = frame_;
    // The effect is placed with its owner always, or where it was launched.
    Mat4 place = fx->GetFollow() == Follow::Always ? owner->WorldMatrix() : fx->LaunchMatrix();
    bool emitting = fx->IsPlaying() && fx->IsEmitting();
    // A changed count means the effect was reset since the last pass, so the particles still alive
    // are removed before stepping.
    if (fx->ResetCount() != st.resets) {
      st.resets = fx->ResetCount();
      st.sim->Clear();
    }
    // The callback supplies the two ends of a named trail and returns false for an unnamed or
    // unknown one. A dt of 0, as in an extra drawing, reaches the simulation too.
    st.sim->Step(dt, place, emitting, fx->Time(), [&](const std::string& name, TrailSegment& seg) {
      auto it = fx->Trails().find(name);
      if (name.empty() || it == fx->Trails().end()) return false;
      seg.from = it->second.from;
      seg.to = it->second.to;
      return true;
    });
    // Tested after the step, so a hidden effect keeps running and shows up in its current state
    // instead of where it was left.
    if (!owner->IsVisibleInHierarchy()) continue;
    double scale = MatrixScale(place);
    for (const Particle& p : st.sim->Particles()) {
      const EmitterDesc& e = st.sim->Desc().emitters[p.emitter];
      Vec3 c = st.sim->WorldPosition(p, place);
      // Half the size, because the corners run from -1 to 1: a size of 2 under a scale of 3 gives
      // s = 3 and a quad 6 wide.
      double s = st.sim->SizeOf(p) * scale * 0.5;
      Color col = st.sim->ColorOf(p);
      if (s <= 0 || col.a <= 0) continue;
      Vec3 ax, ay;
      if (e.sprite == Sprite::Streak) {
        // Long along its motion, thin across it.
        Vec3 vel = e.worldSpace ? p.vel : place.TransformVector(p.vel);
        // A particle that hardly moves has no direction to normalise, so the camera's up axis
        // stands in. The next lines do the same with the right axis when the motion points
        // straight at the camera and the cross product vanishes.
        Vec3 along = vel.LengthSquared() > 1e-12 ? vel.Normalized() : up;
        Vec3 across = Cross(along, forward);
        across = across.LengthSquared() > 1e-12 ? across.Normalized() : right;
        // A streak of size 1 has s = 0.5 and comes out 2 long and 0.35 wide. The corner's x runs
        // along the motion, which is the axis the shader fades towards both ends.
        ax = along * (s * 2.0);
        ay = across * (s * 0.35);
      } else {
        // Turns the camera's right and up axes by the particle's angle, so the quad spins while
        // still facing the viewer.
        double a = DegToRad(p.angle), ca = std::cos(a), sa = std::sin(a);
        ax = (right * ca + up * sa) * s;
        ay = (up * ca - right * sa) * s;
      }
      // Kept apart because the two kinds need different blend functions, so each can go out in a
      // single draw call.
      auto& out = e.additive ? additive : blended;
      const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
      for (const auto& k : corners) {
        Vec3 v = c + ax * k[0] + ay * k[1];
        // The sprite number travels as a float; the shader adds 0.5 before cutting it to an int,
        // so a small loss of precision cannot turn 3 into 2.
        float f[kParticleFloats] = {float(v.x), float(v.y), float(v.z), k[0], k[1], float(col.r), float(col.g),
                                    float(col.b), float(col.a), float(static_cast<int>(e.sprite))};
        out.insert(out.end(), f, f + kParticleFloats);
      }
      ++counters_.particlesDrawn;
    }
  }
  // Forgets the effects not met in this pass, destroyed ones among them. The pointers used as keys
  // are compared and never followed here, so a dead component does no harm.
  for (auto it = effects_.begin(); it != effects_.end();)
    it = it->second.seen == frame_ ? std::next(it) : effects_.erase(it);
  if (additive.empty() && blended.empty()) return;
  glUseProgram(particleProg_);
  Mat4f vp(viewProj);
  glUniformMatrix4fv(glGetUniformLocation(particleProg_, "uViewProj"), 1, GL_FALSE, vp.v);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  // Blended particles go first and the additive ones on top, since blending afterwards would dim
  // the light already added. Neither group is sorted by depth.
  for (int pass = 0; pass < 2; ++pass) {
    auto& data = pass == 0 ? blended : additive;
    if (data.empty()) continue;
    if (pass == 0) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(data.size() / kParticleFloats));
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

// ---- Bloom
// The scene is drawn straight into the window; its viewport is then copied
// down to a quarter-size target, the glow is taken from that at an eighth of
// the size in one pass, and added back over the viewport. Software rendering
// pays for every pass (each change of target waits for all its threads), so
// the chain is short and small.

void Renderer::FreeBloomTargets() {
  // Zeroing the sizes along with the names makes EnsureBloomTargets build everything again on its
  // next call.
  if (bloomFbo_[0]) glDeleteFramebuffers(3, bloomFbo_);
  if (bloomTex_[0]) glDeleteTextures(3, bloomTex_);
  for (int i = 0; i < 3; ++i) bloomFbo_[i] = bloomTex_[i] = 0;
  bloomW_ = bloomH_ = 0;
}

// The copy's sides are even, so that the glow's pixels lie on its grid of means.
void Renderer::EnsureBloomTargets(int w, int h) {
  // Division binds tighter than the mask: a width of 1366 gives 341, made even as 340. The minimum
  // of 2 leaves the half-size target at least one pixel.
  int qw = std::max(2, w / 4 & ~1), qh = std::max(2, h / 4 & ~1);
  // Compares the reduced sizes, so a resize that rounds to the same quarter keeps its targets.
  if (bloomFbo_[0] && qw == bloomW_ && qh == bloomH_) return;
  FreeBloomTargets();
  bloomW_ = qw;
  bloomH_ = qh;
  glGenFramebuffers(3, bloomFbo_);
  glGenTextures(3, bloomTex_);
  // In order: the copy, the glow, the bright means. A copy 340 wide has means on boundaries 0, 2,
  // up to 340, which is 171 of them, hence the extra texel in the last target.
  const int sizes[3][2] = {{qw, qh}, {qw / 2, qh / 2}, {qw / 2 + 1, qh / 2 + 1}};
  for (int i = 0; i < 3; ++i) {
    glBindTexture(GL_TEXTURE_2D, bloomTex_[i]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sizes[i][0], sizes[i][1], 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Linear filtering is part of the sums here: the bright pass gets its 2 x 2 means from it, and
    // the glow pass its weighted pairs.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, bloomFbo_[i]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, bloomTex_[i], 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      LogOnce("bloom-fbo", "bloom: render target incomplete");
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The themes' bloom parameters, as this filter reads them: only what is
// bright glows (a brightness of 0.5 starts the glow at 0.7) and a strength
// of 2 adds 0.7 of it, so that pale skies and white platforms shine without
// washing out the heroine in front of them.
static double BloomThreshold(double brightness) { return 0.5 + 0.4 * std::clamp(brightness, 0.0, 1.0); }
static double BloomGain(double strength) { return 0.35 * std::clamp(strength, 0.0, 16.0); }

// Takes the viewport in GL coordinates and leaves the window's framebuffer bound with depth test
// and blending off. The scissor test must be off on entry, as it would cut both the copy and the
// small targets.
void Renderer::ApplyBloom(const Bloom& b, int vx, int vy, int vw, int vh) {
  EnsureBloomTargets(vw, vh);
  const int qw = bloomW_, qh = bloomH_;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  // The viewport, shrunk into the copy.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, bloomFbo_[0]);
  glBlitFramebuffer(vx, vy, vx + vw, vy + vh, 0, 0, qw, qh, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindVertexArray(emptyVao_);
  glActiveTexture(GL_TEXTURE0);
  // The bright means, from the copy.
  const int mw = qw / 2 + 1, mh = qh / 2 + 1;
  // Each pass sets the viewport to the size of its target; the shaders work from gl_FragCoord,
  // which counts pixels of that target.
  glViewport(0, 0, mw, mh);
  glBindFramebuffer(GL_FRAMEBUFFER, bloomFbo_[2]);
  glUseProgram(brightProg_);
  // Every pass reads a different texture from the one it draws into, as GL leaves sampling the
  // current target undefined. That is why the chain needs three.
  glBindTexture(GL_TEXTURE_2D, bloomTex_[0]);
  glUniform1i(glGetUniformLocation(brightProg_, "uScene"), 0);
  // The level runs from 0.5 to 0.9, so at most 0.5 is left above it and the shader's doubling
  // still fits an 8-bit channel.
  glUniform1f(glGetUniformLocation(brightProg_, "uThreshold"), float(BloomThreshold(b.brightness)));
  glUniform2f(glGetUniformLocation(brightProg_, "uTexel"), 1.0f / float(qw), 1.0f / float(qh));
  glDrawArrays(GL_TRIANGLES, 0, 3);
  // The glow, from the means.
  glViewport(0, 0, qw / 2, qh / 2);
  glBindFramebuffer(GL_FRAMEBUFFER, bloomFbo_[1]);
  glUseProgram(glowProg_);
  glBindTexture(GL_TEXTURE_2D, bloomTex_[2]);
  glUniform1i(glGetUniformLocation(glowProg_, "uBright"), 0);
  glUniform2f(glGetUniformLocation(glowProg_, "uTexel"), 1.0f / float(mw), 1.0f / float(mh));
  glDrawArrays(GL_TRIANGLES, 0, 3);
  // Added back over the viewport.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(vx, vy, vw, vh);
  glEnable(GL_BLEND);
  // Plain addition: the glow can brighten the picture but never darken it.
  glBlendFunc(GL_ONE, GL_ONE);
  glUseProgram(compositeProg_);
  glBindTexture(GL_TEXTURE_2D, bloomTex_[1]);
  glUniform1i(glGetUniformLocation(compositeProg_, "uBloom"), 0);
  glUniform1f(glGetUniformLocation(compositeProg_, "uStrength"), float(BloomGain(b.strength)));
  glUniform3f(glGetUniformLocation(compositeProg_, "uTint"), float(b.tint.r), float(b.tint.g), float(b.tint.b));
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  // Its threads draw the glow while this one lays out the UI.
  glFlush();
}

// ---- The frame

void Renderer::DrawFrame(bool advance, const std::vector<std::string>& panel) {
  // Draws one frame into the back buffer. With advance false the particles get no time and the
  // view's lights and requests are kept, so the same moment can be drawn again.
  counters_ = RenderCounters{};
  trianglesSinceFlush_ = 0;
  RenderView& view = DefaultRenderView();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  int vx, vy, vw, vh;
  GlRect(view.GetViewport(), winH_, vx, vy, vw, vh);
  // True when the view leaves no part of the window uncovered.
  const bool fills = vx <= 0 && vy <= 0 && vx + vw >= winW_ && vy + vh >= winH_;
  Color cc = view.ClearColor();
  glDisable(GL_SCISSOR_TEST);
  glClearDepth(1);
  if (fills && view.ClearsColor()) {
    // One clear does both the bars (none here) and the picture.
    glClearColor(float(cc.r), float(cc.g), float(cc.b), float(cc.a));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    // The bars around a smaller view are made by clearing the whole window to black and then
    // clearing the view's rectangle over it. The second clear needs the scissor, because glClear
    // pays no heed to the viewport.
    glViewport(0, 0, winW_, winH_);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    GLbitfield clear = 0;
    // Depth has been cleared above in any case; a view that does not clear its colour is drawn
    // over black.
    if (view.ClearsColor()) clear |= GL_COLOR_BUFFER_BIT;
    if (clear) {
      glScissor(vx, vy, vw, vh);
      glEnable(GL_SCISSOR_TEST);
      glClearColor(float(cc.r), float(cc.g), float(cc.b), float(cc.a));
      glClear(clear);
      glDisable(GL_SCISSOR_TEST);
    }
  }
  glViewport(vx, vy, vw, vh);
  glScissor(vx, vy, vw, vh);
  glEnable(GL_SCISSOR_TEST);

  const Bloom& bloom = view.GetBloom();
  Camera* cam = view.ActiveCamera();
  double gameDt = advance ? time::GameFrameTime() : 0.0;
  if (cam) {
    Mat4 v = cam->View();
    Mat4 vp = cam->Projection() * v;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    // The order below matters: opaque meshes lay down the depth that lines, transparent meshes and
    // particles are then tested against.
    GatherScene(v, vp);
    DrawMeshes(vp, opaque_, false);
    DrawDebugLines(vp);
    DrawMeshes(vp, transparent_, true);
    StepAndDrawParticles(gameDt, v, vp);
    glDisable(GL_DEPTH_TEST);
  } else if (advance) {
    // Without a camera no effect is stepped, so the simulations are dropped and start afresh when
    // a camera returns. An extra drawing leaves them alone.
    effects_.clear();
  }
  // Switched off before the bloom, whose passes work on targets of other sizes, and before the UI,
  // which may draw over the bars.
  glDisable(GL_SCISSOR_TEST);
  if (bloom.on && cam && bloom.strength > 0) ApplyBloom(bloom, vx, vy, vw, vh);
  counters_.gpuModels = models_.size();

  // The UI works in pixels of the whole window and comes after the bloom, so texts and panels do
  // not glow.
  glViewport(0, 0, winW_, winH_);
  DrawUI(view.GetViewport());
  DrawPanel(panel);
  // Comes after the last flush: until then a batch may still name a text's texture.
  text_.EndFrame();

  // What the game attached holds for its whole frame; an extra drawing inside it keeps it.
  if (advance) {
    view.ClearLights();
    view.ClearDrawRequests();
  }
}

// Copies the back buffer as RGBA with the top row first, so it has to be called after drawing and
// before the buffers are swapped.
bool Renderer::ReadPixels(std::vector<unsigned char>& rgba, int& w, int& h) {
  w = winW_;
  h = winH_;
  rgba.assign(static_cast<std::size_t>(w) * h * 4, 0);
  std::vector<unsigned char> raw(rgba.size());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  // GL rows start at the bottom.
  std::size_t row = static_cast<std::size_t>(w) * 4;
  // Turns the rows over: with a height of 3, output row 0 comes from raw row 2.
  for (int y = 0; y < h; ++y) std::memcpy(&rgba[y * row], &raw[(h - 1 - y) * row], row);
  // The window shows no alpha; neither does its picture.
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return glGetError() == GL_NO_ERROR;
}

// ---- 2D

void Renderer::Begin2D() {
  // Starts a batch and sets the state the 2D calls count on; vertices left from before are
  // discarded. DrawUI and DrawPanel each open their own and must end with Flush2D, or the last
  // batch is not drawn.
  batch_.clear();
  batchTex_ = white_;
  batchKind_ = k2DFill;
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  // The alpha factors keep an opaque window opaque: a source alpha of 0.3 over 1 gives 0.3 + 1 *
  // 0.7 = 1.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // The screen size is set in each program, as uniforms are not shared between them.
  for (GLuint prog : prog2D_) {
    glUseProgram(prog);
    glUniform2f(glGetUniformLocation(prog, "uScreen"), float(winW_), float(winH_));
  }
  glUseProgram(prog2D_[k2DTexture]);
  glUniform1i(glGetUniformLocation(prog2D_[k2DTexture], "uTex"), 0);
}

void Renderer::Flush2D() {
  // Draws the collected quads in the order they were pushed, so later ones cover earlier ones.
  // Kind and texture must still be those of the batch, which is why Batch2D flushes before it
  // changes them.
  if (batch_.empty()) return;
  glBindVertexArray(vao2D_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo2D_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(Vertex2D)), batch_.data(), GL_STREAM_DRAW);
  glUseProgram(prog2D_[batchKind_]);
  if (batchKind_ == k2DTexture) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, batchTex_);
  }
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch_.size()));
  glBindVertexArray(0);
  batch_.clear();
}

namespace {
// Appends a rectangle as two triangles. Beside the position, each corner carries its offset from
// the centre, so for a width of 100 lx runs from -50 to 50, and the half size, from which the
// shape shaders work out the distance to the edge.
void PushQuad(std::vector<Vertex2D>& out, float x, float y, float w, float h, Color c, float radius, float u0 = 0,
              float v0 = 0, float u1 = 1, float v1 = 1) {
  float hx = w * 0.5f, hy = h * 0.5f;
  Vertex2D corner[4];
  const float cx[4] = {0, 1, 1, 0}, cy[4] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) {
    Vertex2D& v = corner[i];
    v.x = x + cx[i] * w;
    v.y = y + cy[i] * h;
    v.u = u0 + (u1 - u0) * cx[i];
    v.v = v0 + (v1 - v0) * cy[i];
    v.r = float(c.r), v.g = float(c.g), v.b = float(c.b), v.a = float(c.a);
    v.lx = cx[i] * w - hx;
    v.ly = cy[i] * h - hy;
    v.hx = hx, v.hy = hy;
    v.radius = radius;
  }
  const int order[6] = {0, 1, 2, 0, 2, 3};
  for (int i : order) out.push_back(corner[i]);
}
}  // namespace

void Renderer::Batch2D(int kind, GLuint tex) {
  // The texture counts only for textured quads, so fills or shapes in a row share one draw call.
  // Must be called before any vertex of the new quad is pushed, or that vertex would go out with
  // the old batch.
  if (kind != batchKind_ || (kind == k2DTexture && tex != batchTex_)) Flush2D();
  batchKind_ = kind;
  batchTex_ = tex;
}

// What is wholly transparent changes no pixel: it is not drawn.
void Renderer::Quad2D(float x, float y, float w, float h, Color c) {
  if (c.a <= 0) return;
  Batch2D(k2DFill, white_);
  PushQuad(batch_, x, y, w, h, c, 0);
}

void Renderer::Shape2D(float x, float y, float w, float h, Color c, float radius) {
  if (c.a <= 0) return;
  Batch2D(k2DShape, white_);
  PushQuad(batch_, x, y, w, h, c, radius);
}

// Draws a box and its inner fill as one quad, which saves a second pass over the pixels they
// share. Where one of the two would not show, the other is drawn as a plain shape.
void Renderer::OutlinedShape2D(float x, float y, float w, float h, Color line, float radius, float ix, float iy,
                               float iw, float ih, Color fill, float innerRadius) {
  if (fill.a <= 0 || iw <= 0 || ih <= 0) return Shape2D(x, y, w, h, line, radius);
  if (line.a <= 0) return Shape2D(ix, iy, iw, ih, fill, innerRadius);
  Batch2D(k2DOutlined, white_);
  // Read after Batch2D, since a flush there empties the batch and would make an earlier index
  // wrong.
  const std::size_t first = batch_.size();
  PushQuad(batch_, x, y, w, h, line, radius);
  // The inner centre relative to the outer one: an outer box at 0 with width 100 and an inner one
  // at 4 with width 94 give 4 + 47 - 50 = 1.
  const float cx = ix + iw * 0.5f - (x + w * 0.5f), cy = iy + ih * 0.5f - (y + h * 0.5f);
  // The fill's data goes to all six vertices, because the shader takes it flat from a single
  // vertex of each triangle.
  for (std::size_t i = first; i < batch_.size(); ++i) {
    Vertex2D& v = batch_[i];
    v.fr = float(fill.r), v.fg = float(fill.g), v.fb = float(fill.b), v.fa = float(fill.a);
    v.ix = cx, v.iy = cy, v.ihx = iw * 0.5f, v.ihy = ih * 0.5f;
    v.innerRadius = innerRadius;
  }
}

void Renderer::Texture2D(GLuint tex, float x, float y, float w, float h, Color c) {
  if (c.a <= 0) return;
  Batch2D(k2DTexture, tex);
  PushQuad(batch_, x, y, w, h, c, 0);
}

void Renderer::Text2D(const std::string& text, float x, float y, float boxW, float boxH, float sizePx, Color c,
                      int align) {
  if (text.empty() || sizePx < 1) return;
  const int px = TextRenderPx(sizePx);
  const TextTexture* t = text_.Get(text, px);
  if (!t) return;
  // The text is rasterised at px and stretched to the size asked for: with px at 20, a size of 18
  // scales the texture by 0.9.
  const float k = sizePx / float(std::max(1, px));
  float w = float(t->w) * k, h = float(t->h) * k;
  float left = x;
  if (align == 1) left = x + (boxW - w) * 0.5f;
  else if (align == 2) left = x + boxW - w;
  // Centred in a box that has a height; with a height of 0 the text starts at y.
  float top = boxH > 0 ? y + (boxH - h) * 0.5f : y;
  // A corner on whole pixels keeps the glyphs from being blurred by a fractional offset.
  Texture2D(t->tex, std::round(left), std::round(top), w, h, c);
  ++counters_.textsDrawn;
}

void Renderer::Picture2D(const std::string& path, float x, float y, float w, float h, Color c) {
  const Picture* p = pictures_.Get(path);
  if (!p || w <= 0 || h <= 0) return;
  // The smaller ratio fits the whole picture in without distortion: 200 x 100 in a box of 100 x
  // 100 gives 0.5, hence 100 x 50 placed 25 below the top.
  const float k = std::min(w / float(p->w), h / float(p->h));
  const float pw = float(p->w) * k, ph = float(p->h) * k;
  Texture2D(p->tex, x + (w - pw) * 0.5f, y + (h - ph) * 0.5f, pw, ph, c);
  ++counters_.picturesDrawn;
}

void Renderer::DrawUI(const Viewport& vp) {
  // Opens the batch that the callbacks below fill while DrawUITree walks the interface. They
  // capture this renderer and belong to a context that ends with this call.
  Begin2D();
  UIDrawContext ctx;
  ctx.viewport = vp;
  ctx.quad = [this](float x, float y, float w, float h, Color c) { Quad2D(x, y, w, h, c); };
  ctx.shape = [this](float x, float y, float w, float h, Color c, float r) { Shape2D(x, y, w, h, c, r); };
  ctx.outlined = [this](float x, float y, float w, float h, Color line, float r, float ix, float iy, float iw, float ih,
                        Color fill, float ir) { OutlinedShape2D(x, y, w, h, line, r, ix, iy, iw, ih, fill, ir); };
  ctx.text = [this](const std::string& s, float x, float y, float boxW, float boxH, float size, Color c, int align) {
    Text2D(s, x, y, boxW, boxH, size, c, align);
  };
  // Measures at the raster size and scales the result as Text2D does, so that the layout agrees
  // with what is drawn.
  ctx.measure = [this](std::string_view s, float size) {
    const int px = TextRenderPx(size);
    return float(text_.Width(s, px)) * size / float(px);
  };
  ctx.lineHeight = [this](float size) {
    const int px = TextRenderPx(size);
    return float(text_.LineSkip(px)) * size / float(px);
  };
  ctx.image = [this](const std::string& path, float x, float y, float w, float h, Color c) {
    Picture2D(path, x, y, w, h, c);
  };
  ctx.held = held_;
  // The callbacks may flush along the way; the call after this one sends what is left.
  counters_.uiElementsDrawn = DrawUITree(ctx);
  Flush2D();
  glDisable(GL_BLEND);
}

void Renderer::DrawPanel(const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  Begin2D();
  const float size = 18, pad = 8, lineH = 24;
  float w = 0;
  // The width is estimated from the byte count instead of being measured: 20 bytes give 20 * 18 *
  // 0.55 = 198, plus 16 of padding. The next line limits it to leave a margin of 8 on both sides
  // of the window.
  for (const auto& l : lines) w = std::max(w, float(l.size()) * size * 0.55f);
  w = std::min(w + 2 * pad, float(winW_) - 16);
  // Three lines make a box 3 * 24 + 16 = 88 high. It is pushed before the texts so that they land
  // on top of it.
  Shape2D(8, 8, w, lineH * float(lines.size()) + 2 * pad, Color{0.05, 0.05, 0.1, 0.85}, 8);
  float y = 8 + pad;
  for (const auto& l : lines) {
    Text2D(l, 8 + pad, y, 0, 0, size, Color{1, 1, 0.85, 1}, 0);
    y += lineH;
  }
  Flush2D();
  glDisable(GL_BLEND);
}

}  // namespace engine::sdl
