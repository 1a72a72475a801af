#pragma once
// Mesh components. A static mesh (".vsm") or mesh group (".vsg") and a
// skinned-mesh component holding one or more skinned meshes (".vsk") on one
// skeleton. Materials are per submesh and may be changed at run time.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets.h"
#include "engine/object.h"

namespace engine {

class StaticMesh : public Component {
 public:
  bool Load(std::string_view gamePath);  // false (and the unit box) when missing
  bool Loaded() const { return model_ != nullptr; }
  const std::string& Path() const { return path_; }
  assets::Bounds LocalBounds() const;
  int SubmeshCount() const { return static_cast<int>(materials_.size()); }
  void SetSubmeshMaterialColor(int i, Color c);
  Color SubmeshMaterialColor(int i) const;
  void SetSubmeshAlphaTestRef(int i, double ref);
  double SubmeshAlphaTestRef(int i) const;
  const std::shared_ptr<const assets::ModelData>& Model() const { return model_; }

 private:
  std::string path_;
  std::shared_ptr<const assets::ModelData> model_;
  std::vector<assets::Material> materials_;  // per submesh, the run-time copy
};
using MeshGroup = StaticMesh;  // ".vsg" files load through the same component

// One skinned mesh of a skinned-mesh component.
struct SkinnedMeshPart {
  std::string path;
  std::shared_ptr<const assets::ModelData> model;
  std::vector<assets::Material> materials;
};

class SkinnedMeshComponent : public Component {
 public:
  // Adds a skinned mesh by path; returns its index, or -1 when missing.
  int AttachMesh(std::string_view gamePath);
  bool DetachMesh(std::string_view gamePath);
  int MeshCount() const { return static_cast<int>(parts_.size()); }
  const SkinnedMeshPart* Mesh(int i) const;
  int SubmeshCount(int mesh) const;
  void SetAlphaTestRef(int mesh, int submesh, double ref);
  double AlphaTestRef(int mesh, int submesh) const;
  void SetMaterialColor(int mesh, int submesh, Color c);
  assets::Bounds LocalBounds() const;

 private:
  std::vector<SkinnedMeshPart> parts_;
};

}  // namespace engine
