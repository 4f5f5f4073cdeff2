/*
 * Gives tests a temporary current directory and two ways to run things outside the test process: a
 * forked child whose text comes back through a pipe, and a shell command whose two output streams
 * are caught in files. The command runner keeps those files in a TempDir of its own.
 */
#include "tests/support/support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace tbtest {

TempDir::TempDir() {
  previous_ = std::filesystem::current_path();
  std::random_device rd;
  for (;;) {
    auto candidate =
        std::filesystem::temp_directory_path() / ("tbtest-" + std::to_string(rd()) + "-" + std::to_string(rd()));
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
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ec);
  // The iterator above visits only what lies below path_, so the directory itself needs its own
  // call.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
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

std::string inChildProcess(const std::function<std::string()>& body) {
  int channel[2];
  if (::pipe(channel) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    // The child leaves through _exit below, so it runs no exit handlers or destructors copied from
    // the test program.
    const std::string result = body();
    const ssize_t written = ::write(channel[1], result.data(), result.size());
    ::_exit(written == static_cast<ssize_t>(result.size()) ? 0 : 1);
  }
  ::close(channel[1]);
  // Reads to the end of the pipe before waiting: a child with more text than the pipe holds would
  // block in write and never exit.
  std::string result;
  char chunk[256];
  for (ssize_t got; (got = ::read(channel[0], chunk, sizeof chunk)) > 0;)
    result.append(chunk, static_cast<std::size_t>(got));
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) return "the child died with signal " + std::to_string(WTERMSIG(status));
  return result;
}

Ran runCommand(const std::string& command) {
  const std::filesystem::path here = std::filesystem::current_path();
  TempDir caught;  // it makes itself current; the command runs where the caller was
  std::filesystem::current_path(here);
  const std::string out = (caught.path() / "out").string();
  const std::string err = (caught.path() / "err").string();
  const int raw = std::system((command + " > '" + out + "' 2> '" + err + "'").c_str());
  // system gives a wait status, not an exit code: on Linux exit 2 arrives as 512. The files are
  // read before caught is destroyed and removes them.
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, caught.read("out"), caught.read("err")};
}

}  // namespace tbtest
