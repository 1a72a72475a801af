/*
 * Builds the shared table during static initialization; the scalar settings keep their header
 * defaults and the lambda adds the road rows in road order.
 */
#include "progress/DailyTaskConfig.h"

const DailyTaskConfigTable DailyTaskConfig = [] {
  DailyTaskConfigTable t;
  // Each weight list sums to 100, so a weight reads as a percentage: {"coin", 50, 60} is half the
  // draws and pays 600 coins.
  t.RoadPointInfo = {
      {"s_mission1",
       {{1, 9}, {2, 40}, {3, 35}, {4, 15}, {5, 1}},
       {{"coin", 50, 60},
        {"coin", 19, 70},
        {"coin", 15, 80},
        {"coin", 5, 99},
        {"cake", 5, 1},
        {"shell", 3, 1},
        {"rabbit", 2, 1},
        {"diamond", 1, 1}}},
      {"s_mission2",
       {{1, 9}, {2, 40}, {3, 40}, {4, 10}, {5, 1}},
       {{"cake", 74, 1}, {"cake", 15, 2}, {"cake", 5, 3}, {"shell", 5, 1}, {"diamond", 1, 1}}},
      {"s_mission3",
       {{1, 0}, {2, 25}, {3, 40}, {4, 30}, {5, 5}},
       {{"shell", 74, 1}, {"shell", 15, 2}, {"shell", 5, 3}, {"rabbit", 5, 1}, {"diamond", 1, 1}}},
      {"s_mission4",
       {{1, 0}, {2, 20}, {3, 50}, {4, 20}, {5, 10}},
       {{"rabbit", 65, 1}, {"rabbit", 18, 2}, {"rabbit", 13, 3}, {"diamond", 4, 1}}},
      {"s_mission5",
       {{1, 0}, {2, 10}, {3, 50}, {4, 30}, {5, 10}},
       {{"diamond", 68, 3}, {"diamond", 20, 4}, {"diamond", 10, 5}, {"diamond", 2, 3}}},
  };
  return t;
}();
