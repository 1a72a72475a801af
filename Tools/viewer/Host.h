#pragma once
// The host side of the viewer: requests typed by the local user (command
// line, one per line on standard input) turned into calls of the request
// operations, files outside the resource roots made loadable, and the JSON
// report of a headless run.
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace viewer::host {

// One request: a kind ("skin", "sequence", "static", "group", "material",
// "ui", "particle", "alpha") and its argument (a path, or 0 to 100 for alpha).
struct Request {
  std::string kind;
  std::string arg;
  bool operator==(const Request&) const = default;
};

// The kinds in the order the viewer handles them within a frame.
const std::vector<std::string>& Kinds();

// Parses a line "KIND ARGUMENT" (the argument runs to the end of the line and
// may hold spaces). Blank lines and lines starting with '#' give nullopt and
// no error.
std::optional<Request> ParseLine(std::string_view line, std::string* error = nullptr);

// Calls the request operation of a request, its path made loadable first.
// False with a reason when the kind is unknown or the argument unusable.
bool Apply(const Request& r, std::string* error = nullptr);

// Files named by an absolute path: the game's resolver refuses those, so the
// folder holding the file is linked into a private folder that this process
// adds as its last resource root, and the file is asked for by a game path
// below that link. Relative paths pass through unchanged.
class ExternalFiles {
 public:
  static ExternalFiles& Get();
  // The game path to load a user's path by; nullopt with a reason when an
  // absolute path names no regular file.
  std::optional<std::string> GamePathFor(std::string_view userPath, std::string* error = nullptr);
  // Removes the private folder and its links (never what they point to).
  void Clear();
  const std::string& Root() const { return root_; }

 private:
  bool EnsureRoot(std::string* error);
  std::string root_;
  std::map<std::string, std::string> mounts_;  // folder -> link name
  int next_ = 0;
};

// Requests read on another thread, handed over at the start of a frame.
class RequestQueue {
 public:
  void Push(Request r);
  std::vector<Request> Drain();

 private:
  std::mutex mu_;
  std::deque<Request> q_;
};

// Starts a thread that reads standard input line by line into `queue`
// (which must outlive the process: the thread is detached). Bad lines are
// reported on stderr.
void StartStdinReader(RequestQueue& queue);

// What is shown: bone count, models, layout, particle, camera.
nlohmann::json Report();

}  // namespace viewer::host
