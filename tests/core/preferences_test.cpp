// The preferences over a store of texts: defaults, stored forms, typed reading.

#include <core/preferences.h>
#include <gtest/gtest.h>
#include <loggingfakes.h>

#include <map>

namespace marnock {
namespace {

using testing::MemorySettings;

TEST(Preferences, eachWidthKeyDefaultsToItsDefaultWidth) {
  MemorySettings store;
  const Preferences preferences(store);
  EXPECT_EQ(preferences.columnWidths(), kDefaultColumnWidths);
  for (size_t i = 0; i < settingkeys::columns.size(); ++i)
    EXPECT_EQ(readWidthText(settingkeys::columns[i].defaultText, settingkeys::columns[i]),
              kDefaultColumnWidths[i]);
}

TEST(Preferences, storedFormsHaveTheirBlank) {
  MemorySettings store;
  Preferences preferences(store);
  preferences.setFlag(settingkeys::sound, 0);
  preferences.setFlag(settingkeys::incr, 7);
  preferences.setColumnWidths({51, 72, 300, 88, 0, 97});
  preferences.setOpenFolderText("/home/монтаж/");
  EXPECT_EQ(store.values["sound"], " 0");
  EXPECT_EQ(store.values["incr"], " 1");
  EXPECT_EQ(store.values["REELCOL"], " 51");
  EXPECT_EQ(store.values["DURCOL"], " 0");
  EXPECT_EQ(store.values["openpach"], "/home/монтаж/");

  const Flags flags = preferences.readFlags();
  EXPECT_EQ(flags.soundOn, 0);
  EXPECT_EQ(flags.sortOnSave, 1);
  EXPECT_EQ(flags.autoIncrement, 1);
  EXPECT_EQ(preferences.columnWidths(), (std::array<int, kColumnCount>{51, 72, 300, 88, 0, 97}));
  EXPECT_EQ(preferences.openFolderText(), "/home/монтаж/");
  EXPECT_EQ(preferences.saveFolderText(), "");
}

TEST(Preferences, liveTimeCodeIsOffUntilTurnedOnAndStoredAsAToggle) {
  MemorySettings store;
  Preferences preferences(store);
  EXPECT_FALSE(preferences.liveTimeCodeOn());
  EXPECT_EQ(preferences.liveTimeCodeDevice(), "");
  EXPECT_TRUE(store.values.empty()) << "reading writes nothing";

  preferences.setLiveTimeCodeOn(true);
  preferences.setLiveTimeCodeDevice("alsa_input.usb-Дека.analog-stereo");
  EXPECT_EQ(store.values["ltc"], " 1");
  EXPECT_EQ(store.values["ltcdev"], "alsa_input.usb-Дека.analog-stereo");
  EXPECT_TRUE(preferences.liveTimeCodeOn());
  preferences.setLiveTimeCodeOn(false);
  EXPECT_EQ(store.values["ltc"], " 0");

  store.values["ltc"] = "junk";
  EXPECT_FALSE(preferences.liveTimeCodeOn()) << "an unreadable flag reads as its default, off";
}

TEST(Preferences, widthBeyondTheStoredLimitReadsAsDefault) {
  MemorySettings store;
  store.values["NAMECOL"] = "32768";
  store.values["INCOL"] = "32767";
  const Preferences preferences(store);
  EXPECT_EQ(preferences.columnWidths()[1], 72);
  EXPECT_EQ(preferences.columnWidths()[2], kMaxStoredColumnWidth);
}

}  // namespace
}  // namespace marnock
