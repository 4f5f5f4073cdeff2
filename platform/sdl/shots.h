// Screenshots: SHOT0001.PNG, SHOT0002.PNG, ... in the current folder.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/png.h"

namespace tb {

// Saves the picture under the first free name of SHOT0001.PNG to SHOT9999.PNG (in either case)
// and gives that name. Each file is made new (O_CREAT | O_EXCL | O_NOFOLLOW): whatever stands
// under a name already, a file, a folder or a link leading anywhere, moves the shot on to the
// next number. Throws std::runtime_error when no name is free or the file cannot be written.
inline std::string saveNextShot(const Image& image) {
  const std::vector<unsigned char> bytes = encodePng(image);
  for (int n = 1; n <= 9999; ++n) {
    char upper[16];
    char lower[16];
    std::snprintf(upper, sizeof upper, "SHOT%04d.PNG", n);
    std::snprintf(lower, sizeof lower, "shot%04d.png", n);
    struct stat taken {};
    if (::lstat(lower, &taken) == 0) continue;
    const int fd = ::open(upper, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) throw std::runtime_error(std::string(upper) + ": " + std::strerror(errno));
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        const std::string why = put < 0 ? std::strerror(errno) : "nothing written";
        ::close(fd);
        ::unlink(upper);
        throw std::runtime_error(std::string(upper) + ": " + why);
      }
      done += static_cast<std::size_t>(put);
    }
    if (::close(fd) != 0) {
      const std::string why = std::strerror(errno);
      ::unlink(upper);
      throw std::runtime_error(std::string(upper) + ": " + why);
    }
    return upper;
  }
  throw std::runtime_error("SHOT0001.PNG to SHOT9999.PNG are all taken");
}

}  // namespace tb
