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

// The farewell on the text screen, left standing after the program ends, with a word on the
// unsaved tiles when there were any.
void closingBanner(Editor& editor, const KeptWork& kept) {
  Screen& screen = editor.p.screen;
  screen.clearScreen();
  screen.setTextScreen();
  screen.locate(12, 17);
  screen.printText("Tumbleblast Graphics Editor by Brindlewick Software", true);
  // clang-format off
  constexpr std::array<std::pair<float, const char*>, 5> notice = {{
      {14, "Comments and suggestions are always welcome."},
      {16, "Please send them to"},
      {17, "Brindlewick Software,"},
      {18, "the makers of Tumbleblast and pixsmith."},
      {21, "Thank you for using pixsmith."},
  }};
  // clang-format on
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
          const std::string word =
              "Unsaved tiles could not be kept" + (kept.file.empty() ? "" : " in " + kept.file) + ": " + kept.failure;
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
