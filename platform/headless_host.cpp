#include "platform/headless_host.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/keyboard.h"
#include "platform/png.h"

namespace tb {

namespace {
constexpr double kPassSeconds = 1.0 / kPassesPerSecond;
// Passes add up 1/2000 s at a time; a due event must not slip a pass through rounding.
constexpr double kEpsilon = 1e-9;
constexpr long kHundredthsPerDay = 8640000;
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

void HeadlessHost::typeAt(double t, const std::string& key) { keys_.emplace(t, key); }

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
  // Events fire in time order as the clock passes them, keys before actions of the same
  // moment, so a long wait sees every key and shot that falls inside it.
  for (;;) {
    const bool keyDue = !keys_.empty() && keys_.begin()->first <= t + kEpsilon;
    const bool actionDue = !actions_.empty() && actions_.begin()->first <= t + kEpsilon;
    if (!keyDue && !actionDue) break;
    if (keyDue && (!actionDue || keys_.begin()->first <= actions_.begin()->first)) {
      auto it = keys_.begin();
      now_ = std::max(now_, it->first);
      typed_.push_back(std::move(it->second));
      ++unread_;
      keys_.erase(it);
    } else {
      auto it = actions_.begin();
      now_ = std::max(now_, it->first);
      auto action = std::move(it->second);
      actions_.erase(it);
      action();
    }
  }
  // Keys typed at the very end are still read, one per pass, before the run ends; a program
  // that waits without polling reads none, so its wait ends the run at once.
  if (endAt_ >= 0 && keys_.empty() && actions_.empty() && (unread_ == 0 || !polling) &&
      endAt_ <= t + kEpsilon) {
    now_ = std::max(now_, endAt_);
    throw HostStop{3};
  }
  now_ = t;
}

namespace {

std::string lower(std::string_view text) {
  std::string result(text);
  for (char& ch : result) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return result;
}

double parseSeconds(const std::string& item, const std::string& arg) {
  std::size_t used = 0;
  double value = 0;
  try {
    value = std::stod(arg, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (arg.empty() || used != arg.size() || !std::isfinite(value) || value < 0)
    throw std::runtime_error("script: {" + item + "} needs a number of seconds, 0 or more");
  return value;
}

void writeFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
  if (!out.flush()) throw std::runtime_error("script: cannot write " + path);
}

std::string soundLog(const std::vector<ToneRecord>& tones) {
  std::string log;
  char line[64];
  for (const auto& r : tones) {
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
void record(const HeadlessHost& host, const std::string& what, const std::string& path) {
  if (what == "sound") {
    writeFile(path, soundLog(host.sounds()));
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

const std::string* namedKey(const std::string& name) {
  static const std::pair<const char*, const std::string*> names[] = {
      {"enter", &key::enter}, {"esc", &key::esc},         {"up", &key::up},
      {"down", &key::down},   {"left", &key::left},       {"right", &key::right},
      {"backspace", &key::backspace}, {"home", &key::home}, {"end", &key::end},
      {"ins", &key::ins},     {"del", &key::del},         {"tab", &key::tab},
  };
  for (const auto& [n, k] : names)
    if (name == n) return k;
  return nullptr;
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

    if (const std::string* k = namedKey(name)) {
      if (!arg.empty()) throw std::runtime_error("script: {" + item + "} takes nothing after the key");
      type(*k);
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
