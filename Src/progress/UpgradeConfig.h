#pragma once
// The skill upgrade table: for each upgradable attribute of the runner a base
// value and a value added per grade. Grades come from the skill shop and from
// the worn outfit parts; at every run start UpdateAttr turns them into values
// and writes them over the tuning, the object catalogue and the runner.
#include <string>
#include <vector>

#include "progress/ShopInfo.h"

class Actor;

struct UpgradeEntry {
  double Base = 0;
  std::vector<double> Level;  // entry k (from 1) is added to Base at grade k
};

extern const ShopCatalogue<UpgradeEntry> UpgradeConfig;

// Base at grade 0 (or below); otherwise Base plus Level entry min(grade, levels).
double GetUpgradeAttr(const UpgradeEntry& entry, int grade);

// Applies every grade (bought plus outfit bonus) at run start: rebuilds the
// outfit bonuses, then writes each attribute's value to its place.
void UpdateAttr(Actor& runner);
