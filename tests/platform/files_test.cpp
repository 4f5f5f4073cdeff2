/*
 * Checks how tb::TextFiles reads fields, writes records, treats file names and replaces files, and
 * at the end the parser for numbers. A save goes through openOutput, writeRecord and closeFile;
 * only closeFile changes the file under its name, and abandoning or destroying the object before
 * that keeps the old one. Errors are thrown as FatalError, which fatalOf catches so that a test
 * can look at its message, place, file name and cause. Names without a folder fall into the
 * TempDir of the test. What would end the test runner or change its user runs in a child process.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cfloat>
#include <csignal>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "tests/support/support.h"

namespace fs = std::filesystem;

namespace {

// The fatal error an action ends in; fails the test when it ends normally.
template <class F>
tb::FatalError fatalOf(F&& action) {
  try {
    action();
  } catch (const tb::FatalError& error) {
    return error;
  }
  // ADD_FAILURE and not FAIL, which returns without a value and so cannot stand in a function that
  // has a result. The empty error lets the caller's comparisons go on.
  ADD_FAILURE() << "no fatal error";
  return tb::FatalError("", {}, "");
}

// Sorted because a directory is listed in no fixed order. Comparison is by character code: a
// leading dot comes before capitals, and capitals before small letters.
std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

bool sameLocation(tb::Location a, tb::Location b) { return a.segment == b.segment && a.offset == b.offset; }

// Saves a file of one number.
void saveNumber(std::string_view name, float value) {
  tb::TextFiles files;
  files.openOutput(name);
  files.writeRecord(value);
  // Needed for the number to arrive: destroying the object while the file is open would drop it.
  files.closeFile();
}

TEST(TextFiles, WritesOneFieldPerRecord) {
  tbtest::TempDir dir;
  tb::TextFiles files;
  files.openOutput("OUT.DAT");
  files.writeRecord(10.0f);
  files.writeRecord(-3.0f);
  files.writeRecord(0.5f);
  files.writeRecord(std::string_view(""));
  files.writeRecord(std::string_view("Pim"));
  files.closeFile();
  // Every record ends in CR LF, a fraction has no 0 before its point, and texts are put in quotes,
  // even an empty one.
  EXPECT_EQ(dir.read("OUT.DAT"), "10\r\n-3\r\n.5\r\n\"\"\r\n\"Pim\"\r\n");
  EXPECT_FALSE(files.isOpen());
}

// A file and every field in it, read by one kind of read; after the last the file is at its end.
template <class T>
struct FieldCase {
  std::string bytes;
  std::vector<T> values;
};

// read is readNumber or readText, and T is what it returns. Each case gets a folder and a file of
// its own.
template <class T, class Read>
void expectFields(const FieldCase<T>& c, Read read) {
  SCOPED_TRACE(c.bytes);
  tbtest::TempDir dir;
  dir.write("IN.DAT", c.bytes);
  tb::TextFiles files;
  files.openInput("IN.DAT");
  for (const T& expected : c.values) EXPECT_EQ(read(files), expected);
  // One read more than there are values must fail, which catches a field too many as well as one
  // too few.
  EXPECT_EQ(fatalOf([&] { read(files); }).text, tb::message::inputPastEnd);
}

// A number ends at the first character that does not fit, and a field without one reads as 0. Up
// to &HFFFF hexadecimal and octal are 16 bits with a sign, so &H8000 is -32768; &H10000 is 65536,
// while &HFFFFFFFF is -1 again, and -&HFFFF is -(-1) = 1. Twenty digits F are 2^80 - 1, which
// rounds to 2^80 as a float. 16777217 lies halfway between two floats and goes to the even one,
// 16777216. Too large a value becomes the largest float, too small a one 0.
TEST(TextFiles, ReadsNumberFields) {
  // clang-format off
  const FieldCase<float> cases[] = {
      {"10\r\n", {10}},
      {"  10 \r\n", {10}},
      {"10abc\r\n", {10}},
      {"abc\r\n", {0}},
      {"\r\n", {0}},
      {"\r\n\r\n7\r\n", {0, 0, 7}},
      {"&H1F\r\n&h1f\r\n&O17\r\n", {31, 31, 15}},
      {"1E3\r\n1D-2\r\n-.5\r\n+7\r\n2.5e+1\r\n", {1000, 0.01f, -0.5f, 7, 25}},
      {"1E\r\n&H\r\n.\r\n-\r\n", {1, 0, 0, 0}},
      {"1,2,3\r\n", {1, 2, 3}},
      {"1 , 2\r\n", {1, 2}},
      {"1 2\r\n", {1, 2}},
      {"5", {5}},
      {"4\r5\r", {4, 5}},
      {"4\n5\n", {4, 5}},
      {"0.1\r\n16777217\r\n16777219\r\n", {0.1f, 16777216.0f, 16777220.0f}},
      {"1e999\r\n-1e39\r\n1e-999\r\n", {FLT_MAX, -FLT_MAX, 0}},
      {"&HFFFFFFFFFFFFFFFFFFFF\r\n", {std::ldexp(1.0f, 80)}},
      {"&HFFFF\r\n&H8000\r\n&H7FFF\r\n&H10000\r\n&HFFFFFFFF\r\n&O177777\r\n-&HFFFF\r\n",
       {-1, -32768, 32767, 65536, -1, -1, 1}},
      {std::string("\0\x01\xff,12\r\n", 8), {0, 12}},
      // Blanks at the very end are a last field, which holds no number.
      {"10,   ", {10, 0}},
      {"1\r\n2\r\n   ", {1, 2, 0}},
      {"10   ", {10}},
      // The whole field counts, however long: 1E40000 × 1E−39999, and 5E−40000 × 1E40000.
      {"1" + std::string(40000, '0') + "E-39999\r\n", {10}},
      {"." + std::string(39999, '0') + "5E40000\r\n", {5}},
      {"1" + std::string(40000, '0') + "1E-40001\r\n", {1}},
  };
  // clang-format on
  for (const auto& c : cases) expectFields(c, [](tb::TextFiles& files) { return files.readNumber(); });
}

// Quotes keep commas, blanks and line ends inside a field; without them the blanks at both ends go
// and those in the middle stay. A closing quote ends its field even with no comma behind it, so
// "x"y is two fields. A lone comma has an empty field on each side, and blanks after the last
// comma or line end are one more empty field.
TEST(TextFiles, ReadsTextFields) {
  // clang-format off
  const FieldCase<std::string> cases[] = {
      {"\"\"\r\n", {""}},
      {"\"a, b\"\r\n", {"a, b"}},
      {"Pim  \r\n", {"Pim"}},
      {"   Pim\r\n", {"Pim"}},
      {"a b  ,c\r\n", {"a b", "c"}},
      {",\r\n", {"", ""}},
      {"\"x\"y\r\n", {"x", "y"}},
      {"\"two\r\nlines\"\r\n", {"two\r\nlines"}},
      {"\"open", {"open"}},
      {"last", {"last"}},
      {std::string("n\0l\x1a", 4) + "\r\n", {std::string("n\0l\x1a", 4)}},
      {"\"a\"\r\n  ", {"a", ""}},
      {"a,  ", {"a", ""}},
  };
  // clang-format on
  for (const auto& c : cases) expectFields(c, [](tb::TextFiles& files) { return files.readText(); });
}

TEST(TextFiles, ReadsWhatItWrote) {
  tbtest::TempDir dir;
  tb::TextFiles files;
  // The comparison below is exact, so each number has to be written with enough digits to come
  // back as the same float. The text after them has a comma, which only its quotes keep inside the
  // field.
  const float numbers[] = {0, 1, -1, 32767, -32768, 0.25f, 1e7f, 1.5e-7f, 123.4567f};
  files.openOutput("BACK.DAT");
  for (float n : numbers) files.writeRecord(n);
  files.writeRecord(std::string_view("Brindlewick, Software"));
  files.closeFile();
  files.openInput("BACK.DAT");
  for (float n : numbers) EXPECT_EQ(files.readNumber(), n);
  EXPECT_EQ(files.readText(), "Brindlewick, Software");
  files.closeFile();
}

TEST(TextFiles, StopsAtThe1600thReadOfA1599LineFile) {
  tbtest::TempDir dir;
  std::string bytes;
  for (int i = 0; i < 1599; ++i) bytes += std::to_string(i % 256) + "\r\n";
  dir.write("SHORT.GFX", bytes);
  tb::TextFiles files;
  files.openInput("SHORT.GFX");
  // ASSERT stops at the first wrong number, after which all the others would be shifted and fail
  // too.
  for (int i = 0; i < 1599; ++i) ASSERT_EQ(files.readNumber(), static_cast<float>(i % 256));
  auto error = fatalOf([&] { files.readNumber(); });
  EXPECT_EQ(error.text, tb::message::inputPastEnd);
  EXPECT_TRUE(sameLocation(error.location, tb::where::readField));
  EXPECT_EQ(error.fileName, "SHORT.GFX");
  files.closeFile();

  // Blanks after the last line are a 1600th field, which reads as 0.
  dir.write("BLANKS.GFX", bytes + "   ");
  files.openInput("BLANKS.GFX");
  for (int i = 0; i < 1599; ++i) ASSERT_EQ(files.readNumber(), static_cast<float>(i % 256));
  EXPECT_EQ(files.readNumber(), 0);
  EXPECT_EQ(fatalOf([&] { files.readNumber(); }).text, tb::message::inputPastEnd);
}

TEST(TextFiles, LongFieldsKeepTheirFirst32767Characters) {
  constexpr std::size_t kKept = 32767;  // the old string limit
  tbtest::TempDir dir;
  const std::string longText(40000, 'x');
  const std::string longBlanks = "a" + std::string(40000, ' ') + "b";
  dir.write("LONG.DAT", "\"" + longText + "\",5\r\n" + longText + ",6\r\n" + longBlanks + "\r\n" +
                            std::string(40000, '9') + "\r\n7\r\n");
  tb::TextFiles files;
  files.openInput("LONG.DAT");
  // What goes beyond the limit is read and dropped up to the end of the field, so the next read
  // finds the 5 and not more of the text.
  EXPECT_EQ(files.readText(), longText.substr(0, kKept));
  EXPECT_EQ(files.readNumber(), 5);
  EXPECT_EQ(files.readText(), longText.substr(0, kKept));
  EXPECT_EQ(files.readNumber(), 6);
  // The blanks kept at the end stay: the field itself ends in b, so they are not blanks at its
  // end. The result is the a and 32766 blanks.
  EXPECT_EQ(files.readText(), longBlanks.substr(0, kKept));
  EXPECT_EQ(files.readNumber(), FLT_MAX);
  EXPECT_EQ(files.readNumber(), 7);
}

TEST(TextFiles, RejectsBadNames) {
  // Besides forbidden characters, the list has names with more than one dot, with nothing before
  // the dot, and with a folder. The last one needs its length given, or it would end at the zero
  // character and be a plain A.
  std::vector<std::string> names = {"",       "A.B.C", "A.GFX.GFX", "..",   ".",
                                    ".GFX",   "SUB/X", "/X",        "X\\Y", "*.GFX",
                                    "A?.GFX", "A\x01", "A\x7f",     "A\tB", std::string("A\0B", 3)};
  for (char c : std::string("\"+,:;<=>[]|")) names.push_back(std::string("A") + c + "B.GFX");
  tbtest::TempDir dir;
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    tb::TextFiles files;
    // Reading, writing and checkFileName have to agree on what a bad name is.
    auto in = fatalOf([&] { files.openInput(name); });
    EXPECT_EQ(in.text, tb::message::badFileName);
    EXPECT_TRUE(sameLocation(in.location, tb::where::openInput));
    EXPECT_EQ(fatalOf([&] { files.openOutput(name); }).text, tb::message::badFileName);
    EXPECT_EQ(fatalOf([&] { tb::checkFileName(name); }).text, tb::message::badFileName);
  }
  // A bad name is refused before anything is made in the folder.
  EXPECT_TRUE(entries(dir.path()).empty());
}

// The part before the dot is cut to eight characters and the part after it to three:
// LongerThanEight.gfxx becomes LONGERTH.GFX. A dot with nothing behind it is dropped, and a blank
// inside the name stays.
TEST(TextFiles, NewFilesGetTheirDosNameInCapitals) {
  // clang-format off
  const std::pair<const char*, const char*> cases[] = {
      {"tiles.gfx", "TILES.GFX"},
      {"LongerThanEight.gfxx", "LONGERTH.GFX"},
      {"a.", "A"},
      {"My Tile.Gfx", "MY TILE.GFX"},
  };
  // clang-format on
  for (const auto& [typed, onDisk] : cases) {
    SCOPED_TRACE(typed);
    tbtest::TempDir dir;
    tb::TextFiles files;
    files.openOutput(typed);
    files.writeRecord(1.0f);
    files.closeFile();
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{onDisk});
    // The name as typed must lead back to the shortened file, so reading goes by the same rule.
    files.openInput(typed);
    EXPECT_EQ(files.readNumber(), 1);
    files.closeFile();
  }
}

TEST(TextFiles, CaseDoesNotMatter) {
  tbtest::TempDir dir;
  // In small letters on the disk, which the name in capitals has to find even where the file
  // system tells the two apart.
  dir.write("tiles.gfx", "7\r\n");
  tb::TextFiles files;
  files.openInput("TILES.GFX");
  EXPECT_EQ(files.readNumber(), 7);
  files.closeFile();
  // Writing replaces the file that is there, under its own name.
  files.openOutput("Tiles.Gfx");
  files.writeRecord(8.0f);
  files.closeFile();
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"tiles.gfx"});
  EXPECT_EQ(dir.read("tiles.gfx"), "8\r\n");
}

TEST(TextFiles, MissingFileIsNotFound) {
  tbtest::TempDir dir;
  tb::TextFiles files;
  auto error = fatalOf([&] { files.openInput("TBLAST.DAT"); });
  EXPECT_EQ(error.text, tb::message::fileNotFound);
  EXPECT_TRUE(sameLocation(error.location, tb::where::openInput));
  EXPECT_EQ(error.fileName, "TBLAST.DAT");
  // The error knows the file's name, but the line for the screen leaves it out.
  EXPECT_EQ(tb::fatalReportLine(error, "TBLAST"), "File not found in module TBLAST   at address 3000:0010");
  EXPECT_FALSE(files.isOpen());
}

TEST(TextFiles, OldFileStaysWholeUntilClose) {
  tbtest::TempDir dir;
  dir.write("TBLAST.HIS", "old\r\n");
  {
    tb::TextFiles files;
    files.openOutput("TBLAST.HIS");
    files.writeRecord(1.0f);
    // The records go into a temporary file first, so a reader still finds the old contents here.
    EXPECT_EQ(dir.read("TBLAST.HIS"), "old\r\n");
    // After abandon the same object can be opened again at once.
    files.abandon();
    files.openOutput("TBLAST.HIS");
    files.writeRecord(2.0f);
    // Destroyed while still open, as when the program is stopped.
  }
  EXPECT_EQ(dir.read("TBLAST.HIS"), "old\r\n");
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"TBLAST.HIS"});
  tb::TextFiles files;
  files.openOutput("TBLAST.HIS");
  files.writeRecord(3.0f);
  files.closeFile();
  EXPECT_EQ(dir.read("TBLAST.HIS"), "3\r\n");
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"TBLAST.HIS"});
}

TEST(TextFiles, KeepsTheModeOfAReplacedFile) {
  tbtest::TempDir dir;
  dir.write("MODE.DAT", "old\r\n");
  // A save puts a new file in the place of the old one, so the old permissions have to be carried
  // over to it.
  fs::permissions(dir.path() / "MODE.DAT", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  saveNumber("MODE.DAT", 1);
  EXPECT_EQ(fs::status(dir.path() / "MODE.DAT").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(TextFiles, ADirectoryUnderTheNameIsNoFile) {
  tbtest::TempDir dir;
  fs::create_directory(dir.path() / "TBLAST.DAT");
  dir.write("TBLAST.DAT/KEEP", "kept");
  tb::TextFiles files;
  // The name in small letters must find the folder in capitals; otherwise a file tblast.dat would
  // be made beside it.
  auto out = fatalOf([&] { files.openOutput("tblast.dat"); });
  EXPECT_EQ(out.text, tb::message::pathFileAccess);
  EXPECT_TRUE(sameLocation(out.location, tb::where::openOutput));
  EXPECT_EQ(fatalOf([&] { files.openInput("TBLAST.DAT"); }).text, tb::message::pathFileAccess);
  EXPECT_EQ(dir.read("TBLAST.DAT/KEEP"), "kept");
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"TBLAST.DAT"});
}

TEST(TextFiles, APipeUnderTheNameDoesNotHang) {
  tbtest::TempDir dir;
  // Opening a pipe normally waits until someone opens the other end, which nobody does here; a
  // plain open would never return.
  ASSERT_EQ(::mkfifo((dir.path() / "PIPE.DAT").c_str(), 0666), 0);
  tb::TextFiles files;
  EXPECT_EQ(fatalOf([&] { files.openInput("PIPE.DAT"); }).text, tb::message::pathFileAccess);
  EXPECT_EQ(fatalOf([&] { files.openOutput("PIPE.DAT"); }).text, tb::message::pathFileAccess);
}

// The message that action ends in ("" for none), run where permissions bind: as it is for an
// ordinary user; for root, which they do not bind, in a child process that has become the
// user nobody and owns the directory.
std::string messageWhereBound(const fs::path& dir, const std::function<void()>& action) {
  auto run = [&]() -> std::string {
    try {
      action();
    } catch (const tb::FatalError& error) {
      return error.text;
    }
    return "";
  };
  if (::geteuid() != 0) return run();
  // In a child because a process that has given up root cannot take it back, and the rest of the
  // tests still need it.
  return tbtest::inChildProcess([&]() -> std::string {
    const uid_t nobody = 65534;
    // The owner must be changed while the process is still root, and the entries as well as the
    // folder, so that the owner's permission bits are the ones that bind.
    bool ready = ::chown(dir.c_str(), nobody, nobody) == 0;
    for (const auto& entry : fs::directory_iterator(dir))
      ready = ready && ::chown(entry.path().c_str(), nobody, nobody) == 0;
    // The group goes first: once the user is no longer root, the group cannot be changed.
    ready = ready && ::setgid(nobody) == 0 && ::setuid(nobody) == 0;
    // Matches none of the messages the tests expect, so a failed change of user fails the test and
    // does not pass unnoticed.
    return ready ? run() : "could not become nobody";
  });
}

TEST(TextFiles, AnUnwritableFileIsPermissionDenied) {
  tbtest::TempDir dir;
  dir.write("TBLAST.DAT", "old\r\n");
  fs::permissions(dir.path() / "TBLAST.DAT", fs::perms::owner_read);
  // The folder would allow a new file to be put over this one, so the refusal has to come from the
  // permissions of the file itself, and already at openOutput.
  EXPECT_EQ(messageWhereBound(dir.path(), [] { tb::TextFiles().openOutput("TBLAST.DAT"); }),
            tb::message::permissionDenied);
  EXPECT_EQ(dir.read("TBLAST.DAT"), "old\r\n");
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"TBLAST.DAT"});
}

TEST(TextFiles, AReadOnlyDirectoryTakesNoNewFileAndWritesOverAWritableOne) {
  tbtest::TempDir dir;
  dir.write("TBLAST.DAT", "old\r\n");
  dir.write("LOCKED.DAT", "locked\r\n");
  dir.write(".TBLAST.DAT.tmp", "left from a time the folder could be written");
  fs::permissions(dir.path() / "LOCKED.DAT", fs::perms::owner_read);
  // Entries can be listed and reached, but none can be made, renamed or removed. The old temporary
  // file can therefore neither be replaced nor cleared away.
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  for (const char* name : {"LOCKED.DAT", "NEW.DAT"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(messageWhereBound(dir.path(), [&] { tb::TextFiles().openOutput(name); }), tb::message::permissionDenied);
  }
  // The file may be written, the folder may not take the temporary file: written over in place,
  // and only once it is closed.
  auto inode = [] {
    struct stat info {};
    return ::stat("TBLAST.DAT", &info) == 0 ? info.st_ino : 0;
  };
  const auto before = inode();
  EXPECT_EQ(messageWhereBound(dir.path(),
                              [&] {
                                tb::TextFiles files;
                                files.openOutput("TBLAST.DAT");
                                files.writeRecord(7.0f);
                                // Thrown, not checked with EXPECT, since this may run in a child
                                // process whose failed checks the parent would not see; the
                                // message comes back as the result.
                                if (dir.read("TBLAST.DAT") != "old\r\n") tb::fatalError("changed too early", {});
                                files.closeFile();
                              }),
            "");
  EXPECT_EQ(dir.read("TBLAST.DAT"), "7\r\n");
  EXPECT_EQ(dir.read("LOCKED.DAT"), "locked\r\n");
  // The old temporary file is still there, as the folder does not let it go.
  EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{".TBLAST.DAT.tmp", "LOCKED.DAT", "TBLAST.DAT"}));
  // The same inode shows that the file was written over and not replaced by another.
  EXPECT_EQ(inode(), before);
}

// A file saved through a symbolic link: the link stays, the file it leads to is replaced. A
// link that leads nowhere makes no file there.
TEST(TextFiles, SymbolicLinksLeadToTheFileSaved) {
  tbtest::TempDir dir;
  fs::create_directory("sets");
  dir.write("sets/REAL.DAT", "old\r\n");
  fs::permissions(dir.path() / "sets/REAL.DAT", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink("REAL.DAT", "sets/CHAIN");                 // relative to its own folder
  fs::create_symlink("sets/CHAIN", "TBLAST.DAT");               // a chain of two
  fs::create_symlink(dir.path() / "sets/MADE.DAT", "NEW.DAT");  // leads nowhere
  fs::create_symlink("LOOP.DAT", "LOOP.DAT");
  // The small letters must first find the link TBLAST.DAT; from there the save follows both links
  // to sets/REAL.DAT.
  saveNumber("tblast.dat", 5);
  EXPECT_TRUE(fs::is_symlink("TBLAST.DAT"));
  EXPECT_TRUE(fs::is_symlink("sets/CHAIN"));
  EXPECT_EQ(dir.read("sets/REAL.DAT"), "5\r\n");
  EXPECT_EQ(fs::status("sets/REAL.DAT").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  tb::TextFiles files;
  const tb::FatalError dangling = fatalOf([&] { files.openOutput("NEW.DAT"); });
  EXPECT_EQ(dangling.text, tb::message::pathNotFound);
  // The cause gives the target as a full path, because the link was made with one.
  EXPECT_EQ(dangling.cause, "a symbolic link to " + (dir.path() / "sets/MADE.DAT").string() +
                                ", which does not exist; no file is made through a link");
  EXPECT_TRUE(fs::is_symlink("NEW.DAT"));
  // No temporary file may stay in this folder, nor in sets, where the real file is.
  EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"LOOP.DAT", "NEW.DAT", "TBLAST.DAT", "sets"}));
  EXPECT_EQ(entries(dir.path() / "sets"), (std::vector<std::string>{"CHAIN", "REAL.DAT"}));
  // A link to itself never arrives at a file, which is another error than a target that is
  // missing.
  EXPECT_EQ(fatalOf([&] { files.openOutput("LOOP.DAT"); }).text, tb::message::pathFileAccess);
  files.openInput("TBLAST.DAT");
  EXPECT_EQ(files.readNumber(), 5);
}

// The temporary file of a save has one name for each file: saves killed without a chance to
// clean up leave that one file, which the next save takes over and puts in place.
TEST(TextFiles, KilledSavesLeaveOneFileThatTheNextSaveTakesOver) {
  tbtest::TempDir dir;
  dir.write("TBLAST.DAT", "old\r\n");
  // Five times, to show that the temporary files do not pile up.
  for (int i = 0; i < 5; ++i) {
    const std::string end = tbtest::inChildProcess([] {
      tb::TextFiles files;
      files.openOutput("TBLAST.DAT");
      files.writeRecord(1.0f);
      ::raise(SIGKILL);
      // Reached only if the signal did not end the child; SIGKILL cannot be caught, so nothing in
      // the program can clean up.
      return std::string("not killed");
    });
    EXPECT_EQ(end, "the child died with signal 9");
  }
  EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{".TBLAST.DAT.tmp", "TBLAST.DAT"}));
  EXPECT_EQ(dir.read("TBLAST.DAT"), "old\r\n");
  saveNumber("TBLAST.DAT", 2);
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"TBLAST.DAT"});
  EXPECT_EQ(dir.read("TBLAST.DAT"), "2\r\n");
}

// Whatever stands under the temporary name is never written through.
TEST(TextFiles, TheTemporaryNameIsNeverFollowed) {
  tbtest::TempDir dir;
  dir.write("OTHER", "other\r\n");
  // Opening the temporary name as it stands and writing to it would change OTHER through either
  // kind of link, so the entry has to be removed first and made anew.
  for (bool hard : {false, true}) {
    SCOPED_TRACE(hard ? "hard link" : "symbolic link");
    if (hard)
      fs::create_hard_link("OTHER", ".TBLAST.DAT.tmp");
    else
      fs::create_symlink("OTHER", ".TBLAST.DAT.tmp");
    saveNumber("TBLAST.DAT", 3);
    EXPECT_EQ(dir.read("OTHER"), "other\r\n");
    EXPECT_EQ(dir.read("TBLAST.DAT"), "3\r\n");
    // The link is gone as well, which leaves the name free for the second round.
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"OTHER", "TBLAST.DAT"}));
  }
}

// SIGTERM, SIGINT and SIGHUP in the middle of a save end the program as always, without
// leaving the temporary file; a handler of the program's own that comes back lets the save go on.
TEST(TextFiles, EndingSignalsDuringASaveLeaveNothingBehind) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    tbtest::TempDir dir;
    dir.write("TBLAST.DAT", "old\r\n");
    const std::string end = tbtest::inChildProcess([sig] {
      std::signal(sig, SIG_DFL);  // as a program starts, whatever the test runner was given
      tb::TextFiles files;
      files.openOutput("TBLAST.DAT");
      files.writeRecord(1.0f);
      ::raise(sig);
      return std::string("not ended");
    });
    // The child has to die of the signal itself and not exit with a status, so that its parent can
    // see what ended it.
    EXPECT_EQ(end, "the child died with signal " + std::to_string(sig));
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"TBLAST.DAT"});
    EXPECT_EQ(dir.read("TBLAST.DAT"), "old\r\n");
  }
  tbtest::TempDir dir;
  const std::string end = tbtest::inChildProcess([] {
    // The handler is a lambda turned into a plain function pointer and so can capture nothing,
    // which is why the counter is static. volatile sig_atomic_t is the type a signal handler may
    // write to.
    static volatile std::sig_atomic_t seen = 0;
    std::signal(SIGTERM, [](int) { seen = seen + 1; });
    tb::TextFiles files;
    files.openOutput("TBLAST.DAT");
    files.writeRecord(1.0f);
    ::raise(SIGTERM);
    // The handler has come back, so the save is still whole and can be closed as usual.
    files.closeFile();
    ::raise(SIGTERM);  // the program's own handler is back
    return "seen " + std::to_string(seen);
  });
  // One signal came during the save and one after it, and both must reach the program's own
  // handler.
  EXPECT_EQ(end, "seen 2");
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"TBLAST.DAT"});
  EXPECT_EQ(dir.read("TBLAST.DAT"), "1\r\n");
}

TEST(TextFiles, ChannelMisuseIsFatalNotACrash) {
  tbtest::TempDir dir;
  tb::TextFiles files;
  fatalOf([&] { files.readNumber(); });
  fatalOf([&] { files.writeRecord(1.0f); });
  // Closing with no file open does nothing and is no error.
  files.closeFile();
  dir.write("IN.DAT", "1\r\n");
  files.openInput("IN.DAT");
  fatalOf([&] { files.writeRecord(std::string_view("x")); });
  // The refused write leaves the file open for reading, at the place where it was.
  EXPECT_EQ(files.readNumber(), 1);
}

// used counts the characters taken from the start of the text, leading blanks included.
struct PrefixCase {
  const char* text;
  float value;
  std::size_t used;
};

// Blanks in front count, so "  7" uses 3. An unfinished exponent is given back: "1E+" is 1 and
// uses 1 character, while "1E+2x" is 100 and uses 4. The second point in "1..2" ends the number
// after two. Where there is no number, value and length are both 0. Too large a value is held at
// the largest float, but all its characters still count.
TEST(NumberPrefix, ValueAndLength) {
  // clang-format off
  const PrefixCase cases[] = {
      {"7", 7, 1},       {"  7", 7, 3},     {"abc", 0, 0},    {"1,2", 1, 1},   {"", 0, 0},
      {".", 0, 0},       {"+", 0, 0},       {"&H", 0, 0},     {"&Q1", 0, 0},   {"1E", 1, 1},
      {"1E+", 1, 1},     {"1E+2x", 100, 4}, {"-&H10", -16, 5}, {".5x", 0.5, 2}, {"12.", 12, 3},
      {"1.5D1", 15, 5},  {"&o777", 511, 5}, {"7 8", 7, 1},    {"1..2", 1, 2},  {"0.1", 0.1f, 3},
      {"1E39", 3.4028235e38f, 4}, {"-1E99", -3.4028235e38f, 5},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // No case has this length, so a call that leaves used unset is noticed.
    std::size_t used = 99;
    EXPECT_EQ(tb::parseNumberPrefix(c.text, &used), c.value);
    EXPECT_EQ(used, c.used);
  }
}

}  // namespace
