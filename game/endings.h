// The end of a game and its record: the loss sequence, the win siren and the four win screens,
// the check for a new best time with the entry of the player's name, and the list of best times.
#pragma once
#include <string>

#include "game/game.h"

namespace tb {

ScreenId loseGame(Game& game);
ScreenId winGame(Game& game);
// The win siren: 40 rising sweeps of 37 tones of 0.05 ticks, about four seconds.
void playWinSiren(Game& game);

// The colour rule of the corner fans.
struct FanColours {
  bool random = false;
  float start = 17, low = 16, high = 31;
};
// Lines fanning out from the two top corners, coloured by the rule.
void drawCornerFans(Game& game, const FanColours& rule);
// The grey frame of the Easy and Moderate win screens.
void drawGreyFrame(Game& game);

// After a win: reads TBLAST.HIS and, on a new best time, asks for the name, rewrites the file
// and shows the list; otherwise draws the title artwork.
void checkHighScore(Game& game);
// Asks for a name of up to 20 characters until one fits.
std::string askPlayerName(Game& game);
// The list of best times, until a key; ends with the title artwork.
void showHighScoreList(Game& game);

}  // namespace tb
