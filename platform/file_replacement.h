// A file replaced whole, for the text files' output: the new records go to a temporary file
// beside the old one, which takes its place only once it is whole on disk, so that a crash, a
// full disk or an ending signal leaves the old file or the new one, never a mix.
#pragma once
#include <sys/types.h>

#include <string>

namespace tb {

class FileReplacement {
 public:
  FileReplacement() = default;
  ~FileReplacement() { abandon(); }
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Opens the way to replace the file at path: symbolic links are followed to the file they
  // lead to, which must be a regular file that may be written, or none yet. The new file keeps
  // the old one's owner, group and permissions where they may be given. 0, or the errno of
  // what stands in the way (EINVAL for something that is no regular file).
  int begin(const std::string& path);
  // Where the new records are written.
  int fd() const { return fd_; }
  // True in a folder that takes no new file: the file itself is written over, so its records
  // are best written in one go just before finish.
  bool inPlace() const { return inPlace_; }
  // The file being replaced, links followed.
  const std::string& path() const { return path_; }
  // Puts the new file of length bytes in place, on disk before it replaces the old one; 0, or
  // the errno of the step that failed (abandon then drops the new file).
  int finish(off_t length);
  // Drops the new file: the old one stays (written over in place, as far as it got).
  void abandon();

 private:
  std::string path_;
  std::string tempPath_;  // the new file until finish
  bool inPlace_ = false;
  int fd_ = -1;
};

}  // namespace tb
