/*
 * Holds a picture's look and turns it into one DrawImage command. Setters store a value and
 * request a redraw; those for sprite, tint and fill amount skip the request when nothing changes.
 * Draw asks PictureRect for the covered area, which fits the aspect ratio first and then applies
 * DrawScale. Subclasses alter the look through the virtual DrawScale and DrawTint, leaving the
 * stored values alone.
 */
#include "engine/Image.h"

#include <algorithm>

#include "engine/Redraw.h"

namespace ludo::engine {

Image::Image(std::string name, std::string path) : Node(std::move(name)), path_(std::move(path)) {}

NodePtr Image::CloneSelf() const { return NodePtr(new Image(*this)); }

void Image::SetSprite(std::string path) {
  if (path_ == path) return;
  path_ = std::move(path);
  MarkRedraw();
}

void Image::SetTint(Color tint) {
  if (tint_ == tint) return;
  tint_ = tint;
  MarkRedraw();
}

void Image::SetFill(FillMethod method) {
  fill_ = method;
  MarkRedraw();
}

void Image::SetFillAmount(float amount) {
  // Clamped before comparing, so raising an already full picture from 1 to 1.2 requests no redraw.
  amount = std::clamp(amount, 0.0f, 1.0f);
  if (fill_amount_ == amount) return;
  fill_amount_ = amount;
  MarkRedraw();
}

void Image::SetFillOrigin(int origin) {
  fill_origin_ = std::clamp(origin, 0, 3);
  MarkRedraw();
}

void Image::SetFillClockwise(bool clockwise) {
  fill_clockwise_ = clockwise;
  MarkRedraw();
}

void Image::SetAspectRatio(float width_over_height) {
  // A negative ratio becomes 0, which PictureRect treats as unknown and does not fit.
  aspect_ratio_ = std::max(0.0f, width_over_height);
  MarkRedraw();
}

void Image::SetPreserveAspect(bool preserve) {
  preserve_aspect_ = preserve;
  MarkRedraw();
}

void Image::SetFlipX(bool flip) {
  flip_x_ = flip;
  MarkRedraw();
}

Rect Image::PictureRect(const NodeSpace& space) const {
  Rect rect = space.rect;
  Vec2 size = rect.Size();
  if (preserve_aspect_ && aspect_ratio_ > 0 && size.x > 0 && size.y > 0) {
    // The tighter side decides. In a 200x100 rectangle, ratio 1 is narrower than 2 and gives
    // 100x100; ratio 4 gives 200x50.
    Vec2 fitted = size.x / size.y > aspect_ratio_ ? Vec2{size.y * aspect_ratio_, size.y}
                                                  : Vec2{size.x, size.x / aspect_ratio_};
    Vec2 c = rect.Center();
    rect = Rect{c - fitted * 0.5f, c + fitted * 0.5f};
  }
  float s = DrawScale();
  if (s != 1) {
    Vec2 c = rect.Center();
    // Scales about the centre so the picture shrinks in place: 100 wide at 0.95 loses 2.5 on each
    // side.
    rect = Rect{c + (rect.min - c) * s, c + (rect.max - c) * s};
  }
  return rect;
}

Color Image::Dimmed(Color color) {
  return {color.r * 0.78f, color.g * 0.78f, color.b * 0.78f, color.a * 0.5f};
}

void Image::Draw(DrawContext& context, const NodeSpace& space) const {
  if (path_.empty()) return;
  DrawImage cmd;
  cmd.path = path_;
  cmd.quad = QuadOf(space, PictureRect(space));
  cmd.tint = DrawTint();
  cmd.opacity = space.opacity;
  cmd.fill = fill_;
  cmd.fill_amount = fill_amount_;
  cmd.fill_clockwise = fill_clockwise_;
  cmd.fill_origin = fill_origin_;
  cmd.flip_x = flip_x_;
  context.list.commands.emplace_back(std::move(cmd));
}

}  // namespace ludo::engine
