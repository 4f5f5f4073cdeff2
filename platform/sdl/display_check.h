// Whether there is a display to open the window on. Without one SDL falls back on its drivers
// that show nothing (offscreen, dummy), and a program would run unseen and never end: over ssh
// a hung command.
#pragma once
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace tb {

// Why a window would show nowhere, or "" when it shows: before SDL starts (driverInUse null)
// from the environment alone, afterwards also from the video driver SDL chose. A driver that
// SDL_VIDEODRIVER names is taken as asked for (the benchmarks run on dummy).
inline std::string missingDisplay(const char* driverInUse) {
  auto value = [](const char* name) {
    const char* text = std::getenv(name);
    return std::string(text != nullptr ? text : "");
  };
  if (!value("SDL_VIDEODRIVER").empty()) return "";
  const std::string x11 = value("DISPLAY"), wayland = value("WAYLAND_DISPLAY");
  if (x11.empty() && wayland.empty()) return "neither DISPLAY nor WAYLAND_DISPLAY is set";
  const std::string driver = driverInUse != nullptr ? driverInUse : "";
  if (driver != "offscreen" && driver != "dummy") return "";
  return (x11.empty() ? "WAYLAND_DISPLAY=" + wayland : "DISPLAY=" + x11) + " cannot be reached";
}

// Throws std::runtime_error "no display to open a window on: ..." when missingDisplay says why.
inline void requireDisplay(const char* driverInUse) {
  const std::string why = missingDisplay(driverInUse);
  if (!why.empty()) throw std::runtime_error("no display to open a window on: " + why);
}

}  // namespace tb
