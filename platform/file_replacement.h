// A file replaced whole, for the text files' output: the new records go to a temporary file
// beside the old one, which takes its place only once it is whole on disk, so that a crash, a
// full disk, an ending signal or another program saving the same file at the same moment
// leaves the old file or a new one, never a mix.
#pragma once
#include <sys/types.h>

#include <string>
#include <string_view>

namespace tb {

class FileReplacement {
 public:
  FileReplacement() = default;
  ~FileReplacement() { abandon(); }
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Opens the way to replace the file at path: symbolic links are followed to the file they
  // lead to (where the kernel's protected-links rule would follow them), which must be a
  // regular file that may be written; a link to no file is refused, a plain name may be new.
  // The new file keeps the old one's owner, group and permissions where they may be given.
  // 0, or the errno of what stands in the way (EINVAL for something that is no regular file).
  int begin(const std::string& path);
  // Where the new records are written.
  int fd() const { return fd_; }
  // True in a folder that takes no new file: the file itself is written over, so its records
  // are best written in one go, after reserve, just before finish.
  bool inPlace() const { return inPlace_; }
  // The file being replaced, links followed.
  const std::string& path() const { return path_; }
  // What stood in the way of begin or finish, in words, where the errno alone would not say
  // it ("" otherwise).
  const std::string& cause() const { return cause_; }
  // Makes room on the disk for length bytes before the first of them is written, so that a
  // full disk fails here, with the old file as it was; 0, or the errno.
  int reserve(off_t length);
  // Puts the new file in place (written over in place, it is cut to length bytes), on disk
  // before it replaces the old one; 0, or the errno of the step that failed (abandon then
  // drops the new file). A temporary file that something took away meanwhile is written again
  // from the records, so that success always means these records are in place.
  int finish(off_t length);
  // Drops the new file: the old one stays (written over in place, as far as it got).
  void abandon();

 private:
  int rewrite();
  void giveOwnership(int fd) const;

  std::string path_;
  std::string tempPath_;  // the new file until finish
  std::string cause_;
  bool inPlace_ = false;
  int fd_ = -1;
  bool replacing_ = false;  // an old file stands at path_, and these are its:
  uid_t owner_ = 0;
  gid_t group_ = 0;
  mode_t mode_ = 0;
};

// Replaces the file at path with bytes, as FileReplacement does; 0, or the errno, with the
// cause in words where there is one.
int replaceFile(const std::string& path, std::string_view bytes, std::string* cause = nullptr);

// The system calls that put a save on disk; tests swap in ones that record them.
struct SaveCalls {
  int (*fsync)(int fd);
  int (*rename)(const char* from, const char* to);
};
SaveCalls& saveCalls();

}  // namespace tb
