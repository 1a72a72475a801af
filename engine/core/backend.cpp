/*
 * Holds one process-wide Backend pointer, null until SetBackend; nothing here deletes it.
 */
#include "engine/backend.h"

namespace engine {

namespace {
Backend*& Active() {
  static Backend* b = nullptr;
  return b;
}
}  // namespace

void SetBackend(Backend* backend) { Active() = backend; }
Backend* ActiveBackend() { return Active(); }

}  // namespace engine
