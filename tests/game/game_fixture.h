// A game on the headless host with the built-in tiles, and helpers for scripted games.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "game/endings.h"
#include "game/game.h"
#include "game/play.h"
#include "platform/headless_host.h"
#include "platform/text_reader.h"
#include "tests/support/support.h"

namespace tbtest {

constexpr long kNoon = 12L * 60 * 60 * 100;

struct GameFixture {
  explicit GameFixture(long startHundredths = kNoon) : host(startHundredths), platform(host), game(platform) {
    platform.screen.setGraphicsScreen();
    tb::buildTileSet(platform.screen, game.tiles);
    platform.screen.clearScreen();
  }

  // Types keys one after another from time t, gap seconds apart (keyGap when not given);
  // returns the time after the last.
  double type(double t, const std::vector<std::string>& keys, double gap = -1) {
    if (gap < 0) gap = keyGap;
    for (const std::string& k : keys) {
      host.typeAt(t, k);
      t += gap;
    }
    return t;
  }
  // Types the characters of text, then Enter.
  double typeLine(double t, const std::string& text) {
    std::vector<std::string> keys;
    for (char c : text) keys.emplace_back(1, c);
    keys.push_back(tb::key::enter);
    return type(t, keys);
  }

  // Text row 1..25 of the graphics screen.
  std::string row(int r) const { return tb::readGraphicsText(platform.display)[static_cast<std::size_t>(r - 1)]; }

  // True when the 10 × 10 area at (x, y) shows tile exactly.
  bool shows(int x, int y, int tile) const {
    const tb::Block& b = game.tiles[tile];
    for (int dy = 0; dy < b.height; ++dy)
      for (int dx = 0; dx < b.width; ++dx)
        if (platform.display.pixel(x + dx, y + dy) != b.pixels[static_cast<std::size_t>(dy * b.width + dx)])
          return false;
    return true;
  }
  bool squareShows(int x, int y, int tile) const { return shows(10 * x, 10 * y, tile); }

  // Replaces the mines of the current board by these squares (keep the count to keep spacesLeft right).
  void setMines(const std::vector<std::pair<int, int>>& mines) {
    for (int y = 1; y <= game.play.rows; ++y)
      for (int x = 1; x <= game.play.columns; ++x) game.board.mine(x, y) = 0;
    for (auto [x, y] : mines) game.board.mine(x, y) = 1;
  }
  int mineTotal() {
    int n = 0;
    for (int y = 1; y <= game.play.rows; ++y)
      for (int x = 1; x <= game.play.columns; ++x) n += game.board.mine(x, y) == 1;
    return n;
  }
  void placeCursor(int x, int y) {
    game.play.cursorX = static_cast<float>(x);
    game.play.cursorY = static_cast<float>(y);
  }

  // Keys that walk the board from the cursor and uncover every mine-free square with Enter
  // (continuous mode off); the last Enter wins.
  std::vector<std::string> winningKeys() {
    std::vector<std::string> keys;
    for (int i = 1; i < static_cast<int>(game.play.cursorY); ++i) keys.push_back(tb::key::up);
    for (int i = 1; i < static_cast<int>(game.play.cursorX); ++i) keys.push_back(tb::key::left);
    int left = static_cast<int>(game.play.spacesLeft);
    for (int y = 1; y <= game.play.rows && left > 0; ++y) {
      const bool rightwards = y % 2 == 1;
      for (int i = 0; i < game.play.columns && left > 0; ++i) {
        const int x = rightwards ? i + 1 : game.play.columns - i;
        if (game.board.mine(x, y) == 0) {
          keys.push_back(tb::key::enter);
          --left;
        }
        if (left > 0 && i + 1 < game.play.columns) keys.push_back(rightwards ? tb::key::right : tb::key::left);
      }
      if (left > 0) keys.push_back(tb::key::down);
    }
    return keys;
  }

  // The screens of a game, as the screen loop runs them, until the main menu.
  tb::ScreenId playToEnd() {
    tb::ScreenId next = tb::playLoop(game);
    if (next == tb::ScreenId::Win) return tb::winGame(game);
    if (next == tb::ScreenId::Lose) return tb::loseGame(game);
    return tb::abandonGame(game);
  }

  // Tones recorded from time t on.
  std::vector<tb::ToneRecord> soundsFrom(double t) const {
    std::vector<tb::ToneRecord> out;
    for (const tb::ToneRecord& r : host.sounds())
      if (r.start >= t) out.push_back(r);
    return out;
  }

  tb::HeadlessHost host;
  tb::Platform platform;
  tb::Game game;
  double keyGap = 0.02;
};

// The reset contents of TBLAST.HIS, with one slot (0 Custom … 3 Hard) replaced when asked.
inline std::string highScoreFile(std::vector<std::pair<std::string, std::string>> slots = {}) {
  if (slots.empty()) slots.assign(4, {"999", "Pim"});
  std::string out;
  for (auto& [seconds, name] : slots) out += seconds + "\r\n\"" + name + "\"\r\n";
  return out;
}

}  // namespace tbtest
