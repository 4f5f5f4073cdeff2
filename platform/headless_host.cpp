#include "platform/headless_host.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "platform/ascii.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/png.h"
#include "platform/text_reader.h"

namespace tb {

namespace {
constexpr double kPassSeconds = 1.0 / kPassesPerSecond;
// Passes add up 1/2000 s at a time; a due event must not slip a pass through rounding.
constexpr double kEpsilon = 1e-9;
}  // namespace

HeadlessHost::HeadlessHost(long startHundredths) : start_(startHundredths) {
  start_ %= kHundredthsPerDay;
  if (start_ < 0) start_ += kHundredthsPerDay;
}

void HeadlessHost::attach(const Display* display) { display_ = display; }

void HeadlessHost::pass() {
  notePicture();
  ++passes_;
  // The poll after the last pass read one key.
  if (unread_ > 0) --unread_;
  advanceTo(now_ + kPassSeconds, true);
}

double HeadlessHost::now() { return now_; }

void HeadlessHost::sleepUntil(double t) {
  if (!std::isfinite(t)) throw std::invalid_argument("sleepUntil: time is not finite");
  notePicture();
  advanceTo(std::max(t, now_), false);
}

long HeadlessHost::timeOfDayHundredths() {
  if (clockStill) return start_;
  const auto elapsed = static_cast<long>(std::floor(now_ * 100 + kEpsilon));
  return (start_ + elapsed) % kHundredthsPerDay;
}

void HeadlessHost::takeKeys(std::vector<std::string>& out) {
  for (auto& key : typed_) out.push_back(std::move(key));
  typed_.clear();
}

void HeadlessHost::speakerPlay(double start, double end, int freq) {
  tones_.push_back(ToneRecord{start, freq, end - start});
}

void HeadlessHost::speakerStop(double t) {
  std::erase_if(tones_, [t](const ToneRecord& r) { return r.start >= t; });
  for (auto& r : tones_) r.duration = std::min(r.duration, t - r.start);
}

void HeadlessHost::takeMouse(std::vector<MouseEvent>& out) {
  for (auto& e : moved_) out.push_back(e);
  moved_.clear();
}

void HeadlessHost::typeAt(double t, const std::string& key) { keys_.emplace(t, key); }

void HeadlessHost::mouseAt(double t, const MouseEvent& e) { mice_.emplace(t, e); }

void HeadlessHost::closeAt(double t) { closeAt_ = t; }

void HeadlessHost::actAt(double t, std::function<void()> action) { actions_.emplace(t, std::move(action)); }

void HeadlessHost::endAt(double t) { endAt_ = t; }

std::vector<ToneRecord> HeadlessHost::sounds() const { return tones_; }

void HeadlessHost::notePicture() {
  if (!keepPictures_ || display_ == nullptr || (seenAny_ && display_->version == seenVersion_)) return;
  seenVersion_ = display_->version;
  seenAny_ = true;
  const std::uint64_t hash = pictureHash(composeImage(*display_));
  if (pictures_.empty() || pictures_.back().hash != hash) pictures_.push_back({now_, hash});
}

void HeadlessHost::advanceTo(double t, bool polling) {
  // Events fire in time order as the clock passes them, keys and the mouse before actions of
  // the same moment, so a long wait sees every key, click and shot that falls inside it.
  for (;;) {
    const double keyAt = keys_.empty() ? INFINITY : keys_.begin()->first;
    const double mouseAt = mice_.empty() ? INFINITY : mice_.begin()->first;
    const double actionAt = actions_.empty() ? INFINITY : actions_.begin()->first;
    const double first = std::min({keyAt, mouseAt, actionAt});
    if (!(first <= t + kEpsilon)) break;
    now_ = std::max(now_, first);
    if (keyAt == first) {
      auto it = keys_.begin();
      typed_.push_back(std::move(it->second));
      ++unread_;
      keys_.erase(it);
    } else if (mouseAt == first) {
      auto it = mice_.begin();
      MouseEvent e = it->second;
      mice_.erase(it);
      if (pointer_.accept(e)) {
        moved_.push_back(e);
        ++unread_;
      }
    } else {
      auto it = actions_.begin();
      auto action = std::move(it->second);
      actions_.erase(it);
      action();
    }
  }
  if (closeAt_ >= 0 && closeAt_ <= t + kEpsilon) {
    now_ = std::max(now_, closeAt_);
    throw HostStop{0};
  }
  // Keys typed at the very end are still read, one per pass, before the run ends; a program
  // that waits without polling reads none, so its wait ends the run at once.
  if (endAt_ >= 0 && keys_.empty() && mice_.empty() && actions_.empty() && (unread_ == 0 || !polling) &&
      endAt_ <= t + kEpsilon) {
    now_ = std::max(now_, endAt_);
    throw HostStop{3};
  }
  now_ = t;
}

namespace {

// The number that the whole of word reads as by parse (a std::sto... function), or nothing.
template <class Parse>
auto wholeWord(const std::string& word, Parse parse) -> std::optional<decltype(parse(word, nullptr))> {
  std::size_t used = 0;
  try {
    const auto value = parse(word, &used);
    if (!word.empty() && used == word.size()) return value;
  } catch (const std::exception&) {
    // No number, or one out of the type's range.
  }
  return std::nullopt;
}

double parseSeconds(const std::string& item, const std::string& arg) {
  const auto value = wholeWord(arg, [](const std::string& w, std::size_t* used) { return std::stod(w, used); });
  if (!value || !std::isfinite(*value) || *value < 0)
    throw std::runtime_error("script: {" + item + "} needs a number of seconds, 0 or more");
  return *value;
}

void writeFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
  if (!out.flush()) throw std::runtime_error("script: cannot write " + path);
}

// The tones begun by time t; those still waiting in the queue are not heard yet.
std::string soundLog(const std::vector<ToneRecord>& tones, double t) {
  std::string log;
  char line[64];
  for (const auto& r : tones) {
    if (r.start > t + kEpsilon) continue;
    std::snprintf(line, sizeof line, "%.4f %d %.4f\n", r.start, r.freq, r.duration);
    log += line;
  }
  return log;
}

std::string pictureLog(const std::vector<PictureRecord>& pictures) {
  std::string log;
  char line[64];
  for (const auto& p : pictures) {
    std::snprintf(line, sizeof line, "%.6f %016llx\n", p.start, static_cast<unsigned long long>(p.hash));
    log += line;
  }
  return log;
}

// Writes what the script asked for at this moment: a picture, the frame, the text, the sound or
// the pictures held so far.
void record(HeadlessHost& host, const std::string& what, const std::string& path) {
  if (what == "sound") {
    writeFile(path, soundLog(host.sounds(), host.now()));
    return;
  }
  if (what == "frames") {
    writeFile(path, pictureLog(host.pictures()));
    return;
  }
  const Display* display = host.display();
  if (display == nullptr) throw std::runtime_error("script: nothing is shown yet for " + path);
  if (what == "shot") {
    savePng(composeImage(*display), path);
  } else if (what == "frame") {
    saveRawFrame(*display, path);
  } else {
    std::string text;
    for (const auto& row : readScreenText(*display)) text += row + "\n";
    writeFile(path, text);
  }
}

// The key string of a named key ({Enter}, {PgUp}, {F5}, ...), or "" for no such name.
std::string namedKey(const std::string& name) {
  const NamedKey* k = keyNamed(name);
  return k ? k->text() : "";
}

// {Ctrl Left} and the other arrows with Ctrl, or "" for any other item.
std::string ctrlArrow(const std::string& name, const std::string& arg) {
  if (name != "ctrl") return "";
  const NamedKey* k = keyNamed(arg);
  return k && k->ctrled ? k->text(false, true) : "";
}

// The whole numbers of an item's argument, as many as the item takes.
std::vector<int> parseInts(const std::string& item, const std::string& arg, std::size_t count) {
  std::vector<int> values;
  std::size_t pos = 0;
  while (pos < arg.size()) {
    const std::size_t end = std::min(arg.find(' ', pos), arg.size());
    const std::string word = arg.substr(pos, end - pos);
    pos = arg.find_first_not_of(' ', end);
    if (pos == std::string::npos) pos = arg.size();
    const auto value = wholeWord(word, [](const std::string& w, std::size_t* used) { return std::stol(w, used); });
    if (!value || *value < -100000 || *value > 100000) break;
    values.push_back(static_cast<int>(*value));
  }
  if (values.size() != count || pos != arg.size())
    throw std::runtime_error("script: {" + item + "} needs " + std::to_string(count) + " whole numbers");
  return values;
}

}  // namespace

void loadScript(HeadlessHost& host, std::string_view script, const std::string& outputDir) {
  double t = 0;
  double gap = 0.1;
  auto type = [&](const std::string& k) {
    host.typeAt(t, k);
    t += gap;
  };
  const std::filesystem::path base(outputDir);
  for (std::size_t i = 0; i < script.size(); ++i) {
    const char ch = script[i];
    // Line breaks only lay the script out; Enter is written {Enter}.
    if (ch == '\n' || ch == '\r') continue;
    if (ch != '{') {
      type(std::string(1, ch));
      continue;
    }
    const std::size_t close = script.find('}', i);
    if (close == std::string_view::npos) throw std::runtime_error("script: '{' without '}'");
    const std::string item(script.substr(i + 1, close - i - 1));
    i = close;
    const std::size_t blank = item.find(' ');
    const std::string name = lower(item.substr(0, blank));
    std::string arg = blank == std::string::npos ? "" : item.substr(blank + 1);
    arg.erase(0, arg.find_first_not_of(' '));
    arg.erase(arg.find_last_not_of(' ') + 1);

    using Kind = MouseEvent::Kind;
    if (const std::string k = namedKey(name); !k.empty()) {
      if (!arg.empty()) throw std::runtime_error("script: {" + item + "} takes nothing after the key");
      type(k);
    } else if (const std::string arrow = ctrlArrow(name, arg); !arrow.empty()) {
      type(arrow);
    } else if (name == "ctrl") {
      const char letter = arg.size() == 1 ? upperAscii(arg[0]) : 0;
      if (!key::hasControlCode(letter))
        throw std::runtime_error("script: {" + item + "} needs one letter, [, \\ or ]");
      type(key::control(letter));
    } else if (name == "click" || name == "rclick" || name == "mclick") {
      const auto v = parseInts(item, arg, 2);
      const MouseButton button =
          name == "click" ? MouseButton::Left : (name == "rclick" ? MouseButton::Right : MouseButton::Middle);
      host.mouseAt(t, MouseEvent{.kind = Kind::Press, .button = button, .x = v[0], .y = v[1]});
      host.mouseAt(t + gap / 2, MouseEvent{.kind = Kind::Release, .button = button, .x = v[0], .y = v[1]});
      t += gap;
    } else if (name == "dclick") {
      // Two presses of the left button, the second reported as a double click's.
      const auto v = parseInts(item, arg, 2);
      for (int n = 1; n <= 2; ++n) {
        const double at = t + gap * (n - 1) / 2;
        host.mouseAt(at, MouseEvent{.kind = Kind::Press, .x = v[0], .y = v[1], .clicks = n});
        host.mouseAt(at + gap / 4, MouseEvent{.kind = Kind::Release, .x = v[0], .y = v[1]});
      }
      t += gap;
    } else if (name == "press" || name == "release") {
      // {press B X Y}, {release B X Y}: one button, left, right or middle, down or up alone.
      const std::size_t space = arg.find(' ');
      const std::string which = lower(arg.substr(0, space));
      const MouseButton button = which == "left" ? MouseButton::Left
                                 : which == "right" ? MouseButton::Right
                                 : which == "middle" ? MouseButton::Middle
                                                     : throw std::runtime_error("script: {" + item +
                                                                                "} needs left, right or middle");
      const auto v = parseInts(item, space == std::string::npos ? "" : arg.substr(space + 1), 2);
      host.mouseAt(t, MouseEvent{.kind = name == "press" ? Kind::Press : Kind::Release, .button = button, .x = v[0],
                                 .y = v[1]});
      t += gap;
    } else if (name == "move") {
      // The pointer moved to (X, Y) with the buttons held as they are.
      const auto v = parseInts(item, arg, 2);
      host.mouseAt(t, MouseEvent{.kind = Kind::Motion, .x = v[0], .y = v[1]});
      t += gap;
    } else if (name == "drag") {
      // Pressed at the start, moved in steps of at most 8 pixels, let go at the end.
      const auto v = parseInts(item, arg, 4);
      const int steps = std::max(1, static_cast<int>(std::ceil(std::hypot(v[2] - v[0], v[3] - v[1]) / 8)));
      host.mouseAt(t, MouseEvent{.kind = Kind::Press, .x = v[0], .y = v[1]});
      for (int step = 1; step <= steps; ++step) {
        const double at = t + gap * step / (steps + 1);
        const int x = v[0] + static_cast<int>(std::lround(static_cast<double>(v[2] - v[0]) * step / steps));
        const int y = v[1] + static_cast<int>(std::lround(static_cast<double>(v[3] - v[1]) * step / steps));
        host.mouseAt(at, MouseEvent{.kind = Kind::Motion, .x = x, .y = y});
        if (step == steps) host.mouseAt(at, MouseEvent{.kind = Kind::Release, .x = x, .y = y});
      }
      t += gap;
    } else if (name == "wheel") {
      // {wheel N}, or {wheel N X Y} with the pointer at (X, Y).
      const bool placed = std::count(arg.begin(), arg.end(), ' ') >= 2;
      const auto v = parseInts(item, arg, placed ? 3 : 1);
      if (v[0] == 0) throw std::runtime_error("script: {" + item + "} needs a number of notches other than 0");
      host.mouseAt(t, MouseEvent{.kind = Kind::Wheel, .x = placed ? v[1] : 0, .y = placed ? v[2] : 0, .wheel = v[0]});
      t += gap;
    } else if (name == "close") {
      if (!arg.empty()) throw std::runtime_error("script: {" + item + "} takes nothing after it");
      host.closeAt(t);
    } else if (name == "gap") {
      gap = parseSeconds(item, arg);
    } else if (name == "wait") {
      t += parseSeconds(item, arg);
    } else if (name == "shot" || name == "frame" || name == "text" || name == "sound" || name == "frames") {
      if (arg.empty()) throw std::runtime_error("script: {" + item + "} needs a file name");
      if (name == "frames") host.keepPictures();
      const std::string path = (base / arg).string();
      host.actAt(t, [&host, name, path] { record(host, name, path); });
    } else {
      throw std::runtime_error("script: unknown item {" + item + "}");
    }
  }
  host.endAt(t);
}

}  // namespace tb
