/*
 * Raises fatal errors as exceptions and formats a caught one as its one-line report.
 */
#include "platform/fatal.h"

#include <cstdio>

namespace tb {

void fatalError(const std::string& text, Location location, const std::string& fileName, const std::string& cause) {
  throw FatalError(text, location, fileName, cause);
}

std::string fatalReportLine(const FatalError& error, const std::string& moduleName) {
  std::string padded = moduleName;
  // Longer names stay whole; without the test, resize would cut them to eight.
  if (padded.size() < 8) padded.resize(8, ' ');
  // Two 16-bit values take nine characters, as in 3000:0010, plus the terminator.
  char address[16];
  std::snprintf(address, sizeof address, "%04X:%04X", static_cast<unsigned>(error.location.segment),
                static_cast<unsigned>(error.location.offset));
  return error.text + " in " + "module " + padded + " at address " + address;
}

}  // namespace tb
