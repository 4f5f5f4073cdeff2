#include "web/page.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "datafiles/gfx_file.h"
#include "datafiles/record_layout.h"
#include "datafiles/sheet_reader.h"
#include "platform/view_geometry.h"
#include "platform/web/picture.h"
#include "platform/web/web_host.h"

// clang-format off
// Waits for the player: the first start, or a start again after the program ended with status.
EM_ASYNC_JS(void, tb_js_wait_for_start, (int ended, int status), { await TB.page.waitForStart(ended, status); });
EM_JS(double, tb_js_fixed_clock, (), { return TB.page.fixedClock(); });
EM_JS(void, tb_js_running, (), { TB.page.running(); });
// clang-format on

namespace tb {

namespace {

// The status of a program stopped to be started afresh; no program ends with it.
constexpr int kRestart = 1000;

// The services of the program running now, for the page's word that it is going away.
Platform* running = nullptr;

bool blankTextScreen(const Display& display) {
  if (display.mode != ScreenMode::Text) return false;
  for (const TextCell& cell : display.text)
    if (cell.ch != ' ' && cell.ch != 0 && cell.ch != 255) return false;
  return true;
}

}  // namespace

void runPage(const PageProgram& program) {
  // The browser's process starts with a umask that takes every permission away, which would
  // give new files none; a desktop's is 022.
  ::umask(022);
  bool restart = false;
  bool ended = false;
  int status = 0;
  for (;;) {
    if (!restart) tb_js_wait_for_start(ended ? 1 : 0, status);
    if (program.beforeStart) program.beforeStart();
    const double clock = tb_js_fixed_clock();
    WebHost host(clock >= 0 ? static_cast<long>(clock) : -1, program.browserReloads);
    Platform platform(host);
    running = &platform;
    tb_js_running();
    status = program.run(platform);
    running = nullptr;
    // The program's last picture stays: the screen it ended on, or, where it went back to an
    // empty text screen (after a report on the graphics screen), the report.
    if (!blankTextScreen(platform.display)) host.presentFrame();
    restart = status == kRestart;
    ended = true;
  }
}

std::string keepOnPageHidden() { return running && running->keepOnLeave ? running->keepOnLeave() : ""; }

void restartPageProgram() {
  if (WebHost* host = WebHost::current()) host->requestStop(kRestart);
}

std::string checkFields(const std::string& name, const std::string& fields) {
  try {
    TextFiles files;
    files.openInput(name);
    readRecords(files, fields);
    files.closeFile();
    return "";
  } catch (const FatalError& e) {
    return e.text;
  }
}

}  // namespace tb

namespace {

// An answer for the page, kept until the next one.
const char* keep(const std::string& text) {
  static std::string kept;
  kept = text;
  return kept.c_str();
}

}  // namespace

// Where the picture goes in an area of width × height device pixels, for a source picture of
// sourceWidth × sourceHeight: x, y, w, h of the 4:3 area and the whole-number enlargement
// fx, fy the canvas holds, as the window shows it.
extern "C" EMSCRIPTEN_KEEPALIVE const int* tb_web_layout(int width, int height, int sourceWidth, int sourceHeight) {
  static int out[6];
  const tb::ViewRect area = tb::fitFourThree(width, height);
  const tb::Prescale f = tb::prescaleFor(std::max(sourceWidth, 1), std::max(sourceHeight, 1), area, 4096);
  out[0] = area.x, out[1] = area.y, out[2] = area.w, out[3] = area.h, out[4] = f.x, out[5] = f.y;
  return out;
}

// A tile sheet picture (RGBA, as the browser decoded it) made into the tile-set file name, as
// png_to_gfx does; "" when done, else what is wrong (and nothing is written).
extern "C" EMSCRIPTEN_KEEPALIVE const char* tb_web_import_sheet(const std::uint8_t* rgba, int width, int height,
                                                                const char* source, const char* name) {
  try {
    tb::checkFileName(name);
    const tb::TileNumbers numbers = tbtools::readSheet(tb::fromRgba(rgba, width, height), source);
    tb::TextFiles files;
    tb::writeGfxFile(files, name, numbers);
    tb::storeWebFile(name);
    return keep("");
  } catch (const tb::FatalError& e) {
    return keep(std::string(name) + ": " + e.text);
  } catch (const std::exception& e) {
    return keep(e.what());
  }
}

// The page is being hidden, reloaded or closed: the program keeps what would be lost (the
// editor its unsaved tiles); what to tell the player, "" for nothing.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tb_web_page_hidden() { return keep(tb::keepOnPageHidden()); }

// What is wrong with a picture of width × height as a tile sheet, "" when nothing: asked before
// the browser decodes it, since a small file may declare a picture of gigabytes.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tb_web_sheet_size(double width, double height, const char* source) {
  return keep(tbtools::sheetSizeProblem(static_cast<long long>(width), static_cast<long long>(height), source));
}

// Takes the file the page wrote as UPLOAD.$$$ as name, once it reads whole as the kind of file
// that name is (a tile set, TBLAST.DAT or TBLAST.HIS); "" when done, else what is wrong (and the
// upload is dropped).
extern "C" EMSCRIPTEN_KEEPALIVE const char* tb_web_accept_upload(const char* name) {
  static const char* const kUpload = "UPLOAD.$$$";
  const std::string target = name;
  const std::string layout = tb::recordLayout(target);
  std::string problem = layout.empty() ? "no file of the programs" : tb::checkFields(kUpload, layout);
  if (problem.empty() && std::rename(kUpload, name) != 0) problem = "the browser's folder refused it";
  std::remove(kUpload);
  if (!problem.empty()) return keep(problem);
  tb::storeWebFile(target);
  return keep("");
}
