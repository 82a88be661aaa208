#pragma once
// Pictures of the Ludo table, drawn with Cairo at any size. Each function draws into [0,w]x[0,h].
// RegisterTableArt() registers them under the game's resource paths ("GamePlay/board",
// "GamePlay/pawn_red", "GamePlay/Dice/3", "GamePlay/Rank/1", ...); it is idempotent.
#include <cairo.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ludo::art::table {

// Colour numbers as the table uses them: red 0, green 1, yellow 2, blue 3.
inline constexpr int kColorCount = 4;
const char* ColorName(int color);  // "red", "green", "yellow", "blue"
uint32_t DisplayColor(int color);  // 0xBC1419, 0x039543, 0xF4D000, 0x0F95E4

// The 15 x 15 board, unrotated: red yard top left, green top right, yellow bottom right, blue
// bottom left; pawns walk clockwise. Grid cell (col, row) covers [col, col+1] x [row, row+1] of
// the picture in fifteenths of its side.
inline constexpr int kBoardCells = 15;
void DrawBoard(cairo_t* cr, double w, double h);

// A glossy pawn of `color` with its shape mark (triangle, square, circle, diamond), so the four
// colours stay apart for players who cannot tell them by hue.
void DrawPawn(cairo_t* cr, double w, double h, int color);
void DrawShapeMark(cairo_t* cr, int color, double cx, double cy, double radius);

// Die faces: value 1..6, or 0 for the idle face; rolling frames 0..kRollingFrames-1.
inline constexpr int kRollingFrames = 8;
void DrawDieFace(cairo_t* cr, double w, double h, int value);
void DrawDieRolling(cairo_t* cr, double w, double h, int frame);

void DrawHand(cairo_t* cr, double w, double h, bool left);  // pointing hand, finger towards the die
void DrawActiveRing(cairo_t* cr, double w, double h);       // spinning ring around a selectable pawn
void DrawCountBadge(cairo_t* cr, double w, double h);      // disc under the count of a stack
void DrawSplashDot(cairo_t* cr, double w, double h);        // white dot, tinted by the cell's blink
void DrawTimerRing(cairo_t* cr, double w, double h);        // turn timer ring (filled radially)
void DrawHomeHighlight(cairo_t* cr, double w, double h);    // pulsing glow of the turn holder's yard
void DrawYardPlace(cairo_t* cr, double w, double h);        // white resting place, tinted per colour
void DrawYourTurn(cairo_t* cr, double w, double h);         // the your-turn marker (down chevron)

void DrawRankBadge(cairo_t* cr, double w, double h, int rank);  // medal with the rank number
void DrawCrown(cairo_t* cr, double w, double h);
// The result dialog's banners: "GamePlay/victory", "GamePlay/you_win", "GamePlay/game_over".
enum class Banner { Victory, YouWin, GameOver };
void DrawBanner(cairo_t* cr, double w, double h, Banner banner);
void DrawWinSparkle(cairo_t* cr, double w, double h);  // burst on the win box
void DrawCountDigit(cairo_t* cr, double w, double h, int digit);  // start countdown 3, 2, 1

void DrawSeatCard(cairo_t* cr, double w, double h);   // seat card background (avatar, name, die)
void DrawDicePanel(cairo_t* cr, double w, double h);  // cradle the seat's die sits in
void DrawTurnBanner(cairo_t* cr, double w, double h); // local-turn glow behind the seat, tinted
void DrawTableBackground(cairo_t* cr, double w, double h);
void DrawResultPanel(cairo_t* cr, double w, double h);
void DrawResultRow(cairo_t* cr, double w, double h);
void DrawComputerAvatar(cairo_t* cr, double w, double h, int variant);  // "comp_1".."comp_3"

// Draws the picture registered at `path` ("GamePlay/pawn_red" ...); false when the path is not a
// table picture. Used by the registry and by tests that render without it.
bool DrawTablePicture(cairo_t* cr, double w, double h, const std::string& path);
// Every table resource path this module draws.
const std::vector<std::string>& TablePicturePaths();
// Natural size in reference units (100 x 100 for an unknown path).
std::pair<float, float> TablePictureSize(const std::string& path);

void RegisterTableArt();

}  // namespace ludo::art::table
