/*
 * Runs scripted programs in two ways: inside the test, on a headless host that has a script
 * loaded, and as the tbrun program, started through the shell and judged by its exit status and
 * the files it leaves. In both, a script that ends while its program still runs gives status 3. A
 * program that ends by itself gives 0, and arguments or scripts that cannot be used give 2. Each
 * test makes its temporary folder first, since file names are relative to it.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/headless_host.h"
#include "platform/platform.h"
#include "platform/png.h"
#include "platform/run_script.h"
#include "tests/support/support.h"

namespace {

// A little program run from a script as tbrun runs the real ones: it asks a name, greets,
// beeps and waits for a key that never comes, so the script ends it.
TEST(Runner, ScriptTypesWaitsAndRecords) {
  tbtest::TempDir dir;
  tb::HeadlessHost host;
  tb::loadScript(host,
                 "{wait 0.5}Pim{Enter}{wait 1}"
                 "{shot s.png}{frame f.raw}{text t.txt}{sound s.txt}",
                 dir.path().string());
  tb::Platform p(host);
  const int status = tb::runProgram(p, "TEST", [&] {
    p.screen.setGraphicsScreen();
    p.screen.printText("Name", false);
    const std::string name = p.input.inputText();
    p.screen.printText("Hello " + name, true);
    p.sound.tone(440, 18);
    p.keyboard.waitForKey();
  });
  EXPECT_EQ(status, 3);

  const tb::Image shot = tb::loadPng((dir.path() / "s.png").string());
  EXPECT_EQ(shot.width, 320);
  EXPECT_EQ(shot.height, 200);
  // One byte for each pixel: 320 x 200 = 64000.
  EXPECT_EQ(std::filesystem::file_size(dir.path() / "f.raw"), 64000u);
  const std::string text = dir.read("t.txt");
  // A row is 40 characters and a line break: 9 typed or printed, 31 spaces, then the break, so the
  // second row starts at 41. The "? " comes from inputText, as the program printed just "Name".
  EXPECT_EQ(text.substr(0, 41), "Name? Pim" + std::string(31, ' ') + "\n");
  EXPECT_EQ(text.substr(41, 10), "Hello Pim ");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25);
  // Start, pitch and length: 18 ticks at 18.2 a second last about 0.989 seconds, noted as 0.9900.
  EXPECT_EQ(dir.read("s.txt"), "0.8000 440 0.9900\n");
}

std::string tbrun() { return std::string(TB_BUILD_DIR) + "/tools/tbrun"; }

// The shell drops the error text and also handles a "<" in the arguments. A death by signal gives
// -1, which matches no expected status.
int run(const std::string& arguments) {
  const int raw = std::system((tbrun() + " " + arguments + " 2>/dev/null").c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(Runner, BadUsageIsStatusTwo) {
  tbtest::TempDir dir;
  dir.write("empty.txt", "");
  dir.write("bad.txt", "{bogus}");
  // clang-format off
  const char* bad[] = {
      "", "tbclear", "tbclear empty.txt extra", "nosuch empty.txt", "--time 24:00:00 tbclear empty.txt",
      "--time 12:3:00 tbclear empty.txt", "--dir", "--dir /nonexistent/x tbclear empty.txt",
      "--speed 2 tbclear empty.txt", "tbclear missing.txt", "tbclear bad.txt",
  };
  // clang-format on
  for (const char* arguments : bad) EXPECT_EQ(run(arguments), 2) << arguments;
}

TEST(Runner, RunsTheProgramsInTheirFolder) {
  tbtest::TempDir dir;
  std::filesystem::create_directory("play");
  dir.write("empty.txt", "");
  // The script is found where tbrun was started, not in play: --dir moves the program alone. The
  // time may carry hundredths.
  EXPECT_EQ(run("--dir play --time 12:34:56.49 tbclear empty.txt"), 0);
  EXPECT_EQ(run("--dir play --time 12:00:00 --still tbclear empty.txt"), 0);
  EXPECT_FALSE(dir.read("play/TBLAST.DAT").empty());
  EXPECT_FALSE(dir.read("play/TBLAST.HIS").empty());

  // The game outlives this script; the picture lands where tbrun was started.
  dir.write("look.txt", "{wait 3}{shot title.png}");
  EXPECT_EQ(run("--dir play tblast look.txt"), 3);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "title.png"));
  // A script named "-" is read from standard input.
  EXPECT_EQ(run("--dir play tblast - < look.txt"), 3);
}

}  // namespace
