#include "platform/file_replacement.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

int FileReplacement::begin(const std::string& path) {
  abandon();
  path_ = path;
  // A symbolic link stays: the file it leads to is the one replaced.
  if (int error = followLinks(path_)) return error;
  // The file being replaced must be one that could be written in place.
  struct stat old {};
  const bool exists = ::stat(path_.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return errno;
  if (exists) {
    if (!S_ISREG(old.st_mode)) return EINVAL;
    const int probe = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (probe < 0) return errno;
    ::close(probe);
  }

  // The records go to a file of their own beside it until finish puts it in place.
  std::string temporary = folderOf(path_) + "/." + ownName(path_) + ".tmp";
  if (temporary.rfind("./", 0) == 0) temporary.erase(0, 2);
  // (A folder that takes no new file cannot take the temporary file's rename either, even
  // where a writable one is left over from a time when it could.)
  int fd = ::faccessat(AT_FDCWD, folderOf(path_).c_str(), W_OK | X_OK, AT_EACCESS) == 0 ? openTemporary(temporary)
                                                                                       : -errno;
  if (fd < 0 && exists && (fd == -EACCES || fd == -EPERM)) {
    // A folder that takes no new file, with a file that may be written: it is written over,
    // all at once when it is finished.
    fd = ::open(path_.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    inPlace_ = true;
  } else if (fd < 0) {
    return -fd;
  } else {
    tempPath_ = temporary;
    watchTemporary(tempPath_);
    // Where the owner, group or permissions cannot be given, the save goes on with the new
    // file's own.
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
  return 0;
}

int FileReplacement::finish(off_t length) {
  // Written over in place, the file ends where the new records end.
  if (inPlace_ && ::ftruncate(fd_, length) != 0) return errno;
  // On disk before it replaces the old file, so that a crash leaves one whole file or the other.
  if (::fsync(fd_) != 0) return errno;
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) return errno;
  if (!inPlace_) {
    // A signal from here on leaves the file behind for the next save, rather than take away
    // the one that another save may just have begun under the same name.
    unwatchTemporary();
    if (::rename(tempPath_.c_str(), path_.c_str()) != 0) return errno;
    tempPath_.clear();
  }
  inPlace_ = false;
  const int dir = ::open(folderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    (void)::fsync(dir);
    ::close(dir);
  }
  return 0;
}

void FileReplacement::abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
  unwatchTemporary();
  tempPath_.clear();
  inPlace_ = false;
}

}  // namespace tb
