// The three programs' command line, run as the executables they are: --help and --version,
// wrong options, and --dir.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/support.h"

namespace {

// Every name but the first two gets tbclear's path, so a misspelt name runs tbclear instead of
// failing.
std::string program(const std::string& name) {
  if (name == "tblast") return std::string(TB_BUILD_DIR) + "/game/tblast";
  if (name == "pixsmith") return std::string(TB_BUILD_DIR) + "/editor/pixsmith";
  return std::string(TB_BUILD_DIR) + "/reset/tbclear";
}

// The usage's first line; tbclear has a switch of its own.
std::string usageLine(const std::string& name) {
  return "usage: " + name + " [--dir DIR]" + (name == "tbclear" ? " [--missing]" : "") + "\n";
}

// Counts direct children only: a folder with files in it adds 1. The cast to void marks the loop
// variable as used on purpose.
int entries(const std::filesystem::path& folder) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) (void)entry, ++count;
  return count;
}

// The parameter is the program's name, so each TEST_P below runs once for every name listed at
// INSTANTIATE_TEST_SUITE_P.
class CommandLine : public testing::TestWithParam<std::string> {};

TEST_P(CommandLine, HelpAndVersionPrintAndTouchNothing) {
  tbtest::TempDir dir;
  const std::string name = GetParam();
  const tbtest::Ran help = tbtest::runCommand(program(name) + " --help");
  EXPECT_EQ(help.status, 0);
  // rfind from position 0 can match only at the start, so a result of 0 means "begins with"; the
  // help may go on after the usage line.
  EXPECT_EQ(help.out.rfind(usageLine(name), 0), 0u) << help.out;
  EXPECT_NE(help.out.find("--version"), std::string::npos);
  EXPECT_NE(help.out.find(".local/share/tumbleblast"), std::string::npos);
  EXPECT_EQ(help.err, "");
  const tbtest::Ran version = tbtest::runCommand(program(name) + " --version");
  EXPECT_EQ(version.status, 0);
  // TB_VERSION has to be a string literal: the compiler joins it with its neighbours before the +
  // is applied.
  EXPECT_EQ(version.out, name + " (Tumbleblast) " TB_VERSION "\nBrindlewick Software\n");
  EXPECT_EQ(version.err, "");
  EXPECT_EQ(entries(dir.path()), 0);
}

TEST_P(CommandLine, WrongCommandLineIsUsageOnStandardErrorAndStatus2) {
  tbtest::TempDir dir;
  const std::string name = GetParam();
  struct Case {
    const char* arguments;
    const char* says;
  };
  // An option that takes no value is reported with the whole of what was typed, so --missing=yes
  // is unknown even to tbclear, which has --missing. In "--dir . again" the dot is the folder and
  // only the last word is left over.
  for (const Case& c : {Case{"--bogus", "unknown option --bogus"}, Case{"-x", "unknown option -x"},
                        Case{"--help=yes", "unknown option --help=yes"}, Case{"--dir", "--dir needs a folder"},
                        Case{"PLAY", "unexpected argument PLAY"}, Case{"--dir . again", "unexpected argument again"},
                        Case{"--missing=yes", "unknown option --missing=yes"}}) {
    const tbtest::Ran r = tbtest::runCommand(program(name) + " " + c.arguments);
    EXPECT_EQ(r.status, 2) << c.arguments;
    EXPECT_EQ(r.out, "") << c.arguments;
    // For pixsmith and -x, standard error must begin "pixsmith: unknown option -x", followed on
    // the next line by the usage.
    EXPECT_EQ(r.err.rfind(name + ": " + c.says + "\n" + usageLine(name), 0), 0u) << r.err;
  }
  EXPECT_EQ(entries(dir.path()), 0);
}

// getopt_long alone takes a unique beginning of a name for the whole: only whole names count,
// so that a shortened --dir never runs a program (or tbclear's reset) in the folder.
TEST_P(CommandLine, ShortenedLongOptionsAreUnknown) {
  tbtest::TempDir dir;
  const std::string name = GetParam();
  struct Case {
    const char* arguments;
    const char* unknown;
  };
  // A value in the next word is not part of the complaint ("--d ." names --d), but one joined by =
  // is ("--di=."). "--dir . --hel" shows that the rule still holds after a good option, and --miss
  // has to fail for tbclear too.
  for (const Case& c :
       {Case{"--vers", "--vers"}, Case{"--versio", "--versio"}, Case{"--he", "--he"}, Case{"--h", "--h"},
        Case{"--d .", "--d"}, Case{"--di=.", "--di=."}, Case{"--dir . --hel", "--hel"}, Case{"--miss", "--miss"}}) {
    const tbtest::Ran r = tbtest::runCommand(program(name) + " " + c.arguments);
    EXPECT_EQ(r.status, 2) << c.arguments;
    EXPECT_EQ(r.out, "") << c.arguments;
    EXPECT_EQ(r.err.rfind(name + ": unknown option " + c.unknown + "\n" + usageLine(name), 0), 0u) << r.err;
  }
  // A folder may be named like an option; it is --dir's, not another option.
  std::filesystem::create_directory("--vers");
  EXPECT_EQ(tbtest::runCommand(program(name) + " --dir --vers --version").status, 0);
  // The one entry is the folder --vers made above, so none of the refused runs wrote anything
  // here.
  EXPECT_EQ(entries(dir.path()), 1);
}

TEST_P(CommandLine, FolderThatCannotBeEnteredIsStatus1) {
  tbtest::TempDir dir;
  dir.write("FILE", "");
  // One name does not exist and the other is a plain file; both must end in the same message. The
  // reason after the last colon is not compared.
  for (const char* folder : {"MISSING", "FILE"}) {
    const tbtest::Ran r = tbtest::runCommand(program(GetParam()) + " --dir " + folder);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind(GetParam() + ": cannot use the folder " + folder + ": ", 0), 0u) << r.err;
  }
  // Only FILE may be there: a missing folder is not created on the way.
  EXPECT_EQ(entries(dir.path()), 1);
}

// A name added here also needs its own line in program().
INSTANTIATE_TEST_SUITE_P(Programs, CommandLine, testing::Values("tblast", "pixsmith", "tbclear"));

// tbclear's own switch is no one else's.
TEST(CommandLineTbclear, OnlyTbclearKnowsMissing) {
  tbtest::TempDir dir;
  for (const char* name : {"tblast", "pixsmith"}) {
    const tbtest::Ran r = tbtest::runCommand(program(name) + " --missing");
    EXPECT_EQ(r.status, 2) << name;
    EXPECT_EQ(r.err.rfind(std::string(name) + ": unknown option --missing\n" + usageLine(name), 0), 0u) << r.err;
  }
  const tbtest::Ran help = tbtest::runCommand(program("tbclear") + " --help");
  // The leading line break and the single joined text make this match only when the three lines
  // stand whole, next to each other and in this order.
  EXPECT_NE(help.out.find("\n  --dir DIR   use the files in DIR, as if started there\n"
                          "  --missing   write only the files that are missing, and name them\n"
                          "  --help      show this help and end\n"),
            std::string::npos)
      << help.out;
  EXPECT_EQ(entries(dir.path()), 0);
}

// tbclear once reset the files whatever it was given; a player's records must survive --help.
TEST(CommandLineTbclear, HelpAndWrongOptionsKeepTheRecords) {
  tbtest::TempDir dir;
  dir.write("TBLAST.HIS", "37\r\n\"Ann\"\r\n");
  dir.write("TBLAST.DAT", "30\r\n");
  // The statuses are not looked at here; what counts is that both files come through all five runs
  // byte for byte.
  for (const char* arguments : {"--help", "--version", "--reset", "-f", "now"})
    tbtest::runCommand(program("tbclear") + " " + arguments);
  EXPECT_EQ(dir.read("TBLAST.HIS"), "37\r\n\"Ann\"\r\n");
  EXPECT_EQ(dir.read("TBLAST.DAT"), "30\r\n");
}

TEST(CommandLineTbclear, DirWritesThereAndNoArgumentsWriteHere) {
  tbtest::TempDir dir;
  std::filesystem::create_directory("other folder");
  // The quotes keep the folder's name, which has a blank in it, together as one argument.
  const tbtest::Ran there = tbtest::runCommand(program("tbclear") + " --dir 'other folder'");
  EXPECT_EQ(there.status, 0);
  EXPECT_NE(there.out.find("Tumbleblast High Scores and Options have been resetted."), std::string::npos);
  // The one entry is "other folder" itself, so nothing was written beside it.
  EXPECT_EQ(entries(dir.path()), 1);
  EXPECT_EQ(dir.read("other folder/TBLAST.DAT"), "10\r\n10\r\n10\r\n200\r\n1\r\n0\r\n1\r\n0\r\n\"\"\r\n");
  EXPECT_EQ(tbtest::runCommand(program("tbclear") + " --dir='other folder'").status, 0);
  EXPECT_EQ(tbtest::runCommand(program("tbclear")).status, 0);
  // The run without arguments wrote into the current folder, and must give the same bytes as the
  // runs with --dir.
  EXPECT_EQ(dir.read("TBLAST.HIS"), dir.read("other folder/TBLAST.HIS"));
  EXPECT_EQ(dir.read("TBLAST.DAT"), dir.read("other folder/TBLAST.DAT"));
}

}  // namespace
