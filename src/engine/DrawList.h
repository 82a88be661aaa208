#pragma once
// The hand-over between the scene graph and a renderer: a flat list of draw commands in
// reference-canvas units (1080x1920 portrait), in draw order. The engine builds it; a platform
// renderer (SDL, or none in headless runs) turns it into pixels. Nothing here knows about SDL.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace ludo::engine {

inline constexpr float kReferenceWidth = 1080.0f;
inline constexpr float kReferenceHeight = 1920.0f;

struct Vec2 {
  float x = 0, y = 0;
  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend bool operator==(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  static Color FromHex(const std::string& hex);  // "#RRGGBB" or "#RRGGBBAA"; white on bad input
  friend bool operator==(const Color&, const Color&) = default;
};

// Axis-aligned box before rotation: centre, size, rotation about `pivot` (0..1 inside the box).
struct Quad {
  Vec2 center;
  Vec2 size;
  float rotation_deg = 0;  // clockwise on screen
  Vec2 pivot{0.5f, 0.5f};
  friend bool operator==(const Quad&, const Quad&) = default;
};

enum class FillMethod : uint8_t { None, Horizontal, Vertical, Radial360 };
enum class TextAlign : uint8_t { Left, Center, Right };
enum class TextVAlign : uint8_t { Top, Middle, Bottom };

struct DrawImage {
  std::string path;  // resource path, e.g. "GamePlay/pawn_red"
  Quad quad;
  Color tint;
  float opacity = 1;  // product of the node's and its groups' opacity
  FillMethod fill = FillMethod::None;
  float fill_amount = 1;     // 0..1
  bool fill_clockwise = true;
  int fill_origin = 0;       // radial: 0 top, 1 right, 2 bottom, 3 left
  bool flip_x = false;
  friend bool operator==(const DrawImage&, const DrawImage&) = default;
};

struct TextStyle {
  std::string font_role = "body";  // "body", "title", "number" ... mapped to families by the renderer
  float size = 40;                 // reference units (pixels at 1080 wide)
  bool bold = false;
  Color color;
  TextAlign align = TextAlign::Center;
  TextVAlign valign = TextVAlign::Middle;
  bool wrap = true;
  Color outline{0, 0, 0, 0};  // alpha 0: no outline
  float outline_width = 0;
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

struct DrawText {
  std::string text;  // UTF-8, may contain Devanagari and emoji
  TextStyle style;
  Quad quad;
  float opacity = 1;
  friend bool operator==(const DrawText&, const DrawText&) = default;
};

// Clips everything until the matching PopClip to a rectangle (scroll lists).
struct PushClip {
  Vec2 min, max;
  friend bool operator==(const PushClip&, const PushClip&) = default;
};
struct PopClip {
  friend bool operator==(const PopClip&, const PopClip&) = default;
};

using DrawCommand = std::variant<DrawImage, DrawText, PushClip, PopClip>;

struct DrawList {
  Color clear{0.05f, 0.07f, 0.16f, 1};
  std::vector<DrawCommand> commands;
  void Clear() { commands.clear(); }
  // Equal lists draw the same picture: the desktop loop shows a new frame only when it differs.
  friend bool operator==(const DrawList&, const DrawList&) = default;
};

// Measures shaped text; the SDL platform answers with Pango, headless runs with an estimate.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  // Size in reference units of `text` laid out with `style`, wrapped at `max_width` (<=0: no wrap).
  virtual Vec2 Measure(const std::string& text, const TextStyle& style, float max_width) = 0;
};

}  // namespace ludo::engine
