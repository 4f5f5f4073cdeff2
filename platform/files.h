// Sequential text files on one channel: records of comma-separated fields ended by CR LF.
// Names are DOS 8.3 names in the current directory; case does not matter.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

namespace tb {

// Checks a file name (8.3 form, no DOS-forbidden character, no directory part);
// a bad one is the fatal "Bad file name".
void checkFileName(std::string_view name);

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
  // Writes one record holding a number: formatNumber with "-" before a negative value.
  void writeRecord(float number);
  // Writes one record holding a string between double quotes.
  void writeRecord(std::string_view text);
  // Writes out what is pending and closes the channel.
  void closeFile();
  // Closes the channel without keeping a file being written (the program is ending on an error).
  void abandon();
  bool isOpen() const;

 private:
  enum class State { Closed, Input, Output };
  State state_ = State::Closed;
  std::string name_;        // the name as the program gave it
  std::string path_;        // the file on disk
  std::string tempPath_;    // output goes here until closeFile
  std::string data_;        // input: the whole file
  std::size_t pos_ = 0;     // input: the read position
  std::FILE* out_ = nullptr;
};

// The number field's value at the start of text (as readNumber and the input line read it);
// sets *used to the characters the number took (0 when there is none).
double parseNumberPrefix(std::string_view text, std::size_t* used);

}  // namespace tb
