#pragma once
// The daily-task panel's operations that start-up and the life cycle call.
class DailyTaskUIRecord {
 public:
  void UpdateCountDownUI();
  int countDownUpdates = 0;
};

extern DailyTaskUIRecord DailyTaskUI;
