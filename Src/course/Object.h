#pragma once
// The catalogue of every collectable, consumable effect and obstacle. Each
// list is indexed by the kind number the live objects carry (1-based). Some
// values are rewritten while the game runs (the skill grades at run start,
// the item manager's mesh choice); the new values persist, so readers take
// them at use time.
#include <string>
#include <vector>

// A 1-based list: [1] is the first row. An index outside the list reads a
// scratch row of defaults (never another row).
template <class Row>
class OneBasedList {
 public:
  OneBasedList() = default;
  OneBasedList(std::initializer_list<Row> rows) : rows_(rows) {}
  Row& operator[](int i) {
    if (i < 1 || i > size()) {
      scratch_ = Row{};
      return scratch_;
    }
    return rows_[static_cast<std::size_t>(i - 1)];
  }
  const Row& operator[](int i) const {
    static const Row kNone{};
    if (i < 1 || i > size()) return kNone;
    return rows_[static_cast<std::size_t>(i - 1)];
  }
  int size() const { return static_cast<int>(rows_.size()); }

 private:
  std::vector<Row> rows_;
  Row scratch_{};
};

struct CoinRow {
  std::string name, res, effect1, effect2, effect3;
  double value = 0;
};

struct StarRow {
  std::string name, res, effect1, effect2;
};

// Item rows share one shape (named apart from the shop catalogue's `ItemRow`); a field a row does not use stays empty or 0.
struct ObjectItemRow {
  std::string name, res;
  std::string effect1;  // launched where the item is collected
  std::string effect2;  // per row: a looping particle on the runner, or the bear's stone mesh
  std::string effect4;  // the pickup's looping idle particle
  std::string effect5, effect6;
  double lastTime = 0;
  double value = 0;  // the coin multiplier (double coins) or the coins paid when the bear leaves
  double range = 0, xiSpeed = 0;
  double height = 0, camDistToActor = 0;
  std::string StartSound, KeepSound, EndSound;
  double g = 0;
  std::string leaveSound;
  double giveTime = 0;
};

struct EquipItemRow {
  std::string name, effect1, effect2, effect3;
};

struct ObstacleRow {
  std::string name;
  int Type = 0;
  std::string res;
  std::string ani, IdelAni, AttackAni;
  std::string effect1, effect2, DoubleExpEffect;
  double value = 0;
  std::string BehitObstacle, BrokenObstacle;
  bool HarmShield = false;
  double harm = 0, lostPower = 0, lostSpeedFactor = 0;
  // The bat's behaviour.
  double visionRadius = 0, flySpeed = 0, initYPos = 0;
  std::vector<double> targetDist;
  std::vector<int> targetProb;
  double xa = 0;
  std::string flysound;
};

struct ObjectTable {
  OneBasedList<CoinRow> Coin;            // 1 gold, 2 silver
  OneBasedList<StarRow> Star;            // 1 red, 2 yellow, 3 blue
  OneBasedList<ObjectItemRow> Item;            // 1 to 7
  OneBasedList<EquipItemRow> EquipItem;  // 1 shield, 2 cake, 3 rabbit
  OneBasedList<ObstacleRow> Obstacle;    // 1 to 5
};

extern ObjectTable Object;

// The catalogue as compiled in (the values before the first run).
ObjectTable DefaultObjectTable();
// Tests: puts every rewritten value back.
void ResetObject();
