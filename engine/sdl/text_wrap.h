#pragma once
// How a text is laid into an element's box: the inset it keeps from the edge
// of a drawn shape, and the lines it breaks into when it is wider than the
// box. The renderer draws by these rules and the text-fit test measures by
// them, so both break a text at the same places.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::sdl {

// Design units between a text and the sides of the shape it is drawn on, so
// that it never touches the outline.
inline constexpr double kTextInset = 6;

// The pixel size a text is rendered at before it is scaled to `sizePx`: near
// the size drawn, so glyphs stay sharp at every window size; large sizes go
// in steps of two, so a text that grows in an animation does not open a font
// for every pixel.
inline int TextRenderPx(double sizePx) {
  int px = static_cast<int>(sizePx + 0.5);
  if (px > 24) px = (px + 1) / 2 * 2;
  return px < 1 ? 1 : px;
}

namespace wrap_detail {

// The code point at `i` and its byte length (1 for a stray byte).
inline std::uint32_t Decode(std::string_view s, std::size_t i, std::size_t& len) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  if (i + n > s.size()) n = 1;
  std::uint32_t cp = n == 1 ? c : c & (0xFFu >> (n + 1));
  for (int k = 1; k < n; ++k) cp = cp << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
  len = static_cast<std::size_t>(n);
  return cp;
}

// Chinese, Japanese and full-width characters: a line may break beside them.
inline bool IsWide(std::uint32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF);
}

// Punctuation that never starts a line (it stays with the word before it).
inline bool NoLineStart(std::uint32_t cp) {
  switch (cp) {
    case 0x3001: case 0x3002: case 0xFF0C: case 0xFF01: case 0xFF1F: case 0xFF1A: case 0xFF1B:
    case 0xFF09: case 0x300B: case 0x300D: case 0x2026: case 0x201D: case 0x2019: case 0xFF0E:
    case ',': case '.': case '!': case '?': case ':': case ';': case ')':
      return true;
    default:
      return false;
  }
}

// Punctuation that never ends a line (it stays with the word after it).
inline bool NoLineEnd(std::uint32_t cp) { return cp == 0xFF08 || cp == 0x300A || cp == 0x300C || cp == 0x201C || cp == '('; }

}  // namespace wrap_detail

// Breaks `text` into lines no wider than `maxWidth` (in the units of
// `width`): at "\n", after spaces and beside Chinese characters, keeping
// closing punctuation with what it closes. A text that fits stays one line;
// a word wider than the box stands alone on its line (and overflows).
inline std::vector<std::string> WrapText(std::string_view text, double maxWidth,
                                         const std::function<double(std::string_view)>& width) {
  using namespace wrap_detail;
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t nl = text.find('\n', start);
    const std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (width(para) <= maxWidth) {
      lines.emplace_back(para);
    } else {
      // Break opportunities: the byte offsets where a new line may begin.
      std::vector<std::size_t> cuts;
      std::uint32_t prev = 0;
      for (std::size_t i = 0, len = 0; i < para.size(); i += len) {
        const std::uint32_t cp = Decode(para, i, len);
        if (i > 0 && !NoLineStart(cp) && !NoLineEnd(prev) && (prev == ' ' || IsWide(cp) || IsWide(prev)) && cp != ' ')
          cuts.push_back(i);
        prev = cp;
      }
      cuts.push_back(para.size());
      auto trimmed = [&](std::size_t a, std::size_t b) {
        std::string_view v = para.substr(a, b - a);
        while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
        return v;
      };
      std::size_t lineStart = 0, lastFit = 0;
      for (std::size_t cut : cuts) {
        if (width(trimmed(lineStart, cut)) <= maxWidth || lastFit == lineStart) {
          lastFit = cut;
          continue;
        }
        lines.emplace_back(trimmed(lineStart, lastFit));
        lineStart = lastFit;
        // The piece up to this cut starts the new line, whether it fits or not.
        lastFit = cut;
      }
      if (lineStart < para.size()) lines.emplace_back(trimmed(lineStart, para.size()));
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

}  // namespace engine::sdl
