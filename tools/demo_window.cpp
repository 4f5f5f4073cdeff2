// demo_window: opens the real window and draws one picture with the screen services (lines,
// boxes, ellipses, fills, text and the whole palette), waits for a key, then shows the text
// screen in its sixteen colours and waits for another. For looking at how the window presents
// both screens.
#include <string>

#include "platform/sdl/window_main.h"

namespace {

void drawGraphicsPicture(tb::Screen& s) {
  s.setGraphicsScreen();
  s.drawBox(0, 0, 319, 199, 24);
  s.locate(1, 2);
  s.printText("Tumbleblast window demo", false);
  // The palette, 16 by 16.
  for (int i = 0; i < 256; ++i) {
    float x = 4 + static_cast<float>(i % 16) * 6;
    float y = 12 + static_cast<float>(i / 16) * 4;
    s.fillBox(x, y, x + 5, y + 3, static_cast<float>(i));
  }
  s.drawBox(3, 11, 100, 76, 31);
  // A filled circle in the default aspect (round on a 4:3 screen), an outline beside it, a tall
  // and a flat ellipse.
  s.drawEllipse(150, 44, 30, 40);
  s.floodFill(150, 44, 40);
  s.drawEllipse(220, 44, 30, 48);
  s.drawEllipse(290, 60, 40, 44, 9);
  s.drawEllipse(200, 110, 60, 52, 0.4f);
  s.floodFill(200, 110, 52);
  // A fan of lines in the bright hues, reaching off the screen.
  for (int i = 0; i < 24; ++i) s.drawLine(60, 170, static_cast<float>(-40 + i * 12), 80, static_cast<float>(32 + i));
  s.fillBox(130, 150, 190, 170, 1);
  s.drawBox(200, 150, 300, 170, 15);
  s.drawLine(200, 150, 300, 170, 14);
  s.drawLineTo(300, 150, 14);
  s.locate(23, 2);
  s.setTextColour(14);
  s.printText("Lines, boxes, ellipses, fills, text", false);
  s.locate(25, 2);
  s.setTextColour(7);
  s.printText("Press a key", false);
}

void drawTextScreen(tb::Screen& s) {
  s.setTextScreen();
  s.printText("The text screen, 80 x 25, in its sixteen colours:", true);
  s.printText("", true);
  for (int c = 0; c < 16; ++c) {
    s.setTextColour(static_cast<float>(c), c == 0 ? 7.0f : 0.0f);
    s.printText("  Colour " + std::to_string(c) + "  ", false);
    s.setTextColour(15, static_cast<float>(c % 8));
    s.printText(" on background " + std::to_string(c % 8) + " ", true);
  }
  s.setTextColour(7, 0);
  s.printText("", true);
  s.printText("\xC9\xCD\xCD\xCD\xCD\xBB \xB0\xB1\xB2\xDB \x03\x04\x05\x06 \x82\x85\x8A \xE0\xE1\xE3", true);
  s.printText("\xC8\xCD\xCD\xCD\xCD\xBC Press a key", false);
}

int demo(tb::Platform& p) {
  drawGraphicsPicture(p.screen);
  p.keyboard.flushKeys();
  p.keyboard.waitForKey();
  drawTextScreen(p.screen);
  p.keyboard.flushKeys();
  p.keyboard.waitForKey();
  return 0;
}

}  // namespace

int main() { return tb::runInWindow("demo_window", demo, false); }
