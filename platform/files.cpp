#include "platform/files.h"

#include <dirent.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>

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

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int digitValue(char c, int radix) {
  int v = 99;
  if (c >= '0' && c <= '9') v = c - '0';
  else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  return v < radix ? v : -1;
}

// The number at the start of a text, taken one character at a time: optional blanks and sign,
// then digits with an optional point and an optional E or D exponent, or &H hexadecimal or &O
// octal digits. Its state stays small however long the field, so a field of any length gives
// the value of its whole number.
class NumberScanner {
 public:
  // Takes the next character; false once the number is over (the rest is not looked at).
  bool take(char c) {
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
        const char kind = static_cast<char>(c & ~0x20);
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

  // The characters the number took; 0 when there is none.
  std::size_t used() const { return used_; }

  // The value, rounded once to single precision (ties to even); too big is infinity, too
  // small is 0.
  float value() const {
    using T = float;
    if (used_ == 0 || zero_) return T(0);
    T v{};
    if (radix_ == 10) {
      // The exponent is 0 unless a digit of it came. A last 1 stands for the nonzero digits
      // left out, so that the one rounding stays exact.
      const long long exponent = exponentNegative_ ? -exponent_ : exponent_;
      const std::string text = digits_ + (sticky_ ? "1" : "") + 'e' +
                               std::to_string(scale_ - (sticky_ ? 1 : 0) + exponent);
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

 private:
  enum class Step {
    Blanks, Sign, Ampersand, RadixStart, RadixDigits, LonePoint, Whole, Fraction,
    ExponentLetter, ExponentSign, ExponentDigits, Over
  };
  // Digits kept: more than any correct rounding needs.
  static constexpr std::size_t kKeptDigits = 800;
  static constexpr long long kExponentLimit = 1'000'000'000'000'000LL;

  bool go(Step next) {
    step_ = next;
    return true;
  }
  bool over() {
    step_ = Step::Over;
    return false;
  }
  // The characters so far make a number.
  bool commit() {
    used_ = seen_;
    return true;
  }
  bool afterSign(char c) {
    if (c == '&') return go(Step::Ampersand);
    if (c == '.') return go(Step::LonePoint);
    if (!isDigit(c)) return over();
    whole(c);
    step_ = Step::Whole;
    return commit();
  }
  bool exponentLetter(char c) {
    const char letter = static_cast<char>(c & ~0x20);
    return letter == 'E' || letter == 'D' ? go(Step::ExponentLetter) : over();
  }
  void keep(char c) {
    if (c != '0') zero_ = false;
    digits_ += c;
  }
  // A digit before the point: kept, or it scales the kept ones up.
  void whole(char c) {
    if (digits_.empty() && c == '0') return;
    if (digits_.size() < kKeptDigits) {
      keep(c);
    } else {
      ++scale_;
      sticky_ = sticky_ || c != '0';
    }
  }
  // A digit after the point.
  void fraction(char c) {
    if (digits_.empty() && c == '0') {
      --scale_;
    } else if (digits_.size() < kKeptDigits) {
      keep(c);
      --scale_;
    } else {
      sticky_ = sticky_ || c != '0';
    }
  }
  // The top 64 bits, with every lower bit folded into a sticky last bit; the bits beyond come
  // back through shift_.
  void radixDigit(int d) {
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

  Step step_ = Step::Blanks;
  std::size_t seen_ = 0;
  std::size_t used_ = 0;
  bool negative_ = false;
  bool zero_ = true;
  bool sticky_ = false;
  int radix_ = 10;
  std::string digits_;  // radix 10: the significant digits kept
  long long scale_ = 0; // radix 10: the power of ten of the last digit kept
  bool exponentNegative_ = false;
  long long exponent_ = 0;
  std::uint64_t top_ = 0;  // radix 16 and 8
  int shift_ = 0;
};

// Where a path's file lives, and its own name.
std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string ownName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a name stands for: symbolic links followed to the end of the chain, which need not
// exist yet. 0, or the errno of a link that cannot be followed.
int followLinks(std::string& path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return 0;
    std::string target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0) return errno;
    if (static_cast<std::size_t>(n) >= target.size()) continue;  // the link changed meanwhile
    target.resize(static_cast<std::size_t>(n));
    if (target.empty()) return ENOENT;
    path = target[0] == '/' || path.find('/') == std::string::npos ? target : folderOf(path) + "/" + target;
  }
  return ELOOP;
}

// Opens the temporary file of a save, empty, for writing; gives the descriptor or −errno. There
// is one such name for each file, so a save that was killed leaves at most that one file,
// which the next save takes over. A lock keeps two programs that save the same file at once
// out of each other's records.
int openTemporary(const std::string& path) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EINTR) continue;
      // A link or a pipe under the name is no file of a save, but stands in the way of all.
      if ((errno == ELOOP || errno == ENXIO) && ::unlink(path.c_str()) == 0) continue;
      return -errno;
    }
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat held {}, named {};
    const bool same = ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
                      held.st_dev == named.st_dev && held.st_ino == named.st_ino;
    if (!same) {  // the other save finished with it while this one waited
      ::close(fd);
      continue;
    }
    if (!S_ISREG(held.st_mode) || held.st_nlink != 1) {  // emptying it would empty another file
      ::close(fd);
      ::unlink(path.c_str());
      continue;
    }
    if (::ftruncate(fd, 0) != 0) {
      const int error = errno;
      ::close(fd);
      return -error;
    }
    return fd;
  }
  return -EEXIST;
}

// The temporary file of the save under way, for the handlers of SIGTERM, SIGINT and SIGHUP, so
// that a program ended by one of them in the middle of a save leaves nothing behind.
constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};
char gTemporary[4096];
volatile std::sig_atomic_t gTemporarySet = 0;
struct sigaction gPreviousAction[std::size(kEndingSignals)];

extern "C" void removeTemporaryOnSignal(int sig, siginfo_t* info, void* context) {
  std::size_t i = 0;
  while (i + 1 < std::size(kEndingSignals) && kEndingSignals[i] != sig) ++i;
  const struct sigaction& previous = gPreviousAction[i];
  const bool withInfo = (previous.sa_flags & SA_SIGINFO) != 0;
  if (!withInfo && previous.sa_handler == SIG_IGN) return;
  if (withInfo || previous.sa_handler != SIG_DFL) {
    if (!withInfo)
      previous.sa_handler(sig);
    else if (previous.sa_sigaction != nullptr)
      previous.sa_sigaction(sig, info, context);
    // A handler that comes back lets the program go on (SDL's closes the window), and the save
    // ends as usual; one that put back the default action has the program end on return.
    struct sigaction now {};
    if (::sigaction(sig, nullptr, &now) != 0 || (now.sa_flags & SA_SIGINFO) != 0 || now.sa_handler != SIG_DFL) return;
  }
  if (gTemporarySet) ::unlink(gTemporary);
  gTemporarySet = 0;
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  ::sigaction(sig, &fallback, nullptr);
  ::raise(sig);  // delivered, with the default action, once this handler returns
}

void watchTemporary(const std::string& path) {
  if (path.size() >= sizeof gTemporary) return;
  std::memcpy(gTemporary, path.c_str(), path.size() + 1);
  gTemporarySet = 1;
  struct sigaction action {};
  action.sa_sigaction = removeTemporaryOnSignal;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  for (int sig : kEndingSignals) sigaddset(&action.sa_mask, sig);
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
    ::sigaction(kEndingSignals[i], &action, &gPreviousAction[i]);
}

void unwatchTemporary() {
  if (!gTemporarySet) return;
  gTemporarySet = 0;
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
    ::sigaction(kEndingSignals[i], &gPreviousAction[i], nullptr);
}

// The permission bits a new file gets.
mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

void checkFileName(std::string_view name) { dosName(name, where::openInput); }

namespace {
// A number beyond single precision keeps its sign at the largest value, so that writing it
// back gives a number that reads the same again (infinity would be written as INF).
float fieldValue(const NumberScanner& number) {
  const float value = number.value();
  return std::isinf(value) ? std::copysign(std::numeric_limits<float>::max(), value) : value;
}
}  // namespace

float parseNumberPrefix(std::string_view text, std::size_t* used) {
  NumberScanner number;
  for (char c : text)
    if (!number.take(c)) break;
  if (used != nullptr) *used = number.used();
  return fieldValue(number);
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

  // A symbolic link stays: the file it leads to is the one replaced.
  if (int error = followLinks(path_)) fail(error == ELOOP ? message::pathFileAccess : hostMessage(error));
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
  std::string temporary = folderOf(path_) + "/." + ownName(path_) + ".tmp";
  if (temporary.rfind("./", 0) == 0) temporary.erase(0, 2);
  // (A folder that takes no new file cannot take the temporary file's rename either, even
  // where a writable one is left over from a time when it could.)
  int fd = ::faccessat(AT_FDCWD, folderOf(path_).c_str(), W_OK | X_OK, AT_EACCESS) == 0 ? openTemporary(temporary)
                                                                                       : -errno;
  if (fd < 0 && exists && (fd == -EACCES || fd == -EPERM)) {
    // A folder that takes no new file, with a file that may be written: it is written over,
    // all at once when it is closed.
    fd = ::open(path_.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) fail(hostMessage(errno));
    inPlace_ = true;
  } else if (fd < 0) {
    fail(hostMessage(-fd));
  } else {
    tempPath_ = temporary;
    watchTemporary(tempPath_);
    // The new file keeps the old one's group, owner (where that may be given) and permissions;
    // where they cannot be given, the save goes on with the new file's own.
    if (exists) {
      if (::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
      }
      if (::fchown(fd, old.st_uid, static_cast<gid_t>(-1)) != 0) {
      }
    }
    if (::fchmod(fd, exists ? old.st_mode & 07777 : newFileMode()) != 0) {
    }
  }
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
  // The end of the file is looked for before the blanks: blanks at the very end are a field,
  // which reads as 0 or as the empty string.
  if (peekByte() < 0) fatalError(message::inputPastEnd, where::readField, name_);
  while (peekByte() == ' ') ++pos_;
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
  NumberScanner number;
  for (int c = peekByte(); c >= 0 && c != ',' && c != ' ' && !isLineEnd(c); c = peekByte()) {
    ++pos_;
    number.take(static_cast<char>(c));
  }
  endField();
  return fieldValue(number);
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

namespace {
std::string fileNumber(float number) {
  // An infinity is written as the largest number of its sign and NaN as 0, so that the line
  // reads back as the value written (reading takes 1E39 as that largest number too).
  if (std::isnan(number)) number = 0;
  if (std::isinf(number)) number = std::copysign(std::numeric_limits<float>::max(), number);
  return (number < 0 ? "-" : "") + formatNumber(std::fabs(number));
}
}  // namespace

void TextFiles::writeRecord(float number) {
  if (state_ != State::Output) fatalError(kBadFileMode, where::writeRecord, name_);
  std::string line = fileNumber(number);
  line += "\r\n";
  buffer_.insert(buffer_.end(), line.begin(), line.end());
  if (buffer_.size() >= kChunk && !inPlace_) sendPending(false);
}

void TextFiles::writeRecord(std::string_view text) {
  if (state_ != State::Output) fatalError(kBadFileMode, where::writeRecord, name_);
  buffer_.push_back('"');
  buffer_.insert(buffer_.end(), text.begin(), text.end());
  buffer_.insert(buffer_.end(), {'"', '\r', '\n'});
  if (buffer_.size() >= kChunk && !inPlace_) sendPending(false);
}

void TextFiles::closeFile() {
  if (state_ == State::Input) {
    abandon();
    return;
  }
  if (state_ != State::Output) return;
  const auto length = static_cast<off_t>(buffer_.size());
  sendPending(true);
  auto fail = [&](int error) {
    abandon();
    fatalError(hostMessage(error), where::closeFile, name_);
  };
  // Written over in place, the file ends where the new records end.
  if (inPlace_ && ::ftruncate(fd_, length) != 0) fail(errno);
  // On disk before it replaces the old file, so that a crash leaves one whole file or the other.
  if (::fsync(fd_) != 0) fail(errno);
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) fail(errno);
  if (!inPlace_) {
    // A signal from here on leaves the file behind for the next save, rather than take away
    // the one that another save may just have begun under the same name.
    unwatchTemporary();
    if (::rename(tempPath_.c_str(), path_.c_str()) != 0) fail(errno);
    tempPath_.clear();
  }
  inPlace_ = false;
  state_ = State::Closed;
  int dir = ::open(folderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
  unwatchTemporary();
  tempPath_.clear();
  inPlace_ = false;
  buffer_.clear();
  buffer_.shrink_to_fit();
  pos_ = length_ = 0;
  atEnd_ = false;
  state_ = State::Closed;
}

}  // namespace tb
