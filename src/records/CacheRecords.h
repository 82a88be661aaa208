#pragma once
// Server answers that the preferences keep between runs: gifts, banners and the advertisement.
#include "records/Describe.h"
#include "records/Types.h"

namespace ludo::records {

struct GiftModel {
  Text Id;
  Text Name;
  Text Pic;
  Text Cost;
  LUDO_RECORD(GiftModel, Id, Name, Pic, Cost)
  bool operator==(const GiftModel&) const = default;
};

struct BannerDataModel {
  Text Id;
  Text Url;  // opened on tap
  Text Img;  // picture address
  LUDO_RECORD(BannerDataModel, Id, Url, Img)
  bool operator==(const BannerDataModel&) const = default;
};

struct AdModel {
  Text AdUrl;
  LUDO_RECORD(AdModel, AdUrl)
  bool operator==(const AdModel&) const = default;
};

}  // namespace ludo::records
