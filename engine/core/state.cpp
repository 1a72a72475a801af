/*
 * Runs named states for an owner, with commands that move the machine from one state to another.
 * State classes are registered by name, AddState builds and owns them, and the first one added
 * becomes current. SendCommand looks the command up in the current state's transitions, then runs
 * Exit on the old state and Enter on the new one. Commands sent during Exit wait in a queue until
 * that transition is done.
 */
#include "engine/state.h"

#include <map>

#include "engine/log.h"

namespace engine {

namespace {
std::map<std::string, StateFactory, std::less<>>& StateRegistry() {
  static std::map<std::string, StateFactory, std::less<>> r;
  return r;
}
constexpr std::size_t kLogLimit = 256;
// Has static storage because CurrentStateName returns a reference to it when there is no current
// state.
const std::string kNoState;
}  // namespace

void RegisterStateClass(std::string name, StateFactory make) { StateRegistry()[std::move(name)] = std::move(make); }

bool IsStateClassRegistered(std::string_view name) { return StateRegistry().find(name) != StateRegistry().end(); }

bool State::Declares(std::string_view command) const { return transitions_.find(command) != transitions_.end(); }

void State::AddTransition(std::string command, std::string targetState) {
  transitions_[std::move(command)] = std::move(targetState);
}

StateMachine::~StateMachine() { Clear(); }

State* StateMachine::AddState(std::string_view className) {
  auto it = StateRegistry().find(className);
  if (it == StateRegistry().end()) {
    Log(std::string("unknown state class: ") + std::string(className));
    return nullptr;
  }
  return AddState(std::string(className), it->second());
}

State* StateMachine::AddState(std::string name, std::unique_ptr<State> state) {
  if (!state) return nullptr;
  State* s = state.get();
  // Name, owner and machine are set, and the state is listed, before Create runs, so Create can
  // use them and FindState already finds it.
  s->name_ = std::move(name);
  s->owner_ = owner_;
  s->machine_ = this;
  states_.push_back(std::move(state));
  s->Create();
  if (!current_) {
    current_ = s;
    s->Enter(std::any{});
  }
  return s;
}

bool StateMachine::Declares(std::string_view command) const { return current_ && current_->Declares(command); }

const std::string& StateMachine::CurrentStateName() const { return current_ ? current_->Name() : kNoState; }

State* StateMachine::FindState(std::string_view name) const {
  // With duplicate names the state added first is found.
  for (auto& s : states_)
    if (s->Name() == name) return s.get();
  return nullptr;
}

void StateMachine::Record(LogEntry e) {
  // At 256 entries the oldest 128 go, leaving 129 after the push.
  if (log_.size() >= kLogLimit) log_.erase(log_.begin(), log_.begin() + kLogLimit / 2);
  log_.push_back(std::move(e));
}

bool StateMachine::SendCommand(std::string_view command, std::any arg) {
  if (exiting_) {
    // Sent from inside Exit: applied once the running transition is complete.
    deferred_.emplace_back(std::string(command), std::move(arg));
    // True here means queued; the command may still find no transition when it is applied.
    return true;
  }
  if (!current_) return false;
  auto it = current_->transitions_.find(command);
  State* target = it == current_->transitions_.end() ? nullptr : FindState(it->second);
  if (!target) {
    Record({std::string(command), current_->Name(), {}, false});
    return false;
  }
  State* old = current_;
  Record({std::string(command), old->Name(), target->Name(), true});
  exiting_ = true;
  old->Exit();
  exiting_ = false;
  // Switched before Enter, so a command sent from Enter is looked up in the new state and runs at
  // once, nested in this call.
  current_ = target;
  target->Enter(arg);
  while (!deferred_.empty()) {
    // Taken off the queue before sending, because the nested SendCommand drains the same queue.
    auto next = std::move(deferred_.front());
    deferred_.erase(deferred_.begin());
    SendCommand(next.first, std::move(next.second));
  }
  return true;
}

void StateMachine::TickCurrent() {
  if (current_) current_->Tick();
}

void StateMachine::Clear() {
  // Emptying the machine first means that a command sent from Destroy finds no current state and
  // returns false. The states are freed only after each has had its Destroy call.
  auto states = std::move(states_);
  states_.clear();
  current_ = nullptr;
  for (auto& s : states) s->Destroy();
}

}  // namespace engine
