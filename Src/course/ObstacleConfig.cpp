#include "course/ObstacleConfig.h"

const ObstacleConfigTable ClassicObstacleConfig{
    // genProbTable: none before 100 m, every request from 100 m on
    {
        {0, {0, 100}},
        {100, {100, 0}},
    },
    // obstacleProbTable: thorns, bat, axe soldier
    {{0, {35, 35, 30}}},
    // heightProbTable, the thorns' heights in every mode
    {
        {0, {20, 20, 20, 20, 20}},
        {150, {10, 20, 30, 20, 20}},
        {650, {20, 20, 10, 30, 20}},
        {1000, {20, 10, 20, 30, 20}},
        {3800, {50, 50, 0, 0, 0}},
        {4000, {60, 40, 0, 0, 0}},
        {4600, {20, 30, 20, 20, 10}},
        {5200, {10, 20, 20, 30, 20}},
        {6200, {0, 20, 40, 40, 0}},
        {6800, {40, 30, 30, 0, 0}},
        {7500, {20, 20, 20, 20, 20}},
        {8300, {10, 20, 20, 30, 20}},
        {10000, {20, 20, 20, 20, 20}},
    },
};

const ObstacleConfigTable TimeModeObstacleConfig{
    {{0, {30, 70}}},
    // spearman and dandelion only
    {{0, {0, 0, 0, 50, 50}}},
    // heightProbTable, the dandelions' heights in every mode
    {{0, {20, 20, 20, 20, 20}}},
};

const ObstacleConfigTable RushModeObstacleConfig{
    {{0, {60, 40}}},
    {{0, {0, 0, 0, 50, 50}}},
    {},
};

const std::map<int, const ObstacleConfigTable*> ObstacleProbTable = {
    {1, &ClassicObstacleConfig},
    {2, &TimeModeObstacleConfig},
    {3, &RushModeObstacleConfig},
};

const ObstacleConfigTable& ObstacleTablesForMode(int mode) {
  auto it = ObstacleProbTable.find(mode);
  return it != ObstacleProbTable.end() ? *it->second : ClassicObstacleConfig;
}
