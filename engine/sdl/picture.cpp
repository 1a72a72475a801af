/*
 * Decodes UI image files into mipmapped OpenGL textures and keeps them by path. Get looks the path
 * up first; on a miss it reads and decodes the bytes, bleeds colour into the empty pixels, uploads
 * the result and stores an entry whether or not that worked. Shutdown deletes the textures, so Get
 * and Shutdown both need the GL context current.
 */
#include "picture.h"

#include <vector>

#include "engine/log.h"
#include "engine/resources.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine::sdl {

namespace {

// Fully transparent pixels take the colour of an opaque neighbour, so that
// filtering at a shape's edge does not pull in the black of empty pixels.
void BleedEdges(unsigned char* px, int w, int h) {
  std::vector<unsigned char> src(px, px + static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned char* p = px + (static_cast<std::size_t>(y) * w + x) * 4;
      // Alpha stays 0 on a bled pixel, so it never serves as a source itself and the colour
      // spreads by one pixel. Neighbours with red 200 and 101 give 301 / 2 = 150.
      if (p[3] != 0) continue;
      int sum[3] = {0, 0, 0}, n = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          const unsigned char* q = &src[(static_cast<std::size_t>(ny) * w + nx) * 4];
          if (q[3] == 0) continue;
          for (int c = 0; c < 3; ++c) sum[c] += q[c];
          ++n;
        }
      if (n)
        for (int c = 0; c < 3; ++c) p[c] = static_cast<unsigned char>(sum[c] / n);
    }
}

}  // namespace

PictureCache::~PictureCache() { Shutdown(); }

// The returned pointer refers into the map, whose elements keep their address when others are
// added; it holds until Shutdown.
const Picture* PictureCache::Get(const std::string& gamePath) {
  auto it = pictures_.find(gamePath);
  if (it == pictures_.end()) {
    Picture pic;
    auto bytes = resources::ReadFile(gamePath);
    int w = 0, h = 0, n = 0;
    unsigned char* px = nullptr;
    // Pictures are small UI art; a bigger file is not one of ours.
    if (bytes && !bytes->empty() && bytes->size() < (64u << 20))
      px = stbi_load_from_memory(bytes->data(), static_cast<int>(bytes->size()), &w, &h, &n, 4);
    if (px && w > 0 && h > 0 && w <= 4096 && h <= 4096) {
      BleedEdges(px, w, h);
      glGenTextures(1, &pic.tex);
      glBindTexture(GL_TEXTURE_2D, pic.tex);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
      glGenerateMipmap(GL_TEXTURE_2D);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      pic.w = w;
      pic.h = h;
    } else {
      LogOnce("picture:" + gamePath, "ui: cannot load the picture " + gamePath);
    }
    if (px) stbi_image_free(px);
    // A failed load is stored too, so the file is not read again on the next frame.
    it = pictures_.emplace(gamePath, pic).first;
  }
  return it->second.tex ? &it->second : nullptr;
}

void PictureCache::Shutdown() {
  for (auto& [path, pic] : pictures_)
    if (pic.tex) glDeleteTextures(1, &pic.tex);
  // With the map emptied, a second call, such as the destructor's, finds nothing to delete.
  pictures_.clear();
}

}  // namespace engine::sdl
