// The long key-mashing run: random keys drive tblast and pixsmith on the headless host in
// fresh folders of every kind, one after the other, until the virtual hours are used up.
//
//   build/tools/mash [--hours H] [--seed S] [--minutes M] [--kind NAME] [--keep]
//
// Each folder gets M virtual minutes (30 by default) with the seed S + its number; --kind
// mashes that kind only. A fault prints the command that mashes its folder again and ends
// with status 1; --keep leaves the folders in the temporary directory for a look.
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>

#include "tools/mash_engine.h"

namespace {

namespace fs = std::filesystem;

// What is being mashed, ready to be written out by a signal handler.
char gContext[512] = "mash: starting\n";
// The real standard error: the programs' own goes to a file while they run.
int gErr = 2;

// Sanitizer reports go to the real standard error too, when the sanitizers are built in.
extern "C" void __sanitizer_set_report_fd(void* fd) __attribute__((weak));

void setContext(const std::string& text) {
  std::snprintf(gContext, sizeof gContext, "mash: crashed while mashing %s\n", text.c_str());
}

extern "C" void onCrash(int sig) {
  const ssize_t ignored = ::write(gErr, gContext, std::strlen(gContext));
  (void)ignored;
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

// Ends the process when no program has passed or waited for a minute of real time: a loop
// that never reaches the host cannot be stopped from inside.
void watchdog() {
  std::uint64_t last = mash::activity.load();
  for (int still = 0;;) {
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const std::uint64_t now = mash::activity.load();
    still = now == last ? still + 5 : 0;
    last = now;
    if (still >= 60) {
      ::dprintf(gErr, "%smash: no pass and no wait for 60 s of real time: a hang\n", gContext);
      std::_Exit(1);
    }
  }
}

int usage() {
  std::fprintf(stderr, "usage: mash [--hours H] [--seed S] [--minutes M] [--kind NAME] [--keep]\n");
  return 2;
}

bool number(const char* text, double& out) {
  char* end = nullptr;
  out = std::strtod(text, &end);
  return end != text && *end == '\0' && std::isfinite(out) && out >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  double hours = 1, minutes = 30, seedValue = 1;
  std::string only;
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--keep")
      keep = true;
    else if (arg == "--hours" && hasValue && number(argv[++i], hours))
      continue;
    else if (arg == "--minutes" && hasValue && number(argv[++i], minutes) && minutes > 0)
      continue;
    else if (arg == "--seed" && hasValue && number(argv[++i], seedValue) && seedValue < 1e18)
      continue;
    else if (arg == "--kind" && hasValue)
      only = argv[++i];
    else
      return usage();
  }
  const auto seed = static_cast<std::uint64_t>(seedValue);

  std::vector<mash::FolderKind> kinds;
  for (const mash::FolderKind& k : mash::folderKinds())
    if (only.empty() || k.name == only) kinds.push_back(k);
  if (kinds.empty()) {
    std::fprintf(stderr, "mash: no folder kind %s; the kinds are:", only.c_str());
    for (const mash::FolderKind& k : mash::folderKinds()) std::fprintf(stderr, " %s", k.name.c_str());
    std::fprintf(stderr, "\n");
    return 2;
  }
  gErr = ::dup(2);
  if (gErr < 0) gErr = 2;
  if (__sanitizer_set_report_fd != nullptr)
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(gErr)));
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(sig, onCrash);
  std::thread(watchdog).detach();

  std::printf("mash: %.2f virtual hours from seed %llu, %.1f minutes a folder\n", hours,
              static_cast<unsigned long long>(seed), minutes);
  std::fflush(stdout);
  const fs::path home = fs::current_path();
  const fs::path base = fs::temp_directory_path() / ("tbmash-" + std::to_string(::getpid()));
  fs::create_directories(base);
  const std::clock_t started = std::clock();
  double done = 0;
  int faults = 0;
  for (std::uint64_t n = 0; done < hours * 3600 - 1e-6; ++n) {
    const mash::FolderKind& kind = kinds[n % kinds.size()];
    const std::uint64_t folderSeed = seed + n;
    const double seconds = std::min(minutes * 60, hours * 3600 - done);
    const fs::path dir = base / (std::to_string(n) + "-" + kind.name);
    fs::create_directories(dir);
    fs::current_path(dir);
    setContext("folder " + kind.name + " from seed " + std::to_string(folderSeed));
    const mash::Summary s = mash::mashFolder(kind, folderSeed, seconds);
    fs::current_path(home);
    done += s.virtualSeconds;
    std::printf("%-22s seed %-6llu %s\n", kind.name.c_str(), static_cast<unsigned long long>(folderSeed),
                mash::describe(s).c_str());
    if (!s.faults.empty()) {
      ++faults;
      for (const std::string& f : s.faults) std::printf("  FAULT: %s\n", f.c_str());
      std::printf("  again: build/tools/mash --kind %s --seed %llu --minutes %g --hours %g\n  folder: %s\n",
                  kind.name.c_str(), static_cast<unsigned long long>(folderSeed), minutes, seconds / 3600, dir.c_str());
      keep = true;
      break;
    }
    std::fflush(stdout);
    if (!keep) fs::remove_all(dir);
  }
  if (!keep) fs::remove_all(base);
  std::printf("mash: %.2f virtual hours in %.1f s of processor time, %d fault%s\n", done / 3600,
              static_cast<double>(std::clock() - started) / CLOCKS_PER_SEC, faults, faults == 1 ? "" : "s");
  return faults == 0 ? 0 : 1;
}
