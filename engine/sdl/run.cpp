// The desktop main loop: window, input, life cycle, frame clock and cap,
// services, screenshots and the frame-time report.
#include <SDL.h>
#include <epoxy/gl.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "engine/engine.h"
#include "engine/sdl.h"
#include "hv/BuildSettings.h"
#include "desktop.h"
#include "renderer.h"
#include "service_desk.h"
#include "sound.h"
#include "window_logic.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine::sdl {

namespace {

constexpr int kDefaultCap = 60;
constexpr double kDisplayTimeout = 2.0;  // seconds a display has to answer
constexpr double kSlowFrameMs = 33.0;
constexpr std::size_t kSlowFramesKept = 20;
// Drawing threads of Mesa's software renderer (it starts one per core). Each
// target change and swap wakes them all, and at this picture size more than a
// few cost more in waking and waiting than they draw. A value already set wins.
constexpr const char* kSoftwareDrawThreads = "4";

struct SlowFrame {
  std::uint64_t frame;
  double ms, gameMs, drawMs, swapMs;
};

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

Key KeyOf(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
  switch (k) {
    case SDLK_SPACE: return Key::Space;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Return;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_AC_BACK:
    case SDLK_BACKSPACE: return Key::Back;
    case SDLK_KP_PLUS: return Key::KpPlus;
    case SDLK_KP_MINUS: return Key::KpMinus;
    case SDLK_KP_DIVIDE: return Key::KpDivide;
    case SDLK_LCTRL: return Key::LCtrl;
    default: return Key::Unknown;
  }
}

bool WritePng(const std::string& path, const std::vector<unsigned char>& rgba, int w, int h) {
  return stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4) != 0;
}

// The game's private folder lives under the user's data folder: SDL's
// preference path for the game, less its last component.
std::string UserDataRoot() {
  char* pref = SDL_GetPrefPath("", "HoppingVelra");
  if (!pref) return {};
  std::string p = pref;
  SDL_free(pref);
  while (!p.empty() && p.back() == '/') p.pop_back();
  auto slash = p.rfind('/');
  return slash == std::string::npos ? std::string() : p.substr(0, slash);
}

class DesktopBackend;

struct Session {
  Options opt;
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  Renderer renderer;
  Sound sound;
  ServiceDesk desk;
  StatsFile statsFile;
  Foreground foreground;
  Application* app = nullptr;
  int cap = 0;
  bool vsync = true;
  bool quit = false;
  int winW = 960, winH = 640;
  std::map<SDL_FingerID, int> fingers;        // SDL finger -> touch id (1..)
  std::map<int, UIRef> held;                  // touch id -> element drawn pressed
  std::string redeemTyped;
  int frameNowCalls = 0;
  int touchesPressed = 0, keysPressed = 0;  // input handed to the game, for the report
  std::vector<std::string> PanelLines() const;
};

class DesktopBackend : public Backend {
 public:
  explicit DesktopBackend(Session& s) : s_(s) {}
  const char* Name() const override { return "sdl"; }
  void PlaySound(const std::string& gamePath) override { s_.sound.Play(gamePath); }
  void SetMusic(const std::string& gamePath, bool loop) override { s_.sound.SetMusic(gamePath, loop); }
  void SetMusicPlaying(bool playing) override { s_.sound.SetMusicPlaying(playing); }
  void SetFrameRateCap(int fps) override {
    // A cap given on the command line wins over the game's.
    if (s_.opt.fps >= 0) return;
    s_.cap = std::max(0, fps);
    if (s_.cap == 0 && !s_.vsync) s_.cap = kDefaultCap;
  }
  void Vibrate() override { LogOnce("vibrate", "vibration: this device has none"); }
  void RenderFrameNow() override {
    ++s_.frameNowCalls;
    s_.renderer.DrawFrame(false, s_.PanelLines());
    SDL_GL_SwapWindow(s_.window);
  }
  void ReleaseUnreferencedResources() override { s_.renderer.ReleaseUnreferenced(); }
  void OpenWebPage(const std::string& url) override {
    // The desktop build opens nothing by itself; the address is shown for the player to follow.
    Log("web page: " + url);
  }

 private:
  Session& s_;
};

std::vector<std::string> Session::PanelLines() const {
  if (!desk.HasPending()) return {};
  const PendingRequest& r = desk.Front();
  switch (r.kind) {
    case PendingRequest::Kind::Store:
      return {"Store: buy \"" + r.subject + "\"?", "Y: the purchase succeeds    N: it fails"};
    case PendingRequest::Kind::Share:
      return {"Share the picture (" + (r.subject.empty() ? std::string("no target") : r.subject) + ")?",
              "Y: shared    N: cancelled"};
    case PendingRequest::Kind::Redeem:
      return {"Redeem code: " + redeemTyped + "_", "digits, Return: redeem    Escape: close"};
    case PendingRequest::Kind::Rating:
      return {"Rate Hopping Velra?", "Y: rated    N: not now"};
  }
  return {};
}

void Deliver(Session& s, const std::vector<LifeCycleEvent>& events) {
  for (LifeCycleEvent e : events) DeliverLifeCycle(*s.app, e);
}

void ApplyViewSize(Session& s) {
  SDL_GL_GetDrawableSize(s.window, &s.winW, &s.winH);
  s.renderer.SetWindowSize(s.winW, s.winH);
  RenderView& v = DefaultRenderView();
  v.SetSize(s.winW, s.winH);
  v.SetViewport(LetterboxViewport(s.winW, s.winH, render::UIDesignWidth(), render::UIDesignHeight()));
}

// The panel takes its keys while a request waits; true when it took this one.
bool PanelKey(Session& s, SDL_Keycode k) {
  if (!s.desk.HasPending()) return false;
  const PendingRequest& r = s.desk.Front();
  if (r.kind == PendingRequest::Kind::Redeem) {
    if (k >= SDLK_0 && k <= SDLK_9) {
      if (s.redeemTyped.size() < 9) s.redeemTyped += static_cast<char>('0' + (k - SDLK_0));
    } else if (k == SDLK_BACKSPACE) {
      if (!s.redeemTyped.empty()) s.redeemTyped.pop_back();
    } else if (k == SDLK_RETURN || k == SDLK_KP_ENTER) {
      int code = s.redeemTyped.empty() ? -1 : std::atoi(s.redeemTyped.c_str());
      s.desk.AnswerFront(code >= 0, code);
      s.redeemTyped.clear();
    } else if (k == SDLK_ESCAPE) {
      s.desk.AnswerFront(false);
      s.redeemTyped.clear();
    } else {
      return false;
    }
    return true;
  }
  if (k == SDLK_y) s.desk.AnswerFront(true);
  else if (k == SDLK_n || k == SDLK_ESCAPE) s.desk.AnswerFront(false);
  else return false;
  return true;
}

void Press(Session& s, int id, TouchPhase phase, double x, double y) {
  Touch t;
  t.id = id;
  t.phase = phase;
  t.x = x;
  t.y = y;
  input::PushTouch(t);
  if (phase == TouchPhase::Pressed) {
    ++s.touchesPressed;
    UIRef hit = ui::HitTest(ui::ViewToDesign({x, y}));
    if (hit) s.held[id] = hit;
  } else if (phase == TouchPhase::Released) {
    s.held.erase(id);
  }
}

void HandleEvent(Session& s, const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: s.quit = true; break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: ApplyViewSize(s); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: Deliver(s, s.foreground.ToInactive()); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: Deliver(s, s.foreground.ToActive()); break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: Deliver(s, s.foreground.ToBackground()); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          if (s.foreground.Current() == Foreground::Phase::Background) {
            Deliver(s, s.foreground.ToInactive());
            if (SDL_GetWindowFlags(s.window) & SDL_WINDOW_INPUT_FOCUS) Deliver(s, s.foreground.ToActive());
          }
          break;
        default: break;
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND: Deliver(s, s.foreground.ToInactive()); break;
    case SDL_APP_DIDENTERBACKGROUND: Deliver(s, s.foreground.ToBackground()); break;
    case SDL_APP_WILLENTERFOREGROUND: Deliver(s, s.foreground.ToInactive()); break;
    case SDL_APP_DIDENTERFOREGROUND: Deliver(s, s.foreground.ToActive()); break;
    case SDL_APP_TERMINATING: s.quit = true; break;
    case SDL_KEYDOWN:
      if (e.key.repeat) break;
      if (PanelKey(s, e.key.keysym.sym)) break;
      input::PushKey(KeyOf(e.key.keysym.sym), true);
      ++s.keysPressed;
      break;
    case SDL_KEYUP: input::PushKey(KeyOf(e.key.keysym.sym), false); break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // a finger, already a touch
      input::PushMouseMove(e.motion.x, e.motion.y);
      if (e.motion.state & SDL_BUTTON_LMASK) Press(s, 0, TouchPhase::Moved, e.motion.x, e.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_MIDDLE ? 1
              : e.button.button == SDL_BUTTON_RIGHT ? 2 : -1;
      if (b < 0) break;
      input::PushMouseButton(b, down, e.button.x, e.button.y);
      if (b == 0) Press(s, 0, down ? TouchPhase::Pressed : TouchPhase::Released, e.button.x, e.button.y);
      break;
    }
    case SDL_MOUSEWHEEL: input::PushMouseWheel(e.wheel.y); break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      double x = e.tfinger.x * s.winW, y = e.tfinger.y * s.winH;
      auto it = s.fingers.find(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) {
        // The lowest free id; 0 stays the mouse's.
        int id = 1;
        auto used = [&](int n) {
          for (auto& [f, v] : s.fingers)
            if (v == n) return true;
          return false;
        };
        while (used(id)) ++id;
        s.fingers[e.tfinger.fingerId] = id;
        Press(s, id, TouchPhase::Pressed, x, y);
      } else if (it != s.fingers.end()) {
        int id = it->second;
        if (e.type == SDL_FINGERUP) {
          s.fingers.erase(it);
          Press(s, id, TouchPhase::Released, x, y);
        } else {
          Press(s, id, TouchPhase::Moved, x, y);
        }
      }
      break;
    }
    default: break;
  }
}

void SaveAlbumPicture(Session& s) {
  std::vector<unsigned char> px;
  int w = 0, h = 0;
  if (!s.renderer.ReadPixels(px, w, h)) return;
  LocalDateTime t = time::LocalNow();
  char name[64];
  std::snprintf(name, sizeof name, "photo-%04d%02d%02d-%02d%02d%02d.png", t.year, t.month, t.day, t.hour, t.min, t.sec);
  std::string path = storage::PrivatePath(name);
  if (WritePng(path, px, w, h)) Log("album: picture saved to " + path);
  else Log("album: cannot write " + path);
}

bool SaveScreenshot(Session& s, const std::string& path) {
  std::vector<unsigned char> px;
  int w = 0, h = 0;
  // Written aside and renamed, so whoever waits for the file never reads half of it.
  const std::string part = path + ".part";
  if (!s.renderer.ReadPixels(px, w, h) || !WritePng(part, px, w, h) || std::rename(part.c_str(), path.c_str()) != 0) {
    std::remove(part.c_str());
    std::fprintf(stderr, "cannot write the screenshot %s\n", path.c_str());
    return false;
  }
  return true;
}

void PrintStats(const Session& s, const FrameStats& work, const FrameStats& interval, const FrameStats& game,
                const FrameStats& draw, const FrameStats& swap, const std::vector<SlowFrame>& slow,
                std::uint64_t frames, double seconds, double cpu, int loadingFrames) {
  double perFrame = frames ? cpu / static_cast<double>(frames) : 0;
  std::string slowList = "[";
  for (const SlowFrame& f : slow) {
    char item[160];
    std::snprintf(item, sizeof item, "%s{\"frame\": %llu, \"ms\": %.2f, \"gameMs\": %.2f, \"drawMs\": %.2f, \"swapMs\": %.2f}",
                  slowList.size() > 1 ? ", " : "", static_cast<unsigned long long>(f.frame), f.ms, f.gameMs, f.drawMs,
                  f.swapMs);
    slowList += item;
  }
  slowList += "]";
  std::printf(
      "{\"stats\": {\"frames\": %llu, \"seconds\": %.3f, \"width\": %d, \"height\": %d, \"vsync\": %s, "
      "\"fpsCap\": %d, \"frameMsMedian\": %.3f, \"frameMsP99\": %.3f, \"frameMsMax\": %.3f, "
      "\"framesOver33Ms\": %zu, \"gameMsMedian\": %.3f, \"drawMsMedian\": %.3f, \"swapMsMedian\": %.3f, "
      "\"intervalMsMedian\": %.3f, \"intervalMsP99\": %.3f, "
      "\"cpuSeconds\": %.3f, \"cpuSecondsPerFrame\": %.5f, \"cpuCores\": %.3f, \"loadingFrames\": %d, "
      "\"touchesPressed\": %d, \"keysPressed\": %d, \"sound\": %s, \"soundEffects\": %d, \"slowFrames\": %s}}\n",
      static_cast<unsigned long long>(frames), seconds, s.winW, s.winH, s.vsync ? "true" : "false", s.cap,
      work.Median(), work.Percentile(99), work.Max(), work.CountOver(33.0), game.Median(), draw.Median(),
      swap.Median(), interval.Median(),
      interval.Percentile(99), cpu, perFrame, seconds > 0 ? cpu / seconds : 0.0, loadingFrames,
      s.touchesPressed, s.keysPressed, s.sound.Ready() ? "true" : "false", s.sound.EffectsStarted(), slowList.c_str());
  std::fflush(stdout);
}

}  // namespace

std::string& NoDisplayWhy() {
  static std::string why;
  return why;
}

const std::string& NoDisplayReason() { return NoDisplayWhy(); }

int RunGame(std::function<std::unique_ptr<Application>()> makeApp, const Options& options,
            std::function<bool(const std::string&)> writeStartRecord) {
  // A display named but gone must not hang the start nor leave SDL to pick a
  // driver that shows nothing: the caller then runs headless.
  setenv("LP_NUM_THREADS", kSoftwareDrawThreads, 0);
  if (!ChooseDisplay(kDisplayTimeout, NoDisplayWhy())) return kNoDisplay;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    NoDisplayWhy() = std::string("cannot open a window: ") + SDL_GetError();
    return kNoDisplay;
  }
  // The device the game sees: the player's language and this build's bundle.
  services::DeviceFacts device = services::Device();
  device.language = DesktopLanguage();
  device.bundleId = hv::build::kBundleId;
  services::SetDevice(device);
  // Touches arrive as touches, the mouse as the mouse: neither stands in for the other in SDL.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

  auto s = std::make_unique<Session>();
  s->opt = options;
  int w = std::clamp(options.width, 160, 8192), h = std::clamp(options.height, 120, 8192);
  const std::string title = options.title.empty() ? std::string("Hopping Velra") : options.title;
  s->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
  if (!s->window) {
    NoDisplayWhy() = std::string("cannot open a window: ") + SDL_GetError();
    SDL_Quit();
    return kNoDisplay;
  }
  s->gl = SDL_GL_CreateContext(s->window);
  if (!s->gl) {
    std::fprintf(stderr, "cannot get OpenGL 3.3: %s\n", SDL_GetError());
    SDL_DestroyWindow(s->window);
    SDL_Quit();
    return kNoDisplay;
  }
  SDL_GL_MakeCurrent(s->window, s->gl);
  s->vsync = options.vsync;
  if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync) s->vsync = false;

  SetLogEcho(true);
  // Engine set-up: the system clocks, the user's folder, the resource roots.
  time::SetClockSource(nullptr);
  random::Seed(static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  if (!options.saveDir.empty()) storage::SetRoot(options.saveDir, true);
  else storage::SetRoot(UserDataRoot(), false);
  resources::SetRoots({hv::build::kSourceResources, hv::build::kGeneratedResources});
  render::SetUIDesignResolution(960, 640);
  s->desk = ServiceDesk(ServiceAnswers{options.storeAnswer, options.shareAnswer, options.redeemCode, options.ratingAnswer});

  std::string error;
  Font font = LoadFont("MiniHei.TTF");
  if (!s->renderer.Init(font.file, &error)) {
    std::fprintf(stderr, "cannot set up the renderer: %s\n", error.c_str());
    SDL_GL_DeleteContext(s->gl);
    SDL_DestroyWindow(s->window);
    SDL_Quit();
    return 1;
  }
  ApplyViewSize(*s);
  s->sound.Open();
  DesktopBackend backend(*s);
  SetBackend(&backend);

  int rc = 0;
  if (!options.recordPath.empty() && writeStartRecord && !writeStartRecord(options.recordPath)) rc = 1;

  std::unique_ptr<Application> app = rc == 0 ? makeApp() : nullptr;
  FrameStats work, interval, gameMs, drawMs, swapMs;
  std::vector<SlowFrame> slow;
  std::uint64_t frames = 0;
  // The report's own count: the frames since the game last restarted it.
  std::uint64_t statsFrames = 0;
  int loadingBase = 0;
  double startCpu = 0, startWall = 0;
  if (app) {
    s->app = app.get();
    app->Create();
    if (options.fps >= 0) s->cap = options.fps;
    else s->cap = time::GetFrameRateCap();
    // Without a swap that waits for the display, an uncapped loop would burn a core for nothing.
    if (options.fps < 0 && s->cap == 0 && !s->vsync) s->cap = kDefaultCap;
    // The game lays out its letterbox once at start-up; the window keeps it right from here on.
    ApplyViewSize(*s);
    startCpu = ProcessCpuSeconds();
    startWall = Now();
    double last = Now();
    bool shotTaken = false;
    while (!s->quit) {
      double frameStart = Now();
      SDL_Event e;
      // A close request still lets this frame run, so input that came before it reaches the game.
      while (SDL_PollEvent(&e)) HandleEvent(*s, e);
      if (s->foreground.Current() == Foreground::Phase::Background) {
        // Nothing runs in the background; the clock starts afresh on return.
        SDL_WaitEventTimeout(nullptr, 100);
        last = Now();
        continue;
      }
      double step = std::clamp(frameStart - last, 0.0, 0.5);
      if (frames == 0) step = 1.0 / 60.0;
      interval.Add((frameStart - last) * 1000.0);
      last = frameStart;
      int loadingBefore = s->frameNowCalls;

      std::unordered_set<const UIElement*> held;
      for (auto& [id, el] : s->held)
        if (const UIElement* e = el.Get()) held.insert(e);
      s->renderer.SetHeld(std::move(held));
      if (options.beforeFrame) options.beforeFrame();

      double t0 = Now();
      RunOneFrame(*app, step);
      // After the frame that asked: an album picture is read from this
      // frame's drawing, before a later frame puts its notice over it.
      int albums = s->desk.Poll();
      s->statsFile.Poll();
      double t1 = Now();
      Options::AfterFrame after;
      if (options.afterFrame) after = options.afterFrame();
      // A picture with something changed is drawn aside, before the frame's
      // own drawing (which lets go of the frame's lights and draw requests);
      // the others of that frame with it, so that they compare alike.
      const bool aside = std::any_of(after.captures.begin(), after.captures.end(),
                                     [](const Options::Capture& c) { return static_cast<bool>(c.change); });
      if (aside) {
        for (const Options::Capture& c : after.captures) {
          std::function<void()> undo;
          if (c.change) undo = c.change();
          s->renderer.DrawFrame(false, s->PanelLines());
          if (!SaveScreenshot(*s, c.path)) rc = 1;
          if (undo) undo();
        }
        t1 = Now();
      }
      s->renderer.DrawFrame(true, s->PanelLines());
      double t2 = Now();
      if (!aside)
        for (const Options::Capture& c : after.captures)
          if (!SaveScreenshot(*s, c.path)) rc = 1;
      for (int i = 0; i < albums; ++i) SaveAlbumPicture(*s);
      ++frames;
      ++statsFrames;
      bool shotNow = !options.screenshotPath.empty() && !shotTaken &&
                     ((options.screenshotFrame > 0 && frames == static_cast<std::uint64_t>(options.screenshotFrame)) ||
                      (options.screenshotFrame <= 0 && options.frames > 0 &&
                       frames == static_cast<std::uint64_t>(options.frames)));
      if (shotNow) {
        shotTaken = true;
        if (!SaveScreenshot(*s, options.screenshotPath)) rc = 1;
      }
      SDL_GL_SwapWindow(s->window);
      // A frame that drew the loading screen is not a play frame, nor is the
      // first, which sets up the font and the first models.
      if (s->frameNowCalls == loadingBefore && frames > 1) {
        double t3 = Now();
        work.Add((t3 - frameStart) * 1000.0);
        gameMs.Add((t1 - t0) * 1000.0);
        drawMs.Add((t2 - t1) * 1000.0);
        swapMs.Add((t3 - t2) * 1000.0);
        // The long frames, by part, so that a measurement tells where they went.
        if ((t3 - frameStart) * 1000.0 > kSlowFrameMs && slow.size() < kSlowFramesKept)
          slow.push_back({statsFrames, (t3 - frameStart) * 1000.0, (t1 - t0) * 1000.0, (t2 - t1) * 1000.0,
                          (t3 - t2) * 1000.0});
      }
      if (after.restartStats) {
        work = interval = gameMs = drawMs = swapMs = FrameStats();
        slow.clear();
        statsFrames = 0;
        loadingBase = s->frameNowCalls;
        startCpu = ProcessCpuSeconds();
        startWall = Now();
      }

      if (services::QuitRequested()) s->quit = true;
      if (options.frames > 0 && frames >= static_cast<std::uint64_t>(options.frames)) s->quit = true;
      if (s->cap > 0 && !s->quit) {
        // Sleeps to the frame's deadline on the monotonic clock: no core
        // spins away the rest of the frame.
        using namespace std::chrono;
        const auto until = steady_clock::time_point(
            duration_cast<steady_clock::duration>(duration<double>(frameStart + 1.0 / s->cap)));
        std::this_thread::sleep_until(until);
      }
    }
    if (!options.screenshotPath.empty() && !shotTaken) {
      // The shown frame is gone with the swap: draw it once more to read it.
      s->renderer.DrawFrame(false, s->PanelLines());
      if (!SaveScreenshot(*s, options.screenshotPath)) rc = 1;
    }
    Deliver(*s, s->foreground.Terminate());
    app->Destroy();
    store::Flush();
    s->statsFile.Poll();
    // Whatever the game left is destroyed now, in order, and not by the
    // static destructors at exit (which run in no useful order).
    World::Reset();
  }
  double cpu = ProcessCpuSeconds() - startCpu;
  double seconds = Now() - startWall;
  if (options.stats && app)
    PrintStats(*s, work, interval, gameMs, drawMs, swapMs, slow, statsFrames, seconds, cpu, s->frameNowCalls - loadingBase);

  SetBackend(nullptr);
  app.reset();
  s->sound.Close();
  s->renderer.Shutdown();
  SDL_GL_DeleteContext(s->gl);
  SDL_DestroyWindow(s->window);
  SDL_Quit();
  return rc;
}

}  // namespace engine::sdl
