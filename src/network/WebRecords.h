#pragma once
// Records of the plain web endpoints: the maintenance and version answer, the documents and the
// profile picture upload.
#include "records/Describe.h"
#include "records/Types.h"
#include "records/WalletRecords.h"

namespace ludo::network {

using records::Text;

struct MaintenanceModel {
  bool IsForefull = false;
  Text Msg;
  float AndroidVersion = 0;
  float IosVersion = 0;
  Text StartDate;
  Text EndDate;

  LUDO_RECORD(MaintenanceModel, IsForefull, Msg, AndroidVersion, IosVersion, StartDate, EndDate)
  bool operator==(const MaintenanceModel&) const = default;
};

struct UpdateModel {
  Text IOSAppLink;
  Text AndroidAppLink;
  Text UpdatedAndroidAppVersion;
  Text UpdatedIOSAppVersion;
  bool IsForcefulUpdate = false;
  Text BlockVersion;
  Text IOSAppStoreLink;
  Text AndroidAppStoreLink;

  LUDO_RECORD(UpdateModel, IOSAppLink, AndroidAppLink, UpdatedAndroidAppVersion, UpdatedIOSAppVersion,
              IsForcefulUpdate, BlockVersion, IOSAppStoreLink, AndroidAppStoreLink)
  bool operator==(const UpdateModel&) const = default;
};

struct MaintenanceUpdateModel {
  std::optional<::ludo::network::MaintenanceModel> MaintenanceModel;  // absent when there is no maintenance
  UpdateModel ActiveAppVersion;
  float ScaleRatio = 0;

  LUDO_RECORD(MaintenanceUpdateModel, MaintenanceModel, ActiveAppVersion, ScaleRatio)
  bool operator==(const MaintenanceUpdateModel&) const = default;
};

// Declared with the wallet records: "getkycdata" answers it too.
using records::KycModel;

struct UploadMediaModel {
  Text ProfilePic;
  Text ProfilePicUrl;  // not sent
  Text UserId;

  LUDO_RECORD(UploadMediaModel, ProfilePic, ProfilePicUrl, UserId)
  bool operator==(const UploadMediaModel&) const = default;
};

}  // namespace ludo::network
