// How the tile-set tools open and save their pictures: as the programs open and save their
// data files, so that a pipe or a device under a name never hangs a tool or takes its output,
// and a save that fails (a full disk) leaves the old file as it was.
#pragma once
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/file_replacement.h"

namespace tbtools {

namespace detail {

inline std::string kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "no regular file";
}

}  // namespace detail

// Throws unless path names a regular file that may be read; opened without waiting, so that a
// pipe under the name is refused at once.
inline void checkInputFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    throw std::runtime_error(path + (errno == ENOENT   ? ": there is no such file"
                                     : errno == EACCES ? ": not allowed to read it"
                                                       : ": " + std::string(std::strerror(errno))));
  struct stat info {};
  const bool ok = ::fstat(fd, &info) == 0;
  ::close(fd);
  if (!ok || !S_ISREG(info.st_mode))
    throw std::runtime_error(path + ": " + (ok ? detail::kindOf(info.st_mode) : "a file that cannot be examined") +
                             ", not a picture file that can be read");
}

// Saves what write(file) writes to the file it is given (a file in memory) at path, through the
// programs' safe replacement; throws naming path on failure.
template <class Write>
void saveReplacing(const std::string& path, Write write) {
  struct Memory {
    int fd = ::memfd_create("tool-output", MFD_CLOEXEC);
    ~Memory() {
      if (fd >= 0) ::close(fd);
    }
  } memory;
  if (memory.fd < 0) throw std::runtime_error(path + ": " + std::strerror(errno));
  write("/proc/self/fd/" + std::to_string(memory.fd));
  struct stat info {};
  if (::fstat(memory.fd, &info) != 0) throw std::runtime_error(path + ": " + std::strerror(errno));
  std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t got = ::pread(memory.fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) throw std::runtime_error(path + ": the picture made could not be read back");
    done += static_cast<std::size_t>(got);
  }
  std::string cause;
  if (const int error = tb::replaceFile(path, bytes, &cause))
    throw std::runtime_error(path + ": " + (cause.empty() ? std::strerror(error) : cause) +
                             (error == ENOSPC || error == EDQUOT ? "; the old file is kept" : ""));
}

}  // namespace tbtools
