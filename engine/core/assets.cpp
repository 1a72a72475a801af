// Model loader: ".vsm", ".vsg", ".vsk" and ".vsa" files hold glTF 2.0 binary
// (GLB) content. tinygltf parses the file; everything it hands back is
// checked here before use, because an artist's export or a damaged file must
// give "no model" and one log line, never a crash.
#include "engine/assets.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>

#include "engine/log.h"
#include "engine/resources.h"

// The glTF parser is compiled here, without image decoding (materials are
// colours; a texture is kept by name only) and without file access (a GLB
// carries its own buffer; external files are refused).
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_FS
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <tiny_gltf.h>
#pragma GCC diagnostic pop

namespace engine::assets {

namespace {

constexpr size_t kMaxFileBytes = 64u << 20;  // no model of the game comes near this
// Bounds the recursion of the node walk in Convert, so a deeply nested file cannot exhaust the
// stack.
constexpr size_t kMaxNodeDepth = 64;

struct Failure {
  std::string why;
};

// ---------------------------------------------------------------- accessors

int ComponentCount(int type) {
  switch (type) {
    case TINYGLTF_TYPE_SCALAR: return 1;
    case TINYGLTF_TYPE_VEC2: return 2;
    case TINYGLTF_TYPE_VEC3: return 3;
    case TINYGLTF_TYPE_VEC4: return 4;
    case TINYGLTF_TYPE_MAT4: return 16;
    // Zero makes ReadAccessor refuse the type; MAT2 and MAT3 end here.
    default: return 0;
  }
}

int ComponentBytes(int ct) {
  switch (ct) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
    // Zero again means refused, as for double components.
    default: return 0;
  }
}

// Reads an accessor as doubles (normalised integers scaled to [0, 1] or
// [-1, 1]), after checking that every byte it names lies in its buffer.
bool ReadAccessor(const tinygltf::Model& m, int index, int wantComps, std::vector<double>& out, std::string& why) {
  if (index < 0 || index >= static_cast<int>(m.accessors.size())) {
    why = "accessor index out of range";
    return false;
  }
  const auto& a = m.accessors[index];
  int comps = ComponentCount(a.type), cb = ComponentBytes(a.componentType);
  // With wantComps 0 the width is not checked; a positive value must match exactly, so callers can
  // index the result in fixed steps.
  if (comps == 0 || cb == 0 || (wantComps > 0 && comps != wantComps)) {
    why = "accessor of an unexpected type";
    return false;
  }
  if (a.sparse.isSparse) {
    why = "sparse accessors are not supported";
    return false;
  }
  size_t count = a.count;
  out.clear();
  // An accessor without elements is valid and gives an empty result.
  if (count == 0) return true;
  if (a.bufferView < 0) {
    // No data means zeros, but only as many as a sane file could hold.
    if (count > kMaxFileBytes) {
      why = "accessor count too large";
      return false;
    }
    out.assign(count * comps, 0.0);
    return true;
  }
  if (a.bufferView >= static_cast<int>(m.bufferViews.size())) {
    why = "buffer view index out of range";
    return false;
  }
  const auto& v = m.bufferViews[a.bufferView];
  if (v.buffer < 0 || v.buffer >= static_cast<int>(m.buffers.size())) {
    why = "buffer index out of range";
    return false;
  }
  const auto& buf = m.buffers[v.buffer].data;
  size_t elem = static_cast<size_t>(comps) * cb;
  // A stride of 0 means tightly packed: three floats then lie 12 bytes apart. A larger stride
  // skips over interleaved attributes.
  size_t stride = v.byteStride ? v.byteStride : elem;
  if (stride < elem) {
    why = "buffer view stride too small";
    return false;
  }
  size_t viewEnd = v.byteOffset + v.byteLength;
  // Offset and length are also compared with the buffer on their own, since a huge value could
  // wrap their sum around to a small one.
  if (v.byteOffset > buf.size() || v.byteLength > buf.size() || viewEnd > buf.size()) {
    why = "buffer view outside its buffer";
    return false;
  }
  // Both offsets add up: the accessor's counts from the start of its view. The last element needs
  // just its own bytes, not a full stride: three float VEC3 with a stride of 24 take 24 * 2 + 12 =
  // 60 bytes, not 72.
  size_t start = v.byteOffset + a.byteOffset;
  if (count > (SIZE_MAX - elem) / stride || a.byteOffset > v.byteLength ||
      start + stride * (count - 1) + elem > viewEnd) {
    why = "accessor outside its buffer view";
    return false;
  }
  out.assign(count * comps, 0.0);  // only now: the count is known to fit the buffer
  const unsigned char* base = buf.data() + start;
  for (size_t i = 0; i < count; ++i) {
    const unsigned char* p = base + i * stride;
    for (int c = 0; c < comps; ++c) {
      const unsigned char* q = p + static_cast<size_t>(c) * cb;
      double d = 0;
      switch (a.componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
          float f;
          // Copied rather than cast, because the offsets in the file need not be aligned for the
          // type.
          std::memcpy(&f, q, 4);
          d = f;
          break;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
          uint32_t u;
          std::memcpy(&u, q, 4);
          d = u;
          break;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
          uint16_t u;
          std::memcpy(&u, q, 2);
          d = a.normalized ? u / 65535.0 : u;
          break;
        }
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
          int16_t s;
          std::memcpy(&s, q, 2);
          // The lowest value would fall just below the range: -32768 / 32767 is about -1.00003, so
          // it is held at -1.
          d = a.normalized ? std::max(s / 32767.0, -1.0) : s;
          break;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
          d = a.normalized ? *q / 255.0 : *q;
          break;
        // Signed bytes are what is left here; ComponentBytes has already refused the types that
        // have no case.
        default: {
          auto s = static_cast<int8_t>(*q);
          d = a.normalized ? std::max(s / 127.0, -1.0) : s;
          break;
        }
      }
      // Refusing NaN and infinity here means the range checks in Convert can rely on ordinary
      // comparisons. out may be half filled at this point, so a caller must drop it on failure.
      if (!std::isfinite(d)) {
        why = "accessor holds a value that is not finite";
        return false;
      }
      out[i * comps + c] = d;
    }
  }
  return true;
}

// ---------------------------------------------------------------- transforms

Mat4 FromQuat(double x, double y, double z, double w) {
  // Expects a unit quaternion, which NodeTrs provides. The result is indexed [column][row], like
  // the glTF matrices read below.
  Mat4 r;
  r.m[0][0] = 1 - 2 * (y * y + z * z);
  r.m[0][1] = 2 * (x * y + z * w);
  r.m[0][2] = 2 * (x * z - y * w);
  r.m[1][0] = 2 * (x * y - z * w);
  r.m[1][1] = 1 - 2 * (x * x + z * z);
  r.m[1][2] = 2 * (y * z + x * w);
  r.m[2][0] = 2 * (x * z + y * w);
  r.m[2][1] = 2 * (y * z - x * w);
  r.m[2][2] = 1 - 2 * (x * x + y * y);
  return r;
}

// The defaults are the identity transform, which glTF prescribes for parts a node leaves out.
struct Trs {
  Vec3 t{};
  double q[4] = {0, 0, 0, 1};
  Vec3 s{1, 1, 1};
};

Trs NodeTrs(const tinygltf::Node& n) {
  Trs r;
  if (n.translation.size() == 3) r.t = {n.translation[0], n.translation[1], n.translation[2]};
  if (n.rotation.size() == 4) {
    double l = std::sqrt(n.rotation[0] * n.rotation[0] + n.rotation[1] * n.rotation[1] + n.rotation[2] * n.rotation[2] +
                         n.rotation[3] * n.rotation[3]);
    // A rotation of almost no length, or one that is not finite, cannot be normalised; the
    // identity set above stays.
    if (l > 1e-12 && std::isfinite(l))
      for (int i = 0; i < 4; ++i) r.q[i] = n.rotation[i] / l;
  }
  if (n.scale.size() == 3) r.s = {n.scale[0], n.scale[1], n.scale[2]};
  return r;
}

Mat4 LocalMatrix(const tinygltf::Node& n) {
  // A node with a full matrix uses it instead of its separate parts. glTF stores it by columns, so
  // entry c * 4 + k is column c, row k; an entry that is not finite takes the identity's value.
  if (n.matrix.size() == 16) {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
      for (int k = 0; k < 4; ++k) r.m[c][k] = std::isfinite(n.matrix[c * 4 + k]) ? n.matrix[c * 4 + k] : (c == k ? 1 : 0);
    return r;
  }
  Trs t = NodeTrs(n);
  // The rightmost factor acts first: scale, then rotation, then translation.
  return Mat4::Translation(t.t) * FromQuat(t.q[0], t.q[1], t.q[2], t.q[3]) * Mat4::Scale(t.s);
}

// Euler angles in the engine's order (Ry * Rx * Rz), degrees: x yaw, y pitch, z roll.
Vec3 EulerYXZ(const Mat4& r) {
  // m[column][row]: element (row i, column j) is m[j][i].
  double r02 = r.m[2][0], r22 = r.m[2][2], r12 = r.m[2][1], r10 = r.m[0][1], r11 = r.m[1][1];
  // In this order r12 is minus the sine of the pitch. Rounding can push it slightly beyond 1,
  // where asin gives NaN, hence the clamp. A quarter turn about y has r02 = 1 and r22 = 0, so yaw
  // is 90 and the other two are 0.
  double pitch = std::asin(std::clamp(-r12, -1.0, 1.0));
  double yaw = std::atan2(r02, r22), roll = std::atan2(r10, r11);
  constexpr double k = 180.0 / kPi;
  return {yaw * k, pitch * k, roll * k};
}

// ---------------------------------------------------------------- conversion

std::string TextureName(const tinygltf::Model& m, int texIndex) {
  // A missing texture or image gives an empty name, not an error. An image embedded in the file
  // has no uri, so its own name is used.
  if (texIndex < 0 || texIndex >= static_cast<int>(m.textures.size())) return {};
  int src = m.textures[texIndex].source;
  if (src < 0 || src >= static_cast<int>(m.images.size())) return {};
  const auto& img = m.images[src];
  return !img.uri.empty() ? img.uri : img.name;
}

bool Convert(const tinygltf::Model& m, ModelData& out, std::string& why) {
  // Parents and world transforms, from the scene roots (or every parentless node).
  size_t nn = m.nodes.size();
  std::vector<int> parent(nn, -1);
  for (size_t i = 0; i < nn; ++i)
    for (int c : m.nodes[i].children) {
      // Each node may be named as a child once and not by itself. Larger loops pass this test and
      // are found by the count after the walk.
      if (c < 0 || static_cast<size_t>(c) >= nn || c == static_cast<int>(i) || parent[c] != -1) {
        why = "node hierarchy is not a tree";
        return false;
      }
      parent[c] = static_cast<int>(i);
    }
  std::vector<Mat4> world(nn);
  std::vector<char> done(nn, 0);
  std::vector<int> order;  // depth first from the roots
  // A std::function because the lambda calls itself. It sets a node's world matrix before its
  // children need it and puts parents ahead of children in order.
  std::function<bool(int, const Mat4&, size_t)> walk = [&](int i, const Mat4& up, size_t depth) {
    if (depth > kMaxNodeDepth || done[i]) return false;
    done[i] = 1;
    world[i] = up * LocalMatrix(m.nodes[i]);
    order.push_back(i);
    for (int c : m.nodes[i].children)
      if (!walk(c, world[i], depth + 1)) return false;
    return true;
  };
  for (size_t i = 0; i < nn; ++i)
    if (parent[i] < 0 && !walk(static_cast<int>(i), Mat4::Identity(), 0)) {
      why = "node hierarchy too deep";
      return false;
    }
  // Nodes in a loop all have a parent, so the walk never starts among them. If 0 and 1 are each
  // other's child, order stays empty while nn is 2.
  if (order.size() != nn) {
    why = "node hierarchy has a cycle";
    return false;
  }

  // Bones: the skin's joints when there is a skin, else (an animation file)
  // every node without a mesh.
  std::vector<int> boneNodes;
  std::vector<double> ibm;
  if (!m.skins.empty()) {
    // Only the first skin supplies the skeleton.
    const auto& skin = m.skins[0];
    for (int j : skin.joints) {
      if (j < 0 || static_cast<size_t>(j) >= nn) {
        why = "skin joint index out of range";
        return false;
      }
      // The skin's own order is kept, because the vertices' joint numbers and the inverse bind
      // matrices both count in it.
      boneNodes.push_back(j);
    }
    if (skin.inverseBindMatrices >= 0) {
      if (!ReadAccessor(m, skin.inverseBindMatrices, 16, ibm, why)) return false;
      // One matrix of 16 values per joint; surplus ones are ignored.
      if (ibm.size() < boneNodes.size() * 16) {
        why = "too few inverse bind matrices";
        return false;
      }
    }
    out.skinned = true;
  } else if (!m.animations.empty()) {
    // The depth-first order puts parents before their children, which is the order posing relies
    // on.
    for (int i : order)
      if (m.nodes[i].mesh < 0) boneNodes.push_back(i);
  }
  // Leads from a node's index to its bone's; used below for parents and again for the animation
  // channels.
  std::map<int, int> boneOfNode;
  for (size_t b = 0; b < boneNodes.size(); ++b) boneOfNode[boneNodes[b]] = static_cast<int>(b);
  for (size_t b = 0; b < boneNodes.size(); ++b) {
    const auto& n = m.nodes[boneNodes[b]];
    Bone bone;
    bone.name = n.name;
    // Climbs to the nearest ancestor that is a bone, passing over nodes that are not. With hips, a
    // helper node and a spine in a chain and no joint for the helper, the spine's parent is the
    // hips.
    for (int p = parent[boneNodes[b]]; p >= 0; p = parent[p]) {
      auto it = boneOfNode.find(p);
      if (it != boneOfNode.end()) {
        bone.parent = it->second;
        break;
      }
    }
    Trs t = NodeTrs(n);
    Mat4 local = LocalMatrix(n);
    bone.translation = local.GetTranslation();
    for (int k = 0; k < 4; ++k) bone.rotation[k] = t.q[k];
    bone.rotationEuler = EulerYXZ(FromQuat(t.q[0], t.q[1], t.q[2], t.q[3]));
    bone.scale = t.s;
    if (!ibm.empty()) {
      // The matrices lie one after another, each by columns: bone 2, column 3, row 0 is value 2 *
      // 16 + 3 * 4 = 44.
      for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 4; ++k) bone.inverseBind.m[c][k] = ibm[b * 16 + c * 4 + k];
    } else {
      // Without stored matrices the pose in which the nodes stand in the file counts as the bind
      // pose.
      bone.inverseBind = world[boneNodes[b]].Inverse();
    }
    out.bones.push_back(bone);
  }

  // Materials.
  for (const auto& mt : m.materials) {
    Material mat;
    mat.name = mt.name;
    const auto& f = mt.pbrMetallicRoughness.baseColorFactor;
    if (f.size() == 4) mat.color = {f[0], f[1], f[2], f[3]};
    // The cutoff has a meaning only in MASK mode; in other modes the material keeps its default
    // reference.
    if (mt.alphaMode == "MASK") mat.alphaTestRef = mt.alphaCutoff;
    mat.texture = TextureName(m, mt.pbrMetallicRoughness.baseColorTexture.index);
    out.materials.push_back(mat);
  }

  // Geometry: every triangle primitive of every mesh node; static geometry is
  // taken into the file's frame through its node transforms, skinned geometry
  // stays in bind space.
  bool any = false;
  // Starts inside out so that the first vertex sets both corners; any keeps these values out of a
  // model without vertices.
  Vec3 lo{1e300, 1e300, 1e300}, hi{-1e300, -1e300, -1e300};
  for (int ni : order) {
    const auto& node = m.nodes[ni];
    if (node.mesh < 0) continue;
    if (node.mesh >= static_cast<int>(m.meshes.size())) {
      why = "mesh index out of range";
      return false;
    }
    bool skinnedNode = node.skin >= 0;
    if (skinnedNode && node.skin >= static_cast<int>(m.skins.size())) {
      why = "skin index out of range";
      return false;
    }
    const Mat4& xf = world[ni];
    const auto& mesh = m.meshes[node.mesh];
    for (size_t pi = 0; pi < mesh.primitives.size(); ++pi) {
      const auto& prim = mesh.primitives[pi];
      // A mode of -1 means the file gave none, for which glTF prescribes triangles. Strips and
      // fans are passed over too.
      if (prim.mode != -1 && prim.mode != TINYGLTF_MODE_TRIANGLES) continue;  // points and lines are not drawn
      auto pos = prim.attributes.find("POSITION");
      if (pos == prim.attributes.end()) {
        why = "primitive without positions";
        return false;
      }
      Submesh sm;
      sm.name = mesh.name.empty() ? node.name : mesh.name;
      // Parts of one mesh need distinct names: a mesh "body" with two primitives gives "body#0"
      // and "body#1".
      if (mesh.primitives.size() > 1) sm.name += "#" + std::to_string(pi);
      sm.material = prim.material;
      // A primitive without a material has -1, which passes and is kept.
      if (sm.material >= static_cast<int>(out.materials.size())) {
        why = "material index out of range";
        return false;
      }
      std::vector<double> p, n, uv, col, jt, wt, ix;
      if (!ReadAccessor(m, pos->second, 3, p, why)) return false;
      size_t verts = p.size() / 3;
      // An absent attribute is fine and leaves dst empty; one that is present must have an entry
      // for each vertex, since the loops below index it by vertex.
      auto opt = [&](const char* name, int comps, std::vector<double>& dst) {
        auto it = prim.attributes.find(name);
        if (it == prim.attributes.end()) return true;
        if (!ReadAccessor(m, it->second, comps, dst, why)) return false;
        if (dst.size() / comps != verts) {
          why = std::string(name) + " count differs from the positions";
          return false;
        }
        return true;
      };
      if (!opt("NORMAL", 3, n) || !opt("TEXCOORD_0", 2, uv) || !opt("JOINTS_0", 4, jt) || !opt("WEIGHTS_0", 4, wt))
        return false;
      {
        auto it = prim.attributes.find("COLOR_0");
        if (it != prim.attributes.end()) {
          // Colours may have three or four components, so the type is looked up before reading. A
          // bad accessor index counts as 0 components and is refused with the same message.
          int comps = it->second >= 0 && it->second < static_cast<int>(m.accessors.size())
                          ? ComponentCount(m.accessors[it->second].type)
                          : 0;
          if (comps != 3 && comps != 4) {
            why = "COLOR_0 of an unexpected type";
            return false;
          }
          std::vector<double> c;
          if (!ReadAccessor(m, it->second, comps, c, why)) return false;
          if (c.size() / comps != verts) {
            why = "COLOR_0 count differs from the positions";
            return false;
          }
          // Colours are widened to four components; a missing alpha becomes 1.
          for (size_t v = 0; v < verts; ++v)
            for (int k = 0; k < 4; ++k) col.push_back(k < comps ? c[v * comps + k] : 1.0);
        }
      }
      if (prim.indices >= 0) {
        if (!ReadAccessor(m, prim.indices, 1, ix, why)) return false;
        // Doubles hold 32-bit integers exactly, so the test is reliable: with 4 vertices, 3 passes
        // and 4 is refused.
        for (double i : ix)
          if (i < 0 || i >= static_cast<double>(verts)) {
            why = "index beyond the vertices";
            return false;
          }
      } else {
        // Without an index list the vertices are taken in file order, three to a triangle.
        for (size_t v = 0; v < verts; ++v) ix.push_back(static_cast<double>(v));
      }
      if (ix.size() % 3 != 0) {
        why = "triangle list of the wrong length";
        return false;
      }
      if (!jt.empty()) {
        // Joint numbers make sense only through a skin, and they are checked against the bones
        // gathered above.
        if (!skinnedNode || out.bones.empty()) {
          why = "joints on a mesh without a skin";
          return false;
        }
        for (double j : jt)
          if (j < 0 || j >= static_cast<double>(out.bones.size())) {
            why = "joint index beyond the skeleton";
            return false;
          }
      }
      for (size_t v = 0; v < verts; ++v) {
        Vec3 q{p[v * 3], p[v * 3 + 1], p[v * 3 + 2]};
        // Skinned vertices stay as they are because the bone matrices place them when the model is
        // posed.
        if (!skinnedNode) q = xf.TransformPoint(q);
        sm.positions.insert(sm.positions.end(), {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z)});
        // The bounds use the same point as the submesh: in the file's frame for static geometry,
        // in bind space for skinned.
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z)};
        if (!n.empty()) {
          Vec3 nv{n[v * 3], n[v * 3 + 1], n[v * 3 + 2]};
          // A direction takes no translation, and a node's scale would change its length, so it is
          // normalised again.
          if (!skinnedNode) nv = xf.TransformVector(nv).Normalized();
          sm.normals.insert(sm.normals.end(), {static_cast<float>(nv.x), static_cast<float>(nv.y), static_cast<float>(nv.z)});
        }
      }
      for (double d : uv) sm.uvs.push_back(static_cast<float>(d));
      for (double d : col) sm.colors.push_back(static_cast<float>(d));
      for (double d : jt) sm.joints.push_back(static_cast<unsigned short>(d));
      for (double d : wt) sm.weights.push_back(static_cast<float>(d));
      for (double d : ix) sm.indices.push_back(static_cast<unsigned int>(d));
      if (!sm.positions.empty()) any = true;
      out.submeshes.push_back(std::move(sm));
    }
  }
  if (any) out.bounds = {lo, hi};

  // Sequences, with the events kept in each animation's extras.
  for (const auto& an : m.animations) {
    Sequence seq;
    seq.name = an.name;
    for (const auto& ch : an.channels) {
      if (ch.sampler < 0 || ch.sampler >= static_cast<int>(an.samplers.size())) {
        why = "animation sampler index out of range";
        return false;
      }
      auto bone = boneOfNode.find(ch.target_node);
      if (bone == boneOfNode.end()) continue;  // animates something that is not a bone
      const std::string& path = ch.target_path;
      int comps = path == "rotation" ? 4 : (path == "translation" || path == "scale") ? 3 : 0;
      if (comps == 0) continue;  // morph weights are not played
      const auto& sp = an.samplers[ch.sampler];
      std::vector<double> times, values;
      if (!ReadAccessor(m, sp.input, 1, times, why) || !ReadAccessor(m, sp.output, comps, values, why)) return false;
      size_t keys = times.size();
      // CUBICSPLINE stores an in-tangent, a value and an out-tangent per key. Ten rotation keys
      // thus need 10 * 4 = 40 values, or 120 with tangents.
      size_t per = sp.interpolation == "CUBICSPLINE" ? 3 : 1;
      if (values.size() != keys * comps * per) {
        why = "animation keys and values differ in number";
        return false;
      }
      // Sampling searches the times by bisection, which needs them in order; equal neighbours are
      // allowed.
      for (size_t k = 1; k < keys; ++k)
        if (times[k] < times[k - 1]) {
          why = "animation times go backwards";
          return false;
        }
      Channel c;
      c.bone = bone->second;
      c.path = path;
      c.interpolation = sp.interpolation.empty() ? "LINEAR" : sp.interpolation;
      for (double t : times) c.times.push_back(static_cast<float>(t));
      for (double v : values) c.values.push_back(static_cast<float>(v));
      // The sequence lasts until the latest key of the channels kept: channels ending at 0.8 and
      // 1.2 give 1.2. Channels skipped above do not lengthen it.
      if (!times.empty()) seq.duration = std::max(seq.duration, times.back());
      seq.channels.push_back(std::move(c));
    }
    const auto& ex = an.extras;
    // Expects a list of entries such as {"time": 0.4, "handler": "Step"}. A malformed entry is
    // skipped and does not cost the model, unlike the errors in geometry and channels.
    if (ex.IsObject() && ex.Has("events") && ex.Get("events").IsArray()) {
      const auto& evs = ex.Get("events");
      for (size_t i = 0; i < evs.ArrayLen(); ++i) {
        const auto& e = evs.Get(static_cast<int>(i));
        if (!e.IsObject() || !e.Has("time") || !e.Has("handler")) continue;
        const auto& t = e.Get("time");
        const auto& h = e.Get("handler");
        if (!t.IsNumber() || !h.IsString()) continue;
        double tv = t.GetNumberAsDouble();
        if (!std::isfinite(tv) || tv < 0) continue;
        seq.events.push_back({tv, h.Get<std::string>()});
      }
      // The file may list events in any order; from here on they are in order of time.
      std::sort(seq.events.begin(), seq.events.end(),
                [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    out.sequences.push_back(std::move(seq));
  }
  return true;
}

// ---------------------------------------------------------------- parsing

bool DenyFileExists(const std::string&, void*) { return false; }
std::string KeepPath(const std::string& p, void*) { return p; }
// The text added to err ends up as the reason in the log line when the parse fails.
bool DenyRead(std::vector<unsigned char>*, std::string* err, const std::string& p, void*) {
  if (err) *err += "external file refused: " + p;
  return false;
}
bool DenyWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }
// Images are not decoded: a material keeps its texture's name only.
bool KeepImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
  // Reporting success lets the parser go on to the rest of the file although no pixels were read.
  return true;
}

std::shared_ptr<ModelData> Parse(const std::string& path, const std::vector<unsigned char>& bytes, std::string& why) {
  if (bytes.size() > kMaxFileBytes) {
    why = "file too large";
    return nullptr;
  }
  // 20 bytes are the 12-byte file header plus the header of the first chunk; the check also covers
  // the two reads below.
  if (bytes.size() < 20 || std::memcmp(bytes.data(), "glTF", 4) != 0) {
    why = "not a glTF binary file";
    return nullptr;
  }
  uint32_t version = 0, length = 0;
  std::memcpy(&version, bytes.data() + 4, 4);
  std::memcpy(&length, bytes.data() + 8, 4);
  // The header's length must be the real size, so a file cut short in copying is refused before
  // the parser sees it.
  if (version != 2 || length != bytes.size()) {
    why = length != bytes.size() ? "truncated or padded glTF binary" : "glTF version is not 2";
    return nullptr;
  }
  tinygltf::TinyGLTF loader;
  loader.SetFsCallbacks({&DenyFileExists, &KeepPath, &DenyRead, &DenyWrite, nullptr});
  loader.SetImageLoader(&KeepImage, nullptr);
  tinygltf::Model model;
  std::string err, warn;
  bool ok = false;
  // An exception from the parser becomes an ordinary failure, so callers have just the null result
  // to handle.
  try {
    ok = loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(), static_cast<unsigned int>(bytes.size()), "");
  } catch (...) {
    ok = false;
    err = "parser failure";
  }
  if (!ok) {
    why = err.empty() ? "glTF parse error" : err;
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
    return nullptr;
  }
  auto data = std::make_shared<ModelData>();
  data->path = path;
  // Conversion allocates by the file's numbers and may throw as well. Whatever was already filled
  // in is dropped with data.
  try {
    if (!Convert(model, *data, why)) return nullptr;
  } catch (...) {
    why = "model conversion failure";
    return nullptr;
  }
  return data;
}

// Guards both containers below.
std::mutex g_mutex;
std::map<std::string, std::shared_ptr<const ModelData>, std::less<>> g_cache;
// Paths that could not be loaded, kept so that a missing or damaged file is not read again at each
// request.
std::set<std::string, std::less<>> g_failed;

}  // namespace

std::shared_ptr<const ModelData> LoadModel(std::string_view gamePath) {
  // Held through reading and parsing, so two threads asking for the same model do not load it
  // twice; a request for another model waits as well.
  std::lock_guard<std::mutex> lock(g_mutex);
  if (auto it = g_cache.find(gamePath); it != g_cache.end()) return it->second;
  // A failure lasts until ClearCache, even if the file appears in the meantime.
  if (g_failed.count(gamePath)) return nullptr;
  std::string path(gamePath);
  auto bytes = resources::ReadFile(gamePath);
  if (!bytes) {
    LogOnce("asset:" + path, "model not found: " + path);
    g_failed.insert(path);
    return nullptr;
  }
  std::string why;
  auto model = Parse(path, *bytes, why);
  if (!model) {
    LogOnce("asset:" + path, "model unreadable: " + path + " (" + why + ")");
    g_failed.insert(path);
    return nullptr;
  }
  // Stored under the path as it was asked for; later calls with that path share this one
  // unchangeable model.
  g_cache[path] = model;
  return model;
}

// Models already handed out live on through their shared pointers. The next request reads the file
// anew, and earlier failures are tried again.
void ClearCache() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_cache.clear();
  g_failed.clear();
}

}  // namespace engine::assets
