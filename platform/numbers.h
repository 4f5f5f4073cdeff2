// Numbers as the programs show, write and read them: the print format of the screens, the
// record format of the files, and the reading of a number field or of a typed line.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tb {

// The number format alone: 25, 12.5, .5, 1E+07, 1.5E-07 (no sign, no blanks).
std::string formatNumber(float value);
// A number as the screens print it: a sign place ("-" or a blank), the number, one blank.
std::string printedNumber(float value);
// A number as a record holds it: the number with "-" before a negative value; an infinity as
// the largest number of its sign and NaN as 0, so that every record reads back as written.
std::string recordNumber(float value);

// The number at the start of a text, taken one character at a time as a number field is read:
// optional blanks and sign, then digits with an optional point and an optional E or D
// exponent, or &H hexadecimal or &O octal digits. Its state stays small however long the field,
// so a field of any length gives the value of its whole number.
class NumberScanner {
 public:
  // Takes the next character; false once the number is over (the rest is not looked at).
  bool take(char c);
  // The characters the number took; 0 when there is none.
  std::size_t used() const { return used_; }
  // The value, rounded once to single precision (ties to even); 0 when there is no number.
  // Too small is 0; too big keeps its sign at the largest value, so that written back it
  // reads the same again.
  float value() const;

 private:
  enum class Step {
    Blanks,
    Sign,
    Ampersand,
    RadixStart,
    RadixDigits,
    LonePoint,
    Whole,
    Fraction,
    ExponentLetter,
    ExponentSign,
    ExponentDigits,
    Over
  };
  // Digits kept: more than any correct rounding needs.
  static constexpr std::size_t kKeptDigits = 800;
  static constexpr long long kExponentLimit = 1'000'000'000'000'000LL;

  // The value rounded once; too big is infinity.
  float rounded() const;
  bool go(Step next);
  bool over();
  // The characters so far make a number.
  bool commit();
  bool afterSign(char c);
  bool exponentLetter(char c);
  void keep(char c);
  // A digit before the point: kept, or it scales the kept ones up.
  void whole(char c);
  // A digit after the point.
  void fraction(char c);
  // The top 64 bits, with every lower bit folded into a sticky last bit; the bits beyond come
  // back through shift_.
  void radixDigit(int d);

  Step step_ = Step::Blanks;
  std::size_t seen_ = 0;
  std::size_t used_ = 0;
  bool negative_ = false;
  bool zero_ = true;
  bool sticky_ = false;
  int radix_ = 10;
  std::string digits_;   // radix 10: the significant digits kept
  long long scale_ = 0;  // radix 10: the power of ten of the last digit kept
  bool exponentNegative_ = false;
  long long exponent_ = 0;
  std::uint64_t top_ = 0;  // radix 16 and 8
  int shift_ = 0;
};

// The value of the number at the start of text as a number field reads it (for the input
// line); sets *used to the characters the number took (0 when there is none).
float parseNumberPrefix(std::string_view text, std::size_t* used);

}  // namespace tb
