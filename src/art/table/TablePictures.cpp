/*
 * Holds the one table that ties each resource path to a drawing call and a natural size. Drawing,
 * listing and size lookup all read this table, so a new picture needs just one entry in
 * Pictures(). The table is built on first use and constant afterwards.
 */
#include <functional>
#include <map>

#include "art/table/TableArt.h"

namespace ludo::art::table {
namespace {

using Draw = std::function<void(cairo_t*, double, double)>;

// Draw has one signature for all pictures; functions needing an extra argument, such as a colour
// or a rank, are wrapped in lambdas that carry it.
struct Picture {
  Draw draw;
  float width, height;  // natural size in reference units
};

const std::map<std::string, Picture>& Pictures() {
  // Initialisation of a local static runs once even when several threads arrive together, and
  // later calls just return the reference.
  static const std::map<std::string, Picture> pictures = [] {
    std::map<std::string, Picture> p;
    // The board's 1020 units make 68 per cell over 15 cells, which is also the size of a pawn; the
    // home highlight's 408 spans six cells.
    p["GamePlay/board"] = {DrawBoard, 1020, 1020};
    for (int c = 0; c < kColorCount; ++c) {
      // The loop variable is captured by value, since the stored callback outlives the loop. The
      // key takes its ending from ColorName, so changing a name there changes the path too.
      p[std::string("GamePlay/pawn_") + ColorName(c)] = {
          [c](cairo_t* cr, double w, double h) { DrawPawn(cr, w, h, c); }, 68, 68};
    }
    // Starts at 0 because the idle face is registered beside the six values.
    for (int v = 0; v <= 6; ++v) {
      p["GamePlay/Dice/" + std::to_string(v)] = {
          [v](cairo_t* cr, double w, double h) { DrawDieFace(cr, w, h, v); }, 110, 110};
    }
    for (int f = 0; f < kRollingFrames; ++f) {
      p["GamePlay/DiceRoll/" + std::to_string(f)] = {
          [f](cairo_t* cr, double w, double h) { DrawDieRolling(cr, w, h, f); }, 110, 110};
    }
    p["GamePlay/hand_icon_left"] = {[](cairo_t* cr, double w, double h) { DrawHand(cr, w, h, true); }, 110, 110};
    p["GamePlay/hand_icon_right"] = {[](cairo_t* cr, double w, double h) { DrawHand(cr, w, h, false); }, 110, 110};
    p["GamePlay/active_ring"] = {DrawActiveRing, 100, 100};
    p["GamePlay/splash_dot"] = {DrawSplashDot, 60, 60};
    p["GamePlay/count_badge"] = {DrawCountBadge, 60, 60};
    p["GamePlay/timer_ring"] = {DrawTimerRing, 200, 200};
    p["GamePlay/home_highlight"] = {DrawHomeHighlight, 408, 408};
    p["GamePlay/yard_place"] = {DrawYardPlace, 90, 90};
    p["GamePlay/your_turn"] = {DrawYourTurn, 90, 90};
    for (int r = 1; r <= 4; ++r) {
      p["GamePlay/Rank/" + std::to_string(r)] = {
          [r](cairo_t* cr, double w, double h) { DrawRankBadge(cr, w, h, r); }, 130, 130};
    }
    for (int d = 1; d <= 3; ++d) {
      p["GamePlay/Count/" + std::to_string(d)] = {
          [d](cairo_t* cr, double w, double h) { DrawCountDigit(cr, w, h, d); }, 320, 320};
    }
    p["GamePlay/crown"] = {DrawCrown, 120, 120};
    p["GamePlay/victory"] = {[](cairo_t* cr, double w, double h) { DrawBanner(cr, w, h, Banner::Victory); }, 800, 240};
    p["GamePlay/you_win"] = {[](cairo_t* cr, double w, double h) { DrawBanner(cr, w, h, Banner::YouWin); }, 800, 240};
    p["GamePlay/game_over"] = {[](cairo_t* cr, double w, double h) { DrawBanner(cr, w, h, Banner::GameOver); }, 800,
                               240};
    p["GamePlay/win_sparkle"] = {DrawWinSparkle, 140, 140};
    p["GamePlay/seat_card"] = {DrawSeatCard, 300, 150};
    p["GamePlay/dice_panel"] = {DrawDicePanel, 150, 150};
    p["GamePlay/turn_banner"] = {DrawTurnBanner, 320, 200};
    p["GamePlay/table_background"] = {DrawTableBackground, 1080, 1920};
    p["GamePlay/result_panel"] = {DrawResultPanel, 900, 1100};
    p["GamePlay/result_row"] = {DrawResultRow, 780, 130};
    for (int a = 1; a <= 3; ++a) {
      p["Default/User/comp_" + std::to_string(a)] = {
          [a](cairo_t* cr, double w, double h) { DrawComputerAvatar(cr, w, h, a); }, 140, 140};
    }
    return p;
  }();
  return pictures;
}

}  // namespace

bool DrawTablePicture(cairo_t* cr, double w, double h, const std::string& path) {
  auto it = Pictures().find(path);
  // An unknown path returns before anything touches the context.
  if (it == Pictures().end()) return false;
  it->second.draw(cr, w, h);
  return true;
}

const std::vector<std::string>& TablePicturePaths() {
  static const std::vector<std::string> paths = [] {
    std::vector<std::string> out;
    // The map iterates in sorted key order, so the list starts with "Default/User/comp_1" and is
    // the same on each run.
    for (const auto& [path, picture] : Pictures()) out.push_back(path);
    return out;
  }();
  return paths;
}

std::pair<float, float> TablePictureSize(const std::string& path) {
  auto it = Pictures().find(path);
  // The fallback equals the real size of "GamePlay/active_ring", so a result of 100 x 100 doesn't
  // tell whether the path is known.
  if (it == Pictures().end()) return {100, 100};
  return {it->second.width, it->second.height};
}

}  // namespace ludo::art::table
