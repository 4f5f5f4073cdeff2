// tbrun: runs one of the programs on the headless host from a script of keys, waits and
// recordings, for tests and for looking at screens without a window.
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "editor/pixsmith.h"
#include "game/tblast.h"
#include "platform/headless_host.h"
#include "platform/platform.h"
#include "platform/run_script.h"
#include "reset/tbclear.h"

namespace {

// Parses the options, reads the whole script into memory, then enters the requested folder and
// runs the chosen program on a headless host loaded with that script. The script is read before
// the folder changes, so a relative script name counts from the folder tbrun was started in. A bad
// command line, a failed setup step or a caught standard exception gives status 2; otherwise the
// status is the program's own return value or the one a HostStop carries.
constexpr const char* kUsage =
    "usage: tbrun [--dir DIR] [--time HH:MM:SS.hh] [--still] PROGRAM SCRIPT\n"
    "  PROGRAM is tblast, pixsmith or tbclear; SCRIPT is a file, or - for standard input.\n"
    "  --still: the time of day stands at --time while the virtual clock runs.\n";

int fail(const std::string& message) {
  std::fprintf(stderr, "tbrun: %s\n", message.c_str());
  return 2;
}

int badUsage(const std::string& message) {
  std::fprintf(stderr, "tbrun: %s\n%s", message.c_str(), kUsage);
  return 2;
}

// Reads a number of exactly digits decimal digits at text[pos], advancing pos.
std::optional<long> digitsAt(const std::string& text, std::size_t& pos, std::size_t digits) {
  long value = 0;
  for (std::size_t i = 0; i < digits; ++i, ++pos) {
    // The length test comes first, so text that ends early is refused before text[pos] is looked
    // at.
    if (pos >= text.size() || text[pos] < '0' || text[pos] > '9') return std::nullopt;
    value = value * 10 + (text[pos] - '0');
  }
  return value;
}

// HH:MM:SS or HH:MM:SS.hh as hundredths since midnight.
std::optional<long> parseTime(const std::string& text) {
  std::size_t pos = 0;
  const auto h = digitsAt(text, pos, 2);
  // pos moves past the colon only once the hour has been read and a character is known to remain.
  if (!h || pos >= text.size() || text[pos++] != ':') return std::nullopt;
  const auto m = digitsAt(text, pos, 2);
  if (!m || pos >= text.size() || text[pos++] != ':') return std::nullopt;
  const auto s = digitsAt(text, pos, 2);
  if (!s) return std::nullopt;
  long hundredths = 0;
  if (pos < text.size()) {
    if (text[pos++] != '.') return std::nullopt;
    const auto hh = digitsAt(text, pos, 2);
    if (!hh) return std::nullopt;
    hundredths = *hh;
  }
  // Anything left over is refused: "12:34:56.789" stops with pos at 11 of 12 characters.
  if (pos != text.size() || *h > 23 || *m > 59 || *s > 59) return std::nullopt;
  // For example, 01:02:03.04 is 3723 seconds, which gives 372304.
  return ((*h * 60 + *m) * 60 + *s) * 100 + hundredths;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir;
  long startTime = 0;
  bool still = false;
  int i = 1;
  // A bare "--" or "-" ends the loop and stays in place as an operand, which lets "-" stand for
  // standard input.
  for (; i < argc && std::strncmp(argv[i], "--", 2) == 0 && argv[i][2] != '\0'; ++i) {
    const std::string option = argv[i];
    if (option == "--still") {
      still = true;
      continue;
    }
    if (i + 1 >= argc) return badUsage(option + " needs a value");
    const std::string value = argv[++i];
    if (option == "--dir") {
      dir = value;
    } else if (option == "--time") {
      const auto t = parseTime(value);
      if (!t) return badUsage("--time wants HH:MM:SS.hh, not " + value);
      startTime = *t;
    } else {
      return badUsage("unknown option " + option);
    }
  }
  if (argc - i != 2) return badUsage("PROGRAM and SCRIPT are needed");
  const std::string program = argv[i];
  const std::string scriptName = argv[i + 1];
  if (program != "tblast" && program != "pixsmith" && program != "tbclear")
    return badUsage("unknown program " + program);

  std::string script;
  if (scriptName == "-") {
    std::ostringstream in;
    in << std::cin.rdbuf();
    script = in.str();
  } else {
    std::ifstream in(scriptName, std::ios::binary);
    if (!in) return fail("cannot read " + scriptName);
    std::ostringstream text;
    text << in.rdbuf();
    script = text.str();
  }

  std::error_code ec;
  // Taken before the change to dir, so loadScript gets the starting folder rather than the
  // program's.
  const std::string outputDir = std::filesystem::current_path(ec).string();
  if (ec) return fail("no current folder: " + ec.message());
  if (!dir.empty()) {
    std::filesystem::current_path(dir, ec);
    if (ec) return fail("cannot enter " + dir + ": " + ec.message());
  }

  tb::HeadlessHost host(startTime);
  host.clockStill = still;
  try {
    // Inside the try, so that a standard exception thrown while loading is reported by fail like
    // one from the run.
    tb::loadScript(host, script, outputDir);
    tb::Platform platform(host);
    if (program == "tblast") return tb::runTblast(platform);
    if (program == "pixsmith") return tb::runPixsmith(platform);
    return tb::runTbclear(platform);
  } catch (const tb::HostStop& stop) {
    return stop.status;
  } catch (const std::exception& e) {
    return fail(e.what());
  }
}
