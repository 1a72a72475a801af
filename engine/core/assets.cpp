// Stub model loader; the glTF loader replaces it.
#include "engine/assets.h"

#include "engine/log.h"

namespace engine::assets {

std::shared_ptr<const ModelData> LoadModel(std::string_view gamePath) {
  LogOnce(std::string("asset:") + std::string(gamePath), std::string("model not found: ") + std::string(gamePath));
  return nullptr;
}

void ClearCache() {}

}  // namespace engine::assets
