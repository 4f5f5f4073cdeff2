#include "platform/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/ascii.h"

namespace tb {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int digitValue(char c, int radix) {
  int v = 99;
  if (c >= '0' && c <= '9')
    v = c - '0';
  else if (c >= 'a' && c <= 'f')
    v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F')
    v = c - 'A' + 10;
  return v < radix ? v : -1;
}

}  // namespace

bool NumberScanner::take(char c) {
  if (step_ == Step::Over) return false;
  ++seen_;
  switch (step_) {
    case Step::Blanks:
      if (c == ' ') return true;
      if (c == '+' || c == '-') {
        negative_ = c == '-';
        step_ = Step::Sign;
        return true;
      }
      return afterSign(c);
    case Step::Sign: return afterSign(c);
    case Step::Ampersand: {
      const char kind = upperAscii(c);
      radix_ = kind == 'H' ? 16 : kind == 'O' ? 8 : 0;
      return radix_ != 0 ? go(Step::RadixStart) : over();
    }
    case Step::RadixStart:
    case Step::RadixDigits:
      if (digitValue(c, radix_) < 0) return over();
      radixDigit(digitValue(c, radix_));
      step_ = Step::RadixDigits;
      return commit();
    case Step::LonePoint:
      if (!isDigit(c)) return over();
      fraction(c);
      step_ = Step::Fraction;
      return commit();
    case Step::Whole:
      if (isDigit(c)) {
        whole(c);
        return commit();
      }
      if (c == '.') {
        step_ = Step::Fraction;
        return commit();
      }
      return exponentLetter(c);
    case Step::Fraction:
      if (isDigit(c)) {
        fraction(c);
        return commit();
      }
      return exponentLetter(c);
    case Step::ExponentLetter:
      if (c == '+' || c == '-') {
        exponentNegative_ = c == '-';
        return go(Step::ExponentSign);
      }
      [[fallthrough]];
    case Step::ExponentSign:
    case Step::ExponentDigits:
      if (!isDigit(c)) return over();
      exponent_ = std::min(exponent_ * 10 + (c - '0'), kExponentLimit);
      step_ = Step::ExponentDigits;
      return commit();
    case Step::Over: break;
  }
  return false;
}

float NumberScanner::rounded() const {
  using T = float;
  if (used_ == 0 || zero_) return T(0);
  T v{};
  if (radix_ == 10) {
    // The exponent is 0 unless a digit of it came. A last 1 stands for the nonzero digits
    // left out, so that the one rounding stays exact.
    const long long exponent = exponentNegative_ ? -exponent_ : exponent_;
    const std::string text =
        digits_ + (sticky_ ? "1" : "") + 'e' + std::to_string(scale_ - (sticky_ ? 1 : 0) + exponent);
    // strtof rounds exactly on every libc the programs are built with (not every standard
    // library has a floating-point from_chars); the programs never change the locale, so the
    // point is '.'. Too big gives infinity and too small 0, as wanted.
    v = std::strtof(text.c_str(), nullptr);
  } else if (shift_ == 0 && top_ >= 0x8000u && top_ <= 0xFFFFu) {
    // As BASIC read them, values of up to 16 bits are 16-bit integers and of up to 32 bits
    // 32-bit integers, both two's complement: &HFFFF is -1 and &H8000 is -32768.
    v = static_cast<T>(static_cast<std::int64_t>(top_) - 0x10000);
  } else if (shift_ == 0 && top_ >= 0x80000000u && top_ <= 0xFFFFFFFFu) {
    v = static_cast<T>(static_cast<std::int64_t>(top_) - 0x100000000);
  } else {
    v = std::ldexp(static_cast<T>(top_ | (sticky_ ? 1u : 0u)), shift_);
  }
  if (v == T(0)) return T(0);
  return negative_ ? -v : v;
}

float NumberScanner::value() const {
  const float value = rounded();
  return std::isinf(value) ? std::copysign(std::numeric_limits<float>::max(), value) : value;
}

bool NumberScanner::go(Step next) {
  step_ = next;
  return true;
}
bool NumberScanner::over() {
  step_ = Step::Over;
  return false;
}
bool NumberScanner::commit() {
  used_ = seen_;
  return true;
}
bool NumberScanner::afterSign(char c) {
  if (c == '&') return go(Step::Ampersand);
  if (c == '.') return go(Step::LonePoint);
  if (!isDigit(c)) return over();
  whole(c);
  step_ = Step::Whole;
  return commit();
}
bool NumberScanner::exponentLetter(char c) {
  const char letter = upperAscii(c);
  return letter == 'E' || letter == 'D' ? go(Step::ExponentLetter) : over();
}
void NumberScanner::keep(char c) {
  if (c != '0') zero_ = false;
  digits_ += c;
}
void NumberScanner::whole(char c) {
  if (digits_.empty() && c == '0') return;
  if (digits_.size() < kKeptDigits) {
    keep(c);
  } else {
    ++scale_;
    sticky_ = sticky_ || c != '0';
  }
}
void NumberScanner::fraction(char c) {
  if (digits_.empty() && c == '0') {
    --scale_;
  } else if (digits_.size() < kKeptDigits) {
    keep(c);
    --scale_;
  } else {
    sticky_ = sticky_ || c != '0';
  }
}
void NumberScanner::radixDigit(int d) {
  const int bits = radix_ == 16 ? 4 : 3;
  if (d != 0) zero_ = false;
  for (int b = bits - 1; b >= 0; --b) {
    const unsigned bit = (static_cast<unsigned>(d) >> b) & 1u;
    if ((top_ >> 63) == 0) {
      top_ = (top_ << 1) | bit;
    } else {
      shift_ = std::min(shift_ + 1, 100000);  // far beyond any finite value
      sticky_ = sticky_ || bit != 0;
    }
  }
}

std::string formatNumber(float value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return "INF";
  const double v = std::fabs(static_cast<double>(value));
  if (v == 0) return "0";
  // A whole number of up to seven digits is its digits (every such float is exact): the
  // status panel prints one on every change of the time.
  if (v < 1e7 && v == std::floor(v)) return std::to_string(static_cast<long>(v));

  // glibc prints a float's exact decimal expansion with this many digits (at most 112 are
  // ever needed), so the digit after the seventh decides the rounding, ties upwards.
  char buf[160];
  std::snprintf(buf, sizeof buf, "%.120e", v);
  std::string all(1, buf[0]);
  const char* p = buf + 2;
  while (*p != 'e') all += *p++;
  int exp10 = std::atoi(p + 1);

  std::string digits = all.substr(0, 7);
  if (all[7] >= '5') {
    int i = 6;
    while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
    if (i < 0) {
      digits = "1000000";
      ++exp10;
    } else {
      ++digits[static_cast<std::size_t>(i)];
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  const int n = static_cast<int>(digits.size());
  const int e = exp10 - (n - 1);  // exponent of the last digit
  const int k = n + e;            // digits before the decimal point
  if (std::abs(e) <= 7 && k <= 7) {
    if (e >= 0) return digits + std::string(static_cast<std::size_t>(e), '0');
    if (k >= 1) return digits.substr(0, static_cast<std::size_t>(k)) + "." + digits.substr(static_cast<std::size_t>(k));
    return "." + std::string(static_cast<std::size_t>(-k), '0') + digits;
  }
  std::string out(1, digits[0]);
  if (n > 1) out += "." + digits.substr(1);
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "E%c%02d", k - 1 < 0 ? '-' : '+', std::abs(k - 1));
  return out + exponent;
}

std::string printedNumber(float value) { return (value < 0 ? "-" : " ") + formatNumber(value) + " "; }

std::string recordNumber(float value) {
  // Reading takes 1E39 as that largest number too.
  if (std::isnan(value)) value = 0;
  if (std::isinf(value)) value = std::copysign(std::numeric_limits<float>::max(), value);
  return (value < 0 ? "-" : "") + formatNumber(std::fabs(value));
}

float parseNumberPrefix(std::string_view text, std::size_t* used) {
  NumberScanner number;
  for (char c : text)
    if (!number.take(c)) break;
  if (used != nullptr) *used = number.used();
  return number.value();
}

}  // namespace tb
