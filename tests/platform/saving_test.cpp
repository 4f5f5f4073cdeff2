// Saving a file: saves of one file racing in processes of their own, some of them killed part
// way (whoever wins, the file is always one whole version, and a save that says it succeeded
// has its records in place until a later save replaces them); the steps that put a file on
// disk; what a replaced file keeps; the links a save follows and the causes of refusals.
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fatal.h"
#include "platform/file_replacement.h"
#include "platform/files.h"
#include "tests/support/support.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kFile = "TBLAST.HIS";
constexpr int kSavers = 3;

// The records of one saver: enough of them that the saves overlap.
std::vector<std::string> recordsOf(int round, int saver) {
  std::vector<std::string> records;
  for (int k = 0; k < 3000; ++k)
    records.push_back("round " + std::to_string(round) + " saver " + std::to_string(saver) + " record " +
                      std::to_string(k));
  return records;
}

// The file those records make.
std::string fileOf(const std::vector<std::string>& records) {
  std::string bytes;
  for (const auto& r : records) bytes += "\"" + r + "\"\r\n";
  return bytes;
}

std::string readWhole(const char* name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// In a saver: its number, noted in LOG each time one of its renames has put its file in place
// (still under the lock, so the log is in the order of the renames).
int gSaver = -1;
int loggedRename(const char* from, const char* to) {
  const int result = ::rename(from, to);
  if (result == 0) {
    const int log = ::open("LOG", O_WRONLY | O_APPEND | O_CREAT, 0600);
    const char line[] = {static_cast<char>('0' + gSaver), '\n'};
    if (log >= 0 && ::write(log, line, sizeof line) != sizeof line) ::_exit(3);
    if (log >= 0) ::close(log);
  }
  return result;
}

pid_t startSaver(int round, int saver) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  gSaver = saver;
  tb::saveCalls().rename = loggedRename;
  try {
    tb::TextFiles files;
    files.openOutput(kFile);
    for (const auto& r : recordsOf(round, saver)) files.writeRecord(r);
    files.closeFile();
  } catch (const tb::FatalError&) {
    ::_exit(1);
  }
  ::_exit(0);
}

// Rounds of kSavers racing saves, one of them killed at a random moment every other round;
// a reader (this process) reads the file all the while. Every fault found, one line each.
std::string raceRounds(int rounds) {
  std::string faults;
  std::mt19937 rng(20);
  std::string previous = fileOf({"before"});
  std::ofstream(kFile, std::ios::binary) << previous;
  for (int round = 0; round < rounds; ++round) {
    ::unlink("LOG");
    std::vector<std::string> versions = {previous};
    for (int s = 0; s < kSavers; ++s) versions.push_back(fileOf(recordsOf(round, s)));
    const std::set<std::string> whole(versions.begin(), versions.end());
    std::vector<pid_t> savers;
    for (int s = 0; s < kSavers; ++s) savers.push_back(startSaver(round, s));
    const int victim = round % 2 == 0 ? static_cast<int>(rng() % kSavers) : -1;
    const auto killAt = std::uniform_int_distribution<int>(0, 3000)(rng);
    const auto start = std::chrono::steady_clock::now();
    std::vector<int> status(kSavers, -2);  // -2 while it runs
    std::size_t torn = SIZE_MAX;           // the length of a read that was no whole version
    for (int left = kSavers; left > 0;) {
      if (victim >= 0 && status[victim] == -2 &&
          std::chrono::steady_clock::now() - start > std::chrono::microseconds(killAt))
        ::kill(savers[victim], SIGKILL);
      const std::string seen = readWhole(kFile);
      if (!whole.count(seen)) torn = seen.size();
      for (int s = 0; s < kSavers; ++s) {
        int raw = 0;
        if (status[s] == -2 && ::waitpid(savers[s], &raw, WNOHANG) == savers[s]) {
          status[s] = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
          --left;
        }
      }
    }
    if (torn != SIZE_MAX)
      faults +=
          "round " + std::to_string(round) + ": a reader saw " + std::to_string(torn) + " bytes of no whole version\n";
    for (int s = 0; s < kSavers; ++s)
      if (s != victim && status[s] != 0)
        faults += "round " + std::to_string(round) + ": saver " + std::to_string(s) + " failed (" +
                  std::to_string(status[s]) + ")\n";
    // The last rename logged is the version in place; a victim killed right after its rename
    // may have missed its line.
    const std::string log = readWhole("LOG");
    const std::string now = readWhole(kFile);
    const std::string expected =
        log.empty() ? previous : versions[static_cast<std::size_t>(log[log.size() - 2] - '0' + 1)];
    const bool victimsOwn = victim >= 0 && now == versions[static_cast<std::size_t>(victim + 1)];
    if (now != expected && !victimsOwn)
      faults += "round " + std::to_string(round) + ": the file is not the last version saved (" +
                std::to_string(log.size() / 2) + " renames)\n";
    previous = now;
    if (std::count(faults.begin(), faults.end(), '\n') >= 10) break;  // enough to see what is wrong
  }
  return faults;
}

TEST(SavingRaces, RacingSaversLeaveOneWholeFileAndTellTheTruth) {
  tbtest::TempDir dir;
  // TB_SAVE_RACE_ROUNDS=1000 for the long measurement.
  const char* rounds = std::getenv("TB_SAVE_RACE_ROUNDS");
  EXPECT_EQ(raceRounds(rounds != nullptr ? std::atoi(rounds) : 40), "");
}

// The steps of the saves made while it lives, in words: each fsync with the file's name
// (its folder, for a folder) and length at that moment, and each rename. An act, when given,
// runs before or after each step, as something else on the machine might.
class StepRecorder {
 public:
  StepRecorder() {
    saved_ = tb::saveCalls();
    current_ = this;
    tb::saveCalls() = {sync, rename};
  }
  ~StepRecorder() {
    tb::saveCalls() = saved_;
    current_ = nullptr;
  }
  std::vector<std::string> steps;
  std::function<void(const std::string&step)> before, after;

 private:
  static std::string shown(const fs::path& path) {
    const fs::path here = fs::current_path();
    const fs::path relative = path.lexically_relative(here);
    return relative.empty() || *relative.begin() == ".." ? path.string() : relative.string();
  }
  static int sync(int fd) {
    struct stat info {};
    ::fstat(fd, &info);
    const fs::path path = fs::read_symlink("/proc/self/fd/" + std::to_string(fd));
    const std::string step = S_ISDIR(info.st_mode)
                                 ? "sync the folder " + (path == fs::current_path() ? std::string(".") : shown(path))
                                 : "sync " + shown(path) + " of " + std::to_string(info.st_size) + " bytes";
    current_->steps.push_back(step);
    if (current_->before) current_->before(step);
    const int result = ::fsync(fd);
    if (current_->after) current_->after(step);
    return result;
  }
  static int rename(const char* from, const char* to) {
    const std::string step = std::string("rename ") + from + " to " + to;
    current_->steps.push_back(step);
    if (current_->before) current_->before(step);
    const int result = ::rename(from, to);
    if (current_->after) current_->after(step);
    return result;
  }
  static inline StepRecorder* current_ = nullptr;
  tb::SaveCalls saved_{};
};

void saveRecords(const char* name, const std::vector<std::string>& records) {
  tb::TextFiles files;
  files.openOutput(name);
  for (const auto& r : records) files.writeRecord(r);
  files.closeFile();
}

// The new file is on disk before it replaces the old one, and the folder's new entry after.
TEST(Saving, TheNewFileIsSyncedBeforeTheRenameAndTheFolderAfter) {
  tbtest::TempDir dir;
  fs::create_directory("sets");
  dir.write("sets/REAL.DAT", "old\r\n");
  fs::create_symlink("sets/REAL.DAT", "LINKED.DAT");
  StepRecorder recorder;
  saveRecords("TBLAST.DAT", {"Pim"});
  saveRecords("LINKED.DAT", {"Pim", "Pam"});
  EXPECT_EQ(recorder.steps,
            (std::vector<std::string>{"sync .TBLAST.DAT.tmp of 7 bytes", "rename .TBLAST.DAT.tmp to TBLAST.DAT",
                                      "sync the folder .", "sync sets/.REAL.DAT.tmp of 14 bytes",
                                      "rename sets/.REAL.DAT.tmp to sets/REAL.DAT", "sync the folder sets"}));
  EXPECT_EQ(dir.read("TBLAST.DAT"), "\"Pim\"\r\n");
  EXPECT_EQ(dir.read("sets/REAL.DAT"), "\"Pim\"\r\n\"Pam\"\r\n");
}

// Something that ignores the lock takes the temporary file away, or puts another in its place,
// after the save has written it, or just as it is renamed: the save writes its records again,
// with the old file's permissions, and puts them in place.
TEST(Saving, ATemporaryFileTakenAwayBeforeTheRenameIsWrittenAgain) {
  const std::string sync = "sync .TBLAST.HIS.tmp of 7 bytes", rename = "rename .TBLAST.HIS.tmp to TBLAST.HIS";
  struct Case {
    const char* name;
    bool atTheRename;  // else once the new file is synced
    std::function<void()> act;
    std::vector<std::string> steps;
  };
  // clang-format off
  const Case cases[] = {
      {"renamed away", false, [] { fs::rename(".TBLAST.HIS.tmp", "TAKEN"); }, {sync, sync, rename, "sync the folder ."}},
      {"removed", false, [] { fs::remove(".TBLAST.HIS.tmp"); }, {sync, sync, rename, "sync the folder ."}},
      {"replaced", false,
       [] {
         std::ofstream("OTHER", std::ios::binary) << "another program's";
         fs::rename("OTHER", ".TBLAST.HIS.tmp");
       },
       {sync, sync, rename, "sync the folder ."}},
      {"removed at the rename", true, [] { fs::remove(".TBLAST.HIS.tmp"); },
       {sync, rename, sync, rename, "sync the folder ."}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tbtest::TempDir dir;
    dir.write("TBLAST.HIS", "old\r\n");
    ASSERT_EQ(::chmod("TBLAST.HIS", 0640), 0);
    StepRecorder recorder;
    bool acted = false;
    (c.atTheRename ? recorder.before : recorder.after) = [&](const std::string& step) {
      if (acted || (c.atTheRename && step.rfind("rename", 0) != 0)) return;
      c.act();
      acted = true;
    };
    saveRecords("TBLAST.HIS", {"new"});
    EXPECT_EQ(dir.read("TBLAST.HIS"), "\"new\"\r\n");
    EXPECT_EQ(recorder.steps, c.steps);
    EXPECT_EQ(fs::status("TBLAST.HIS").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_FALSE(fs::exists(".TBLAST.HIS.tmp"));
  }
}

// A save given up removes its temporary file only while that file is its own: one that
// something put under the name meanwhile stays.
TEST(Saving, AnAbandonedSaveRemovesOnlyItsOwnTemporaryFile) {
  tbtest::TempDir dir;
  dir.write("TBLAST.DAT", "old\r\n");
  tb::TextFiles files;
  files.openOutput("TBLAST.DAT");
  files.writeRecord("new");
  fs::rename(".TBLAST.DAT.tmp", "TAKEN");
  dir.write(".TBLAST.DAT.tmp", "another save's");
  files.abandon();
  EXPECT_EQ(dir.read(".TBLAST.DAT.tmp"), "another save's");
  EXPECT_EQ(dir.read("TBLAST.DAT"), "old\r\n");
}

// Written over in place, a save waits while another holds the file.
TEST(Saving, ASaveWrittenOverInPlaceWaitsForAnotherToFinish) {
  tbtest::TempDir dir;
  dir.write(kFile, "old\r\n");
  const uid_t nobody = 65534;
  if (::geteuid() == 0) {  // the superuser writes anyway: the saver becomes nobody, who owns folder and file
    ASSERT_TRUE(::chown(".", nobody, nobody) == 0 && ::chown(kFile, nobody, nobody) == 0);
  }
  ASSERT_EQ(::chmod(".", 0555), 0);
  const int held = ::open(kFile, O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  const pid_t saver = ::fork();
  if (saver == 0) {
    ::close(held);  // the lock is the test's, not a copy of it
    if (::geteuid() == 0 && (::setgid(nobody) != 0 || ::setuid(nobody) != 0)) ::_exit(2);
    try {
      saveRecords(kFile, {"new"});
    } catch (const tb::FatalError&) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  ::usleep(300 * 1000);
  EXPECT_EQ(dir.read(kFile), "old\r\n");
  ::close(held);
  int status = 0;
  for (int waited = 0; ::waitpid(saver, &status, WNOHANG) == 0; ++waited) {
    if (waited == 3000) ::kill(saver, SIGKILL);  // 30 s: the save never went on
    ::usleep(10 * 1000);
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(dir.read(kFile), "\"new\"\r\n");
}

// A replaced file keeps its owner, group and permissions. Only the superuser can give a file
// away; another user tries a group of their own other than their first.
TEST(Saving, AReplacedFileKeepsItsOwnerGroupAndMode) {
  tbtest::TempDir dir;
  dir.write("TBLAST.DAT", "old\r\n");
  uid_t owner = ::geteuid();
  gid_t group = 0;
  if (::geteuid() == 0) {
    owner = 65534;
    group = 4242;
  } else {
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    groups.resize(static_cast<std::size_t>(std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
    auto other = std::find_if(groups.begin(), groups.end(), [](gid_t g) { return g != ::getegid(); });
    if (other == groups.end()) GTEST_SKIP() << "this user has no second group";
    group = *other;
  }
  ASSERT_EQ(::chown("TBLAST.DAT", owner, group), 0);
  ASSERT_EQ(::chmod("TBLAST.DAT", 0640), 0);
  saveRecords("TBLAST.DAT", {"new"});
  struct stat info {};
  ASSERT_EQ(::stat("TBLAST.DAT", &info), 0);
  EXPECT_EQ(dir.read("TBLAST.DAT"), "\"new\"\r\n");
  EXPECT_EQ(info.st_uid, owner);
  EXPECT_EQ(info.st_gid, group);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// The fatal error of a save, or none.
std::string saveOutcome(const char* name, const std::vector<std::string>& records = {"new"}) {
  try {
    saveRecords(name, records);
  } catch (const tb::FatalError& e) {
    return e.text + (e.cause.empty() ? "" : ": " + e.cause);
  }
  return "saved";
}

// A link is followed where the kernel's protected-links rule would follow it: in a sticky
// folder that anyone may write, only a link of the user's own or of the folder's owner.
TEST(Saving, LinksInASharedStickyFolderAreFollowedOnlyWhereTheyAreTrusted) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can make links of other users";
  const uid_t me = 0, other = 65534;
  struct Case {
    mode_t folderMode;
    uid_t folderOwner;
    uid_t linkOwner;
    bool followed;
  };
  // clang-format off
  const Case cases[] = {
      {01777, me, other, false},    // planted by another user in a shared folder
      {01777, other, other, true},  // the folder's owner's own
      {01777, me, me, true},        // the user's own
      {00777, me, other, true},     // not sticky
      {01775, me, other, true},     // not writable by anyone
  };
  // clang-format on
  const std::string refused = std::string(tb::message::permissionDenied) +
                              ": a symbolic link in a folder that anyone may write, which belongs neither to you nor "
                              "to the folder's owner, so it is not followed";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.folderMode) + " " + std::to_string(c.folderOwner) + " " +
                 std::to_string(c.linkOwner));
    tbtest::TempDir dir;
    fs::create_directory("private");
    dir.write("private/SECRET.DAT", "secret\r\n");
    ASSERT_EQ(::chmod("private/SECRET.DAT", 0600), 0);
    fs::create_directory("shared");
    fs::create_symlink(dir.path() / "private/SECRET.DAT", "shared/TBLAST.DAT");
    ASSERT_EQ(::lchown("shared/TBLAST.DAT", c.linkOwner, static_cast<gid_t>(-1)), 0);
    ASSERT_EQ(::chown("shared", c.folderOwner, static_cast<gid_t>(-1)), 0);
    ASSERT_EQ(::chmod("shared", c.folderMode), 0);
    fs::current_path("shared");
    EXPECT_EQ(saveOutcome("TBLAST.DAT"), c.followed ? "saved" : refused);
    fs::current_path(dir.path());
    EXPECT_EQ(dir.read("private/SECRET.DAT"), c.followed ? "\"new\"\r\n" : "secret\r\n");
    EXPECT_TRUE(fs::is_symlink("shared/TBLAST.DAT"));
  }
}

// A folder under the temporary name stops every save; the report says so, in the programs'
// own words on the screen and with the cause on standard error.
TEST(Saving, AFolderAtTheTemporaryNameIsNamedAsTheCause) {
  tbtest::TempDir dir;
  fs::create_directory(".TBLAST.HIS.tmp");
  const std::string cause =
      "a folder stands at .TBLAST.HIS.tmp, the name under which the new file is written first; remove it";
  EXPECT_EQ(saveOutcome("TBLAST.HIS"), std::string(tb::message::pathFileAccess) + ": " + cause);
  const tbtest::Ran ran = tbtest::runCommand(std::string(TB_BUILD_DIR) + "/reset/tbclear");
  EXPECT_EQ(ran.status, 1);
  EXPECT_NE(ran.err.find("Path/File access error in module TBCLEAR"), std::string::npos) << ran.err;
  EXPECT_NE(ran.err.find("(TBLAST.HIS: " + cause + ")"), std::string::npos) << ran.err;
  EXPECT_FALSE(fs::exists("TBLAST.HIS"));
}

// Runs body in a child process on a small disk of its own (a 64 kB tmpfs over the current
// folder, seen by that child alone), laid with files and then filled. A folder that takes no
// new file is made where asked: the child becomes nobody, who owns the files. Gives back
// what body returned, or "skip: " and the reason the disk could not be had.
std::string onAFullDisk(const tbtest::TempDir& dir, const std::map<std::string, std::string>& files, bool readOnly,
                        const std::function<std::string()>& body) {
  return tbtest::inChildProcess([&]() -> std::string {
    if (::unshare(CLONE_NEWNS) != 0) return std::string("skip: no mount namespace: ") + std::strerror(errno);
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return "skip: mounts are not private";
    if (::mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=64k") != 0)
      return std::string("skip: no tmpfs: ") + std::strerror(errno);
    if (::chdir(dir.path().c_str()) != 0) return "skip: cannot enter the small disk";
    for (const auto& [name, bytes] : files) std::ofstream(name, std::ios::binary) << bytes;
    std::FILE* fill = std::fopen("FILL", "wb");
    if (fill == nullptr) return "skip: cannot fill the disk";
    const std::string block(4096, 'f');
    while (std::fwrite(block.data(), 1, block.size(), fill) == block.size() && std::fflush(fill) == 0) {}
    std::fclose(fill);
    if (readOnly) {
      const uid_t nobody = 65534;
      for (const auto& [name, bytes] : files)
        if (::chown(name.c_str(), nobody, nobody) != 0) return "skip: cannot give the files away";
      if (::chown(".", nobody, nobody) != 0 || ::chmod(".", 0555) != 0) return "skip: cannot make the folder read-only";
      if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) return "skip: cannot become nobody";
    }
    return body();
  });
}

// What the folder holds besides FILL: each file with its bytes.
std::string folderNow() {
  std::map<std::string, std::string> found;
  for (const auto& entry : fs::directory_iterator("."))
    if (entry.path().filename() != "FILL") found[entry.path().filename().string()] = readWhole(entry.path().c_str());
  std::string out;
  for (const auto& [name, bytes] : found) out += name + ": " + bytes + "\n";
  return out;
}

// A file written over in place (its folder takes no new file) on a full disk: the new records
// need more room than the old file holds, and the old file stays byte for byte.
TEST(Saving, AFullDiskLeavesAFileWrittenOverInPlaceAsItWas) {
  tbtest::TempDir dir;
  const std::string old = "1\r\n2\r\n3\r\n";
  const std::vector<std::string> records(1600, "a tile pixel's colour");  // far beyond one 4 kB page
  const std::string got = onAFullDisk(dir, {{"OLD.GFX", old}}, true, [&] {
    const std::string outcome = saveOutcome("OLD.GFX", records);
    return outcome + "\n" + folderNow();
  });
  if (got.rfind("skip: ", 0) == 0) GTEST_SKIP() << got;
  EXPECT_EQ(got, std::string(tb::message::diskFull) + "\nOLD.GFX: " + old + "\n");
}

// gfx_to_png on a full disk: refused, the old picture kept, nothing left beside it.
TEST(Saving, AFullDiskLeavesTheOldPictureOfGfxToPng) {
  tbtest::TempDir dir;
  ASSERT_EQ(tbtest::runCommand(std::string(TB_BUILD_DIR) + "/tools/gfx_builtin TILES.GFX").status, 0);
  const std::string tiles = dir.read("TILES.GFX");
  const std::string got = onAFullDisk(dir, {{"TILES.GFX", tiles}, {"old.png", "the old picture"}}, false, [&] {
    const tbtest::Ran ran = tbtest::runCommand(std::string(TB_BUILD_DIR) + "/tools/gfx_to_png TILES.GFX old.png");
    return "status " + std::to_string(ran.status) + ", " + ran.err + readWhole("old.png") + "\n" +
           std::to_string(std::distance(fs::directory_iterator("."), fs::directory_iterator{})) + " files";
  });
  if (got.rfind("skip: ", 0) == 0) GTEST_SKIP() << got;
  EXPECT_EQ(got,
            "status 1, gfx_to_png: old.png: No space left on device; the old file is kept\nthe old picture\n3 files");
}

// The tile tools open their pictures as the programs open their data files: a pipe or a device
// is refused at once, never waited on or written to.
TEST(ToolFiles, PipesAndDevicesAreRefusedAtOnce) {
  tbtest::TempDir dir;
  ASSERT_EQ(tbtest::runCommand(std::string(TB_BUILD_DIR) + "/tools/gfx_builtin TILES.GFX").status, 0);
  ASSERT_EQ(tbtest::runCommand(std::string(TB_BUILD_DIR) + "/tools/gfx_to_png TILES.GFX sheet.png").status, 0);
  ASSERT_EQ(::mkfifo("pipe.png", 0600), 0);
  ASSERT_EQ(::mkfifo("PIPE.GFX", 0600), 0);
  fs::create_symlink("/dev/zero", "zero.png");
  struct Case {
    const char* command;
    std::string error;
  };
  // clang-format off
  const Case cases[] = {
      {"png_to_gfx pipe.png OUT.GFX", "png_to_gfx: pipe.png: a pipe, not a picture file that can be read"},
      // The picture named as it was given.
      {"gfx_to_png TILES.GFX pipe.png", "gfx_to_png: pipe.png: a pipe, not a file that can be saved"},
      {"gfx_to_png TILES.GFX zero.png", "gfx_to_png: zero.png: it leads to /dev/zero, a device, not a file that can be saved"},
      {"png_to_gfx sheet.png PIPE.GFX",
       "png_to_gfx: PIPE.GFX: Path/File access error (a pipe, not a file that can be saved)"},
  };
  // clang-format on
  for (const Case& c : cases) {
    // A tool that waited on the pipe would be ended by timeout, status 124.
    const tbtest::Ran ran = tbtest::runCommand("timeout 20 " + std::string(TB_BUILD_DIR) + "/tools/" + c.command);
    EXPECT_EQ(ran.status, 1) << c.command;
    EXPECT_EQ(ran.err, c.error + "\n");
  }
  EXPECT_FALSE(fs::exists("OUT.GFX"));
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator{}), 5);
}

}  // namespace
