#include "platform/run_script.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ascii.h"
#include "platform/keys.h"
#include "platform/png.h"
#include "platform/text_reader.h"

namespace tb {

namespace {

// A tone that begins at the moment of a log is in it, however the seconds added up.
constexpr double kEpsilon = 1e-9;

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

// A script read item by item: t_ is when the next key, click or recording happens, and each key
// or click takes gap_ seconds.
class ScriptReader {
 public:
  ScriptReader(HeadlessHost& host, const std::string& outputDir) : host_(host), base_(outputDir) {}

  void read(std::string_view script) {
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
      item(std::string(script.substr(i + 1, close - i - 1)));
      i = close;
    }
    host_.endAt(t_);
  }

 private:
  using Kind = MouseEvent::Kind;

  // One {...}: its name in lower case and what follows, without the blanks around it.
  struct Item {
    std::string text, name, arg;
    std::runtime_error error(const std::string& what) const {
      return std::runtime_error("script: {" + text + "} " + what);
    }
  };

  void item(const std::string& text) {
    const std::size_t blank = text.find(' ');
    Item it{text, lower(text.substr(0, blank)), blank == std::string::npos ? "" : text.substr(blank + 1)};
    it.arg.erase(0, it.arg.find_first_not_of(' '));
    it.arg.erase(it.arg.find_last_not_of(' ') + 1);
    if (keyItem(it) || mouseItem(it) || timeItem(it) || recordItem(it)) return;
    throw std::runtime_error("script: unknown item {" + text + "}");
  }

  void type(const std::string& k) {
    host_.typeAt(t_, k);
    t_ += gap_;
  }

  void mouse(double at, const MouseEvent& e) { host_.mouseAt(at, e); }

  // {Enter} and the other named keys, {Ctrl Left} and the other arrows, {Ctrl X}.
  bool keyItem(const Item& it) {
    if (const std::string k = namedKey(it.name); !k.empty()) {
      if (!it.arg.empty()) throw it.error("takes nothing after the key");
      type(k);
    } else if (const std::string arrow = ctrlArrow(it.name, it.arg); !arrow.empty()) {
      type(arrow);
    } else if (it.name == "ctrl") {
      const char letter = it.arg.size() == 1 ? upperAscii(it.arg[0]) : 0;
      if (!key::hasControlCode(letter)) throw it.error("needs one letter, [, \\ or ]");
      type(key::control(letter));
    } else {
      return false;
    }
    return true;
  }

  bool mouseItem(const Item& it) {
    const std::string& name = it.name;
    if (name == "click" || name == "rclick" || name == "mclick") {
      const auto v = parseInts(it.text, it.arg, 2);
      const MouseButton button =
          name == "click" ? MouseButton::Left : (name == "rclick" ? MouseButton::Right : MouseButton::Middle);
      mouse(t_, MouseEvent{.kind = Kind::Press, .button = button, .x = v[0], .y = v[1]});
      mouse(t_ + gap_ / 2, MouseEvent{.kind = Kind::Release, .button = button, .x = v[0], .y = v[1]});
    } else if (name == "dclick") {
      // Two presses of the left button, the second reported as a double click's.
      const auto v = parseInts(it.text, it.arg, 2);
      for (int n = 1; n <= 2; ++n) {
        const double at = t_ + gap_ * (n - 1) / 2;
        mouse(at, MouseEvent{.kind = Kind::Press, .x = v[0], .y = v[1], .clicks = n});
        mouse(at + gap_ / 4, MouseEvent{.kind = Kind::Release, .x = v[0], .y = v[1]});
      }
    } else if (name == "press" || name == "release") {
      buttonItem(it);
    } else if (name == "move") {
      // The pointer moved to (X, Y) with the buttons held as they are.
      const auto v = parseInts(it.text, it.arg, 2);
      mouse(t_, MouseEvent{.kind = Kind::Motion, .x = v[0], .y = v[1]});
    } else if (name == "drag") {
      dragItem(it);
    } else if (name == "wheel") {
      // {wheel N}, or {wheel N X Y} with the pointer at (X, Y).
      const bool placed = std::count(it.arg.begin(), it.arg.end(), ' ') >= 2;
      const auto v = parseInts(it.text, it.arg, placed ? 3 : 1);
      if (v[0] == 0) throw it.error("needs a number of notches other than 0");
      mouse(t_, MouseEvent{.kind = Kind::Wheel, .x = placed ? v[1] : 0, .y = placed ? v[2] : 0, .wheel = v[0]});
    } else {
      return false;
    }
    t_ += gap_;
    return true;
  }

  // {press B X Y}, {release B X Y}: one button, left, right or middle, down or up alone.
  void buttonItem(const Item& it) {
    const std::size_t space = it.arg.find(' ');
    const std::string which = lower(it.arg.substr(0, space));
    const MouseButton button = which == "left"     ? MouseButton::Left
                               : which == "right"  ? MouseButton::Right
                               : which == "middle" ? MouseButton::Middle
                                                   : throw it.error("needs left, right or middle");
    const auto v = parseInts(it.text, space == std::string::npos ? "" : it.arg.substr(space + 1), 2);
    mouse(t_,
          MouseEvent{.kind = it.name == "press" ? Kind::Press : Kind::Release, .button = button, .x = v[0], .y = v[1]});
  }

  // Pressed at the start, moved in steps of at most 8 pixels, let go at the end.
  void dragItem(const Item& it) {
    const auto v = parseInts(it.text, it.arg, 4);
    const int steps = std::max(1, static_cast<int>(std::ceil(std::hypot(v[2] - v[0], v[3] - v[1]) / 8)));
    mouse(t_, MouseEvent{.kind = Kind::Press, .x = v[0], .y = v[1]});
    for (int step = 1; step <= steps; ++step) {
      const double at = t_ + gap_ * step / (steps + 1);
      const int x = v[0] + static_cast<int>(std::lround(static_cast<double>(v[2] - v[0]) * step / steps));
      const int y = v[1] + static_cast<int>(std::lround(static_cast<double>(v[3] - v[1]) * step / steps));
      mouse(at, MouseEvent{.kind = Kind::Motion, .x = x, .y = y});
      if (step == steps) mouse(at, MouseEvent{.kind = Kind::Release, .x = x, .y = y});
    }
  }

  // {close}, {gap S}, {wait S}.
  bool timeItem(const Item& it) {
    if (it.name == "close") {
      if (!it.arg.empty()) throw it.error("takes nothing after it");
      host_.closeAt(t_);
    } else if (it.name == "gap") {
      gap_ = parseSeconds(it.text, it.arg);
    } else if (it.name == "wait") {
      t_ += parseSeconds(it.text, it.arg);
    } else {
      return false;
    }
    return true;
  }

  // {shot FILE}, {frame FILE}, {text FILE}, {sound FILE}, {frames FILE}.
  bool recordItem(const Item& it) {
    const std::string& name = it.name;
    if (name != "shot" && name != "frame" && name != "text" && name != "sound" && name != "frames") return false;
    if (it.arg.empty()) throw it.error("needs a file name");
    if (name == "frames") host_.keepPictures();
    const std::string path = (base_ / it.arg).string();
    HeadlessHost& host = host_;
    host_.actAt(t_, [&host, name, path] { record(host, name, path); });
    return true;
  }

  HeadlessHost& host_;
  std::filesystem::path base_;
  double t_ = 0;
  double gap_ = 0.1;
};

}  // namespace

void loadScript(HeadlessHost& host, std::string_view script, const std::string& outputDir) {
  ScriptReader(host, outputDir).read(script);
}

}  // namespace tb
