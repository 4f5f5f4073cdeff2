// The intro, the title screen and the drawings they share with the other screens.
#pragma once
#include "game/game.h"

namespace tb {

// The star field, the lens, the rings, the maker's name and PRESENTS, until a key.
ScreenId runIntro(Game& game);
// The title artwork and its jingle; then the main menu with the bar on its first item.
ScreenId showTitleScreen(Game& game);
// Clears the screen and draws the title picture; leaves the text colour at 15.
void drawTitleArtwork(Game& game);
// Clears the screen and plots 500 grey stars.
void drawStarField(Game& game);

}  // namespace tb
