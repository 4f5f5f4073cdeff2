// pixsmith: start-up, the edit screen's key loop and the closing banner.
#include "editor/pixsmith.h"

#include <array>
#include <cstdio>
#include <string>
#include <utility>

#include "editor/editor.h"

namespace tb {

namespace {

void startUp(Editor& editor) {
  Screen& screen = editor.p.screen;
  screen.clearScreen();
  screen.setGraphicsScreen();
  // The cursor: a white square outline on black, put with Xor so that it shows on any colour.
  screen.drawBox(1, 1, 10, 10, 15);
  editor.cellCursor = screen.captureBlock(1, 1, 10, 10);
  screen.clearScreen();
  // Every cell is colour 0, which is what the cleared screen shows already.
  screen.putBlock(10, 10, editor.cellCursor, PutMode::Xor);
  drawEditorPanel(editor);
  drawPreview(editor);
}

// The studio's keys: views, tiles, tools, turns, files. Returns false for a key that is none
// of them.
bool handleStudioKey(Editor& editor, const std::string& k) {
  static const std::pair<char, Tool> tools[] = {
      {'D', Tool::Pen}, {'B', Tool::Fill}, {'L', Tool::Line}, {'R', Tool::Box}, {'E', Tool::FilledBox}};
  for (const auto& [letter, tool] : tools)
    if (k == key::control(letter)) {
      setTool(editor, tool);
      return true;
    }
  if (k == key::ins) {
    setTool(editor, Tool::Replace);
  } else if (k == key::del) {
    cycleSymmetry(editor);
  } else if (k == key::tab) {
    sheetView(editor);
  } else if (k == key::function(2)) {
    paletteView(editor);
  } else if (k == key::home) {
    stepTile(editor, -1);
  } else if (k == key::end) {
    stepTile(editor, 1);
  } else if (k == key::control('G')) {
    toggleGrid(editor);
  } else if (k == key::control('O')) {
    toggleOnion(editor);
  } else if (k == key::function(3)) {
    mirrorRightOntoLeft(editor);
  } else if (k == key::function(4)) {
    mirrorBottomOntoTop(editor);
  } else if (k == key::function(9)) {
    rotateLeft(editor);
  } else if (k == key::function(10)) {
    rotateRight(editor);
  } else if (k == key::ctrlLeft) {
    nudge(editor, -1, 0);
  } else if (k == key::ctrlRight) {
    nudge(editor, 1, 0);
  } else if (k == key::ctrlUp) {
    nudge(editor, 0, -1);
  } else if (k == key::ctrlDown) {
    nudge(editor, 0, 1);
  } else if (k == key::control('X')) {
    replaceColour(editor, false);
  } else if (k == key::control('A')) {
    replaceColour(editor, true);
  } else if (k == key::control('S')) {
    quickSave(editor);
  } else if (k == key::control('P')) {
    exportSheet(editor);
  } else if (k == key::control('U')) {
    importSheet(editor);
  } else {
    return false;
  }
  return true;
}

// The keys beyond the original: control codes, function keys and the page keys, none of which
// the edit screen ever took. Returns false for a key that is none of them.
bool handleToolKey(Editor& editor, const std::string& k) {
  if (k == key::control('Z')) {
    undo(editor);
  } else if (k == key::control('Y')) {
    redo(editor);
  } else if (k == key::control('C')) {
    copyTile(editor);
  } else if (k == key::control('V')) {
    pasteTile(editor);
  } else if (k == key::control('F')) {
    fillFromCursor(editor);
  } else if (k == key::control('K')) {
    takeColour(editor, editor.editX, editor.editY);
  } else if (k == key::function(1)) {
    showHelp(editor);
  } else if (k == key::function(5)) {
    mirrorLeftOntoRight(editor);
  } else if (k == key::function(6)) {
    mirrorTopOntoBottom(editor);
  } else if (k == key::function(7)) {
    flipLeftRight(editor);
  } else if (k == key::function(8)) {
    flipTopBottom(editor);
  } else if (handleStudioKey(editor, k)) {
  } else if (k == key::pageUp) {
    // A whole ring of the palette's hues, while it stays within the colours.
    if (editor.currentColour <= kLastColour - 24) stepColour(editor, 24);
  } else if (k == key::pageDown) {
    if (editor.currentColour >= 24) stepColour(editor, -24);
  } else {
    return false;
  }
  return true;
}

// Returns false on Q.
bool handleKey(Editor& editor, const std::string& k) {
  const std::string letter = upper(k);
  if (const ArrowStep step = arrowStep(k)) {
    // An arrow against the edge of the tile does nothing.
    const int x = editor.editX + step.dx;
    const int y = editor.editY + step.dy;
    if (x >= 1 && x <= kTileSize && y >= 1 && y <= kTileSize) moveEditCursor(editor, step.dx, step.dy);
  } else if (letter == "C") {
    chooseColour(editor);
  } else if (letter == "L") {
    loadTileFile(editor);
  } else if (letter == "S") {
    saveTileFile(editor);
  } else if (letter == "U") {
    chooseTile(editor);
  } else if (letter == "Z" && editor.currentColour > 0) {
    stepColour(editor, -1);
  } else if (letter == "X" && editor.currentColour < kLastColour) {
    stepColour(editor, 1);
  } else if (k == key::enter) {
    paintCell(editor);
  } else if (letter == "Q") {
    return false;
  } else {
    handleToolKey(editor, k);
  }
  return true;
}

// The farewell on the text screen, left standing after the program ends, with a word on the
// unsaved tiles when there were any.
void closingBanner(Editor& editor, const KeptWork& kept) {
  Screen& screen = editor.p.screen;
  screen.clearScreen();
  screen.setTextScreen();
  screen.locate(12, 17);
  screen.printText("Tumbleblast Graphics Editor by Brindlewick Software", true);
  constexpr std::array<std::pair<float, const char*>, 5> notice = {{
      {14, "Comments and suggestions are always welcome."},
      {16, "Please send them to"},
      {17, "Brindlewick Software,"},
      {18, "the makers of Tumbleblast and pixsmith."},
      {21, "Thank you for using pixsmith."},
  }};
  for (const auto& [row, line] : notice) {
    screen.locate(row, 17);
    screen.printText(line, true);
  }
  if (kept.written || !kept.failure.empty()) {
    screen.locate(23, 17);
    screen.printText(kept.written ? "Your unsaved tiles are kept in " + kept.file + "."
                                  : "Your unsaved tiles could not be kept: " + kept.failure,
                     true);
  }
  editor.p.keyboard.waitForKey();
}

// The edit screen's loop until Q.
void editLoop(Editor& editor) {
  Keyboard& keyboard = editor.p.keyboard;
  for (;;) {
    // Again after each command: a question or a report offered other keys meanwhile.
    keyboard.offer(KeyOffer::Editor);
    animatePreview(editor);
    const InputEvent input = keyboard.pollInput();
    if (input.mouse) {
      handleEditorMouse(editor, *input.mouse);
      continue;
    }
    if (input.key.empty()) continue;
    // A key in the middle of a drag ends the drag's stroke first, so that undo takes back
    // each in turn.
    endStroke(editor);
    if (!handleKey(editor, input.key)) return;
  }
}

}  // namespace

int runPixsmith(Platform& platform) {
  return runProgram(platform, "PIXSMITH", [&platform] {
    Editor editor(platform);
    // A page that goes away keeps the tiles as a closed window does.
    platform.keepOnLeave = [&editor] {
      endStroke(editor);
      const KeptWork kept = keepUnsavedWork(editor);
      if (!kept.failure.empty()) return "Your unsaved tiles could not be kept: " + kept.failure;
      return kept.written ? "Your unsaved tiles are kept in " + kept.file + "." : std::string();
    };
    struct Forget {
      Platform& p;
      ~Forget() { p.keepOnLeave = nullptr; }
    } forget{platform};
    try {
      startUp(editor);
      editLoop(editor);
      // The editor never asks to save: unsaved tiles go to an autosave instead.
      closingBanner(editor, keepUnsavedWork(editor));
    } catch (const HostStop& stop) {
      // The window closed: nothing is asked either.
      if (stop.status == 0) {
        endStroke(editor);
        const KeptWork kept = keepUnsavedWork(editor);
        if (!kept.failure.empty()) {
          const std::string word = "Unsaved tiles could not be kept" + (kept.file.empty() ? "" : " in " + kept.file) +
                                   ": " + kept.failure;
          std::fprintf(stderr, "pixsmith: %s\n", word.c_str());
          // Seen in the window as well, which stays a moment to show it.
          platform.host.notice(word);
        }
      }
      throw;
    }
  });
}

}  // namespace tb
