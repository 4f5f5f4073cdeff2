#include "platform/files.h"

#include <dirent.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>

#include "platform/ascii.h"
#include "platform/fatal.h"
#include "platform/numbers.h"

namespace tb {

namespace {

// Reading a closed channel or writing an input channel: the programs never do it.
constexpr const char* kBadFileMode = "Bad file mode";

constexpr std::size_t kChunk = 64 * 1024;

// The name as DOS keeps it: capitals, the base and the extension cut to their lengths.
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
  if (base.size() > kDosBaseLength) base.resize(kDosBaseLength);
  if (ext.size() > kDosExtensionLength) ext.resize(kDosExtensionLength);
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
    if (upper(entryName) == dos && (!found || entryName < *found)) found = entryName;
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
  return number.value();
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
  std::string line = recordNumber(number);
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
