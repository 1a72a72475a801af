#pragma once
// Pictures of the UI's image looks: PNG files by game path, decoded once into
// textures that every look naming the same file shares.
#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

namespace engine::sdl {

struct Picture {
  GLuint tex = 0;
  int w = 0, h = 0;
};

class PictureCache {
 public:
  ~PictureCache();
  // Nullptr when the file is missing or not a picture (logged once per path).
  const Picture* Get(const std::string& gamePath);
  void Shutdown();
  std::size_t Size() const { return pictures_.size(); }

 private:
  std::unordered_map<std::string, Picture> pictures_;  // a failed load is kept as tex 0
};

}  // namespace engine::sdl
