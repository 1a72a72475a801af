/*
 * Turns text requests into viewer calls and reports the result as JSON. A detached thread reads
 * standard input, parses lines and pushes them into a mutex-guarded queue; whoever drains the
 * queue passes the requests to Apply. Apply maps the path through ExternalFiles, then calls the
 * matching viewer function, most of which just record the request for the next Wex::Tick. Apply
 * and ExternalFiles take no lock, so they belong on the thread that ticks the viewer. Report reads
 * the same viewer state and needs that thread too.
 */
#include "Host.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <thread>

#include <engine/engine.h>

#include "Viewer.h"

namespace viewer::host {

namespace fs = std::filesystem;

namespace {
constexpr std::size_t kMaxLine = 4096;

// Returns false so that callers can fail in one expression; where an optional is returned, the
// comma operator discards the false and yields nullopt.
bool Fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

bool ParseAlpha(const std::string& s, double& out) {
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  // The end pointer must reach the terminator, so "50" passes and "50%" fails. NaN would slip
  // through both range comparisons, hence the isfinite test. out is written only on success.
  if (s.empty() || !end || *end != '\0' || !std::isfinite(v) || v < 0 || v > 100) return false;
  out = v;
  return true;
}

nlohmann::json VecJson(engine::Vec3 v) { return nlohmann::json::array({v.x, v.y, v.z}); }
}  // namespace

// Built on the first call; C++ runs this initialisation once even when threads race, which matters
// because the reader thread gets here through ParseLine.
const std::vector<std::string>& Kinds() {
  static const std::vector<std::string> k = {"skin", "sequence", "static", "group",
                                             "material", "ui", "particle", "alpha"};
  return k;
}

std::optional<Request> ParseLine(std::string_view line, std::string* error) {
  if (error) error->clear();
  // Measured before trimming, so surrounding blanks count towards the limit.
  if (line.size() > kMaxLine) return Fail(error, "line too long"), std::nullopt;
  line = Trim(line);
  if (line.empty() || line.front() == '#') return std::nullopt;
  // For "skin  a b.mdl" sp is 4: the kind is "skin" and the trimmed rest, "a b.mdl", is the
  // argument with its inner space kept. A lone "skin" leaves arg empty and is refused below.
  std::size_t sp = line.find_first_of(" \t");
  Request r;
  r.kind = std::string(line.substr(0, sp));
  if (sp != std::string_view::npos) r.arg = std::string(Trim(line.substr(sp)));
  const auto& k = Kinds();
  if (std::find(k.begin(), k.end(), r.kind) == k.end()) return Fail(error, "unknown request " + r.kind), std::nullopt;
  if (r.arg.empty()) return Fail(error, r.kind + " needs an argument"), std::nullopt;
  return r;
}

// True means the request was handed on, not that anything loaded: a load that fails later in the
// tick goes to the log instead.
bool Apply(const Request& r, std::string* error) {
  if (r.kind == "alpha") {
    double v = 0;
    if (!ParseAlpha(r.arg, v)) return Fail(error, "alpha takes a number from 0 to 100");
    OnAlphaTestRefChange(v);
    return true;
  }
  // Done for every kind but alpha, whose argument is a number and must not be treated as a path.
  auto path = ExternalFiles::Get().GamePathFor(r.arg, error);
  if (!path) return false;
  if (r.kind == "skin") LoadSkinModel(*path);
  else if (r.kind == "sequence") LoadSkinSequence(*path);
  else if (r.kind == "static") LoadStaticModel(*path);
  else if (r.kind == "group") LoadStaticModelGroup(*path);
  else if (r.kind == "material") ChangeMaterial(*path);
  else if (r.kind == "ui") ReLoadUIElement(*path);
  else if (r.kind == "particle") ReLoadParticle(*path);
  else return Fail(error, "unknown request " + r.kind);
  return true;
}

// ---- ExternalFiles

ExternalFiles& ExternalFiles::Get() {
  // Never destroyed: the host removes the folder itself before exit.
  static auto* e = new ExternalFiles();
  return *e;
}

// The folder is made once and its name kept in root_, while the root list is checked on each call,
// so the entry is put back if something else has replaced the list.
bool ExternalFiles::EnsureRoot(std::string* error) {
  if (root_.empty()) {
    std::error_code ec;
    std::string tmpl = (fs::temp_directory_path(ec) / "hv-viewer-XXXXXX").string();
    if (ec) return Fail(error, "no temporary folder");
    // mkdtemp overwrites the X characters in place, so it needs a writable, null-terminated copy
    // rather than the string itself.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) return Fail(error, "cannot make a private folder for outside files");
    root_ = buf.data();
  }
  // Added last, so a game path always finds the game's own files first.
  auto roots = engine::resources::Roots();
  if (std::find(roots.begin(), roots.end(), root_) == roots.end()) {
    roots.push_back(root_);
    engine::resources::SetRoots(std::move(roots));
  }
  return true;
}

// Example: /a/b/../c/x.mdl becomes /a/c/x.mdl; folder /a/c is linked as viewer-files-1 and the
// result is "viewer-files-1/x.mdl". A later /a/c/y.mdl reuses that link. Linking the folder rather
// than the file keeps neighbouring files reachable under the same prefix.
std::optional<std::string> ExternalFiles::GamePathFor(std::string_view userPath, std::string* error) {
  if (userPath.empty()) return Fail(error, "empty path"), std::nullopt;
  if (userPath.front() != '/') return std::string(userPath);
  std::error_code ec;
  // Resolving ".." and symbolic links first gives different spellings of a folder the same key in
  // mounts_.
  fs::path file = fs::weakly_canonical(fs::path(std::string(userPath)), ec);
  if (ec || !fs::is_regular_file(file, ec)) return Fail(error, "no such file: " + std::string(userPath)), std::nullopt;
  if (!EnsureRoot(error)) return std::nullopt;
  const std::string dir = file.parent_path().string();
  auto it = mounts_.find(dir);
  if (it == mounts_.end()) {
    std::string name = "viewer-files-" + std::to_string(++next_);
    fs::create_directory_symlink(dir, fs::path(root_) / name, ec);
    if (ec) return Fail(error, "cannot link " + dir + ": " + ec.message()), std::nullopt;
    // Recorded after the link exists, so a failed attempt leaves no entry and the next request
    // tries again.
    it = mounts_.emplace(dir, name).first;
  }
  return it->second + "/" + file.filename().string();
}

void ExternalFiles::Clear() {
  // With no folder made there is nothing to undo, so calling this twice is harmless.
  if (root_.empty()) return;
  std::error_code ec;
  // remove_all removes the links themselves; it does not follow them.
  fs::remove_all(root_, ec);
  auto roots = engine::resources::Roots();
  roots.erase(std::remove(roots.begin(), roots.end(), root_), roots.end());
  engine::resources::SetRoots(std::move(roots));
  // Cleared last because both steps above need the name. An empty root_ makes EnsureRoot create a
  // new folder; next_ keeps counting, so link names are not repeated.
  root_.clear();
  mounts_.clear();
}

// ---- RequestQueue

void RequestQueue::Push(Request r) {
  std::lock_guard<std::mutex> lock(mu_);
  q_.push_back(std::move(r));
}

// Takes everything waiting, in arrival order, under one lock; an empty queue gives an empty vector
// without blocking for input.
std::vector<Request> RequestQueue::Drain() {
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<Request> out(q_.begin(), q_.end());
  q_.clear();
  return out;
}

void StartStdinReader(RequestQueue& queue) {
  std::thread([&queue] {
    std::string line;
    // Ends at end of input or on a read error, and the thread ends with it.
    while (std::getline(std::cin, line)) {
      std::string why;
      auto r = ParseLine(line, &why);
      // No request and no reason means a blank line or a comment, which is skipped silently.
      if (r) queue.Push(std::move(*r));
      else if (!why.empty()) std::fprintf(stderr, "hv-viewer: %s\n", why.c_str());
    }
  }).detach();
}

// ---- Report

nlohmann::json Report() {
  nlohmann::json out = nlohmann::json::object();
  const ViewState& v = View();
  out["boneCount"] = v.boneCount;
  // Set to null up front so these keys exist even when nothing is shown; animSpeed, paused and
  // camera appear only when there is a viewer or camera to read.
  out["skin"] = nullptr;
  out["static"] = nullptr;
  out["ui"] = nullptr;
  out["particle"] = nullptr;
  out["sceneObjects"] = nlohmann::json::array();
  Wex* w = WexObj;
  if (!w) return out;
  out["animSpeed"] = w->animSpeed;
  out["paused"] = v.paused;
  if (GameObjectBase* s = w->SkinGameObj.get(); s && s->SkinAnimComp) {
    const engine::SkinnedModel* m = s->SkinAnimComp;
    // May be null when no mesh is attached; the path is then an empty string.
    const engine::SkinnedMeshPart* part = m->Mesh(0);
    out["skin"] = {{"id", s->id},
                   {"path", part ? part->path : ""},
                   {"sequence", m->CurrentSequence()},
                   {"speed", m->PlaybackSpeed()},
                   {"playing", m->IsPlaying()},
                   {"visible", s->visible}};
  }
  if (GameObjectBase* s = w->StaticGameObj.get()) {
    const engine::StaticMesh* mesh = s->GetComponent<engine::StaticMesh>();
    out["static"] = {{"id", s->id},
                     {"path", mesh ? mesh->Path() : ""},
                     {"group", dynamic_cast<const MeshGroupComponent*>(mesh) != nullptr}};
  }
  if (w->UI) out["ui"] = engine::ui::LayoutPath(w->UI);
  if (const engine::ParticleEffect* fx = engine::EffectOf(w->particle)) out["particle"] = fx->Path();
  if (GameScene* scene = w->Scene.get()) {
    // Entries whose handle no longer gives an object are left out.
    for (const auto& [id, h] : scene->SceneObjects)
      if (h) out["sceneObjects"].push_back(id);
    if (const engine::Camera* cam = scene->Cam())
      out["camera"] = {{"eye", VecJson(cam->Eye())}, {"target", VecJson(cam->Target())}};
  }
  return out;
}

}  // namespace viewer::host
