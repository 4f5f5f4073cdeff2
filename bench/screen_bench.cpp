// Times the drawing services on ordinary and extreme arguments (no targets are enforced here:
// the figures are for reading). Usage: screen_bench [repeats]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "platform/display.h"
#include "platform/headless_host.h"
#include "platform/screen.h"

namespace {

// The printed figure is the mean over all repeats, with the cost of calling through std::function
// included. It divides by repeats, so the count must be at least 1; main sees to that.
void measure(const char* name, int repeats, const std::function<void()>& body) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < repeats; ++i) body();
  const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
  std::printf("%-44s %10.2f us per call\n", name, spent.count() / repeats);
}

}  // namespace

int main(int argc, char** argv) {
  // A word that is not a number makes atoi return 0, which the max lifts to 1.
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  tb::HeadlessHost host;
  tb::Display display;
  tb::Screen screen(display, host);
  screen.setGraphicsScreen();

  // One call draws all 48 lines, so the figure is for the whole fan. Steps of 0.13 radians bring
  // the last line to 6.11, just short of a full circle.
  measure("fan of 48 lines reaching 7000 px off screen", repeats, [&] {
    for (int i = 0; i < 48; ++i)
      screen.drawLine(160, 100, std::round(160 + 7000 * std::cos(static_cast<float>(i) * 0.13f)),
                      std::round(100 + 5000 * std::sin(static_cast<float>(i) * 0.13f)), 20);
  });
  measure("line from -1e30 to 1e30 (320-bit path)", repeats,
          [&] { screen.drawLine(-1e30f, -1e30f, 1e30f, 1e30f, 21); });
  // The x distance, 6e38, is more than a float can hold, though both ends fit.
  measure("line from -3e38 to 3e38, steep", repeats, [&] { screen.drawLine(-3e38f, -1e38f, 3e38f, 3e38f, 21); });
  measure("ellipse radius 70, aspect 9", repeats, [&] { screen.drawEllipse(160, 100, 70, 22, 9); });
  measure("ellipse radius 1e9", repeats, [&] { screen.drawEllipse(160, 1e9f, 1e9f, 23); });
  // Clearing first gives each repeat an unfilled screen again; the time of the clear is part of
  // the figure.
  measure("fill of the whole screen", repeats, [&] {
    screen.clearScreen();
    screen.floodFill(5, 5, 24);
  });
  measure("40 characters printed", repeats, [&] {
    screen.locate(10, 1);
    screen.printText("0123456789012345678901234567890123456789", false);
  });
  // Going back to row 24 each time makes every repeat start from the same place.
  measure("scroll of rows 1 to 24", repeats, [&] {
    screen.locate(24, 1);
    screen.printText("", true);
  });
  measure("compose the 320 x 200 picture", repeats, [&] { (void)tb::composeImage(display); });
  screen.setTextScreen();
  measure("compose the 640 x 400 text screen", repeats, [&] { (void)tb::composeImage(display); });
}
