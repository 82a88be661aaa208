// The chat and player-card pictures in the table's house style: violet plates with gold rims,
// white speech bubbles, glossy pills.
#include "art/ingame/chat/ChatArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "art/Art.h"
#include "art/common/Paint.h"
#include "art/ingame/emoji/EmojiArt.h"

namespace ludo::art::ingame {
namespace {

using paint::Rgba;
using Draw = std::function<void(cairo_t*, double, double)>;

// Paints the chat and player-card pictures and makes them available by path. Pictures() is the
// table that ties each path to its drawing function and size; RegisterChatArt() turns its rows
// into recipes and ChatPicturePaths() lists the same keys, so a new row reaches both. Both
// functions also take in the emoji, one by registering them and the other by listing their frames.
// The drawing functions keep no state and work from the width and height they are given.
const Rgba kGold = Rgba::Hex("#FFD23F");

void Pill(cairo_t* cr, double w, double h, const Rgba& top, const Rgba& bottom) {
  // The radius is half the shorter side of the plate, which gives fully round ends: at 390 x 96, m
  // is 5.76 and r is 42.24. The margin m leaves room for the outer half of the rim.
  const double m = h * 0.06, r = std::min((h - 2 * m) / 2, (w - 2 * m) / 2);
  paint::SoftShadow(cr, m, m * 2, w - 2 * m, h - 2 * m, r, m, 0.35);
  paint::RoundedRect(cr, m, m, w - 2 * m, h - 2 * m, r);
  paint::Linear(cr, 0, m, 0, h - m, {{0, top}, {1, bottom}});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, m * 0.7);
  paint::Set(cr, kGold.Lighter(0.2));
  cairo_stroke(cr);
  paint::RoundedRect(cr, m * 3, m * 2, w - 6 * m, (h - 2 * m) * 0.4, r * 0.8);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
  cairo_fill(cr);
}

// A round button with a speech balloon holding three dots.
void DrawChatButton(cairo_t* cr, double w, double h) {
  const double u = std::min(w, h), cx = w / 2, cy = h / 2, r = u * 0.44;
  paint::SoftShadowCircle(cr, cx, cy + u * 0.03, r, u * 0.05, 0.4);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  paint::Radial(cr, cx, cy - r * 0.4, r * 0.1, r * 1.2, {{0, Rgba::Hex("#9B5CF0")}, {1, Rgba::Hex("#3A1670")}});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, u * 0.05);
  paint::Set(cr, kGold);
  cairo_stroke(cr);
  const double bw = r * 1.15, bh = r * 0.8;
  paint::RoundedRect(cr, cx - bw / 2, cy - bh / 2 - r * 0.08, bw, bh, bh * 0.4);
  // The tail's outline is left open because cairo_fill() closes it, and one fill paints balloon
  // and tail together.
  cairo_move_to(cr, cx - bw * 0.2, cy + bh / 2 - r * 0.1);
  cairo_line_to(cr, cx - bw * 0.34, cy + bh / 2 + r * 0.22);
  cairo_line_to(cr, cx + bw * 0.02, cy + bh / 2 - r * 0.1);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
  paint::Set(cr, Rgba::Hex("#5B2A9E"));
  for (int k = -1; k <= 1; ++k) {
    // The balloon is shifted up by 0.08 r, so the dots are too.
    cairo_arc(cr, cx + k * bw * 0.25, cy - r * 0.08, u * 0.045, 0, 2 * M_PI);
    cairo_fill(cr);
  }
}

void DrawBubble(cairo_t* cr, double w, double h) {
  const double m = std::min(w, h) * 0.05, r = std::min(w, h) * 0.3;
  paint::SoftShadow(cr, m, m * 1.5, w - 2 * m, h - 2 * m, r, m, 0.3);
  paint::RoundedRect(cr, m, m, w - 2 * m, h - 2 * m, r);
  paint::Linear(cr, 0, m, 0, h - m, {{0, Rgba::Hex("#FFFFFF")}, {1, Rgba::Hex("#E8E2F5")}});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, m * 0.6);
  paint::Set(cr, Rgba::Hex("#7B3FD0"));
  cairo_stroke(cr);
}

// The bubble's tail, pointing down from the top edge of its box.
void DrawBubbleTail(cairo_t* cr, double w, double h) {
  cairo_move_to(cr, 0, 0);
  cairo_line_to(cr, w, 0);
  cairo_line_to(cr, w * 0.3, h);
  cairo_close_path(cr);
  // The same shade as the bottom of DrawBubble()'s gradient, so the tail shows no colour step
  // where it meets the bubble.
  paint::Set(cr, Rgba::Hex("#E8E2F5"));
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, std::max(1.0, w * 0.06));
  paint::Set(cr, Rgba::Hex("#7B3FD0"));
  cairo_stroke(cr);
  // Covers the outline where the tail joins the bubble.
  cairo_rectangle(cr, w * 0.06, 0, w * 0.88, std::max(1.0, w * 0.08));
  paint::Set(cr, Rgba::Hex("#E8E2F5"));
  cairo_fill(cr);
}

void DrawPanel(cairo_t* cr, double w, double h) {
  const double m = std::min(w, h) * 0.025, r = std::min(w, h) * 0.07;
  paint::SoftShadow(cr, m, m * 1.6, w - 2 * m, h - 2 * m, r, m, 0.45);
  paint::RoundedRect(cr, m, m, w - 2 * m, h - 2 * m, r);
  paint::Linear(cr, 0, m, 0, h - m, {{0, Rgba::Hex("#5E2BA8")}, {1, Rgba::Hex("#220A48")}});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, m * 0.9);
  paint::Linear(cr, 0, 0, 0, h, {{0, kGold.Lighter(0.3)}, {1, Rgba::Hex("#C7861A")}});
  cairo_stroke(cr);
}

void DrawStat(cairo_t* cr, double w, double h) {
  const double r = h * 0.3;
  paint::RoundedRect(cr, 1, 1, w - 2, h - 2, r);
  cairo_set_source_rgba(cr, 0.06, 0.02, 0.16, 0.55);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, std::max(1.5, h * 0.03));
  paint::Set(cr, kGold.WithAlpha(0.6));
  cairo_stroke(cr);
}

// Built on the first call and then shared. The map orders the rows by path, whatever their order
// here, and only one of two rows with the same path would survive.
const std::map<std::string, std::pair<Draw, std::pair<float, float>>>& Pictures() {
  static const std::map<std::string, std::pair<Draw, std::pair<float, float>>> pictures = {
      {"GamePlay/chat_button", {DrawChatButton, {96, 96}}},
      {"Chat/bubble", {DrawBubble, {420, 120}}},
      {"Chat/bubble_tail", {DrawBubbleTail, {40, 34}}},
      {"Chat/phrase", {[](cairo_t* cr, double w, double h) { Pill(cr, w, h, Rgba::Hex("#8A4FE0"), Rgba::Hex("#4A1C8C")); }, {390, 96}}},
      {"Chat/send", {[](cairo_t* cr, double w, double h) { Pill(cr, w, h, Rgba::Hex("#4CD964"), Rgba::Hex("#138A36")); }, {220, 110}}},
      {"Chat/panel", {DrawPanel, {940, 1000}}},
      {"Chat/stat", {DrawStat, {380, 90}}},
      {"Chat/veil", {[](cairo_t* cr, double, double) {
                       // cairo_paint() fills the whole clip, so the veil ignores its size
                       // arguments.
                       cairo_set_source_rgba(cr, 0.03, 0.01, 0.08, 0.62);
                       cairo_paint(cr);
                     }, {64, 64}}},
  };
  return pictures;
}

}  // namespace

// Gives the eight table pictures first, then the frames of each emoji folder. It reads the tables
// directly, so it works before RegisterChatArt() has run.
const std::vector<std::string>& ChatPicturePaths() {
  static const std::vector<std::string> paths = [] {
    std::vector<std::string> v;
    for (const auto& [path, picture] : Pictures()) v.push_back(path);
    for (const std::string& folder : EmojiFolders())
      for (const std::string& frame : EmojiFramePaths(folder)) v.push_back(frame);
    return v;
  }();
  return paths;
}

void RegisterChatArt() {
  // The static's initialiser runs once, on the first call, so later calls register nothing again.
  static const bool done = [] {
    for (const auto& [path, picture] : Pictures()) {
      // A copy for the closure to own. The closure drops the path argument, which these drawing
      // functions do not take.
      Draw draw = picture.first;
      Register(path, RecipeInfo{[draw](cairo_t* cr, double w, double h, const std::string&) { draw(cr, w, h); },
                                picture.second.first, picture.second.second});
    }
    RegisterEmojiArt();
    return true;
  }();
  (void)done;
}

}  // namespace ludo::art::ingame
