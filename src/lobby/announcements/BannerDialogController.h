#pragma once
// The lobby's carousel of promotional pictures: one page per banner, each opening its address in
// the browser when tapped (http and https only), a dot per page with the shown one lit, and with
// more than one banner an automatic turn to the next page every few seconds (back to the first
// after the last; a page the player turned by hand gets its full time).
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/PagedView.h"
#include "engine/Text.h"
#include "lobby/announcements/SlideDialog.h"
#include "records/CacheRecords.h"

namespace ludo::lobby::announcements {

class BannerDialogController : public SlideDialog {
 public:
  static constexpr const char* kLayout = "lobby/announcements/Banner";
  // Seconds a page stays before the carousel turns to the next.
  static constexpr double kPageSeconds = 4.0;
  // Seconds after which a page whose picture has not come stops showing that it is loading.
  static constexpr double kPictureSeconds = 20.0;

  BannerDialogController(engine::NodePtr root, engine::Node& parent, InfoServices services);
  ~BannerDialogController() override;

  // Opened by name: the stored banner list.
  void InitDialog() override;
  // Builds the pages and shows the dialog; an empty list hides it.
  void OnInit(const std::vector<records::BannerDataModel>& dataList);
  void SetActive(bool shown);
  void HideDialog() override;

  // The page made for banner `i` (0-based), or null.
  engine::Button* PageAt(size_t i) const;
  bool AutoAdvance() const { return auto_advance_; }

  engine::PagedView* pagedRect;
  engine::Button& page;  // the page template: "image", "txtHeader", "Loading"
  engine::Node* Dots;
  engine::Image& Dot;  // the dot template
  engine::Button* BtnClose;
  int index = 1;

 protected:
  void AttachHandlers(std::vector<engine::Subscription>& handlers) override;

 private:
  void ClearPages();
  void OpenAddress(const std::string& url) const;
  void LightDot(int page_number);
  void RestartTimer();
  void Advance();

  std::vector<engine::Button*> pages_;
  std::vector<engine::Image*> dots_;
  std::vector<engine::Subscription> page_taps_;
  bool auto_advance_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ludo::lobby::announcements
