/*
 * Attaches loaded models to mesh components and gives each component its own copy of the
 * materials. StaticMesh holds one model, while SkinnedMeshComponent holds a list of parts, each
 * with its model, path and materials. Colour and alpha-test changes go to the copies, so the
 * loaded model and other users of it keep their values.
 */
#include "engine/mesh.h"

#include <algorithm>

namespace engine {

bool StaticMesh::Load(std::string_view gamePath) {
  path_ = std::string(gamePath);
  model_ = assets::LoadModel(gamePath);
  // Cleared before the model check, so a failed load leaves no materials from the previous model,
  // though the new path is kept.
  materials_.clear();
  if (!model_) return false;
  // One run-time material per submesh, so colours can change per object.
  for (const auto& sm : model_->submeshes) {
    assets::Material m;
    // A submesh whose material index is out of range, such as -1, gets a default Material, which
    // keeps materials_ aligned with the submesh indices.
    if (sm.material >= 0 && sm.material < static_cast<int>(model_->materials.size())) m = model_->materials[sm.material];
    materials_.push_back(m);
  }
  return true;
}

assets::Bounds StaticMesh::LocalBounds() const { return model_ ? model_->bounds : assets::Bounds{}; }

void StaticMesh::SetSubmeshMaterialColor(int i, Color c) {
  // Out-of-range indices are ignored here, and the matching getter returns a default Color.
  if (i >= 0 && i < SubmeshCount()) materials_[i].color = c;
}
Color StaticMesh::SubmeshMaterialColor(int i) const {
  return (i >= 0 && i < SubmeshCount()) ? materials_[i].color : Color{};
}
void StaticMesh::SetSubmeshAlphaTestRef(int i, double ref) {
  if (i >= 0 && i < SubmeshCount()) materials_[i].alphaTestRef = ref;
}
double StaticMesh::SubmeshAlphaTestRef(int i) const {
  return (i >= 0 && i < SubmeshCount()) ? materials_[i].alphaTestRef : 0.0;
}

// Returns the index of the new part, or -1 with the list untouched if the model does not load.
// Attaching the same path twice adds two parts.
int SkinnedMeshComponent::AttachMesh(std::string_view gamePath) {
  auto model = assets::LoadModel(gamePath);
  if (!model) return -1;
  SkinnedMeshPart p;
  p.path = std::string(gamePath);
  p.model = model;
  for (const auto& sm : model->submeshes) {
    assets::Material m;
    if (sm.material >= 0 && sm.material < static_cast<int>(model->materials.size())) m = model->materials[sm.material];
    p.materials.push_back(m);
  }
  parts_.push_back(std::move(p));
  return static_cast<int>(parts_.size()) - 1;
}

// Removes only the first part whose path matches exactly. Later parts move down by one, so indices
// from AttachMesh and pointers from Mesh must be fetched again.
bool SkinnedMeshComponent::DetachMesh(std::string_view gamePath) {
  auto it = std::find_if(parts_.begin(), parts_.end(), [&](const SkinnedMeshPart& p) { return p.path == gamePath; });
  if (it == parts_.end()) return false;
  parts_.erase(it);
  return true;
}

const SkinnedMeshPart* SkinnedMeshComponent::Mesh(int i) const {
  return (i >= 0 && i < MeshCount()) ? &parts_[i] : nullptr;
}

int SkinnedMeshComponent::SubmeshCount(int mesh) const {
  const SkinnedMeshPart* p = Mesh(mesh);
  // An invalid mesh index counts as zero submeshes, which makes the range checks in the accessors
  // below fail.
  return p ? static_cast<int>(p->materials.size()) : 0;
}

void SkinnedMeshComponent::SetAlphaTestRef(int mesh, int submesh, double ref) {
  if (mesh >= 0 && mesh < MeshCount() && submesh >= 0 && submesh < SubmeshCount(mesh))
    parts_[mesh].materials[submesh].alphaTestRef = ref;
}

double SkinnedMeshComponent::AlphaTestRef(int mesh, int submesh) const {
  if (mesh >= 0 && mesh < MeshCount() && submesh >= 0 && submesh < SubmeshCount(mesh))
    return parts_[mesh].materials[submesh].alphaTestRef;
  return 0;
}

void SkinnedMeshComponent::SetMaterialColor(int mesh, int submesh, Color c) {
  if (mesh >= 0 && mesh < MeshCount() && submesh >= 0 && submesh < SubmeshCount(mesh))
    parts_[mesh].materials[submesh].color = c;
}

assets::Bounds SkinnedMeshComponent::LocalBounds() const {
  if (parts_.empty()) return assets::Bounds{};
  // Starting from a real part keeps the corners of a default Bounds out of the union. The model
  // needs no null check because AttachMesh rejects failed loads.
  assets::Bounds b = parts_.front().model->bounds;
  for (const auto& p : parts_) {
    const auto& o = p.model->bounds;
    // Smallest minimum and largest maximum per axis: x ranges -1 to 2 and -3 to 1 combine to -3 to
    // 2.
    b.min = {std::min(b.min.x, o.min.x), std::min(b.min.y, o.min.y), std::min(b.min.z, o.min.z)};
    b.max = {std::max(b.max.x, o.max.x), std::max(b.max.y, o.max.y), std::max(b.max.z, o.max.z)};
  }
  return b;
}

}  // namespace engine
