#pragma once
// Text to textures through SDL2_ttf: white glyphs, tinted when drawn. One
// texture per (text, pixel size), kept while it is used.
#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace engine::sdl {

struct TextTexture {
  GLuint tex = 0;
  int w = 0, h = 0;
  std::uint64_t lastUse = 0;
};

class TextCache {
 public:
  ~TextCache();
  // The font file (a .ttf or .ttc); sizes open as they are asked for.
  bool Open(const std::string& fontFile);
  bool Ready() const { return !file_.empty(); }
  // Nullptr for empty text or when the font is missing.
  const TextTexture* Get(std::string_view utf8, int sizePx);
  // Width in pixels of the text as Get would draw it; 0 without the font.
  int Width(std::string_view utf8, int sizePx);
  // Pixels from one line's top to the next one's.
  int LineSkip(int sizePx);
  // Drops textures unused for a few seconds of frames.
  void EndFrame();
  void Shutdown();
  std::size_t Size() const { return cache_.size(); }

 private:
  TTF_Font* FontOf(int sizePx);
  std::string file_;
  std::map<int, TTF_Font*> fonts_;
  std::map<std::pair<std::string, int>, TextTexture> cache_;
  std::uint64_t frame_ = 0;
};

}  // namespace engine::sdl
