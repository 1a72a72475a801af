#pragma once
// Skeletons and sampled animations. Joints rest with no rotation, so a pose
// is a rotation per joint (degrees: pitch about x, yaw about y, roll about z)
// and an optional offset of its translation.
#include <functional>
#include <string>
#include <vector>

#include "model.h"

namespace gen {

struct Skel {
  std::vector<Joint> joints;
  std::vector<V3> global;  // rest position of each joint in model space

  int Add(const std::string& name, int parent, V3 globalPos) {
    Joint j;
    j.name = name;
    j.parent = parent;
    j.t = parent >= 0 ? globalPos - global[parent] : globalPos;
    joints.push_back(j);
    global.push_back(globalPos);
    return static_cast<int>(joints.size()) - 1;
  }
  int Find(const std::string& name) const {
    for (size_t i = 0; i < joints.size(); ++i)
      if (joints[i].name == name) return static_cast<int>(i);
    return -1;
  }
  size_t Size() const { return joints.size(); }
};

struct Pose {
  std::vector<V3> rot;  // degrees (pitch x, yaw y, roll z) per joint
  std::vector<V3> off;  // translation offset per joint
  explicit Pose(size_t n) : rot(n), off(n) {}
  void R(int j, float pitch, float yaw, float roll) { rot[j] = rot[j] + V3{pitch, yaw, roll}; }
};

using PoseFn = std::function<void(float t, Pose& p)>;

// Samples a pose function over [0, duration] and keeps a channel for every
// joint the function moves. With a frame, the pose is given in that turned
// frame (a creature modelled facing +z and then turned as a whole).
Anim SampleAnim(const Skel& sk, const std::string& name, float duration, float fps, const PoseFn& fn, Quat frame = {});

// A ".vsa" document: the skeleton's nodes and the one animation.
Doc AnimDoc(const Skel& sk, Anim a);

// A ".vsk" document: the skeleton and skinned geometry in one mesh node.
Doc SkinDoc(const Skel& sk, const std::string& meshName);

// Smooth periodic helpers for pose functions.
inline float Wave(float t, float period, float phase = 0) { return std::sin(2 * kPi * (t / period + phase)); }
inline float Ease(float x) { return x <= 0 ? 0 : x >= 1 ? 1 : x * x * (3 - 2 * x); }
// 0 -> 1 -> 0 bump over [a, b].
inline float Bump(float t, float a, float b) {
  if (t <= a || t >= b) return 0;
  return std::sin(kPi * (t - a) / (b - a));
}

}  // namespace gen
