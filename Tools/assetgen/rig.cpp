/*
 * Turns a pose function into keyframe channels and wraps a skeleton into documents for animations
 * and skins. SampleAnim calls the function at evenly spaced times and stores the poses, then goes
 * through them joint by joint. Pose values are relative to rest, so they are combined with the
 * joint's rest transform, and a joint that stays at rest gets no channel.
 */
#include "rig.h"

#include <cmath>

namespace gen {

Anim SampleAnim(const Skel& sk, const std::string& name, float duration, float fps, const PoseFn& fn, Quat frame) {
  // The conjugate equals the inverse only for a unit quaternion, so frame must be normalised.
  Quat inv{-frame.x, -frame.y, -frame.z, frame.w};
  Anim a;
  a.name = name;
  size_t n = sk.Size();
  // One key more than the intervals puts keys on both 0 and duration: 1 second at 30 fps gives 31.
  // The minimum of two keeps frames - 1 from being zero.
  int frames = std::max(2, static_cast<int>(std::ceil(duration * fps)) + 1);
  std::vector<Pose> poses;
  std::vector<float> times;
  for (int f = 0; f < frames; ++f) {
    float t = duration * f / (frames - 1);
    Pose p(n);
    fn(t, p);
    poses.push_back(p);
    times.push_back(t);
  }
  for (size_t j = 0; j < n; ++j) {
    bool rot = false, tr = false;
    for (const auto& p : poses) {
      rot = rot || Len(p.rot[j]) > 1e-4f;
      tr = tr || Len(p.off[j]) > 1e-6f;
    }
    if (rot) {
      Channel c;
      c.joint = static_cast<int>(j);
      c.path = "rotation";
      c.times = times;
      Quat prev;
      for (size_t f = 0; f < poses.size(); ++f) {
        V3 e = poses[f].rot[j];
        // Read from the right: inv, the pose rotation, frame, then the joint's rest rotation. This
        // makes the pose's axes those of the turned frame.
        Quat q = QuatMul(sk.joints[j].r, QuatMul(QuatMul(frame, QuatEuler(e.x, e.y, e.z)), inv));
        // Keep neighbouring keys in one hemisphere so interpolation takes the short way.
        if (f > 0 && q.x * prev.x + q.y * prev.y + q.z * prev.z + q.w * prev.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
        prev = q;
        c.values.insert(c.values.end(), {q.x, q.y, q.z, q.w});
      }
      a.channels.push_back(c);
    }
    if (tr) {
      Channel c;
      c.joint = static_cast<int>(j);
      c.path = "translation";
      c.times = times;
      for (const auto& p : poses) {
        V3 t = sk.joints[j].t + Rotate(frame, p.off[j]);
        c.values.insert(c.values.end(), {t.x, t.y, t.z});
      }
      a.channels.push_back(c);
    }
  }
  return a;
}

Doc AnimDoc(const Skel& sk, Anim a) {
  Doc d;
  d.joints = sk.joints;
  d.anims.push_back(std::move(a));
  return d;
}

Doc SkinDoc(const Skel& sk, const std::string& meshName) {
  Doc d;
  d.joints = sk.joints;
  d.meshes.push_back({meshName, Xf{}, {}, true});
  return d;
}

}  // namespace gen
