// Fatal errors: the failing service throws, and the program's entry (runProgram) catches, shows
// the report and ends the program. Only what goes on after a file it could not read or write
// catches one itself: the game's Change Graphics, the editor's file commands, the page's uploads.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

namespace tb {

// Where a fatal error came from, shown as "SSSS:OOOO": the service, then its operation.
// A stable number per operation, never a memory address.
struct Location {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
};

namespace where {
// Screen services.
constexpr Location setTextColour{0x1000, 0x0010};
constexpr Location locate{0x1000, 0x0020};
constexpr Location drawEllipse{0x1000, 0x0030};
constexpr Location captureBlock{0x1000, 0x0040};
constexpr Location putBlock{0x1000, 0x0050};
// Keyboard and sound services.
constexpr Location tone{0x2000, 0x0010};
constexpr Location playMusic{0x2000, 0x0020};
// Text file services.
constexpr Location openInput{0x3000, 0x0010};
constexpr Location openOutput{0x3000, 0x0020};
constexpr Location readField{0x3000, 0x0030};
constexpr Location writeRecord{0x3000, 0x0040};
constexpr Location closeFile{0x3000, 0x0050};
}  // namespace where

// The messages a program can reach.
namespace message {
inline constexpr const char* fileNotFound = "File not found";
inline constexpr const char* badFileName = "Bad file name";
inline constexpr const char* inputPastEnd = "Input past end of file";
inline constexpr const char* pathNotFound = "Path not found";
inline constexpr const char* diskFull = "Disk full";
inline constexpr const char* permissionDenied = "Permission denied";
inline constexpr const char* pathFileAccess = "Path/File access error";
inline constexpr const char* tooManyFiles = "Too many files";
inline constexpr const char* diskNotReady = "Disk not ready";
inline constexpr const char* deviceIoError = "Device I/O error";
inline constexpr const char* illegalFunctionCall = "Illegal function call";
}  // namespace message

struct FatalError : std::runtime_error {
  FatalError(std::string msg, Location loc, std::string file, std::string why = "")
      : std::runtime_error(msg),
        text(std::move(msg)),
        location(loc),
        fileName(std::move(file)),
        cause(std::move(why)) {}
  std::string text;      // one of the messages above
  Location location;     // the failing operation
  std::string fileName;  // the file concerned, when there is one (for the hint on stderr)
  std::string cause;     // what stood in the way, in words, where the message does not say it
};

// Ends the program with the report of message (throws FatalError).
[[noreturn]] void fatalError(const std::string& text, Location location, const std::string& fileName = "",
                             const std::string& cause = "");

// The report's line: message, " in ", "module ", the padded module name, " at address ", SSSS:OOOO.
std::string fatalReportLine(const FatalError& error, const std::string& moduleName);

}  // namespace tb
