#pragma once
// The per-user settings store: every preference of the program, with its key and
// the default it reads as, under application "Marnock", section "propertis".

#include <core/flags.h>
#include <core/settingstore.h>

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

class QSettings;

namespace marnock {

/// One key of the store and the text it reads as while it was never written.
struct SettingKey {
  const char* name;
  const char* defaultText;
};

namespace settingkeys {
// Option flags: stored " 1" or " 0", a blank before the digit.
inline constexpr SettingKey sound{"sound", "1"};
inline constexpr SettingKey sort{"sort", "1"};
inline constexpr SettingKey incr{"incr", "1"};
// Header widths zagolovok(0..5) in pixels, stored " 50" and so on.
inline constexpr std::array<SettingKey, 6> columns{{{"REELCOL", "50"},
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
}  // namespace settingkeys

inline constexpr const char* kSettingsOrganisation = "Marnock";
inline constexpr const char* kSettingsApplication = "Marnock";
inline constexpr const char* kSettingsGroup = "propertis";

/// Widest header width taken from the store; anything wider reads as the
/// default, so the sum of all six columns stays far inside int.
inline constexpr int32_t kMaxStoredColumnWidth = 32767;

/// The store on QSettings. Values are texts; the typed accessors read them
/// leniently, as the batch list reader reads number lines.
class Settings final : public SettingStore {
 public:
  /// store: where the values live (the caller keeps it alive); nullptr opens the
  /// platform's native per-user store (the registry on Windows, a per-user
  /// config file elsewhere).
  explicit Settings(QSettings* store = nullptr);
  /// An INI file at iniPath, for tests and portable use.
  explicit Settings(const QString& iniPath);
  ~Settings() override;

  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  std::string readSetting(const std::string& key, const std::string& defaultValue) override;
  void writeSetting(const std::string& key, const std::string& value) override;

  /// A flag key read as a byte: 0 off, 1 on. A text that is not a number from 0
  /// to 255 after rounding (half to even) reads as the key's default; any
  /// non-zero value reads as 1, so a toggle (exclusive-or with 1) always flips it.
  uint8_t flag(const SettingKey& key);
  /// Stores " 0" or " 1" (any non-zero value as 1).
  void setFlag(const SettingKey& key, uint8_t value);

  /// soundOn, sortOnSave and autoIncrement from "sound", "sort" and "incr".
  Flags readFlags();

  /// The six header widths in pixels, zagolovok(0) first. A width that is
  /// negative, does not begin with a number or is wider than
  /// kMaxStoredColumnWidth reads as its default.
  std::array<int, 6> columnWidths();
  /// Stores each width as decimal text with one blank before it (" 50").
  void setColumnWidths(const std::array<int, 6>& widths);

  /// "dir": the full path of the running program (native separators).
  void setProgramPath(const QString& path);
  QString programPath();

  QString openFolder();
  void setOpenFolder(const QString& folder);
  QString saveFolder();
  void setSaveFolder(const QString& folder);

  /// The text behind the typed accessors, for keys given as constants.
  QString text(const SettingKey& key);
  void setText(const SettingKey& key, const QString& value);

  /// Writes pending values through to their place (the INI file, the registry).
  void sync();

  /// The underlying store.
  QSettings& store() { return *store_; }

 private:
  std::unique_ptr<QSettings> owned_;
  QSettings* store_;
};

/// A setting text read as a flag byte (see Settings::flag).
uint8_t readFlagText(const std::string& text, const SettingKey& key);
/// A setting text read as a header width (see Settings::columnWidths).
int readWidthText(const std::string& text, const SettingKey& key);

}  // namespace marnock
