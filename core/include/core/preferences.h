#pragma once
// The program's preferences: every key of the settings store with the default it
// reads as, the column width facts, and the typed access to them that the rest
// of the program uses. All under application "Marnock", section "propertis".

#include <core/flags.h>
#include <core/framerate.h>
#include <core/settingstore.h>

#include <array>
#include <cstdint>
#include <string>

namespace marnock {

/// One key of the store and the text it reads as while it was never written.
struct SettingKey {
  const char* name;
  const char* defaultText;
};

inline constexpr const char* kSettingsOrganisation = "Marnock";
inline constexpr const char* kSettingsApplication = "Marnock";
inline constexpr const char* kSettingsGroup = "propertis";

// ---- the grid's columns ---------------------------------------------------------

inline constexpr int kColumnCount = 6;
/// Header widths zagolovok(0..5) in pixels before anything was stored.
inline constexpr std::array<int, kColumnCount> kDefaultColumnWidths{50, 72, 88, 88, 88, 97};
/// A header drag keeps a column between these widths, in pixels.
inline constexpr int kMinDraggedColumnWidth = 50;
inline constexpr int kMaxDraggedColumnWidth = 300;
/// Widest header width taken from the store; anything wider reads as the
/// default, so the sum of all six columns stays far inside int.
inline constexpr int32_t kMaxStoredColumnWidth = 32767;

namespace settingkeys {
// Option flags: stored " 1" or " 0", a blank before the digit.
inline constexpr SettingKey sound{"sound", "1"};
inline constexpr SettingKey sort{"sort", "1"};
inline constexpr SettingKey incr{"incr", "1"};
// Header widths zagolovok(0..5) in pixels, stored " 50" and so on; each default
// is the text of its kDefaultColumnWidths entry.
inline constexpr std::array<SettingKey, kColumnCount> columns{{{"REELCOL", "50"},
                                                               {"NAMECOL", "72"},
                                                               {"INCOL", "88"},
                                                               {"OUTCOL", "88"},
                                                               {"DURCOL", "88"},
                                                               {"COMCOL", "97"}}};
// Full path of the program's own file, written at every start, read by nobody.
inline constexpr SettingKey dir{"dir", ""};
// Folders of the last list opened and of the last Save As name, each ending in
// its separator. The document commands fall back to their own start folder.
inline constexpr SettingKey openpach{"openpach", ""};
inline constexpr SettingKey savepach{"savepach", ""};
// The live time code input: a flag stored like the toggles, off unless turned on,
// and the name of the sound input to record from (empty: the default input).
inline constexpr SettingKey ltc{"ltc", "0"};
inline constexpr SettingKey ltcdev{"ltcdev", ""};
// The tape deck on its remote line: the serial line it is on (/dev/ttyUSB0, COM3), empty
// while no deck is connected, and which of its times it reads ("auto" for LTC or VITC,
// "ltc", "vitc", "timer1", "timer2"; any other text reads as "auto").
inline constexpr SettingKey deck{"deck", ""};
inline constexpr SettingKey decktime{"decktime", "auto"};
// The rate of the documents made, opened and dropped: a rate's name (FrameRate::name);
// any other text reads as 25.
inline constexpr SettingKey rate{"rate", "25"};
// The language of the windows and messages: "ru" or "en"; any other text reads as "ru".
// Read once at start-up, so a change takes effect at the next start.
inline constexpr SettingKey lang{"lang", "ru"};
}  // namespace settingkeys

/// A setting text read as a flag byte: 0 off, 1 on. A text that is not a number
/// from 0 to 255 after rounding (half to even) reads as the key's default; any
/// non-zero value reads as 1, so a toggle (exclusive-or with 1) always flips it.
uint8_t readFlagText(const std::string& text, const SettingKey& key);
/// A setting text read as a header width in pixels: a width that is negative,
/// does not begin with a number or is wider than kMaxStoredColumnWidth reads as
/// the key's default.
int readWidthText(const std::string& text, const SettingKey& key);

/// Typed access to the preferences over a store of texts. Values are texts in
/// the store; the accessors read them leniently, as the batch list reader reads
/// number lines. Paths and folders are UTF-8.
class Preferences {
 public:
  /// store must outlive the preferences.
  explicit Preferences(SettingStore& store) : store_(&store) {}
  virtual ~Preferences() = default;

  /// The text of key, or its default while it was never written.
  std::string text(const SettingKey& key) const;
  void setText(const SettingKey& key, const std::string& value);

  /// A flag key read as a byte (see readFlagText).
  uint8_t flag(const SettingKey& key) const;
  /// Stores " 0" or " 1" (any non-zero value as 1).
  void setFlag(const SettingKey& key, uint8_t value);
  /// soundOn, sortOnSave and autoIncrement from "sound", "sort" and "incr".
  Flags readFlags() const;

  /// The six header widths in pixels, zagolovok(0) first (see readWidthText).
  std::array<int, kColumnCount> columnWidths() const;
  /// Stores each width as decimal text with one blank before it (" 50").
  void setColumnWidths(const std::array<int, kColumnCount>& widths);

  /// "dir": the full path of the running program.
  std::string programPathText() const { return text(settingkeys::dir); }
  void setProgramPathText(const std::string& path) { setText(settingkeys::dir, path); }
  /// "openpach" and "savepach": folders ending in their separator, or empty.
  std::string openFolderText() const { return text(settingkeys::openpach); }
  void setOpenFolderText(const std::string& folder) { setText(settingkeys::openpach, folder); }
  std::string saveFolderText() const { return text(settingkeys::savepach); }
  void setSaveFolderText(const std::string& folder) { setText(settingkeys::savepach, folder); }

  /// "ltc": the live time code input on; stored " 0" or " 1".
  bool liveTimeCodeOn() const { return flag(settingkeys::ltc) != 0; }
  void setLiveTimeCodeOn(bool on) { setFlag(settingkeys::ltc, on ? 1 : 0); }
  /// "ltcdev": the sound input's name (UTF-8), empty for the default input.
  std::string liveTimeCodeDevice() const { return text(settingkeys::ltcdev); }
  void setLiveTimeCodeDevice(const std::string& device) { setText(settingkeys::ltcdev, device); }
  /// "deck": the deck's serial line (UTF-8), empty while none is connected.
  std::string deckPath() const { return text(settingkeys::deck); }
  void setDeckPath(const std::string& path) { setText(settingkeys::deck, path); }
  /// "decktime": which time the deck is asked for, as stored.
  std::string deckTimeText() const { return text(settingkeys::decktime); }
  void setDeckTimeText(const std::string& time) { setText(settingkeys::decktime, time); }

  /// "rate": the rate New, Open and a drop give the list; a text that names no rate reads
  /// as 25. Stored as the rate's name ("29.97df").
  FrameRate rate() const;
  void setRate(FrameRate rate) { setText(settingkeys::rate, std::string(rate.name())); }

  /// The store of texts behind the typed access.
  SettingStore& settingStore() const { return *store_; }

 protected:
  /// For a store that is built after its preferences (a subclass member).
  void setStore(SettingStore& store) { store_ = &store; }

 private:
  SettingStore* store_;
};

}  // namespace marnock
