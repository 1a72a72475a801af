#pragma once
// Draws the UI element tree and the frame's text prints: each element by its
// kind and the look of its state, with its colour, alpha, scale and offset,
// in the 960 x 640 design space scaled into the letterbox viewport.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "engine/math.h"
#include "engine/render.h"

namespace engine {
class UIElement;
}

namespace engine::sdl {

struct UIDrawContext {
  Viewport viewport;
  // Window pixels, y down.
  std::function<void(float x, float y, float w, float h, Color c)> quad;
  std::function<void(float x, float y, float w, float h, Color c, float radius)> shape;
  // A shape in the line colour with the fill shape (ix, iy, iw, ih) over it;
  // without it, the two shapes one after the other.
  std::function<void(float x, float y, float w, float h, Color line, float radius, float ix, float iy, float iw,
                     float ih, Color fill, float innerRadius)>
      outlined;
  // Text in a box: align 0 left, 1 centre, 2 right; centred vertically when boxH > 0.
  std::function<void(const std::string& text, float x, float y, float boxW, float boxH, float sizePx, Color c, int align)>
      text;
  // Width and line height of a text at a pixel size; without them texts are
  // never wrapped.
  std::function<float(std::string_view text, float sizePx)> measure;
  std::function<float(float sizePx)> lineHeight;
  // A picture by game path, fitted into the box with its aspect kept and
  // centred, multiplied by the colour; nothing when it cannot be loaded.
  std::function<void(const std::string& path, float x, float y, float w, float h, Color c)> image;
  // Elements under a finger that is still down: drawn with their pressed look.
  std::unordered_set<const UIElement*> held;
};

// Returns the number of elements drawn.
int DrawUITree(const UIDrawContext& ctx);

// The text of a number element: whole numbers without decimals, others with
// at most two.
inline std::string FormatUINumber(double v) {
  if (!std::isfinite(v)) return "0";
  char buf[64];
  if (std::fabs(v - std::round(v)) < 1e-9 && std::fabs(v) < 1e15) {
    double r = std::round(v);
    std::snprintf(buf, sizeof buf, "%.0f", r == 0 ? 0.0 : r);  // never "-0"
    return buf;
  }
  std::snprintf(buf, sizeof buf, "%.2f", v);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

}  // namespace engine::sdl
