#pragma once
// Small OpenGL helpers of the desktop backend: shader programs and matrices.
#include <epoxy/gl.h>

#include <string>

#include "engine/math.h"

namespace engine::sdl {

// Compiles and links a program; 0 with the reason when it fails.
GLuint BuildProgram(const char* vertexSrc, const char* fragmentSrc, std::string* error);

// Column-major float copy of a matrix, for glUniformMatrix4fv.
struct Mat4f {
  float v[16];
  explicit Mat4f(const Mat4& m) {
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) v[c * 4 + r] = static_cast<float>(m.m[c][r]);
  }
};

}  // namespace engine::sdl
