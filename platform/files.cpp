#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>

#include "platform/fatal.h"
#include "platform/screen.h"

namespace tb {

namespace {

// Reading a closed channel or writing an input channel: the programs never do it.
constexpr const char* kBadFileMode = "Bad file mode";

constexpr std::size_t kChunk = 64 * 1024;

char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upperAscii(c);
  return out;
}

// The name as DOS keeps it: capitals, base cut to 8 and extension to 3 characters.
// Anything that is no plain name in the current directory is a bad file name.
std::string dosName(std::string_view name, Location location) {
  auto bad = [&] { fatalError(message::badFileName, location, std::string(name)); };
  if (name.empty()) bad();
  std::string base, ext;
  bool dot = false;
  for (char ch : name) {
    auto code = static_cast<unsigned char>(ch);
    if (code < 32 || code == 127) bad();
    if (std::strchr("\"+,:;<=>[]|/\\*?", ch) != nullptr) bad();
    if (ch == '.') {
      if (dot) bad();
      dot = true;
      continue;
    }
    (dot ? ext : base) += upperAscii(ch);
  }
  if (base.empty()) bad();
  if (base.size() > 8) base.resize(8);
  if (ext.size() > 3) ext.resize(3);
  return ext.empty() ? base : base + "." + ext;
}

// The entry of the current directory that is this name when case is ignored: the name in
// capitals itself if it is there, else the first in byte order; nothing if there is none.
std::optional<std::string> findEntry(const std::string& dos) {
  DIR* dir = ::opendir(".");
  if (dir == nullptr) return std::nullopt;
  std::optional<std::string> found;
  while (const dirent* entry = ::readdir(dir)) {
    std::string entryName = entry->d_name;
    if (entryName == dos) {
      found = entryName;
      break;
    }
    if (upperAscii(entryName) == dos && (!found || entryName < *found)) found = entryName;
  }
  ::closedir(dir);
  return found;
}

// The message for what the file system said.
const char* hostMessage(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
      return message::permissionDenied;
    case ENOSPC:
    case EDQUOT:
      return message::diskFull;
    case ENOENT:
    case ENOTDIR:
      return message::pathNotFound;
    case EMFILE:
    case ENFILE:
      return message::tooManyFiles;
    case EIO:
      return message::deviceIoError;
    case ENXIO:
    case ENODEV:
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
      return message::diskNotReady;
    default:
      return message::pathFileAccess;
  }
}

// A number at the start of a text, located but not yet converted.
struct NumberScan {
  std::size_t used = 0;  // characters taken; 0 when there is no number
  bool negative = false;
  int radix = 10;
  std::string_view digits;  // radix 10: the digits with the point; else the &H or &O digits
  long exponent = 0;        // radix 10: the E or D exponent, held within ±1,000,000
  bool zero = true;         // no significant digit
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int digitValue(char c, int radix) {
  int v = 99;
  if (c >= '0' && c <= '9') v = c - '0';
  else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  return v < radix ? v : -1;
}

// Optional blanks and sign, then digits with an optional point and an optional E or D
// exponent, or &H hexadecimal or &O octal digits.
NumberScan scanNumber(std::string_view s) {
  NumberScan n;
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) n.negative = s[i++] == '-';
  if (i < s.size() && s[i] == '&') {
    int radix = 0;
    if (i + 1 < s.size()) {
      char kind = upperAscii(s[i + 1]);
      radix = kind == 'H' ? 16 : kind == 'O' ? 8 : 0;
    }
    std::size_t start = i + 2, j = start;
    if (radix != 0)
      while (j < s.size() && digitValue(s[j], radix) >= 0) ++j;
    if (radix == 0 || j == start) return NumberScan{};
    n.radix = radix;
    n.digits = s.substr(start, j - start);
    n.zero = n.digits.find_first_not_of('0') == std::string_view::npos;
    n.used = j;
    return n;
  }
  const std::size_t start = i;
  long before = 0, after = 0;  // digits before and after the point
  bool point = false;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (!isDigit(c)) break;
    if (point) ++after;
    else ++before;
    if (c != '0') n.zero = false;
  }
  if (before + after == 0) return NumberScan{};
  n.digits = s.substr(start, i - start);
  if (i < s.size() && (upperAscii(s[i]) == 'E' || upperAscii(s[i]) == 'D')) {
    std::size_t j = i + 1;
    bool minus = false;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) minus = s[j++] == '-';
    if (j < s.size() && isDigit(s[j])) {
      long e = 0;
      for (; j < s.size() && isDigit(s[j]); ++j) e = std::min(e * 10 + (s[j] - '0'), 1000000L);
      n.exponent = minus ? -e : e;
      i = j;
    }
  }
  n.used = i;
  return n;
}

// The value, rounded once to T (ties to even); too big is infinity, too small is 0.
template <class T>
T numberValue(const NumberScan& n) {
  if (n.used == 0 || n.zero) return T(0);
  T value{};
  if (n.radix == 10) {
    std::string text(n.digits);
    text += 'e';
    text += std::to_string(n.exponent);
    // strtof and strtod round exactly on every libc the programs are built with (not every
    // standard library has a floating-point from_chars); the programs never change the
    // locale, so the point is '.'. Too big gives infinity and too small 0, as wanted.
    if constexpr (std::is_same_v<T, float>)
      value = std::strtof(text.c_str(), nullptr);
    else
      value = std::strtod(text.c_str(), nullptr);
  } else {
    // The top 64 bits, with every lower bit folded into a sticky last bit so that the one
    // rounding to T is still exact; the bits beyond come back through the exponent.
    const int bitsPerDigit = n.radix == 16 ? 4 : 3;
    std::uint64_t top = 0;
    bool sticky = false;
    int shift = 0;  // held far beyond any finite T
    for (char c : n.digits) {
      int d = digitValue(c, n.radix);
      for (int b = bitsPerDigit - 1; b >= 0; --b) {
        unsigned bit = (static_cast<unsigned>(d) >> b) & 1u;
        if ((top >> 63) == 0) {
          top = (top << 1) | bit;
        } else {
          shift = std::min(shift + 1, 100000);
          sticky = sticky || bit != 0;
        }
      }
    }
    // As BASIC read them, values of up to 16 bits are 16-bit integers and of up to 32 bits
    // 32-bit integers, both two's complement: &HFFFF is -1 and &H8000 is -32768.
    if (shift == 0 && top >= 0x8000u && top <= 0xFFFFu)
      value = static_cast<T>(static_cast<std::int64_t>(top) - 0x10000);
    else if (shift == 0 && top >= 0x80000000u && top <= 0xFFFFFFFFu)
      value = static_cast<T>(static_cast<std::int64_t>(top) - 0x100000000);
    else
      value = std::ldexp(static_cast<T>(top | (sticky ? 1u : 0u)), shift);
  }
  if (value == T(0)) return T(0);
  return n.negative ? -value : value;
}

}  // namespace

void checkFileName(std::string_view name) { dosName(name, where::openInput); }

double parseNumberPrefix(std::string_view text, std::size_t* used) {
  NumberScan n = scanNumber(text);
  if (used != nullptr) *used = n.used;
  return numberValue<double>(n);
}

TextFiles::~TextFiles() { abandon(); }

bool TextFiles::isOpen() const { return state_ != State::Closed; }

void TextFiles::openInput(std::string_view name) {
  abandon();
  name_ = std::string(name);
  const std::string dos = dosName(name, where::openInput);
  path_ = findEntry(dos).value_or(dos);
  // Non-blocking, so that a pipe standing under the name cannot hang the open.
  int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    int error = errno;
    fatalError(error == ENOENT ? message::fileNotFound : hostMessage(error), where::openInput, name_);
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    fatalError(message::pathFileAccess, where::openInput, name_);
  }
  fd_ = fd;
  buffer_.assign(kChunk, '\0');
  pos_ = length_ = 0;
  atEnd_ = false;
  state_ = State::Input;
}

void TextFiles::openOutput(std::string_view name) {
  abandon();
  name_ = std::string(name);
  const std::string dos = dosName(name, where::openOutput);
  path_ = findEntry(dos).value_or(dos);
  auto fail = [&](const char* text) { fatalError(text, where::openOutput, name_); };

  // The file being replaced must be one that could be written in place.
  struct stat old {};
  bool exists = ::stat(path_.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) fail(hostMessage(errno));
  if (exists) {
    if (!S_ISREG(old.st_mode)) fail(message::pathFileAccess);
    int probe = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (probe < 0) fail(hostMessage(errno));
    ::close(probe);
  }

  // The records go to a file of their own beside it until closeFile puts it in place.
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    tempPath_ = "." + dos + "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
    fd = ::open(tempPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && (errno != EEXIST || attempt >= 1000)) {
      int error = errno;
      tempPath_.clear();
      fail(hostMessage(error));
    }
  }
  if (exists) (void)::fchmod(fd, old.st_mode & 07777);
  fd_ = fd;
  buffer_.clear();
  state_ = State::Output;
}

void TextFiles::refill() {
  if (atEnd_) return;
  ssize_t got;
  do got = ::read(fd_, buffer_.data(), buffer_.size());
  while (got < 0 && errno == EINTR);
  if (got < 0) fatalError(message::deviceIoError, where::readField, name_);
  pos_ = 0;
  length_ = static_cast<std::size_t>(got);
  if (got == 0) atEnd_ = true;
}

int TextFiles::peekByte() {
  if (pos_ == length_) refill();
  return pos_ < length_ ? static_cast<unsigned char>(buffer_[pos_]) : -1;
}

int TextFiles::nextByte() {
  int c = peekByte();
  if (c >= 0) ++pos_;
  return c;
}

void TextFiles::startField() {
  if (state_ != State::Input) fatalError(kBadFileMode, where::readField, name_);
  while (peekByte() == ' ') ++pos_;
  if (peekByte() < 0) fatalError(message::inputPastEnd, where::readField, name_);
}

// Blanks, then one comma or one line end; anything else is left for the next field.
void TextFiles::endField() {
  while (peekByte() == ' ') ++pos_;
  int c = peekByte();
  if (c == ',' || c == '\n') {
    ++pos_;
  } else if (c == '\r') {
    ++pos_;
    if (peekByte() == '\n') ++pos_;
  }
}

namespace {
// A line ends at CR, CR LF or (in files made on this host) a lone LF.
bool isLineEnd(int c) { return c == '\r' || c == '\n'; }
}  // namespace

float TextFiles::readNumber() {
  startField();
  std::string field;
  for (int c = peekByte(); c >= 0 && c != ',' && c != ' ' && !isLineEnd(c); c = peekByte()) {
    ++pos_;
    if (field.size() < kMaxField) field += static_cast<char>(c);
  }
  endField();
  // A number beyond single precision keeps its sign at the largest value, so that writing it
  // back gives a number that reads the same again (infinity would be written as INF).
  const float value = numberValue<float>(scanNumber(field));
  if (std::isinf(value)) return std::copysign(std::numeric_limits<float>::max(), value);
  return value;
}

std::string TextFiles::readText() {
  startField();
  std::string text;
  auto keep = [&](char c) {
    if (text.size() < kMaxField) text += c;
  };
  if (peekByte() == '"') {
    ++pos_;
    for (int c = nextByte(); c >= 0 && c != '"'; c = nextByte()) keep(static_cast<char>(c));
  } else {
    // Blanks count only once something follows them, so trailing blanks fall away.
    std::size_t blanks = 0;
    for (int c = peekByte(); c >= 0 && c != ',' && !isLineEnd(c); c = peekByte()) {
      ++pos_;
      if (c == ' ') {
        ++blanks;
        continue;
      }
      for (; blanks > 0 && text.size() < kMaxField; --blanks) text += ' ';
      blanks = 0;
      keep(static_cast<char>(c));
    }
  }
  endField();
  return text;
}

void TextFiles::sendPending(bool closing) {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    ssize_t put = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      int error = put < 0 ? errno : EIO;
      abandon();
      fatalError(hostMessage(error), closing ? where::closeFile : where::writeRecord, name_);
    }
    done += static_cast<std::size_t>(put);
  }
  buffer_.clear();
}

void TextFiles::writeRecord(float number) {
  if (state_ != State::Output) fatalError(kBadFileMode, where::writeRecord, name_);
  std::string line = number < 0 ? "-" : "";
  line += formatNumber(std::fabs(number));
  line += "\r\n";
  buffer_.insert(buffer_.end(), line.begin(), line.end());
  if (buffer_.size() >= kChunk) sendPending(false);
}

void TextFiles::writeRecord(std::string_view text) {
  if (state_ != State::Output) fatalError(kBadFileMode, where::writeRecord, name_);
  buffer_.push_back('"');
  buffer_.insert(buffer_.end(), text.begin(), text.end());
  buffer_.insert(buffer_.end(), {'"', '\r', '\n'});
  if (buffer_.size() >= kChunk) sendPending(false);
}

void TextFiles::closeFile() {
  if (state_ == State::Input) {
    abandon();
    return;
  }
  if (state_ != State::Output) return;
  sendPending(true);
  auto fail = [&](int error) {
    abandon();
    fatalError(hostMessage(error), where::closeFile, name_);
  };
  // On disk before it replaces the old file, so that a crash leaves one whole file or the other.
  if (::fsync(fd_) != 0) fail(errno);
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) fail(errno);
  if (::rename(tempPath_.c_str(), path_.c_str()) != 0) fail(errno);
  tempPath_.clear();
  state_ = State::Closed;
  int dir = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    (void)::fsync(dir);
    ::close(dir);
  }
  if (written_) written_(path_);
}

void TextFiles::abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
  tempPath_.clear();
  buffer_.clear();
  buffer_.shrink_to_fit();
  pos_ = length_ = 0;
  atEnd_ = false;
  state_ = State::Closed;
}

}  // namespace tb
