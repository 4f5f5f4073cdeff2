// Sequential text files on one channel: records of comma-separated fields ended by CR LF.
// Names are DOS 8.3 names in the current directory; case does not matter.
#pragma once
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_replacement.h"

namespace tb {

// A DOS name: a base of up to eight characters, then a dot and an extension of up to three.
constexpr std::size_t kDosBaseLength = 8;
constexpr std::size_t kDosExtensionLength = 3;

// Checks a file name (8.3 form, no DOS-forbidden character, no directory part);
// a bad one is the fatal "Bad file name".
void checkFileName(std::string_view name);

// Whether the current directory holds an entry of this name, case ignored, whatever it is: a
// file, a folder, or a link that leads nowhere yet. A bad name is the fatal "Bad file name".
bool hasEntry(std::string_view name);

class TextFiles {
 public:
  TextFiles() = default;
  ~TextFiles();
  TextFiles(const TextFiles&) = delete;
  TextFiles& operator=(const TextFiles&) = delete;

  // Opens an existing file for reading.
  void openInput(std::string_view name);
  // Creates or replaces a file for writing; the old file stays whole until closeFile.
  void openOutput(std::string_view name);
  // Reads the next field as a number (also &H hexadecimal and &O octal); no number reads 0.
  float readNumber();
  // Reads the next field as a string, quoted or unquoted.
  std::string readText();
  // Writes one record holding a number, in recordNumber's format.
  void writeRecord(float number);
  // Writes one record holding a string between double quotes.
  void writeRecord(std::string_view text);
  // Writes out what is pending and closes the channel.
  void closeFile();
  // Closes the channel without keeping a file being written (the program is ending on an error).
  void abandon();
  bool isOpen() const;
  // Called with the file's path (its name in the current folder, or where a link led) each
  // time closeFile has put a written file in place.
  void onWritten(std::function<void(const std::string&)> hook) { written_ = std::move(hook); }

  // The longest string a field yields; the rest of a longer field is skipped.
  static constexpr std::size_t kMaxField = 32767;

 private:
  enum class State { Closed, Input, Output };
  int peekByte();
  int nextByte();
  void refill();
  void startField();
  void endField();
  void sendPending(bool closing);

  State state_ = State::Closed;
  std::string name_;          // the name as the program gave it
  std::string path_;          // the file on disk (for output, with symbolic links followed)
  int fd_ = -1;               // input: the file
  FileReplacement output_;    // output: the file and its replacement
  std::vector<char> buffer_;  // input: bytes read ahead; output: records not yet written
  std::size_t pos_ = 0;       // input: the read position in buffer_
  std::size_t length_ = 0;    // input: the bytes of buffer_ that hold data
  bool atEnd_ = false;        // input: nothing more to read from the file
  std::function<void(const std::string&)> written_;
};

}  // namespace tb
