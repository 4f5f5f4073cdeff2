/*
 * Opens a file for reading, adding the hint only to a not-found error.
 */
#include "datafiles/reset_files.h"

#include "platform/fatal.h"

namespace tb {

void openResetFile(TextFiles& files, std::string_view name) {
  try {
    files.openInput(name);
  } catch (FatalError& error) {
    if (error.text == message::fileNotFound) error.cause = kMissingResetFileHint;
    // Rethrows the caught object itself, so the cause set above goes with it.
    throw;
  }
}

}  // namespace tb
