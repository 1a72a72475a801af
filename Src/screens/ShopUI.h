#pragma once
// The shop hub, the skill shop, the item shop, the counts of goods the purse
// can buy now, and the money pop-up the shops open on a refused purchase.
#include <engine/ui.h>

#include <string>
