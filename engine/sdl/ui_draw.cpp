/*
 * Walks the UI tree and turns each visible element into calls on the drawing functions in the
 * context. An element's box is scaled from design units to window pixels, then its shape is drawn,
 * then any picture or glyph on it, then its text, so later parts cover earlier ones. Colours are
 * multiplied by the element's tint, which also carries its alpha. The frame's printed texts come
 * last and lie over the whole tree.
 */
#include "ui_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/ui.h"
#include "text_wrap.h"

namespace engine::sdl {

namespace {

Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

int AlignOf(UIAlign a) {
  switch (a) {
    case UIAlign::Left: return 0;
    case UIAlign::Centre: return 1;
    case UIAlign::Right: return 2;
  }
  return 1;
}

// An outline of thickness t around the rectangle, as four bars.
void Frame(const UIDrawContext& ctx, float x, float y, float w, float h, float t, Color c) {
  // Capped at half the box so opposite bars never overlap: a box 3 wide with t = 2 gets bars of
  // 1.5. The side bars start below the top one, so a translucent colour is not blended twice in
  // the corners.
  t = std::min({t, w * 0.5f, h * 0.5f});
  ctx.quad(x, y, w, t, c);
  ctx.quad(x, y + h - t, w, t, c);
  ctx.quad(x, y + t, t, h - 2 * t, c);
  ctx.quad(x + w - t, y + t, t, h - 2 * t, c);
}

// An element's text in its box: one line when it fits, else broken into
// lines, the block centred in the box's height.
void BoxText(const UIDrawContext& ctx, const std::string& text, float x, float y, float w, float h, float px,
             Color c, int align) {
  if (!ctx.measure || !ctx.lineHeight ||
      (text.find('\n') == std::string::npos && ctx.measure(text, px) <= w)) {
    ctx.text(text, x, y, w, h, px, c, align);
    return;
  }
  const auto lines = WrapText(text, w, [&](std::string_view s) { return double(ctx.measure(s, px)); });
  // Three lines of 20 in a box 100 high start 20 below its top. A block taller than the box gives
  // a negative offset and sticks out equally above and below.
  const float lh = ctx.lineHeight(px);
  const float top = y + (h - lh * float(lines.size())) * 0.5f;
  for (std::size_t i = 0; i < lines.size(); ++i) ctx.text(lines[i], x, top + lh * float(i), w, lh, px, c, align);
}

}  // namespace

// The quad, shape and text functions must be set, as they are called without a test; image,
// outlined, measure and lineHeight may be empty. The result counts printed texts as well as
// elements.
int DrawUITree(const UIDrawContext& ctx) {
  const Viewport& vp = ctx.viewport;
  const double sx = vp.width / std::max(1.0, render::UIDesignWidth());
  const double sy = vp.height / std::max(1.0, render::UIDesignHeight());
  int drawn = 0;
  ui::Walk([&](const std::string&, const ui::DrawItem& item) {
    const UIElement* e = item.element;
    if (!e || !item.visible) return;
    float x = float(vp.left + item.topLeft.x * sx), y = float(vp.top + item.topLeft.y * sy);
    float w = float(item.size.x * sx), h = float(item.size.y * sy);
    // Written as a negation so that a NaN size is rejected too.
    if (!(w > 0 && h > 0)) return;
    // The sign is dropped so a negative scale still gives a positive font size, corner radius and
    // inset.
    const double s = std::fabs(e->scale);
    const UILook* look = e->CurrentLook();
    const auto& pressed = e->looks[static_cast<int>(UIState::Pressed)];
    // A finger on the element overrides its current look, but only when it has a pressed look of
    // its own.
    if (ctx.held.count(e) && pressed) look = &*pressed;
    const Color tint = e->color;
    if (tint.a <= 0) return;
    bool any = false;

    if (look && look->shape != "none") {
      Color fill = Mul(look->fill, tint), line = Mul(look->line, tint);
      float radius = 0;
      if (look->shape == "round") radius = float(look->radius * s * std::min(sx, sy));
      else if (look->shape == "circle") radius = std::min(w, h) * 0.5f;
      float fw = w;
      // Progress narrows only the fill; the outline keeps the full width. At 0.25 a bar 200 wide
      // is filled for 50.
      if (e->Kind() == UIKind::Progress) fw = w * float(std::clamp(e->progress, 0.0, 1.0));
      if (look->shape == "glyph") {
        if (!look->glyph.empty())
          ctx.text(look->glyph, x, y, w, h, std::min(w, h) * 0.7f, Mul(look->glyphColor, tint), 1);
      } else if (look->shape == "image") {
        if (ctx.image) ctx.image(look->image, x, y, w, h, Mul(look->imageColor, tint));
      } else {
        // Two design units, but never under one pixel: at a scale of 0.3 that would be 0.6, so 1
        // is used.
        const float t = std::max(1.0f, float(2 * std::min(sx, sy)));
        if (line.a > 0 && look->shape != "rect") {
          // Rounded outline: the line colour behind, the fill inset.
          const float ir = std::max(0.f, radius - t);
          // The inset fill loses t on both sides, so a progress fill no wider than 2 * t has
          // nothing left to show and is left out. With t = 2 and a width of 200, that is up to 2
          // percent.
          if (!(fw > 2 * t && fill.a > 0)) ctx.shape(x, y, w, h, line, radius);
          else if (ctx.outlined) ctx.outlined(x, y, w, h, line, radius, x + t, y + t, fw - 2 * t, h - 2 * t, fill, ir);
          else {
            ctx.shape(x, y, w, h, line, radius);
            ctx.shape(x + t, y + t, fw - 2 * t, h - 2 * t, fill, ir);
          }
        } else {
          if (fill.a > 0 && fw > 0) {
            if (look->shape == "rect") ctx.quad(x, y, fw, h, fill);
            else ctx.shape(x, y, fw, h, fill, radius);
          }
          // Only a rect arrives here with a visible line, since other shapes with one took the
          // branch above. The frame goes over the fill, so it stays whole at any progress.
          if (line.a > 0) Frame(ctx, x, y, w, h, t, line);
        }
        // A picture or glyph on a shape sits inside it, clear of the outline.
        if (!look->image.empty()) {
          // Leaves 12 percent free on each side: a box 100 wide gets a picture box of 76. When a
          // look has both a picture and a glyph, the picture wins.
          const float iw = w * 0.76f, ih = h * 0.76f;
          if (ctx.image) ctx.image(look->image, x + (w - iw) * 0.5f, y + (h - ih) * 0.5f, iw, ih, Mul(look->imageColor, tint));
        } else if (!look->glyph.empty()) {
          ctx.text(look->glyph, x, y, w, h, std::min(w, h) * 0.6f, Mul(look->glyphColor, tint), 1);
        }
      }
      any = true;
    }

    const float fontPx = float(e->fontSize * s * sy);
    const Color textColor = Mul(e->textColor, tint);
    // Text on a drawn shape keeps off its outline.
    float tx = x, tw = w;
    if (look && look->shape != "none" && look->shape != "glyph") {
      // The cap of a quarter leaves at least half the width for text: a box 16 wide at scale 1 is
      // inset by 4, not 6, and keeps 8.
      const float inset = std::min(float(kTextInset * s * sx), w * 0.25f);
      tx += inset;
      tw -= 2 * inset;
    }
    if (e->Kind() == UIKind::Number) {
      BoxText(ctx, FormatUINumber(e->number), tx, y, tw, h, fontPx, textColor, AlignOf(e->align));
      any = true;
    }
    // The look's own text replaces the element's while that look is shown; an empty one falls back
    // to it. A number element with a text draws both in the same box.
    const std::string& text = look && !look->text.empty() ? look->text : e->text;
    if (!text.empty()) {
      BoxText(ctx, text, tx, y, tw, h, fontPx, textColor, AlignOf(e->align));
      any = true;
    }
    if (any) ++drawn;
  });
  // Texts the game printed for this frame, in view pixels.
  for (const auto& p : ui::FramePrints()) {
    // A box of 0 by 0 with left alignment places the text at its position, with no centring or
    // wrapping.
    ctx.text(p.text, float(p.pos.x), float(p.pos.y), 0, 0, float(p.size), p.color, 0);
    ++drawn;
  }
  return drawn;
}

}  // namespace engine::sdl
