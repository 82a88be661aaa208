// Every registered record reads back what it writes, in both list and single form.
#include <gtest/gtest.h>

#include <set>

#include "records/Registry.h"

namespace ludo::records {
namespace {

// The codecs hide the record type, so one loop covers whatever is registered, including records
// added later.
TEST(RecordRegistry, EveryRecordRoundTripsItsDefaultAndNamesAreUnique) {
  std::set<std::string_view> names;
  for (const auto& codec : AllRecords()) {
    SCOPED_TRACE(std::string(codec.name));
    EXPECT_TRUE(names.insert(codec.name).second) << "registered twice";
    // Compares addresses, so lookup must return the registered entry itself, not a copy.
    EXPECT_EQ(FindRecord(codec.name), &codec);
    const std::string message = codec.write_default(Encoding::Message);
    // The last argument chooses between a single record (false) and a list (true).
    auto again = codec.reencode(message, Encoding::Message, false);
    ASSERT_TRUE(again.ok()) << again.error().message;
    EXPECT_EQ(*again, message);
    auto list = codec.reencode("[" + message + "," + message + "]", Encoding::Message, true);
    ASSERT_TRUE(list.ok()) << list.error().message;
    EXPECT_EQ(*list, "[" + message + "," + message + "]");
  }
  // Guards against an empty or shortened registry, with which the loop above would pass unnoticed.
  for (const char* expected : {"TableInfoModel", "UserProfileModel", "BaseDataModel", "LWinningDataModel"}) {
    EXPECT_NE(FindRecord(expected), nullptr) << expected;
  }
  EXPECT_EQ(FindRecord("tableinfomodel"), nullptr);
}

TEST(RecordRegistry, PropertyFormOfATableSentAsMessage) {
  const auto* table = FindRecord("TableInfoModel");
  ASSERT_NE(table, nullptr);
  // The input is in message form; the encoding argument selects the output, turning PRIVATE into 3
  // and null into "".
  auto property = table->reencode(R"({"gameType":"PRIVATE","RoomName":null})", Encoding::Property, false);
  ASSERT_TRUE(property.ok());
  EXPECT_NE(property->find(R"("gameType":3)"), std::string::npos);
  EXPECT_NE(property->find(R"("RoomName":"")"), std::string::npos);
}

}  // namespace
}  // namespace ludo::records
