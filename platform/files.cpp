#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/ascii.h"
#include "platform/fatal.h"
#include "platform/numbers.h"

namespace tb {

namespace {

// Reading a closed channel or writing an input channel: the programs never do it.
constexpr const char* kBadFileMode = "Bad file mode";

constexpr std::size_t kChunk = 64 * 1024;

// The name as DOS keeps it: capitals, the base and the extension cut to their lengths.
// Anything that is no plain name in the current directory is a bad file name.
std::string dosName(std::string_view name, Location location) {
  auto bad = [&] { fatalError(message::badFileName, location, std::string(name)); };
  if (name.empty()) bad();
  std::string base, ext;
  bool dot = false;
  for (char ch : name) {
    auto code = static_cast<unsigned char>(ch);
    if (code < 32 || code == 127) bad();
    if (std::strchr("\"+,:;<=>[]|/\\*?", ch) != nullptr) bad();
    if (ch == '.') {
      if (dot) bad();
      dot = true;
      continue;
    }
    (dot ? ext : base) += upperAscii(ch);
  }
  if (base.empty()) bad();
  if (base.size() > kDosBaseLength) base.resize(kDosBaseLength);
  if (ext.size() > kDosExtensionLength) ext.resize(kDosExtensionLength);
  return ext.empty() ? base : base + "." + ext;
}

// The entry of the current directory that is this name when case is ignored: the name in
// capitals itself if it is there, else the first in byte order; nothing if there is none.
std::optional<std::string> findEntry(const std::string& dos) {
  DIR* dir = ::opendir(".");
  if (dir == nullptr) return std::nullopt;
  std::optional<std::string> found;
  while (const dirent* entry = ::readdir(dir)) {
    std::string entryName = entry->d_name;
    if (entryName == dos) {
      found = entryName;
      break;
    }
    if (upper(entryName) == dos && (!found || entryName < *found)) found = entryName;
  }
  ::closedir(dir);
  return found;
}

// The message for what the file system said.
const char* hostMessage(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS: return message::permissionDenied;
    case ENOSPC:
    case EDQUOT: return message::diskFull;
    case ENOENT:
    case ENOTDIR: return message::pathNotFound;
    case EMFILE:
    case ENFILE: return message::tooManyFiles;
    case EIO: return message::deviceIoError;
    case ENXIO:
    case ENODEV:
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
      return message::diskNotReady;
    default: return message::pathFileAccess;
  }
}

}  // namespace

void checkFileName(std::string_view name) { dosName(name, where::openInput); }

bool hasEntry(std::string_view name) { return findEntry(dosName(name, where::openInput)).has_value(); }

TextFiles::~TextFiles() { abandon(); }

bool TextFiles::isOpen() const { return state_ != State::Closed; }

void TextFiles::openInput(std::string_view name) {
  abandon();
  name_ = std::string(name);
  const std::string dos = dosName(name, where::openInput);
  path_ = findEntry(dos).value_or(dos);
  // Non-blocking, so that a pipe standing under the name cannot hang the open.
  int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    int error = errno;
    fatalError(error == ENOENT ? message::fileNotFound : hostMessage(error), where::openInput, name_);
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    fatalError(message::pathFileAccess, where::openInput, name_);
  }
  fd_ = fd;
  buffer_.assign(kChunk, '\0');
  pos_ = length_ = 0;
  atEnd_ = false;
  state_ = State::Input;
}

void TextFiles::openOutput(std::string_view name) {
  abandon();
  name_ = std::string(name);
  const std::string dos = dosName(name, where::openOutput);
  if (int error = output_.begin(findEntry(dos).value_or(dos)))
    fatalError(hostMessage(error), where::openOutput, name_, output_.cause());
  path_ = output_.path();
  buffer_.clear();
  state_ = State::Output;
}

void TextFiles::refill() {
  if (atEnd_) return;
  ssize_t got;
  do got = ::read(fd_, buffer_.data(), buffer_.size());
  while (got < 0 && errno == EINTR);
  if (got < 0) fatalError(message::deviceIoError, where::readField, name_);
  pos_ = 0;
  length_ = static_cast<std::size_t>(got);
  if (got == 0) atEnd_ = true;
}

int TextFiles::peekByte() {
  if (pos_ == length_) refill();
  return pos_ < length_ ? static_cast<unsigned char>(buffer_[pos_]) : -1;
}

int TextFiles::nextByte() {
  int c = peekByte();
  if (c >= 0) ++pos_;
  return c;
}

void TextFiles::startField() {
  if (state_ != State::Input) fatalError(kBadFileMode, where::readField, name_);
  // The end of the file is looked for before the blanks: blanks at the very end are a field,
  // which reads as 0 or as the empty string.
  if (peekByte() < 0) fatalError(message::inputPastEnd, where::readField, name_);
  while (peekByte() == ' ') ++pos_;
}

// Blanks, then one comma or one line end; anything else is left for the next field.
void TextFiles::endField() {
  while (peekByte() == ' ') ++pos_;
  int c = peekByte();
  if (c == ',' || c == '\n') {
    ++pos_;
  } else if (c == '\r') {
    ++pos_;
    if (peekByte() == '\n') ++pos_;
  }
}

namespace {
// A line ends at CR, CR LF or (in files made on this host) a lone LF.
bool isLineEnd(int c) { return c == '\r' || c == '\n'; }
}  // namespace

float TextFiles::readNumber() {
  startField();
  NumberScanner number;
  for (int c = peekByte(); c >= 0 && c != ',' && c != ' ' && !isLineEnd(c); c = peekByte()) {
    ++pos_;
    number.take(static_cast<char>(c));
  }
  endField();
  return number.value();
}

std::string TextFiles::readText() {
  startField();
  std::string text;
  auto keep = [&](char c) {
    if (text.size() < kMaxField) text += c;
  };
  if (peekByte() == '"') {
    ++pos_;
    for (int c = nextByte(); c >= 0 && c != '"'; c = nextByte()) keep(static_cast<char>(c));
  } else {
    // Blanks count only once something follows them, so trailing blanks fall away.
    std::size_t blanks = 0;
    for (int c = peekByte(); c >= 0 && c != ',' && !isLineEnd(c); c = peekByte()) {
      ++pos_;
      if (c == ' ') {
        ++blanks;
        continue;
      }
      for (; blanks > 0 && text.size() < kMaxField; --blanks) text += ' ';
      blanks = 0;
      keep(static_cast<char>(c));
    }
  }
  endField();
  return text;
}

void TextFiles::sendPending(bool closing) {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    ssize_t put = ::write(output_.fd(), buffer_.data() + done, buffer_.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      int error = put < 0 ? errno : EIO;
      abandon();
      fatalError(hostMessage(error), closing ? where::closeFile : where::writeRecord, name_);
    }
    done += static_cast<std::size_t>(put);
  }
  buffer_.clear();
}

void TextFiles::writeRecord(float number) {
  if (state_ != State::Output) fatalError(kBadFileMode, where::writeRecord, name_);
  std::string line = recordNumber(number);
  line += "\r\n";
  buffer_.insert(buffer_.end(), line.begin(), line.end());
  if (buffer_.size() >= kChunk && !output_.inPlace()) sendPending(false);
}

void TextFiles::writeRecord(std::string_view text) {
  if (state_ != State::Output) fatalError(kBadFileMode, where::writeRecord, name_);
  buffer_.push_back('"');
  buffer_.insert(buffer_.end(), text.begin(), text.end());
  buffer_.insert(buffer_.end(), {'"', '\r', '\n'});
  if (buffer_.size() >= kChunk && !output_.inPlace()) sendPending(false);
}

void TextFiles::closeFile() {
  if (state_ == State::Input) {
    abandon();
    return;
  }
  if (state_ != State::Output) return;
  const auto length = static_cast<off_t>(buffer_.size());
  // Written over in place, the file is not touched before the room for all of it is had.
  if (int error = output_.inPlace() ? output_.reserve(length) : 0) {
    abandon();
    fatalError(hostMessage(error), where::closeFile, name_);
  }
  sendPending(true);
  if (int error = output_.finish(length)) {
    const std::string cause = output_.cause();
    abandon();
    fatalError(hostMessage(error), where::closeFile, name_, cause);
  }
  state_ = State::Closed;
  if (written_) written_(path_);
}

void TextFiles::abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  output_.abandon();
  buffer_.clear();
  buffer_.shrink_to_fit();
  pos_ = length_ = 0;
  atEnd_ = false;
  state_ = State::Closed;
}

}  // namespace tb
