// Key-mashing: short runs of random keys through the programs in every kind of folder, and
// the watch that judges them, shown to catch each fault it is there for.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "datafiles/highscores.h"
#include "datafiles/settings.h"
#include "tests/support/support.h"
#include "tools/mash_engine.h"

namespace {

// Virtual minutes per folder kind: enough for many restarts, a few seconds of real time.
constexpr double kShortMinutes = 5;

// Mixes the name's bytes as FNV-1a does, xor before multiply, with the product wrapping modulo
// 2^64. The same name gives the same seed on each machine and in each run, which std::hash does
// not promise, so a reported fault can be replayed. The cast keeps bytes above 127 from being
// sign-extended into the upper bits.
std::uint64_t seedOf(const std::string& name) {
  std::uint64_t h = 1469598103934665603ull;
  for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return h;
}

// Each entry starts with its own line break and indent, so the result can follow a colon directly;
// an empty list adds nothing.
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += "\n  " + l;
  return out;
}

}  // namespace

namespace mash {
// The kind's name in ctest's listing, in place of a dump of its bytes.
void PrintTo(const FolderKind& kind, std::ostream* os) { *os << kind.name; }
}  // namespace mash

namespace {

// Holds no state; it ties the tests to the type of their parameter.
class MashFolder : public testing::TestWithParam<mash::FolderKind> {};

TEST_P(MashFolder, RandomKeysFindNoFault) {
  // Never read here, but it must live through the run: mashFolder is given no path and plays in
  // the current folder, which this object has made a temporary one.
  tbtest::TempDir dir;
  const mash::FolderKind& kind = GetParam();
  const std::uint64_t seed = seedOf(kind.name);
  // mashFolder counts in seconds, so 5 minutes go in as 300.
  const mash::Summary s = mash::mashFolder(kind, seed, kShortMinutes * 60);
  EXPECT_TRUE(s.faults.empty()) << "kind " << kind.name << ", seed " << seed << ":" << joined(s.faults);
  // A mash that stopped early could have no faults simply because it pressed few keys, so the time
  // played is checked too.
  EXPECT_GE(s.virtualSeconds, kShortMinutes * 60);
  std::cout << kind.name << ": " << mash::describe(s) << "\n";
}

INSTANTIATE_TEST_SUITE_P(Kinds, MashFolder, testing::ValuesIn(mash::folderKinds()),
                         [](const testing::TestParamInfo<mash::FolderKind>& kind) {
                           std::string name;
                           // GoogleTest takes letters, digits and underscores in such names, so a
                           // kind "a-b" is listed as "a_b". Kinds must still differ after this
                           // change, as duplicate names are refused.
                           for (char c : kind.param.name) name += c == '-' ? '_' : c;
                           return name;
                         });

// A stand-in program with one fault, and the words the watch must report it with.
struct FaultCase {
  const char* name;
  std::function<void(tb::Platform&)> body;
  // Part of the message is enough; it is searched for inside the one fault reported.
  const char* found;
};

// Goes through runProgram as the real programs do, so an error raised in the body becomes an
// ending and a status. The lambda borrows p and body, which both outlive the call.
int asProgram(tb::Platform& p, const std::function<void(tb::Platform&)>& body) {
  return tb::runProgram(p, "FAKE", [&] { body(p); });
}

// Takes q and Q alike. Nothing else leaves the loop, so when the time is up the run has to be
// ended from inside pollKey.
void pollUntilQ(tb::Platform& p) {
  while (tb::upper(p.keyboard.pollKey()) != "Q") {}
}

TEST(MashWatch, CatchesEachFault) {
  // clang-format off
  const FaultCase cases[] = {
      {"tones without a poll", [](tb::Platform& p) { for (;;) p.sound.tone(30000, 18.2f); }, "no key poll"},
      {"a loop on the clock", [](tb::Platform& p) { for (;;) (void)p.clock.clockSeconds(); }, "the clock stands still"},
      {"a drawing out of range",
       [](tb::Platform& p) {
         p.screen.setGraphicsScreen();
         // The block is captured within the screen, so the column of -50 is what raises the error.
         p.screen.putBlock(-50, 0, p.screen.captureBlock(1, 1, 10, 10), tb::PutMode::Copy);
       },
       "ended with \"Illegal function call\""},
      {"a short options file",
       [](tb::Platform& p) {
         p.files.openOutput(tb::kSettingsFile);
         for (int i = 0; i < 5; ++i) p.files.writeRecord(1.0f);
         p.files.closeFile();
         pollUntilQ(p);
       },
       "TBLAST.DAT as written: 5 lines instead of 9"},
      {"a name that splits its field",
       [](tb::Platform& p) {
         tb::HighScoreTable table;
         // The quote inside the name closes the quoted field early when the table is written.
         table[2].name = "a\"b";
         tb::saveHighScores(p.files, table);
         pollUntilQ(p);
       },
       "TBLAST.HIS as written: line 6 is no single field"},
      {"a file left behind",
       [](tb::Platform& p) {
         // Written past p.files, so the file stays behind just as an interrupted save would leave
         // it.
         mash::writeFile(".TBLAST.DAT.1-0.tmp", "");
         pollUntilQ(p);
       },
       "a temporary file is left"},
      {"a file removed", [](tb::Platform&) { std::remove(tb::kHighScoreFile); }, "TBLAST.HIS has gone"},
      {"an escaped exception", [](tb::Platform&) { throw std::out_of_range("index"); }, "an exception escaped: index"},
  };
  // clang-format on
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    tbtest::TempDir dir;
    const mash::Summary s = mash::mashFolder(mash::folderKinds()[0], 7, 600,
                                             {{"fake", [&](tb::Platform& p) { return asProgram(p, c.body); }}});
    // Exactly one: a second entry would mean that the watch also blames something the case did not
    // do. As an ASSERT it also guards the faults[0] below.
    ASSERT_EQ(s.faults.size(), 1u) << joined(s.faults);
    EXPECT_NE(s.faults[0].find(c.found), std::string::npos) << s.faults[0];
  }
}

TEST(MashWatch, RestartsAProgramThatEndsAndCountsItsWrites) {
  tbtest::TempDir dir;
  auto saveAndQuit = [](tb::Platform& p) {
    return asProgram(p, [](tb::Platform& q) {
      // The save comes after the wait, so a run cut off while waiting has written nothing. The
      // counts below rest on this order.
      pollUntilQ(q);
      tb::saveSettings(q.files, tb::Settings{});
    });
  };
  const mash::Summary s = mash::mashFolder(mash::folderKinds()[0], 11, 1200, {{"fake", saveAndQuit}});
  EXPECT_TRUE(s.faults.empty()) << joined(s.faults);
  EXPECT_GT(s.endings.at("quit"), 1);
  EXPECT_EQ(s.endings.at("time up"), 1);
  // One save for each quit and none for the run that the time cut off: with 5 quits there are 5
  // writes and 6 runs.
  EXPECT_EQ(s.writes.at("TBLAST.DAT"), s.endings.at("quit"));
  EXPECT_EQ(s.runs, s.endings.at("quit") + 1);
}

TEST(MashWatch, FileErrorsAreFairOnlyWhereExpected) {
  tbtest::TempDir dir;
  // Fails at once, as no GONE.GFX is made, so each run is short and many fit into the 60 seconds.
  auto openGone = [](tb::Platform& p) { return asProgram(p, [](tb::Platform& q) { q.files.openInput("GONE.GFX"); }); };
  mash::FolderKind kind = mash::folderKinds()[0];
  const mash::Summary fair = mash::mashFolder(kind, 3, 60, {{"fake", openGone}});
  EXPECT_TRUE(fair.faults.empty()) << joined(fair.faults);
  EXPECT_GT(fair.endings.at(tb::message::fileNotFound), 10);
  // With no error expected any more, the same ending that was fair above has to count as a fault.
  kind.expected.clear();
  tbtest::TempDir other;
  // One fault, although the same error ended more than ten runs above: a fault is not repeated for
  // each restart.
  EXPECT_EQ(mash::mashFolder(kind, 3, 60, {{"fake", openGone}}).faults.size(), 1u);
}

}  // namespace
