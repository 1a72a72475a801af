#include "progress/DailyTaskUI.h"

DailyTaskUIRecord DailyTaskUI;

void DailyTaskUIRecord::UpdateCountDownUI() { ++countDownUpdates; }
