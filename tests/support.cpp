/*
 * Gives a test a fresh directory that is current while the fixture lives: the constructor
 * remembers the old current directory and moves in, and the destructor moves back and deletes the
 * tree. Files are reached by path under the directory, so they are found even after a test changes
 * the current one.
 */
#include "tests/support.h"

#include <fstream>
#include <random>
#include <sstream>

namespace tbtest {

TempDir::TempDir() {
  previous_ = std::filesystem::current_path();
  std::random_device rd;
  for (;;) {
    auto candidate = std::filesystem::temp_directory_path() /
                     ("tbtest-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    // A name already taken gives false, so the loop draws new numbers rather than share someone
    // else's directory.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      break;
    }
  }
  std::filesystem::current_path(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::current_path(previous_, ec);
  // Read-only folders made by a test must become writable again to be removed.
  for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ec))
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(path_ / name, std::ios::binary);
  out << bytes;
}

std::string TempDir::read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  if (!in) return "";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace tbtest
