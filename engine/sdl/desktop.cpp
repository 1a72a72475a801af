/*
 * Tests with plain sockets whether a display is there, before SDL picks a video driver. Each probe
 * opens a connection, closes it again and leaves only a yes or a reason. One deadline, fixed at
 * the start, is handed down through the X and Wayland checks to the poll calls, so time spent on
 * one attempt is gone for the next. The locale lookup and the stderr switch share no state with
 * the probes.
 */
#include "desktop.h"

#include <SDL.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/services.h"

namespace engine::sdl {

namespace {

using Clock = std::chrono::steady_clock;

// A deadline already past gives 0, because poll takes a negative timeout as wait for ever; with 0
// it still reports what is ready now.
int MsLeft(Clock::time_point deadline) {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return ms > 0 ? static_cast<int>(ms) : 0;
}

// Connects without blocking past the deadline; the socket or -1.
int ConnectBy(int family, const sockaddr* addr, socklen_t len, Clock::time_point deadline, std::string& why) {
  int fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    why = std::strerror(errno);
    return -1;
  }
  if (::connect(fd, addr, len) != 0) {
    // EINPROGRESS only means the attempt is still under way; other errors are final.
    if (errno != EINPROGRESS) {
      why = std::strerror(errno);
      ::close(fd);
      return -1;
    }
    pollfd p{fd, POLLOUT, 0};
    int err = 0;
    socklen_t errLen = sizeof err;
    if (::poll(&p, 1, MsLeft(deadline)) <= 0) {
      why = "no answer";
      ::close(fd);
      return -1;
    }
    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &errLen);
    // The socket also turns writable when the attempt fails, so only SO_ERROR tells a refused
    // connection from a made one.
    if (err != 0) {
      why = std::strerror(err);
      ::close(fd);
      return -1;
    }
  }
  // The descriptor stays non-blocking and now belongs to the caller, who must close it.
  return fd;
}

int ConnectUnix(const std::string& path, bool abstract, Clock::time_point deadline, std::string& why) {
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  // An abstract name starts with a zero byte, already there from the zeroed struct, so the text
  // begins at index 1.
  const std::size_t off = abstract ? 1 : 0;
  if (path.size() + off >= sizeof a.sun_path) {
    why = "socket path too long";
    return -1;
  }
  std::memcpy(a.sun_path + off, path.data(), path.size());
  // A file path counts its closing zero, an abstract name its leading one and nothing after the
  // text, since each counted byte is part of the name. For /tmp/.X11-unix/X0, 17 characters, both
  // come to the offset plus 18.
  const auto len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + off + path.size() + (abstract ? 0 : 1));
  return ConnectBy(AF_UNIX, reinterpret_cast<sockaddr*>(&a), len, deadline, why);
}

// A server that takes the connection but never speaks (stopped, hung) is no
// display either: the X connection set-up must get its first answer byte.
bool XAnswers(int fd, Clock::time_point deadline, std::string& why) {
  // Little-endian set-up request for protocol 11.0 without authorisation data.
  const unsigned char hello[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // MSG_NOSIGNAL turns a peer that has hung up into an error return instead of a SIGPIPE, which by
  // default ends the process.
  if (::send(fd, hello, sizeof hello, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof hello)) {
    why = std::strerror(errno);
    return false;
  }
  pollfd p{fd, POLLIN, 0};
  unsigned char first = 0;
  // On a non-blocking socket recv would not wait by itself, hence the poll; a peer that closes
  // without a byte gives 0 and counts as silent.
  if (::poll(&p, 1, MsLeft(deadline)) <= 0 || ::recv(fd, &first, 1, 0) != 1) {
    why = "it takes the connection but says nothing";
    return false;
  }
  return true;  // success, refusal or a demand for authorisation: a server is there
}

bool XServerAt(const std::string& display, Clock::time_point deadline, std::string& why) {
  // [host]:number[.screen]
  const auto colon = display.rfind(':');
  if (colon == std::string::npos) {
    why = "DISPLAY=" + display + " names no display";
    return false;
  }
  std::string host = display.substr(0, colon);
  // localhost:10.1 gives the number 10, hence port 6010 below. Without a dot find returns npos,
  // the length becomes huge and substr stops at the end of the string.
  const std::string number = display.substr(colon + 1, display.find('.', colon) - colon - 1);
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
    why = "DISPLAY=" + display + " names no display";
    return false;
  }
  int fd = -1;
  std::string how;
  if (host.empty() || host == "unix") {
    const std::string path = "/tmp/.X11-unix/X" + number;
    fd = ConnectUnix(path, false, deadline, how);
    // The abstract socket is tried second, so its reason is the one reported if both fail.
    if (fd < 0) fd = ConnectUnix(path, true, deadline, how);
  } else {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(6000 + std::atoi(number.c_str()));
    if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || !found) {
      why = "DISPLAY=" + display + ": unknown host " + host;
      return false;
    }
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) fd = ConnectBy(a->ai_family, a->ai_addr, a->ai_addrlen, deadline, how);
    ::freeaddrinfo(found);
  }
  if (fd < 0) {
    why = "no X server answers at DISPLAY=" + display + ": " + how;
    return false;
  }
  const bool ok = XAnswers(fd, deadline, how);
  ::close(fd);
  if (!ok) why = "no X server answers at DISPLAY=" + display + ": " + how;
  return ok;
}

// Needs a non-empty name, which ChooseDisplay checks, since front() is read at once. Unlike the X
// check, an accepted connection is enough.
bool WaylandAt(const std::string& name, Clock::time_point deadline, std::string& why) {
  std::string path = name;
  if (path.front() != '/') {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) {
      why = "WAYLAND_DISPLAY=" + name + " but no XDG_RUNTIME_DIR";
      return false;
    }
    path = std::string(runtime) + "/" + name;
  }
  std::string how;
  const int fd = ConnectUnix(path, false, deadline, how);
  if (fd < 0) {
    why = "no Wayland compositor at " + path + ": " + how;
    return false;
  }
  ::close(fd);
  return true;
}

}  // namespace

bool ChooseDisplay(double timeoutSeconds, std::string& why) {
  if (const char* driver = std::getenv("SDL_VIDEODRIVER"); driver && *driver) return true;
  const auto deadline = Clock::now() + std::chrono::milliseconds(static_cast<int>(timeoutSeconds * 1000));
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  std::string xWhy, wWhy;
  if (x11 && *x11) {
    if (XServerAt(x11, deadline, xWhy)) {
      // The hint must be set before SDL's video start-up, which reads it to choose the driver.
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
      return true;
    }
  }
  if (wayland && *wayland) {
    if (WaylandAt(wayland, deadline, wWhy)) {
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
      return true;
    }
  }
  if (!xWhy.empty() && !wWhy.empty()) why = xWhy + "; " + wWhy;
  else if (!xWhy.empty()) why = xWhy;
  else if (!wWhy.empty()) why = wWhy;
  else why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
  return false;
}

std::string DesktopLanguage() {
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    std::string first;
    if (locales[0].language) {
      first = locales[0].language;
      // Language en with country US becomes en_US, copied before the list is freed.
      if (locales[0].country) first += std::string("_") + locales[0].country;
    }
    SDL_free(locales);
    if (!first.empty()) return services::LanguageOfLocale(first);
  }
  const char* lang = std::getenv("LANG");
  return services::LanguageOfLocale(lang ? lang : "");
}

// Swaps descriptor 2 itself, so output from the whole process, other threads included, vanishes
// meanwhile. The flush first lets text already buffered reach the real stderr.
QuietStderr::QuietStderr() {
  std::fflush(stderr);
  saved_ = ::dup(2);
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  // Without a saved copy stderr is left alone, as it could not be brought back.
  if (saved_ >= 0 && null >= 0) ::dup2(null, 2);
  if (null >= 0) ::close(null);
}

QuietStderr::~QuietStderr() {
  if (saved_ < 0) return;
  // Flushed while 2 still points at /dev/null, so text buffered during the silence does not appear
  // after the restore.
  std::fflush(stderr);
  ::dup2(saved_, 2);
  ::close(saved_);
}

}  // namespace engine::sdl
