// The edit screen's keys in one table: the key, the group it is listed under on the F1 panel,
// its words there, and what it does. The dispatch and the F1 panel both follow from it, so a
// new key is one line here.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "editor/editor.h"
#include "platform/text_panel.h"

namespace tb {

namespace {

// The groups of the F1 panel, in order; a group that starts a page says so.
struct KeyGroup {
  const char* title;
  bool newPage;
};
enum Group { OnScreen, Views, Colours, Files, Changing, Mouse };
// clang-format off
constexpr KeyGroup kGroups[] = {
    {"", false},  // the keys the edit screen itself shows: its legend and "(F1) More keys"
    {"Views and tiles", true},
    {"Colors", false},
    {"Files", false},
    {"Changing the tile", true},
    {"Mouse", true},
};
// clang-format on

// One line of the table. A line of words alone has no key; a key listed on the line of the one
// before it has no words of its own.
struct EditorKey {
  std::string key;
  Group group;
  const char* words;        // its line on the F1 panel, nullptr when on the line before
  void (*action)(Editor&);  // nullptr for Q, which leaves the edit screen
  bool note = false;        // words in the notes' colour
};

// An arrow moves the cursor; against the edge of the tile it does nothing.
void moveWithin(Editor& editor, int dx, int dy) {
  const int x = editor.editX + dx;
  const int y = editor.editY + dy;
  if (x >= 1 && x <= kTileSize && y >= 1 && y <= kTileSize) moveEditCursor(editor, dx, dy);
}

const EditorKey* keyTable(std::size_t& size) {
  // clang-format off
  static const EditorKey keys[] = {
      // The original keys, in the edit screen's legend.
      {key::up, OnScreen, nullptr, [](Editor& e) { moveWithin(e, 0, -1); }},
      {key::down, OnScreen, nullptr, [](Editor& e) { moveWithin(e, 0, 1); }},
      {key::left, OnScreen, nullptr, [](Editor& e) { moveWithin(e, -1, 0); }},
      {key::right, OnScreen, nullptr, [](Editor& e) { moveWithin(e, 1, 0); }},
      {"C", OnScreen, nullptr, chooseColour},
      {"L", OnScreen, nullptr, loadTileFile},
      {"S", OnScreen, nullptr, saveTileFile},
      {"U", OnScreen, nullptr, chooseTile},
      {"Z", OnScreen, nullptr, [](Editor& e) { if (e.currentColour > 0) stepColour(e, -1); }},
      {"X", OnScreen, nullptr, [](Editor& e) { if (e.currentColour < kLastColour) stepColour(e, 1); }},
      {key::enter, OnScreen, nullptr, paintCell},
      {"Q", OnScreen, nullptr, nullptr},

      {key::tab, Views, "Tab    All the tiles (the sheet)", sheetView},
      {"", Views, "  In it, right click: paste that tile", nullptr, true},
      {key::function(2), Views, "F2     All the colors (the palette)", paletteView},
      {key::home, Views, "Home   End   Previous, next tile", [](Editor& e) { stepTile(e, -1); }},
      {key::end, Views, nullptr, [](Editor& e) { stepTile(e, 1); }},
      {key::control('G'), Views, "Ctrl+G Grid and a two-tone cursor", toggleGrid},
      {key::control('O'), Views, "Ctrl+O Onion skin under CURSOR 2-4", toggleOnion},

      // A whole ring of the palette's hues, while it stays within the colours.
      {key::pageUp, Colours, "PgUp   PgDn   Color up, down by 24",
       [](Editor& e) { if (e.currentColour <= kLastColour - 24) stepColour(e, 24); }},
      {key::pageDown, Colours, nullptr, [](Editor& e) { if (e.currentColour >= 24) stepColour(e, -24); }},
      {key::control('K'), Colours, "Ctrl+K Take the color under it", [](Editor& e) { takeColour(e, e.editX, e.editY); }},
      {key::control('X'), Colours, "Ctrl+X Replace that color in the tile", [](Editor& e) { replaceColour(e, false); }},
      {key::control('A'), Colours, "Ctrl+A Replace it in every tile", [](Editor& e) { replaceColour(e, true); }},

      {key::control('S'), Files, "Ctrl+S Save under the last name", quickSave},
      {key::control('P'), Files, "Ctrl+P Write a tile sheet NAME.PNG", exportSheet},
      {key::control('U'), Files, "Ctrl+U Read a tile sheet NAME.PNG", importSheet},
      {"", Files, "Load *BUILTIN for the built-in set.", nullptr, true},
      {"", Files, "Unsaved tiles go to AUTOSAVE.GFX.", nullptr, true},

      {key::control('Z'), Changing, "Ctrl+Z Undo        Ctrl+Y Redo", undo},
      {key::control('Y'), Changing, nullptr, redo},
      {key::control('C'), Changing, "Ctrl+C Copy tile   Ctrl+V Paste it", copyTile},
      {key::control('V'), Changing, nullptr, pasteTile},
      {key::control('F'), Changing, "Ctrl+F Fill from the cursor", fillFromCursor},
      {key::function(5), Changing, "F5 F3  Mirror left>right, right>left", mirrorLeftOntoRight},
      {key::function(3), Changing, nullptr, mirrorRightOntoLeft},
      {key::function(6), Changing, "F6 F4  Mirror top>bottom, bottom>top", mirrorTopOntoBottom},
      {key::function(4), Changing, nullptr, mirrorBottomOntoTop},
      {key::function(7), Changing, "F7 F8  Turn over left-right, up-down", flipLeftRight},
      {key::function(8), Changing, nullptr, flipTopBottom},
      {key::function(9), Changing, "F9 F10 Rotate left, right", rotateLeft},
      {key::function(10), Changing, nullptr, rotateRight},
      {key::ctrlLeft, Changing, "Ctrl+arrows Move it, round the edge", [](Editor& e) { nudge(e, -1, 0); }},
      {key::ctrlRight, Changing, nullptr, [](Editor& e) { nudge(e, 1, 0); }},
      {key::ctrlUp, Changing, nullptr, [](Editor& e) { nudge(e, 0, -1); }},
      {key::ctrlDown, Changing, nullptr, [](Editor& e) { nudge(e, 0, 1); }},
      {key::del, Changing, "Del    Mouse symmetry 4, 8, 2, off", cycleSymmetry},

      {"", Mouse, "Left button: the tool. Right: take", nullptr, true},
      {"", Mouse, "the color. Click the bar, the swatch", nullptr, true},
      {"", Mouse, "or the tile's name. Wheel: the color.", nullptr, true},
      {"", Mouse, "Middle button: the tool, in the color", nullptr, true},
      {"", Mouse, "of the cell it is pressed on.", nullptr, true},
      {"", Mouse, "Click off 4 8 2 under the tile: that", nullptr, true},
      {"", Mouse, "symmetry (Sym).", nullptr, true},
      {key::control('D'), Mouse, "Ctrl+D Pen         Ctrl+B Fill", [](Editor& e) { setTool(e, Tool::Pen); }},
      {key::control('B'), Mouse, nullptr, [](Editor& e) { setTool(e, Tool::Fill); }},
      {key::control('L'), Mouse, "Ctrl+L Line (again: Ramp)  Ctrl+R Box", [](Editor& e) { setTool(e, Tool::Line); }},
      {key::control('R'), Mouse, nullptr, [](Editor& e) { setTool(e, Tool::Box); }},
      {key::control('E'), Mouse, "Ctrl+E Filled box (again: Rings)", [](Editor& e) { setTool(e, Tool::FilledBox); }},
      {"", Mouse, "Ramp, Rings: color +1 a cell, a ring.", nullptr, true},
      {key::ins, Mouse, "Ins Replace a color; again: Swap two.", [](Editor& e) { setTool(e, Tool::Replace); }, true},

      {key::function(1), OnScreen, nullptr, showHelp},  // the panel itself
  };
  // clang-format on
  size = std::size(keys);
  return keys;
}

}  // namespace

bool handleKey(Editor& editor, const std::string& k) {
  // Letters in either case.
  const std::string name = k.size() == 1 ? upper(k) : k;
  std::size_t size = 0;
  const EditorKey* keys = keyTable(size);
  for (std::size_t i = 0; i < size; ++i)
    if (!keys[i].key.empty() && keys[i].key == name) {
      if (keys[i].action == nullptr) return false;
      keys[i].action(editor);
      return true;
    }
  return true;
}

void showHelp(Editor& editor) {
  std::size_t size = 0;
  const EditorKey* keys = keyTable(size);
  // The pages: each a run of groups with its lines.
  std::vector<std::vector<std::pair<Group, std::vector<const EditorKey*>>>> pages;
  for (std::size_t i = 0; i < size; ++i) {
    const EditorKey& k = keys[i];
    if (k.group == OnScreen || k.words == nullptr) continue;
    if (pages.empty() || (kGroups[k.group].newPage && pages.back().back().first != k.group)) pages.emplace_back();
    auto& groups = pages.back();
    if (groups.empty() || groups.back().first != k.group) groups.push_back({k.group, {}});
    groups.back().second.push_back(&k);
  }
  // Rows 4 to 22 hold the groups, a blank row between two of them where the page has room
  // (dropped from the first gap on).
  constexpr int kFirstRow = 4, kLastRow = 22;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    int rows = 0;
    for (const auto& [group, lines] : pages[p]) rows += 1 + static_cast<int>(lines.size());
    const int gaps = static_cast<int>(pages[p].size()) - 1;
    const int dropped = std::max(0, rows + gaps - (kLastRow - kFirstRow + 1));
    const std::string title =
        "    More keys (page " + std::to_string(p + 1) + " of " + std::to_string(pages.size()) + ")";
    std::vector<PanelLine> shown = {{2, 25, title.c_str()}};
    int row = kFirstRow;
    for (std::size_t g = 0; g < pages[p].size(); ++g) {
      if (g > 0 && static_cast<int>(g) > dropped) ++row;
      shown.push_back({static_cast<float>(row++), 40, kGroups[pages[p][g].first].title});
      for (const EditorKey* k : pages[p][g].second)
        shown.push_back({static_cast<float>(row++), k->note ? 32.0f : 48.0f, k->words});
    }
    // A key or a click turns to the next page, and from the last back.
    shown.push_back({24, 23, p + 1 < pages.size() ? "Hit any key for more" : "Hit any key to return"});
    // The whole screen, so that nothing of the edit screen shows through at the edges.
    drawTextPanel(editor.p.screen, 0, 0, 319, 199, 2, 2, shown);
    editor.p.keyboard.waitForKey();
  }
  rebuildEditScreen(editor);
}

}  // namespace tb
