#pragma once
// Named-state machines. A state's Create declares its transitions (command ->
// target state); a command leaves the current state through Exit and enters
// the target through Enter, inside the sending call. A command the current
// state does not declare is ignored and reported as ignored.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class StateMachine;

class State {
 public:
  virtual ~State() = default;
  virtual void Create() {}
  virtual void Enter(const std::any& arg) { (void)arg; }
  virtual void Tick() {}
  virtual void Exit() {}
  virtual void Destroy() {}

  const std::string& Name() const { return name_; }
  GameObject* Owner() const { return owner_; }
  template <class T>
  T* OwnerAs() const {
    return dynamic_cast<T*>(owner_);
  }
  StateMachine* Machine() const { return machine_; }
  bool Declares(std::string_view command) const;
  const std::map<std::string, std::string, std::less<>>& Transitions() const { return transitions_; }

 protected:
  void AddTransition(std::string command, std::string targetState);

 private:
  friend class StateMachine;
  std::string name_;
  GameObject* owner_ = nullptr;
  StateMachine* machine_ = nullptr;
  std::map<std::string, std::string, std::less<>> transitions_;
};

using StateFactory = std::function<std::unique_ptr<State>()>;
void RegisterStateClass(std::string name, StateFactory make);
template <class T>
void RegisterStateClass(std::string name) {
  RegisterStateClass(std::move(name), [] { return std::make_unique<T>(); });
}
bool IsStateClassRegistered(std::string_view name);

// Reads a command argument of the given type, or the fallback.
template <class T>
T ArgOr(const std::any& arg, T fallback) {
  if (const T* p = std::any_cast<T>(&arg)) return *p;
  return fallback;
}

class StateMachine {
 public:
  explicit StateMachine(GameObject* owner) : owner_(owner) {}
  ~StateMachine();

  // Adds a state of a registered state class (or the given instance) and runs
  // its Create. The first state added becomes current and its Enter runs at
  // once with no argument.
  State* AddState(std::string_view className);
  State* AddState(std::string name, std::unique_ptr<State> state);

  // Exit of the old state, then Enter of the new one, inside this call. While
  // Enter runs the new state is already current, so a command sent from
  // Enter is judged against it. A command sent from inside Exit is applied
  // right after the outer transition completes. Returns false when ignored.
  bool SendCommand(std::string_view command, std::any arg = {});
  bool Declares(std::string_view command) const;

  State* CurrentState() const { return current_; }
  const std::string& CurrentStateName() const;
  State* FindState(std::string_view name) const;
  std::size_t StateCount() const { return states_.size(); }
  void TickCurrent();
  void Clear();  // runs every state's Destroy and drops them

  struct LogEntry {
    std::string command, from, to;
    bool accepted = false;
  };
  // The most recent commands (bounded), for tests and the headless report.
  const std::vector<LogEntry>& CommandLog() const { return log_; }

 private:
  void Record(LogEntry e);
  GameObject* owner_;
  std::vector<std::unique_ptr<State>> states_;
  State* current_ = nullptr;
  bool exiting_ = false;
  std::vector<std::pair<std::string, std::any>> deferred_;
  std::vector<LogEntry> log_;
};

}  // namespace engine
