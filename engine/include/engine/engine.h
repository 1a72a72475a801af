#pragma once
// Everything the game sees of the engine.
#include "engine/animation.h"
#include "engine/app.h"
#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/backend.h"
#include "engine/callbacks.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/memory.h"
#include "engine/mesh.h"
#include "engine/object.h"
#include "engine/particles.h"
#include "engine/random.h"
#include "engine/record_store.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/script.h"
#include "engine/services.h"
#include "engine/state.h"
#include "engine/storage.h"
#include "engine/time.h"
#include "engine/ui.h"

namespace engine {
// Tests: puts every engine service back to its start (objects, clocks, input,
// logs, services, storage settings, render settings).
void ResetAll();
}  // namespace engine
