#pragma once
// The heroine's skeleton, shared by every outfit part and every sequence.
#include "rig.h"

namespace gen {
Skel HeroSkeleton();
}
