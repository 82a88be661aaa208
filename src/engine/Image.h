#pragma once
// A picture by resource path ("GamePlay/pawn_red"), tinted, optionally filled partly (rings and
// bars). An empty path draws nothing, so an Image also serves as an invisible hit area.
#include <string>

#include "engine/Node.h"

namespace ludo::engine {

class Image : public Node {
 public:
  explicit Image(std::string name = "Image", std::string path = "");
  static constexpr const char* kKindName = "Image";
  const char* KindName() const override { return kKindName; }

  // The picture's resource path ("GamePlay/pawn_red"); empty draws nothing.
  const std::string& Sprite() const { return path_; }
  void SetSprite(std::string path);
  Color Tint() const { return tint_; }
  void SetTint(Color tint);
  FillMethod Fill() const { return fill_; }
  void SetFill(FillMethod method);
  float FillAmount() const { return fill_amount_; }
  void SetFillAmount(float amount);  // clamped to 0..1
  int FillOrigin() const { return fill_origin_; }
  void SetFillOrigin(int origin);  // radial: 0 top, 1 right, 2 bottom, 3 left
  bool FillClockwise() const { return fill_clockwise_; }
  void SetFillClockwise(bool clockwise);
  // Width / height of the picture; > 0 with preserve-aspect fits the picture inside the rectangle.
  float AspectRatio() const { return aspect_ratio_; }
  void SetAspectRatio(float width_over_height);
  bool PreserveAspect() const { return preserve_aspect_; }
  void SetPreserveAspect(bool preserve);
  bool FlipX() const { return flip_x_; }
  void SetFlipX(bool flip);

  void Draw(DrawContext& context, const NodeSpace& space) const override;

 protected:
  Image(const Image&) = default;
  NodePtr CloneSelf() const override;
  // The rectangle the picture covers (preserve-aspect applied).
  Rect PictureRect(const NodeSpace& space) const;
  // Extra factor on the drawn picture (a pressed button shrinks it); 1 by default.
  virtual float DrawScale() const { return 1; }
  virtual Color DrawTint() const { return tint_; }
  // The look of a control that cannot be used now.
  static Color Dimmed(Color color);

 private:
  std::string path_;
  Color tint_;
  FillMethod fill_ = FillMethod::None;
  float fill_amount_ = 1;
  int fill_origin_ = 0;
  bool fill_clockwise_ = true;
  float aspect_ratio_ = 0;
  bool preserve_aspect_ = false;
  bool flip_x_ = false;
};

}  // namespace ludo::engine
