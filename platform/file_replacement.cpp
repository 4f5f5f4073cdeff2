#include "platform/file_replacement.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>

namespace tb {

namespace {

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

// Whether the link may be followed, by the rule of the kernel's protected symbolic links: in
// a sticky folder that anyone may write (such as /tmp), only a link of the user's own or of the
// folder's owner, so that nobody can plant one there that leads another user's save elsewhere.
bool mayFollow(const std::string& link, const struct stat& linkInfo) {
  struct stat folder {};
  if (::stat(folderOf(link).c_str(), &folder) != 0) return false;
  const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  return !shared || linkInfo.st_uid == ::geteuid() || linkInfo.st_uid == folder.st_uid;
}

// The file a name stands for: symbolic links followed to the end of the chain, which need not
// exist yet; linked tells whether there was a link on the way. 0, or the errno of a link that
// cannot be followed, with the cause in words where the errno would not say it.
int followLinks(std::string& path, bool& linked, std::string& cause) {
  linked = false;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return 0;
    if (!mayFollow(path, info)) {
      cause = std::string(linked ? "it leads to " + path + ", a" : "a") +
              " symbolic link in a folder that anyone may write, which belongs neither to you nor to the "
              "folder's owner, so it is not followed";
      return EACCES;
    }
    std::string target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0) return errno;
    if (static_cast<std::size_t>(n) >= target.size()) continue;  // the link changed meanwhile
    target.resize(static_cast<std::size_t>(n));
    if (target.empty()) return ENOENT;
    linked = true;
    path = target[0] == '/' || path.find('/') == std::string::npos ? target : folderOf(path) + "/" + target;
  }
  return ELOOP;
}

// Whether fd is the file that stands at path (not a link to it).
bool standsAt(int fd, const std::string& path) {
  struct stat held {
  }, named{};
  return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

// Opens the temporary file of a save, empty, for writing (and reading back); gives the
// descriptor or −errno. There is one such name for each file, so a save that was killed leaves
// at most that one file, which the next save takes over. Its lock, held until the file is in
// place or removed, keeps two programs that save the same file at once out of each other's
// records: the one that waited finds the name gone, or a new file there, and starts over.
int openTemporary(const std::string& path) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EINTR) continue;
      // A link or a pipe under the name is no file of a save, but stands in the way of all.
      if ((errno == ELOOP || errno == ENXIO) && ::unlink(path.c_str()) == 0) continue;
      return -errno;
    }
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {}
    if (!standsAt(fd, path)) {  // the other save finished with it while this one waited
      ::close(fd);
      continue;
    }
    struct stat held {};
    if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) || held.st_nlink != 1) {
      // Emptying it would empty another file. Removed while the lock is held, so that the
      // name cannot be another save's by then.
      ::unlink(path.c_str());
      ::close(fd);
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

// What a file is, for a refusal: "a folder", "a pipe", ...
std::string kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "no regular file";
}

constexpr std::size_t kCopyChunk = 64 * 1024;

// Writes all of bytes to fd; 0 or the errno.
int writeAll(int fd, const char* bytes, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put = ::write(fd, bytes + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return put < 0 ? errno : EIO;
    done += static_cast<std::size_t>(put);
  }
  return 0;
}

int syncFile(int fd) { return ::fsync(fd); }
int renameFile(const char* from, const char* to) { return ::rename(from, to); }

}  // namespace

SaveCalls& saveCalls() {
  static SaveCalls calls{syncFile, renameFile};
  return calls;
}

int FileReplacement::begin(const std::string& path) {
  abandon();
  cause_.clear();
  path_ = path;
  // A symbolic link stays: the file it leads to is the one replaced.
  bool linked = false;
  if (int error = followLinks(path_, linked, cause_)) return error;
  // The file being replaced must be one that could be written in place.
  struct stat old {};
  replacing_ = ::stat(path_.c_str(), &old) == 0;
  if (!replacing_ && errno != ENOENT) return errno;
  if (!replacing_ && linked) {
    cause_ = "a symbolic link to " + path_ + ", which does not exist; no file is made through a link";
    return ENOENT;
  }
  if (replacing_) {
    if (!S_ISREG(old.st_mode)) {
      cause_ = (linked ? "it leads to " + path_ + ", " : "") + kindOf(old.st_mode) + ", not a file that can be saved";
      return EINVAL;
    }
    const int probe = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (probe < 0) return errno;
    ::close(probe);
    owner_ = old.st_uid;
    group_ = old.st_gid;
    mode_ = old.st_mode & 07777;
  }

  // The records go to a file of their own beside it until finish puts it in place.
  std::string temporary = folderOf(path_) + "/." + ownName(path_) + ".tmp";
  if (temporary.rfind("./", 0) == 0) temporary.erase(0, 2);
  // (A folder that takes no new file cannot take the temporary file's rename either, even
  // where a writable one is left over from a time when it could.)
  int fd =
      ::faccessat(AT_FDCWD, folderOf(path_).c_str(), W_OK | X_OK, AT_EACCESS) == 0 ? openTemporary(temporary) : -errno;
  if (fd < 0 && replacing_ && (fd == -EACCES || fd == -EPERM)) {
    // A folder that takes no new file, with a file that may be written: it is written over,
    // all at once when it is finished, and locked meanwhile against another such save.
    fd = ::open(path_.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {}
    inPlace_ = true;
  } else if (fd < 0) {
    if (fd == -EISDIR)
      cause_ = "a folder stands at " + temporary + ", the name under which the new file is written first; remove it";
    return -fd;
  } else {
    tempPath_ = temporary;
    watchTemporary(tempPath_);
    giveOwnership(fd);
  }
  fd_ = fd;
  return 0;
}

void FileReplacement::giveOwnership(int fd) const {
  // Where the owner, group or permissions cannot be given, the save goes on with the new
  // file's own.
  if (replacing_) {
    if (::fchown(fd, static_cast<uid_t>(-1), group_) != 0) {}
    if (::fchown(fd, owner_, static_cast<gid_t>(-1)) != 0) {}
  }
  if (::fchmod(fd, replacing_ ? mode_ : newFileMode()) != 0) {}
}

int FileReplacement::reserve(off_t length) {
  if (fd_ < 0) return EBADF;
  if (length <= 0) return 0;
#if defined(FALLOC_FL_KEEP_SIZE) && !defined(__EMSCRIPTEN__)
  // The room beyond the file's end, its length unchanged, so that nothing of it shows.
  for (;;) {
    if (::fallocate(fd_, FALLOC_FL_KEEP_SIZE, 0, length) == 0) return 0;
    if (errno != EINTR) break;
  }
  if (errno != EOPNOTSUPP && errno != ENOSYS && errno != EINVAL) return errno;
#endif
  struct stat before {};
  if (::fstat(fd_, &before) != 0) return errno;
  const int error = ::posix_fallocate(fd_, 0, length);
  if (error == 0) return 0;
  // Emulated, it may have lengthened the file with zeros before it failed.
  struct stat after {};
  if (::fstat(fd_, &after) == 0 && after.st_size > before.st_size && ::ftruncate(fd_, before.st_size) != 0) {}
  // A file system that cannot reserve at all is written as it always was.
  return error == EOPNOTSUPP || error == ENOSYS || error == EINVAL ? 0 : error;
}

// The temporary file is gone from its name, or another stands there (something that ignores
// the lock took it away): a new one takes the records, read back from the old one.
int FileReplacement::rewrite() {
  struct stat written {};
  if (::fstat(fd_, &written) != 0) return errno;
  const off_t length = written.st_size;
  const int fd = openTemporary(tempPath_);
  if (fd < 0) return -fd;
  giveOwnership(fd);
  std::string chunk(kCopyChunk, '\0');
  int error = 0;
  for (off_t at = 0; at < length && error == 0;) {
    const auto want = static_cast<std::size_t>(std::min<off_t>(length - at, static_cast<off_t>(chunk.size())));
    const ssize_t got = ::pread(fd_, chunk.data(), want, at);
    if (got < 0 && errno == EINTR) continue;
    error = got <= 0 ? (got < 0 ? errno : EIO) : writeAll(fd, chunk.data(), static_cast<std::size_t>(got));
    at += got;
  }
  if (error == 0 && saveCalls().fsync(fd) != 0) error = errno;
  if (error != 0) {
    ::unlink(tempPath_.c_str());
    ::close(fd);
    return error;
  }
  ::close(fd_);
  fd_ = fd;
  return 0;
}

int FileReplacement::finish(off_t length) {
  if (inPlace_) {
    // Written over in place, the file ends where the new records end.
    if (::ftruncate(fd_, length) != 0) return errno;
    if (saveCalls().fsync(fd_) != 0) return errno;
    const int fd = fd_;
    fd_ = -1;
    inPlace_ = false;
    if (::close(fd) != 0 && errno != EINTR) return errno;
    return 0;
  }
  // On disk before it replaces the old file, so that a crash leaves one whole file or the other.
  if (saveCalls().fsync(fd_) != 0) return errno;
  // Renamed with the lock still held: a save that waited for it must not take this file over
  // while it is still under the temporary name.
  constexpr int kAttempts = 10;
  for (int attempt = 1;; ++attempt) {
    if (!standsAt(fd_, tempPath_)) {
      if (attempt == kAttempts) return EBUSY;
      if (int error = rewrite()) return error;
      continue;
    }
    // A signal from here on leaves the file behind for the next save, rather than take away
    // the one that another save may just have begun under the same name.
    unwatchTemporary();
    if (saveCalls().rename(tempPath_.c_str(), path_.c_str()) == 0) break;
    if (errno != ENOENT || attempt == kAttempts) return errno;
    watchTemporary(tempPath_);  // taken away just before the rename: written again
  }
  tempPath_.clear();
  const int fd = fd_;
  fd_ = -1;
  ::close(fd);  // in place and on disk: nothing that close could report matters now
  const int dir = ::open(folderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    (void)saveCalls().fsync(dir);
    ::close(dir);
  }
  return 0;
}

void FileReplacement::abandon() {
  // The temporary file is removed while its lock is held, and only while it is this save's:
  // once the lock goes, the name may be another save's.
  if (!tempPath_.empty() && fd_ >= 0 && standsAt(fd_, tempPath_)) ::unlink(tempPath_.c_str());
  unwatchTemporary();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  tempPath_.clear();
  inPlace_ = false;
}

int replaceFile(const std::string& path, std::string_view bytes, std::string* cause) {
  FileReplacement file;
  const auto length = static_cast<off_t>(bytes.size());
  int error = file.begin(path);
  if (error == 0) error = file.reserve(length);
  if (error == 0) error = writeAll(file.fd(), bytes.data(), bytes.size());
  if (error == 0) error = file.finish(length);
  if (error != 0 && cause != nullptr) *cause = file.cause();
  return error;
}

}  // namespace tb
