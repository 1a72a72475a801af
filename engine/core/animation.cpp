/*
 * Plays sequences on skinned models and raises the events bound to moments in them. Each model
 * enters a global list when it is constructed, and AdvanceAnimations walks that list once per
 * call. Advance moves a model's time, calls the handlers of the events it passes by name through a
 * second global table, and then has Pose sample the channels into bone matrices. The bone queries
 * and the skeleton drawing read those matrices. Handlers run in the middle of Advance and may
 * start sequences or destroy objects, so the code works on copies and checks its state again after
 * a call.
 */
#include "engine/animation.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/log.h"
#include "engine/render.h"

namespace engine {

namespace {

// The transparent comparison lets CallEventHandler look up a string_view without building a
// string.
std::map<std::string, EventHandler, std::less<>>& Handlers() {
  static std::map<std::string, EventHandler, std::less<>> h;
  return h;
}

// Never destroyed: models held by objects that outlive main still unregister
// themselves during static destruction.
std::vector<SkinnedModel*>& Models() {
  static auto* m = new std::vector<SkinnedModel*>();
  return *m;
}

struct Quat {
  double x = 0, y = 0, z = 0, w = 1;
};

// A quaternion of length zero becomes the identity instead of a division by zero.
Quat Normalize(Quat q) {
  double l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  if (l <= 0) return {};
  return {q.x / l, q.y / l, q.z / l, q.w / l};
}

// q and -q are the same rotation, so b's sign is flipped when the dot product is negative, which
// takes the shorter way. From (0,0,0,1) to (0,0,0,-1) the flip keeps the result at (0,0,0,1);
// without it the halfway point would have length zero.
Quat Nlerp(Quat a, Quat b, double t) {
  double d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  double s = d < 0 ? -1.0 : 1.0;
  return Normalize({a.x + (s * b.x - a.x) * t, a.y + (s * b.y - a.y) * t, a.z + (s * b.z - a.z) * t,
                    a.w + (s * b.w - a.w) * t});
}

// Scales first, then rotates, then translates. m is indexed [column][row], so each scale factor
// multiplies a whole column. A quarter turn about z (z = w = 0.707) gives m[0][0] = 0 and m[0][1]
// = 1: the x axis turns onto y.
Mat4 FromTRS(Vec3 t, Quat q, Vec3 s) {
  q = Normalize(q);
  Mat4 r;
  double xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  double xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  double wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  r.m[0][0] = (1 - 2 * (yy + zz)) * s.x;
  r.m[0][1] = (2 * (xy + wz)) * s.x;
  r.m[0][2] = (2 * (xz - wy)) * s.x;
  r.m[1][0] = (2 * (xy - wz)) * s.y;
  r.m[1][1] = (1 - 2 * (xx + zz)) * s.y;
  r.m[1][2] = (2 * (yz + wx)) * s.y;
  r.m[2][0] = (2 * (xz + wy)) * s.z;
  r.m[2][1] = (2 * (yz - wx)) * s.z;
  r.m[2][2] = (1 - 2 * (xx + yy)) * s.z;
  r.m[3][0] = t.x;
  r.m[3][1] = t.y;
  r.m[3][2] = t.z;
  return r;
}

// Samples a channel at time t: 3 or 4 floats, linear between keys.
void Sample(const assets::Channel& c, double t, double* out, int n) {
  // A channel without keys, or with too few values for them, leaves out as the caller filled it.
  if (c.times.empty() || c.values.size() < c.times.size() * n) return;
  // Times before the first key or after the last hold that key's value; nothing is extrapolated.
  if (t <= c.times.front()) {
    for (int i = 0; i < n; ++i) out[i] = c.values[i];
    return;
  }
  if (t >= c.times.back()) {
    std::size_t k = c.times.size() - 1;
    for (int i = 0; i < n; ++i) out[i] = c.values[k * n + i];
    return;
  }
  auto it = std::upper_bound(c.times.begin(), c.times.end(), static_cast<float>(t));
  std::size_t k1 = static_cast<std::size_t>(it - c.times.begin());
  std::size_t k0 = k1 - 1;
  double span = c.times[k1] - c.times[k0];
  // The share of the way between the two keys: with keys at 0.5 and 1.0, t = 0.6 gives 0.2.
  double f = span > 0 ? (t - c.times[k0]) / span : 0;
  if (n == 4) {
    Quat a{c.values[k0 * 4], c.values[k0 * 4 + 1], c.values[k0 * 4 + 2], c.values[k0 * 4 + 3]};
    Quat b{c.values[k1 * 4], c.values[k1 * 4 + 1], c.values[k1 * 4 + 2], c.values[k1 * 4 + 3]};
    Quat q = Nlerp(a, b, f);
    out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
  } else {
    for (int i = 0; i < n; ++i) out[i] = c.values[k0 * n + i] + (c.values[k1 * n + i] - c.values[k0 * n + i]) * f;
  }
}

}  // namespace

// A second registration under the same name replaces the first.
void RegisterEventHandler(std::string name, EventHandler fn) { Handlers()[std::move(name)] = std::move(fn); }

bool CallEventHandler(std::string_view name, GameObject* owner) {
  auto it = Handlers().find(name);
  if (it == Handlers().end() || !it->second) {
    LogOnce(std::string("event:") + std::string(name), "no handler for animation event " + std::string(name));
    return false;
  }
  // Called through a copy, because the handler may register or clear handlers and so destroy the
  // stored function while it runs.
  EventHandler fn = it->second;
  fn(owner);
  return true;
}

void ClearEventHandlers() { Handlers().clear(); }

// The order of construction is also the order in which AdvanceAnimations moves the models.
SkinnedModel::SkinnedModel() { Models().push_back(this); }

SkinnedModel::~SkinnedModel() {
  auto& m = Models();
  m.erase(std::remove(m.begin(), m.end(), this), m.end());
}

const std::vector<SkinnedModel*>& SkinnedModel::All() { return Models(); }

// Restarts at time 0 and poses at once, so the matrices fit the new sequence before the next
// Advance. A repeat count of 0 plays once. If the file cannot be loaded, the model still plays, in
// its rest pose, for the length SequenceLength gives.
void SkinnedModel::PlaySequence(std::string_view vsaPath, std::uint32_t repeatCount, double speed) {
  sequencePath_ = std::string(vsaPath);
  sequence_ = assets::LoadModel(vsaPath);
  repeat_ = repeatCount == 0 ? 1 : repeatCount;
  speed_ = speed;
  playsDone_ = 0;
  time_ = 0;
  playing_ = true;
  Pose();
}

void SkinnedModel::Stop() { playing_ = false; }

// One second stands in when there is no sequence. The lower limit of a millisecond keeps the loop
// in Advance moving, since it subtracts this length for each finished play.
double SkinnedModel::SequenceLength() const {
  if (!sequence_ || sequence_->sequences.empty()) return 1.0;
  return std::max(sequence_->sequences.front().duration, 1e-3);
}

namespace {
// Event times come from files as single floats; two bindings closer than this
// are one moment of the sequence.
constexpr double kSameMoment = 1e-4;

bool SameBinding(const assets::AnimationEvent& a, const assets::AnimationEvent& b) {
  return a.handler == b.handler && std::fabs(a.time - b.time) <= kSameMoment;
}
}  // namespace

// Binding the same handler again at the same moment replaces the old entry, so callers may repeat
// their bindings. PlaySequence does not clear these events: they stay for later sequences too.
void SkinnedModel::AddAnimEvent(double atSeconds, std::string handler) {
  assets::AnimationEvent added{atSeconds, std::move(handler)};
  for (auto& e : extraEvents_)
    if (SameBinding(e, added)) {
      e = std::move(added);
      return;
    }
  extraEvents_.push_back(std::move(added));
}

void SkinnedModel::Advance(double dt) {
  if (!playing_ || dt <= 0) return;
  const std::string startedWith = sequencePath_;
  // The plays this call has counted itself; any other change to them means a
  // handler started a sequence.
  std::uint32_t expectedPlays = playsDone_;
  double len = SequenceLength();
  double from = time_;
  // A negative speed counts as 0; sequences do not run backwards.
  double to = time_ + dt * std::max(speed_, 0.0);
  // A copy, so a handler that calls AddAnimEvent does not change the list being walked; its
  // binding counts from the next Advance.
  std::vector<assets::AnimationEvent> events = extraEvents_;
  // A binding made at run time replaces the one the file carries at the same
  // moment, so an event is never raised twice.
  if (sequence_ && !sequence_->sequences.empty())
    for (const auto& carried : sequence_->sequences.front().events)
      if (std::none_of(extraEvents_.begin(), extraEvents_.end(),
                       [&](const assets::AnimationEvent& e) { return SameBinding(e, carried); }))
        events.push_back(carried);
  std::sort(events.begin(), events.end(), [](auto& a, auto& b) { return a.time < b.time; });
  GameObject* owner = Owner();
  auto fire = [&](double a, double b) {
    // Events in (a, b]; an event at 0 fires as the play starts.
    for (const auto& e : events) {
      bool hit = (e.time > a && e.time <= b) || (a == 0 && e.time == 0);
      if (!hit) continue;
      CallEventHandler(e.handler, owner);
      // A handler may start another sequence or destroy the owner.
      if (sequencePath_ != startedWith || playsDone_ != expectedPlays || !playing_) return false;
      if (owner && !owner->IsAlive()) return false;
    }
    return true;
  };
  int guard = 0;
  // One step may finish several plays. With a length of 1, time 0.9 and a step of 0.3, to is 1.2:
  // the play ends and the next one stands at 0.2. The guard bounds the work when a huge step meets
  // a tiny sequence.
  while (to >= len && guard++ < 1000) {
    if (!fire(from, len)) return;
    expectedPlays = ++playsDone_;
    // After the last play the time stays at the end, so the model holds its final pose.
    if (repeat_ != kRepeatForever && playsDone_ >= repeat_) {
      playing_ = false;
      time_ = len;
      Pose();
      return;
    }
    to -= len;
    from = 0;
    if (!fire(-1, 0)) return;  // events at the start of the next play
  }
  // Leaves without writing time_, because a handler that started a sequence has already set the
  // time and pose that must stay.
  if (!fire(from, to)) return;
  time_ = to;
  Pose();
}

// Searches the skeleton of the first mesh part; of bones with equal names the first wins, and -1
// means none.
int SkinnedModel::FindBone(std::string_view name) const {
  const SkinnedMeshPart* p = Mesh(0);
  if (!p || !p->model) return -1;
  for (std::size_t i = 0; i < p->model->bones.size(); ++i)
    if (p->model->bones[i].name == name) return static_cast<int>(i);
  return -1;
}

// Starts from the rest transforms in the mesh file, lets the sequence's channels overwrite single
// parts of them, then chains the bones from parent to child. A bone or part without a channel
// therefore keeps its rest value.
void SkinnedModel::Pose() {
  const SkinnedMeshPart* p = Mesh(0);
  if (!p || !p->model) {
    model_.clear();
    skin_.clear();
    return;
  }
  const auto& bones = p->model->bones;
  std::vector<Vec3> t(bones.size()), s(bones.size());
  std::vector<Quat> r(bones.size());
  for (std::size_t i = 0; i < bones.size(); ++i) {
    t[i] = bones[i].translation;
    s[i] = bones[i].scale;
    r[i] = {bones[i].rotation[0], bones[i].rotation[1], bones[i].rotation[2], bones[i].rotation[3]};
  }
  if (sequence_ && !sequence_->sequences.empty()) {
    const auto& seq = sequence_->sequences.front();
    for (const auto& c : seq.channels) {
      if (c.bone < 0 || c.bone >= static_cast<int>(sequence_->bones.size())) continue;
      // Channels name bones of the sequence file; match them to the mesh's skeleton by name.
      int b = FindBone(sequence_->bones[c.bone].name);
      if (b < 0) continue;
      double v[4] = {0, 0, 0, 1};
      if (c.path == "rotation") {
        Sample(c, time_, v, 4);
        r[b] = {v[0], v[1], v[2], v[3]};
      } else if (c.path == "translation") {
        Sample(c, time_, v, 3);
        t[b] = {v[0], v[1], v[2]};
      } else if (c.path == "scale") {
        Sample(c, time_, v, 3);
        s[b] = {v[0], v[1], v[2]};
      }
    }
  }
  model_.assign(bones.size(), Mat4{});
  skin_.assign(bones.size(), Mat4{});
  for (std::size_t i = 0; i < bones.size(); ++i) {
    Mat4 local = FromTRS(t[i], r[i], s[i]);
    int parent = bones[i].parent;
    // Parents come before their children in the file; otherwise the bone stands alone.
    model_[i] = (parent >= 0 && parent < static_cast<int>(i)) ? model_[parent] * local : local;
    // The inverse bind matrix takes a vertex from bind space into the bone's own space, and the
    // posed matrix takes it back out; for a bone in its bind pose the two cancel.
    skin_[i] = model_[i] * bones[i].inverseBind;
  }
}

// Falls back to the object's own matrix for a bone that does not exist, so looking up an unknown
// name yields the object's position. Poses on demand when no matrices have been made yet.
Mat4 SkinnedModel::BoneWorldMatrix(int bone) const {
  Mat4 world = Owner() ? Owner()->WorldMatrix() : Mat4{};
  if (bone < 0) return world;
  if (model_.empty()) const_cast<SkinnedModel*>(this)->Pose();
  if (bone >= static_cast<int>(model_.size())) return world;
  return world * model_[bone];
}

Vec3 SkinnedModel::BoneWorldPosition(std::string_view name) const {
  return BoneWorldMatrix(FindBone(name)).GetTranslation();
}

int SkinnedModel::BoneCount() const {
  const SkinnedMeshPart* p = Mesh(0);
  return p && p->model ? static_cast<int>(p->model->bones.size()) : 0;
}

void SkinnedModel::DrawSkeleton(DebugDraw& draw, Color c) const {
  const SkinnedMeshPart* p = Mesh(0);
  if (!p || !p->model) return;
  const auto& bones = p->model->bones;
  for (std::size_t i = 0; i < bones.size(); ++i) {
    const int parent = bones[i].parent;
    if (parent < 0 || parent >= static_cast<int>(bones.size())) continue;
    draw.Line(BoneWorldMatrix(parent).GetTranslation(), BoneWorldMatrix(static_cast<int>(i)).GetTranslation(), c);
  }
}

void AdvanceAnimations(double dt) {
  // A copy, because handlers may create or destroy models during the walk; a model created
  // meanwhile waits for the next call.
  std::vector<SkinnedModel*> models = Models();
  for (SkinnedModel* m : models) {
    // A handler may destroy other models; only advance those still listed and alive.
    if (std::find(Models().begin(), Models().end(), m) == Models().end()) continue;
    if (m->Owner() && !m->Owner()->IsAlive()) continue;
    m->Advance(dt);
  }
}

}  // namespace engine
