// Screen, text and drawing services: the 320 × 200 graphics screen, the 80 × 25 text screen,
// printing at the text cursor, and pixels, lines, boxes, ellipses, fills and blocks.
// Coordinates and colours are single-precision values, rounded with ties to even.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display.h"
#include "platform/host.h"

namespace tb {

enum class PutMode { Copy, Xor };

// A captured rectangle of palette indices, row by row from the top left.
struct Block {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  bool operator==(const Block&) const = default;
};

// The default ellipse aspect: circles look round on a 4:3 display.
constexpr float kDefaultAspect = 213.0f / 256.0f;

class Screen {
 public:
  Screen(Display& display, Host& host);

  // Graphics screen: palette loaded, all black, colour 15, cursor (1, 1), 40 columns.
  void setGraphicsScreen();
  // Text screen: cleared, colour 7 on 0, cursor (1, 1), 80 columns.
  void setTextScreen();
  // Clears the current screen and homes the cursor; the text colour stays.
  void clearScreen();
  // Graphics: foreground 0 to 255; text screen: foreground 0 to 15 (background kept).
  void setTextColour(float foreground);
  // Text screen: foreground 0 to 15, background 0 to 7.
  void setTextColour(float foreground, float background);
  // Moves the text cursor to (row, column): rows 1 to 25, columns 1 to the line width.
  void locate(float row, float column);
  // Moves the text cursor to row, keeping the column.
  void locate(float row);
  // Prints text by the printing rules; lineEnd adds a line end after it.
  void printText(std::string_view text, bool lineEnd);
  // Prints printedNumber(value) as one item.
  void printNumber(float value, bool lineEnd);
  // Colour, locate, print: the text in colour at (row, column).
  void printAt(float row, float column, float colour, std::string_view text, bool lineEnd = true);

  // Sets one pixel; off-screen points are ignored.
  void plot(float x, float y, float colour);
  // A clipped Bresenham line including both ends.
  void drawLine(float x1, float y1, float x2, float y2, float colour);
  // A line from the end of the last line drawn.
  void drawLineTo(float x2, float y2, float colour);
  // The outline of a rectangle given by two opposite corners, clipped.
  void drawBox(float x1, float y1, float x2, float y2, float colour);
  // The filled rectangle, edges included, clipped.
  void fillBox(float x1, float y1, float x2, float y2, float colour);
  // A gap-free ellipse outline; aspect is vertical radius over horizontal radius.
  void drawEllipse(float cx, float cy, float radius, float colour, float aspect = kDefaultAspect);
  // Paints the 4-connected region around (x, y) bounded by pixels of colour.
  void floodFill(float x, float y, float colour);
  // Copies a rectangle that lies wholly on the screen.
  Block captureBlock(float x1, float y1, float x2, float y2);
  // Draws a block that lies wholly on the screen, by Copy or Xor.
  void putBlock(float x, float y, const Block& block, PutMode mode);

  // Lower-level text operations, for the input line.
  // Writes one character at the cursor, resolving a pending wrap first (printing rule 2).
  void writeChar(char ch);
  // A line end: column 1 of the next row, scrolling rows 1 to 24 from row 24 or 25.
  void lineEnd();
  // Puts the cursor anywhere on the grid, without the checks of locate.
  void setCursor(int row, int column);
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }
  int lineWidth() const { return mode() == ScreenMode::Graphics ? 40 : 80; }
  // How many times the screen has scrolled (the input line follows its text with it).
  long scrollCount() const { return scrolls_; }
  // The graphics text colour, or the text screen's foreground.
  int textColour() const { return foreground_; }
  int textBackground() const { return background_; }
  ScreenMode mode() const { return display_.mode; }
  Display& display() { return display_; }
  const Display& display() const { return display_; }

 private:
  struct BoxClip {
    int left = 0, right = 0, top = 0, bottom = 0;
    bool hasLeft = false, hasRight = false, hasTop = false, hasBottom = false;
  };
  std::uint8_t attribute() const;
  void printItem(std::string_view item, bool withLineEnd);
  void drawSegment(float x1, float y1, float x2, float y2, std::uint8_t colour);
  template <class Num>
  void rasterLine(double x1, double y1, double x2, double y2, std::uint8_t colour);
  // The same line stepped pixel by pixel, for end points within 2^30.
  void rasterNearLine(double x1, double y1, double x2, double y2, std::uint8_t colour);
  bool startBox(float x1, float y1, float x2, float y2, BoxClip& box);

  Display& display_;
  Host& host_;
  int row_ = 1;
  int column_ = 1;
  int foreground_ = 7;
  int background_ = 0;
  long scrolls_ = 0;
  float lastX_ = 0;
  float lastY_ = 0;
};

}  // namespace tb
