#include "tools/mash_engine.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <utility>

#include "datafiles/gfx_file.h"
#include "datafiles/highscores.h"
#include "datafiles/record_layout.h"
#include "datafiles/settings.h"
#include "editor/pixsmith.h"
#include "game/tblast.h"
#include "platform/headless_host.h"
#include "platform/numbers.h"
#include "reset/tbclear.h"

namespace mash {

std::atomic<std::uint64_t> activity{0};

namespace {

// The keys a person mashing the keyboard types: mostly arrows, Enter and the command letters,
// now and then a whole word (a file name, a number) with Enter, at an uneven pace.
class KeyStream {
 public:
  explicit KeyStream(std::uint64_t seed, std::vector<std::string> words = {}) : rng_(seed), words_(std::move(words)) {}

  // The keys of the next burst (one key, or a word and Enter). The typist's mood changes
  // now and then: wandering over every key, playing with arrows and Enter, or typing.
  std::vector<std::string> burst() {
    static const std::string commands = "YNDETMCLSUQZX";
    static const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static const std::string marks = ".-,\" +&";
    // Numbers at the ends of the ranges, and lines longer than the input line holds.
    static const std::vector<std::string> numbers = {"0",
                                                     "1",
                                                     "3",
                                                     "16",
                                                     "17",
                                                     "-3",
                                                     "2.5",
                                                     "255",
                                                     "256",
                                                     "300",
                                                     "1E39",
                                                     "&HFF",
                                                     "007",
                                                     "999",
                                                     "21",
                                                     std::string(260, '7'),
                                                     std::string(40, 'w')};
    // With the keys beyond the original: the page and function keys and Ctrl with a letter.
    // clang-format off
    static const std::vector<std::string> others = {
        tb::key::home,        tb::key::end,         tb::key::del,         tb::key::ins,
        tb::key::pageUp,      tb::key::pageDown,    tb::key::function(1), tb::key::function(5),
        tb::key::function(6), tb::key::function(7), tb::key::function(8), tb::key::tab,
        tb::key::control('Z'), tb::key::control('Y'), tb::key::control('C'), tb::key::control('V'),
        tb::key::control('F'), tb::key::control('K'), tb::key::control('Q')};
    // Weights of: arrow, Enter, Esc, command letter, other letter, digit, Backspace, mark,
    // other extended key, a word of the folder, a number, a run of Up or Down and Enter
    // (the first or last item of a menu).
    static const int moods[3][12] = {
        {28, 13, 3, 24, 5, 6, 3, 2, 1, 6, 5, 4},   // wandering
        {56, 28, 0, 8, 0, 0, 0, 0, 0, 1, 1, 6},    // playing
        {8, 16, 2, 17, 22, 16, 8, 4, 1, 3, 2, 1},  // typing
    };
    // clang-format on
    if (--moodLeft_ <= 0) {
      mood_ = rng_.below(3);
      moodLeft_ = 50 + rng_.below(400);
    }
    int roll = rng_.below(100);
    int choice = 0;
    while (roll >= moods[mood_][choice]) roll -= moods[mood_][choice++];
    auto one = [](const std::string& k) { return std::vector<std::string>{k}; };
    auto any = [&](const auto& from) {
      return from[static_cast<std::size_t>(rng_.below(static_cast<int>(from.size())))];
    };
    auto letter = [&](const std::string& from) {
      std::string k(1, any(from));
      return one(rng_.below(2) == 0 ? tb::lower(k) : k);
    };
    const std::string arrows[] = {tb::key::up, tb::key::down, tb::key::left, tb::key::right};
    switch (choice) {
      case 0: return one(arrows[rng_.below(4)]);
      case 1: return one(tb::key::enter);
      case 2: return one(tb::key::esc);
      case 3: return letter(mood_ == 1 ? std::string("TM") : commands);
      case 4: return letter(letters);
      case 5: return one(std::string(1, static_cast<char>('0' + rng_.below(10))));
      case 6: return one(tb::key::backspace);
      case 7: return one(std::string(1, any(marks)));
      case 8: return one(any(others));
      case 11: {
        std::vector<std::string> keys(static_cast<std::size_t>(6 + rng_.below(7)),
                                      rng_.below(2) ? tb::key::up : tb::key::down);
        keys.push_back(tb::key::enter);
        return keys;
      }
      default: break;
    }
    const std::string word = choice == 9 && !words_.empty() ? any(words_) : any(numbers);
    std::vector<std::string> keys;
    for (char c : word) keys.emplace_back(1, c);
    keys.push_back(tb::key::enter);
    return keys;
  }

  // Seconds until the next burst: mostly quick, sometimes a breath, now and then a rest long
  // enough for animations and the game clock to run.
  double gap() {
    const int roll = rng_.below(100);
    if (roll < 70) return rng_.between(0.02, 0.15);
    if (roll < 95) return rng_.between(0.15, 1.0);
    return rng_.between(1.0, 8.0);
  }

  Rng& rng() { return rng_; }

 private:
  Rng rng_;
  std::vector<std::string> words_;
  int mood_ = 0;
  int moodLeft_ = 0;
};

// What is wrong with a data file as its writer leaves it ("" when it reads back whole): the
// number of lines, each one field ended by CR LF, and the loader reading every field.
std::string fileProblem(const std::string& name) {
  const std::string upper = tb::upper(name);
  // Each line one record, as the layout has it; then the program's own loader reads it.
  const std::string layout = tb::recordLayout(name);
  if (layout.empty()) return "no data file of the programs";
  std::function<void(tb::TextFiles&)> load = [&name](tb::TextFiles& f) { (void)tb::readGfxFile(f, name); };
  if (upper == tb::kSettingsFile) load = [](tb::TextFiles& f) { (void)tb::loadSettings(f); };
  if (upper == tb::kHighScoreFile) load = [](tb::TextFiles& f) { (void)tb::loadHighScores(f); };
  struct stat info {};
  if (::stat(name.c_str(), &info) != 0) return "missing";
  if (info.st_size > 1 << 20) return "larger than any such file";
  std::ifstream in(name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string text = bytes.str();
  std::vector<std::string> found;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) return "line " + std::to_string(found.size() + 1) + " has no CR LF";
    found.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  if (found.size() != layout.size())
    return std::to_string(found.size()) + " lines instead of " + std::to_string(layout.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    const std::string& line = found[i];
    const bool ok = layout[i] == 't' ? line.size() >= 2 && line.front() == '"' && line.back() == '"' &&
                                           line.find('"', 1) == line.size() - 1
                                     : !line.empty() && line.find_first_of(" ,\"\r\n") == std::string::npos;
    if (!ok) return "line " + std::to_string(i + 1) + " is no single field: " + line;
  }
  try {
    tb::TextFiles files;
    load(files);
  } catch (const tb::FatalError& error) {
    return "reading it back stops with " + error.text;
  }
  return "";
}

// The data files of the folder and what the programs did to them since the last look.
class FolderWatch {
 public:
  // Takes the folder as it is now as the starting point: the files laid in by hand are not
  // checked until a program rewrites them.
  FolderWatch() { stamps_ = scan(); }

  // Checks what changed since the last look; returns the faults (empty when all is well).
  std::vector<std::string> look() {
    std::vector<std::string> faults;
    std::map<std::string, Stamp> now = scan();
    for (const auto& [name, stamp] : now) {
      if (!name.empty() && name[0] == '.') {
        faults.push_back("a temporary file is left: " + name);
        continue;
      }
      auto old = stamps_.find(name);
      if (old != stamps_.end() && old->second == stamp) continue;
      const std::string problem = fileProblem(name);
      if (!problem.empty())
        faults.push_back(name + " as written: " + problem);
      else
        ++writes[kindOf(name)];
    }
    for (const auto& [name, stamp] : stamps_)
      if (!now.count(name)) faults.push_back(name + " has gone");
    stamps_ = std::move(now);
    return faults;
  }

  std::map<std::string, int> writes;  // rewrites that read back whole, by kind of file

 private:
  struct Stamp {
    ino_t inode;
    off_t size;
    long long modified;
    bool operator==(const Stamp&) const = default;
  };
  static std::string kindOf(const std::string& name) {
    const std::string upper = tb::upper(name);
    return upper == tb::kSettingsFile || upper == tb::kHighScoreFile ? upper : ".GFX";
  }
  static std::map<std::string, Stamp> scan() {
    std::map<std::string, Stamp> out;
    DIR* dir = ::opendir(".");
    if (dir == nullptr) return out;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      struct stat info {};
      if (::stat(name.c_str(), &info) != 0) continue;
      out[name] = Stamp{info.st_ino, info.st_size,
                        static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec};
    }
    ::closedir(dir);
    return out;
  }
  std::map<std::string, Stamp> stamps_;
};

// Polls may pause for tones and tunes, but never this long in virtual seconds.
constexpr double kMaxSilence = 120;
// Clock readings in a row without the clock moving on that mean a loop that never waits.
constexpr std::uint64_t kMaxStill = 20000000;
// Passes between two looks at the folder.
constexpr int kLookEvery = 500;

// The headless host with the mashing keys and the watch.
class MashHost : public tb::HeadlessHost {
 public:
  MashHost(long startHundredths, KeyStream& keys, std::function<void()> look)
      : tb::HeadlessHost(startHundredths), keys_(keys), look_(std::move(look)) {
    nextKey_ = keys_.gap();
  }

  void pass() override {
    tb::HeadlessHost::pass();
    activity.fetch_add(1, std::memory_order_relaxed);
    const double t = tb::HeadlessHost::now();
    longestSilence = std::max(longestSilence, t - lastPass_);
    lastPass_ = t;
    if (++sinceLook_ >= kLookEvery) {
      sinceLook_ = 0;
      look_();
    }
  }
  void sleepUntil(double t) override {
    activity.fetch_add(1, std::memory_order_relaxed);
    if (!std::isfinite(t)) throw Fault{"a wait until a time that is no number"};
    if (t - lastPass_ > kMaxSilence)
      throw Fault{"no key poll from " + seconds(lastPass_) + " to " + seconds(t) + " (a wait that long)"};
    tb::HeadlessHost::sleepUntil(t);
    still();
  }
  double now() override {
    still();
    return tb::HeadlessHost::now();
  }
  long timeOfDayHundredths() override {
    still();
    return tb::HeadlessHost::timeOfDayHundredths();
  }
  void takeKeys(std::vector<std::string>& out) override {
    tb::HeadlessHost::takeKeys(out);
    const double t = tb::HeadlessHost::now();
    // Keys that fell inside a long wait come at once; the keyboard's buffer drops the rest.
    for (int n = 0; nextKey_ <= t && n < 32; ++n) {
      for (auto& k : keys_.burst()) out.push_back(std::move(k));
      nextKey_ += keys_.gap();
      // Now and then the mouse instead: a click of either button, a drag or the wheel, anywhere
      // on the picture or in the black bars around it.
      if (keys_.rng().below(8) == 0) mouseBurst();
    }
    nextKey_ = std::max(nextKey_, t);
  }
  void takeMouse(std::vector<tb::MouseEvent>& out) override {
    tb::HeadlessHost::takeMouse(out);
    for (auto& e : mice_) out.push_back(e);
    mice_.clear();
  }

  double longestSilence = 0;

 private:
  static std::string seconds(double t) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f s", t);
    return text;
  }
  // Counts clock readings while the clock stands still.
  void still() {
    const double t = tb::HeadlessHost::now();
    if (t != stillAt_) {
      stillAt_ = t;
      stillCount_ = 0;
      return;
    }
    if (++stillCount_ > kMaxStill) throw Fault{"the clock stands still at " + seconds(t) + ": a loop that never waits"};
  }

  void mouseBurst() {
    Rng& rng = keys_.rng();
    auto add = [this](tb::MouseEvent e) {
      if (pointer_.accept(e)) mice_.push_back(e);
    };
    tb::MouseEvent e;
    e.x = rng.below(340) - 10;
    e.y = rng.below(220) - 10;
    const int what = rng.below(10);
    if (what == 0) {
      e.kind = tb::MouseEvent::Kind::Wheel;
      e.wheel = rng.below(7) - 3;
      if (e.wheel != 0) add(e);
      return;
    }
    e.button = what <= 2 ? tb::MouseButton::Right : (what == 3 ? tb::MouseButton::Middle : tb::MouseButton::Left);
    e.kind = tb::MouseEvent::Kind::Press;
    add(e);
    for (int moves = what >= 8 ? rng.below(12) : 0; moves > 0; --moves) {
      e.kind = tb::MouseEvent::Kind::Motion;
      e.x += rng.below(41) - 20;
      e.y += rng.below(41) - 20;
      add(e);
    }
    e.kind = tb::MouseEvent::Kind::Release;
    add(e);
  }

  KeyStream& keys_;
  std::function<void()> look_;
  tb::PointerFilter pointer_;
  std::vector<tb::MouseEvent> mice_;
  double nextKey_ = 0;
  double lastPass_ = 0;
  int sinceLook_ = 0;
  double stillAt_ = -1;
  std::uint64_t stillCount_ = 0;
};

// The files as the reset tool writes them, by the reset tool itself.
void layDefaults() {
  tb::HeadlessHost host;
  host.console = false;
  tb::Platform platform(host);
  if (tb::runTbclear(platform) != 0) throw Fault{"tbclear could not lay the default files"};
}

// An options file of nine lines.
std::string optionsFile(const std::vector<std::string>& fields) {
  std::string out;
  for (const std::string& f : fields) out += f + "\r\n";
  return out;
}

// The built-in tiles with odd numbers sprinkled in, the first tile ten numbers a line.
std::string oddTileSet() {
  static const char* odd[] = {"256", "-1", "40.5", "41.5", "1E9", "-32769", "0", "255.5", "&HFF", "x"};
  const auto& data = tb::builtInTileData();
  std::string out;
  for (int i = 0; i < tb::kTileNumbers; ++i) {
    std::string number = i % 97 == 13 ? odd[(i / 97) % 10] : tb::formatNumber(data[static_cast<std::size_t>(i)]);
    out += number;
    out += i < 100 && i % 10 != 9 ? "," : "\r\n";
  }
  return out;
}

const std::set<std::string>& typedNameFaults() {
  // A typed tile-set name that names no file, or no file DOS could hold.
  static const std::set<std::string> messages = {tb::message::fileNotFound, tb::message::badFileName};
  return messages;
}

}  // namespace

StderrCapture::StderrCapture() {
  std::fflush(stderr);
  saved_ = ::dup(2);
  file_ = std::tmpfile();
  if (file_ != nullptr && saved_ >= 0) ::dup2(::fileno(file_), 2);
}

StderrCapture::~StderrCapture() {
  restore();
  if (file_ != nullptr) std::fclose(file_);
}

std::string StderrCapture::text() {
  restore();
  std::string out;
  if (file_ == nullptr) return out;
  std::rewind(file_);
  char chunk[4096];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file_)) > 0;) out.append(chunk, got);
  return out;
}

void StderrCapture::restore() {
  if (saved_ < 0) return;
  std::fflush(stderr);
  ::dup2(saved_, 2);
  ::close(saved_);
  saved_ = -1;
}

std::string reportMessage(const std::string& text) {
  std::string message;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t colon = line.find(": ");
    const std::size_t in = line.find(" in module ");
    if (colon != std::string::npos && in != std::string::npos && colon < in)
      message = line.substr(colon + 2, in - colon - 2);
  }
  return message;
}

std::vector<Program> programs() { return {{"tblast", tb::runTblast, 3}, {"pixsmith", tb::runPixsmith, 1}}; }

void writeFile(const std::string& name, const std::string& bytes) {
  std::ofstream out(name, std::ios::binary);
  out << bytes;
}

std::vector<FolderKind> folderKinds() {
  const std::set<std::string> typed = typedNameFaults();
  auto withOptions = [](std::vector<std::string> fields, std::string scores = "") {
    return [fields = std::move(fields), scores = std::move(scores)] {
      layDefaults();
      writeFile(tb::kSettingsFile, optionsFile(fields));
      if (!scores.empty()) writeFile(tb::kHighScoreFile, scores);
    };
  };
  const std::string oddScores = "-5\r\n\"a, b\"\r\n1E39\r\nPim  \r\n36.5\r\n\"\"\r\n&H10,\"x\"\r\n";
  return {
      // clang-format off
      {"defaults", layDefaults, typed, {"TILES"}},
      {"tiny-grid", withOptions({"3", "3", "1", "200", "1", "0", "1", "0", "\"\""}), typed, {}},
      {"tiny-grid-odd-scores", withOptions({"3", "3", "1", "20", "1", "1", "1", "0", "\"\""}, oddScores), typed, {}},
      {"huge-grid", withOptions({"1E9", "32000", "1E18", "200", "1", "0", "1", "0", "\"\""}), typed, {}},
      {"negative-grid", withOptions({"-5", "-100", "-10", "-200", "-1", "-1", "-1", "0", "\"\""}), typed, {}},
      {"overflow", withOptions({"1E39", "-1E39", "1E39", "1E39", "1E39", "1E39", "1E39", "0", "\"\""}), typed, {}},
      {"no-numbers", withOptions({"NaN", "inf", "-", "&H", "1e", ".", "--5", "0", "unquoted  "}), typed, {}},
      {"fractions", withOptions({"10.5", "7.25", "3.5", "0.5", "0.5", "0.5", "0.5", "0", "\"\""}), typed, {}},
      {"delay-0", withOptions({"10", "10", "10", "0", "1", "0", "1", "0", "\"\""}), typed, {}},
      {"delay-32000", withOptions({"10", "10", "10", "32000", "1", "1", "1", "0", "\"\""}), typed, {}},
      {"switches-7", withOptions({"30", "15", "447", "200", "7", "7", "7", "0", "\"\""}), typed, {}},
      {"blank-tiles", withOptions({"10", "10", "10", "200", "1", "0", "1", "2", "\"\""}), typed, {}},
      // clang-format on
      {"custom-tiles",
       [] {
         layDefaults();
         writeFile(tb::kSettingsFile, optionsFile({"10", "10", "10", "200", "1", "0", "1", "1", "\"Tiles\""}));
         writeFile("TILES.GFX", oddTileSet());
       },
       typed,
       {"TILES", "tiles"}},
      {"missing-tiles",
       [] {
         layDefaults();
         writeFile(tb::kSettingsFile, optionsFile({"10", "10", "10", "200", "1", "0", "1", "1", "\"GONE\""}));
       },
       typed,
       {"GONE"}},
  };
}

Summary mashFolder(const FolderKind& kind, std::uint64_t seed, double seconds, const std::vector<Program>& progs) {
  Summary summary;
  kind.lay();
  FolderWatch watch;
  KeyStream keys(seed, kind.words);
  Rng& rng = keys.rng();
  int totalWeight = 0;
  for (const Program& p : progs) totalWeight += p.weight;

  while (summary.virtualSeconds < seconds && summary.faults.empty()) {
    int pick = rng.below(totalWeight);
    std::size_t which = 0;
    while (pick >= progs[which].weight) pick -= progs[which++].weight;
    const Program& program = progs[which];
    // Now and then a start just before midnight, so the day's end falls inside a game.
    const long start = rng.below(5) == 0 ? tb::kHundredthsPerDay - rng.below(30000)
                                         : static_cast<long>(rng.below(static_cast<int>(tb::kHundredthsPerDay)));
    const int run = ++summary.runs;
    std::vector<std::string> found;
    auto fault = [&](const std::string& what, double at) {
      char when[48];
      std::snprintf(when, sizeof when, " (run %d of %s, at %.3f s)", run, program.name.c_str(), at);
      found.push_back(what + when);
    };

    // A fault seen while the program runs ends the run at once.
    MashHost host(start, keys, [&watch] {
      std::vector<std::string> seen = watch.look();
      if (!seen.empty()) throw Fault{seen.front()};
    });
    host.endAt(seconds - summary.virtualSeconds);
    std::string ending;
    {
      tb::Platform platform(host);
      StderrCapture capture;
      int status = -1;
      try {
        status = program.run(platform);
      } catch (const Fault& f) {
        fault(f.what, host.tb::HeadlessHost::now());
      } catch (const std::exception& e) {
        fault(std::string("an exception escaped: ") + e.what(), host.tb::HeadlessHost::now());
      }
      const std::string message = reportMessage(capture.text());
      if (status == 0)
        ending = "quit";
      else if (status == 3)
        ending = "time up";
      else if (status == 1)
        ending = message.empty() ? "status 1 without a report" : message;
      else if (status != -1)
        ending = "status " + std::to_string(status);
      if (status == 1 && !kind.expected.count(message))
        fault("ended with \"" + ending + "\"", host.tb::HeadlessHost::now());
      if (status != 0 && status != 1 && status != 3 && status != -1)
        fault("ended with " + ending, host.tb::HeadlessHost::now());
    }
    if (found.empty())
      for (const std::string& f : watch.look()) fault(f, host.tb::HeadlessHost::now());
    if (!ending.empty()) ++summary.endings[ending];
    // A run takes at least a moment, so a program that ends at once cannot stall the mash.
    summary.virtualSeconds += std::max(host.tb::HeadlessHost::now(), 0.01);
    summary.longestSilence = std::max(summary.longestSilence, host.longestSilence);
    summary.faults.insert(summary.faults.end(), found.begin(), found.end());
  }
  summary.writes = watch.writes;
  return summary;
}

std::string describe(const Summary& s) {
  std::ostringstream out;
  out.setf(std::ios::fixed);
  out.precision(1);
  out << s.virtualSeconds / 60 << " virtual min, " << s.runs << " runs;";
  for (const auto& [ending, n] : s.endings) out << " " << ending << " " << n << ";";
  out << " whole rewrites:";
  for (const auto& [file, n] : s.writes) out << " " << file << " " << n;
  out << "; longest poll gap " << s.longestSilence << " s";
  return out.str();
}

}  // namespace mash
