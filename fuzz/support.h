// What the fuzz targets share: a folder of their own for the files they write, and the way
// a target reports a fault that is no crash (a wrong result, a bound overstepped).
#pragma once
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace tbfuzz {

// A broken promise of the code under test; never caught by a target, so the fuzzer reports it
// as a crash and the seed test as a failure.
struct Fault : std::logic_error {
  using std::logic_error::logic_error;
};

// Throws a Fault with what went wrong.
[[noreturn]] inline void fault(const std::string& what) { throw Fault(what); }

// This process's own empty folder under the temporary folder, made on first use and removed
// when the process ends (parallel runs never share one).
inline const std::filesystem::path& privateFolder() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "tbfuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("tbfuzz: cannot make " + pattern);
    return std::filesystem::path(pattern);
  }();
  static const bool removal = [] {
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(folder, ec);
    });
    return true;
  }();
  (void)removal;
  return folder;
}

// Makes the private folder current for the life of the object; the old one comes back after.
class InPrivateFolder {
 public:
  InPrivateFolder() : previous_(std::filesystem::current_path()) { std::filesystem::current_path(privateFolder()); }
  ~InPrivateFolder() {
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
  }
  InPrivateFolder(const InPrivateFolder&) = delete;
  InPrivateFolder& operator=(const InPrivateFolder&) = delete;

 private:
  std::filesystem::path previous_;
};

// Writes the bytes as the whole of the file name in the current folder.
inline void writeFile(const char* name, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out.flush()) throw std::runtime_error(std::string("tbfuzz: cannot write ") + name);
}

}  // namespace tbfuzz
