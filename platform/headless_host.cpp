#include "platform/headless_host.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/clock.h"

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
  if (typed_.empty()) return;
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
  if (moved_.empty()) return;
  for (auto& e : moved_) out.push_back(e);
  moved_.clear();
}

void HeadlessHost::dueAt(double t) { nextDue_ = std::min(nextDue_, t); }

void HeadlessHost::typeAt(double t, const std::string& key) {
  keys_.emplace(t, key);
  dueAt(t);
}

void HeadlessHost::mouseAt(double t, const MouseEvent& e) {
  mice_.emplace(t, e);
  dueAt(t);
}

void HeadlessHost::closeAt(double t) { closeAt_ = t; }

void HeadlessHost::actAt(double t, std::function<void()> action) {
  actions_.emplace(t, std::move(action));
  dueAt(t);
}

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
  // Most passes find nothing due: no event, no close, no end.
  const double until = t + kEpsilon;
  if (!(nextDue_ <= until) && !(closeAt_ >= 0 && closeAt_ <= until) && !(endAt_ >= 0 && endAt_ <= until)) {
    now_ = t;
    return;
  }
  // Events fire in time order as the clock passes them, keys and the mouse before actions of
  // the same moment, so a long wait sees every key, click and shot that falls inside it.
  for (;;) {
    const double keyAt = keys_.empty() ? INFINITY : keys_.begin()->first;
    const double mouseAt = mice_.empty() ? INFINITY : mice_.begin()->first;
    const double actionAt = actions_.empty() ? INFINITY : actions_.begin()->first;
    const double first = std::min({keyAt, mouseAt, actionAt});
    nextDue_ = first;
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

}  // namespace tb
