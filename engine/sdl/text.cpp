/*
 * Turns strings into OpenGL textures and keeps them by text and clamped pixel size. Get looks in
 * the cache first, and on a miss opens the font size if needed, renders the glyphs and uploads
 * them. EndFrame advances the frame counter that Get stamps on each entry, and from time to time
 * deletes the stale ones. Get, EndFrame and Shutdown make GL calls, so they need the context
 * current, and so does the destructor when textures remain.
 */
#include "text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "engine/log.h"

namespace engine::sdl {

namespace {
constexpr std::uint64_t kKeepFrames = 300;
constexpr std::size_t kMaxTextBytes = 4096;
}  // namespace

TextCache::~TextCache() { Shutdown(); }

// Only remembers the path: an unreadable font shows up later, when FontOf first opens a size.
bool TextCache::Open(const std::string& fontFile) {
  if (fontFile.empty()) return false;
  if (!TTF_WasInit() && TTF_Init() != 0) {
    LogOnce("ttf-init", std::string("text: SDL_ttf failed to start: ") + TTF_GetError());
    return false;
  }
  file_ = fontFile;
  return true;
}

TTF_Font* TextCache::FontOf(int sizePx) {
  auto it = fonts_.find(sizePx);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFontIndex(file_.c_str(), sizePx, 0);
  if (!f) LogOnce("ttf-open:" + file_, "text: cannot open the font " + file_ + ": " + TTF_GetError());
  // A null is stored as well, so a size that failed is not opened again until Shutdown clears the
  // map.
  fonts_[sizePx] = f;
  return f;
}

// The pointer stays valid while other texts are added, since map nodes do not move, but EndFrame
// or Shutdown may erase its entry.
const TextTexture* TextCache::Get(std::string_view utf8, int sizePx) {
  if (utf8.empty() || file_.empty()) return nullptr;
  if (utf8.size() > kMaxTextBytes) utf8 = utf8.substr(0, kMaxTextBytes);
  sizePx = std::clamp(sizePx, 4, 256);
  auto key = std::make_pair(std::string(utf8), sizePx);
  auto it = cache_.find(key);
  if (it != cache_.end()) {
    it->second.lastUse = frame_;
    return &it->second;
  }
  TTF_Font* font = FontOf(sizePx);
  if (!font) return nullptr;
  SDL_Color white{255, 255, 255, 255};
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, key.first.c_str(), white);
  if (!s) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) return nullptr;
  TextTexture t;
  t.w = rgba->w;
  t.h = rgba->h;
  t.lastUse = frame_;
  glGenTextures(1, &t.tex);
  glBindTexture(GL_TEXTURE_2D, t.tex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Surface rows may be padded, so the row length in pixels comes from the pitch, at 4 bytes a
  // pixel. It is set back to 0 afterwards, or later uploads would be read with this stride.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.w, t.h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  SDL_FreeSurface(rgba);
  auto [pos, _] = cache_.emplace(std::move(key), t);
  return &pos->second;
}

int TextCache::Width(std::string_view utf8, int sizePx) {
  if (utf8.empty() || file_.empty()) return 0;
  // The same cut and size clamp as in Get, so the measured text is the one drawn.
  if (utf8.size() > kMaxTextBytes) utf8 = utf8.substr(0, kMaxTextBytes);
  TTF_Font* font = FontOf(std::clamp(sizePx, 4, 256));
  int w = 0, h = 0;
  if (!font || TTF_SizeUTF8(font, std::string(utf8).c_str(), &w, &h) != 0) return 0;
  return w;
}

int TextCache::LineSkip(int sizePx) {
  if (file_.empty()) return sizePx;
  TTF_Font* font = FontOf(std::clamp(sizePx, 4, 256));
  return font ? TTF_FontLineSkip(font) : sizePx;
}

void TextCache::EndFrame() {
  ++frame_;
  if (frame_ % 60 != 0) return;
  for (auto it = cache_.begin(); it != cache_.end();) {
    // The sweep runs every 60 frames, so a text last used in frame 10 survives frame 300 (age 290)
    // and goes in frame 360 (age 350).
    if (frame_ - it->second.lastUse > kKeepFrames) {
      glDeleteTextures(1, &it->second.tex);
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
}

void TextCache::Shutdown() {
  for (auto& [k, t] : cache_) glDeleteTextures(1, &t.tex);
  cache_.clear();
  for (auto& [s, f] : fonts_)
    if (f) TTF_CloseFont(f);
  fonts_.clear();
}

}  // namespace engine::sdl
