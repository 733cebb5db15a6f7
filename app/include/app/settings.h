#pragma once
// The per-user settings store on QSettings, with the typed preferences over it.

#include <core/flags.h>
#include <core/preferences.h>
#include <core/settingstore.h>

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

class QSettings;

namespace marnock {

/// The store on QSettings, and the typed preferences over it. Values are texts.
class Settings final : public SettingStore, public Preferences {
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

  /// "dir": the full path of the running program (native separators).
  void setProgramPath(const QString& path);
  QString programPath();

  QString openFolder();
  void setOpenFolder(const QString& folder);
  QString saveFolder();
  void setSaveFolder(const QString& folder);

  /// Writes pending values through to their place (the INI file, the registry).
  void sync();

  /// The underlying store.
  QSettings& store() { return *store_; }

 private:
  std::unique_ptr<QSettings> owned_;
  QSettings* store_;
};

}  // namespace marnock
