// The launchers tumbleblast and tumbleblast-pixsmith as the build makes them (packaging/), with
// stand-ins for the game and the editor that note how they were started, and the build's tbclear.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/support.h"

namespace {

namespace fs = std::filesystem;

// Both texts are compared byte for byte, so the CR LF at the end of each line and the quotes
// around text, even empty text, are part of what is checked.
const std::string kDefaultDat = "10\r\n10\r\n10\r\n200\r\n1\r\n0\r\n1\r\n0\r\n\"\"\r\n";
const std::string kDefaultHis = "999\r\n\"Pim\"\r\n999\r\n\"Pim\"\r\n999\r\n\"Pim\"\r\n999\r\n\"Pim\"\r\n";

// A temporary folder with stand-ins for tblast and pixsmith, each writing "NAME ARGUMENTS"
// to STARTED in the folder the launcher was started from.
struct Launch {
  // TempDir is built before the constructor's body runs and makes its folder the current one, so
  // the relative "bin" below lands inside it.
  tbtest::TempDir dir;
  Launch() {
    fs::create_directory("bin");
    for (const char* name : {"tblast", "pixsmith"}) {
      // STARTED is given by its full path, so the note lands in the same place whatever folder the
      // program runs in. The single > replaces an earlier note, so the file tells only of the last
      // start.
      dir.write(std::string("bin/") + name,
                std::string("#!/bin/sh\necho ") + name + " \"$@\" > \"" + (dir.path() / "STARTED").string() + "\"\n");
      fs::permissions(dir.path() / "bin" / name, fs::perms::owner_all);
    }
  }
  // Runs the launcher with the environment settings env (such as "XDG_DATA_HOME=/x").
  tbtest::Ran run(const std::string& launcher, const std::string& env, const std::string& arguments = "") {
    return tbtest::runCommand("env -u XDG_DATA_HOME " + env + " PATH='" + (dir.path() / "bin").string() + ":" +
                              TB_BUILD_DIR + "/reset:/usr/bin:/bin' " + TB_BUILD_DIR + "/packaging/" + launcher + " " +
                              arguments);
  }
  std::string path(const std::string& name) const { return (dir.path() / name).string(); }
  // Gives "" when nothing was started; otherwise the line ends with the newline that echo adds.
  std::string started() const { return dir.read("STARTED"); }
};

// Counts what lies directly in the folder, hidden files included, so a temporary file left behind
// changes the number.
int entries(const fs::path& folder) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(folder)) (void)entry, ++count;
  return count;
}

TEST(Launcher, MakesTheHomeFolderWithTheDefaultFilesAndStartsTheGameThere) {
  Launch launch;
  // HOME points to a folder that does not exist, so the run can succeed only if XDG_DATA_HOME is
  // used before it. The data folder is missing as well: here the launcher makes the folders above
  // its own, which it does not do for --dir.
  const tbtest::Ran r = launch.run("tumbleblast", "HOME=/nowhere XDG_DATA_HOME=" + launch.path("data"));
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string home = launch.path("data/tumbleblast");
  EXPECT_EQ(r.out, "tumbleblast: wrote the default TBLAST.DAT TBLAST.HIS in " + home + "\n");
  EXPECT_EQ(launch.started(), "tblast --dir " + home + "\n");
  EXPECT_EQ(launch.dir.read("data/tumbleblast/TBLAST.DAT"), kDefaultDat);
  EXPECT_EQ(launch.dir.read("data/tumbleblast/TBLAST.HIS"), kDefaultHis);
  EXPECT_EQ(entries(home), 2);  // no leftovers of the making
}

TEST(Launcher, WithoutAnAbsoluteXdgDataHomeUsesTheHomeFolder) {
  // The three settings are unset, empty and relative, and each must be passed over in favour of
  // HOME. The space at the end of each one keeps it apart from the HOME setting joined on after
  // it.
  for (const std::string xdg : {"", "XDG_DATA_HOME= ", "XDG_DATA_HOME=relative "}) {
    Launch launch;
    const tbtest::Ran r = launch.run("tumbleblast-pixsmith", xdg + "HOME=" + launch.path("me"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(launch.started(), "pixsmith --dir " + launch.path("me/.local/share/tumbleblast") + "\n");
    EXPECT_EQ(launch.dir.read("me/.local/share/tumbleblast/TBLAST.DAT"), kDefaultDat);
    EXPECT_FALSE(fs::exists(launch.path("relative")));
  }
  // A new Launch has no note from the loop above, so the empty started() at the end proves that
  // this run started nothing.
  Launch launch;
  const tbtest::Ran r = launch.run("tumbleblast", "HOME=");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tumbleblast: neither XDG_DATA_HOME nor HOME names a folder\n");
  EXPECT_EQ(launch.started(), "");
}

TEST(Launcher, OnlyMissingFilesAreMadeAndThePlayersAreKept) {
  Launch launch;
  fs::create_directory("play");
  // The text differs from the default on purpose, so an overwritten file would show.
  launch.dir.write("play/TBLAST.DAT", "30\r\n");
  tbtest::Ran r = launch.run("tumbleblast", "HOME=/nowhere", "--dir play");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "tumbleblast: wrote the default TBLAST.HIS in " + launch.path("play") + "\n");
  EXPECT_EQ(launch.dir.read("play/TBLAST.DAT"), "30\r\n");
  EXPECT_EQ(launch.dir.read("play/TBLAST.HIS"), kDefaultHis);
  EXPECT_EQ(launch.started(), "tblast --dir " + launch.path("play") + "\n");

  // With both files there the launcher has nothing to make and must print nothing. This run also
  // uses the --dir=play form, which has to work like the two separate words.
  launch.dir.write("play/TBLAST.HIS", "37\r\n");
  r = launch.run("tumbleblast", "HOME=/nowhere", "--dir=play");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(launch.dir.read("play/TBLAST.DAT"), "30\r\n");
  EXPECT_EQ(launch.dir.read("play/TBLAST.HIS"), "37\r\n");
  EXPECT_EQ(entries(launch.path("play")), 2);
}

// --dir makes the last folder of its path only, as mkdir does, and says so; where the folder
// above it is missing nothing is made and nothing starts.
TEST(Launcher, DirMakesOnlyTheLastFolder) {
  Launch launch;
  tbtest::Ran r = launch.run("tumbleblast", "HOME=/nowhere", "--dir new");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "tumbleblast: made the folder " + launch.path("new") + "\ntumbleblast: wrote the default " +
                       "TBLAST.DAT TBLAST.HIS in " + launch.path("new") + "\n");
  EXPECT_EQ(launch.dir.read("new/TBLAST.HIS"), kDefaultHis);
  EXPECT_EQ(launch.started(), "tblast --dir " + launch.path("new") + "\n");

  // Removes the note of the first run; otherwise the check that nothing started would find the old
  // one.
  fs::remove(launch.path("STARTED"));
  r = launch.run("tumbleblast", "HOME=/nowhere", "--dir=no/such/place");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tumbleblast: cannot make the folder " + launch.path("no/such/place") + ": there is no folder " +
                       launch.path("no/such") + "\n");
  EXPECT_FALSE(fs::exists(launch.path("no")));
  EXPECT_EQ(launch.started(), "");
}

// A link that leads nowhere yet (a file on a drive not mounted) is the player's: it is kept,
// and only the other file is made.
TEST(Launcher, ADanglingLinkCountsAsThere) {
  Launch launch;
  fs::create_directory("play");
  // A plain test for existence follows the link and finds nothing, so the launcher has to look at
  // the link itself to count the file as there.
  fs::create_symlink("/nowhere/TBLAST.DAT", "play/TBLAST.DAT");
  const tbtest::Ran r = launch.run("tumbleblast", "HOME=/nowhere", "--dir play");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "tumbleblast: wrote the default TBLAST.HIS in " + launch.path("play") + "\n");
  EXPECT_TRUE(fs::is_symlink("play/TBLAST.DAT"));
  EXPECT_EQ(fs::read_symlink("play/TBLAST.DAT"), "/nowhere/TBLAST.DAT");
  EXPECT_EQ(launch.dir.read("play/TBLAST.HIS"), kDefaultHis);
  EXPECT_EQ(entries(launch.path("play")), 2);
}

TEST(Launcher, HelpAndWrongOptionsTouchNothing) {
  Launch launch;
  const std::string env = "XDG_DATA_HOME=" + launch.path("data");
  const tbtest::Ran help = launch.run("tumbleblast", env, "--help");
  EXPECT_EQ(help.status, 0);
  // rfind with position 0 can match only at the start, so the usage line must be the first thing
  // printed.
  EXPECT_EQ(help.out.rfind("usage: tumbleblast [--dir DIR]\n", 0), 0u);
  EXPECT_NE(help.out.find("with the default TBLAST.DAT and TBLAST.HIS of tbclear.\n"), std::string::npos) << help.out;
  // Covers an unknown option, a bare word, a missing or empty folder in both forms, and shortened
  // options such as --vers, which must be refused and not completed. The shell turns '' into an
  // empty argument, which is a different case from --dir with nothing after it.
  for (const char* arguments : {"--bogus", "play", "--dir", "--dir ''", "--dir=", "--vers", "--he", "--d play"}) {
    const tbtest::Ran r = launch.run("tumbleblast-pixsmith", env, arguments);
    EXPECT_EQ(r.status, 2) << arguments;
    EXPECT_NE(r.err.find("usage: tumbleblast-pixsmith [--dir DIR]\n"), std::string::npos) << arguments;
  }
  // The version request goes to the game or editor as it is, without --dir, and needs no home
  // folder.
  EXPECT_EQ(launch.run("tumbleblast", env, "--version").status, 0);
  EXPECT_EQ(launch.started(), "tblast --version\n");
  EXPECT_EQ(launch.run("tumbleblast-pixsmith", env, "--version").status, 0);
  EXPECT_EQ(launch.started(), "pixsmith --version\n");
  // Checked last, so it covers the help, all the refused options and both version runs at once.
  EXPECT_FALSE(fs::exists(launch.path("data")));
}

}  // namespace
