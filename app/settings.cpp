#include "app/settings.h"

#include <QSettings>

#include "app/qtext.h"

namespace marnock {

namespace {

QString keyPath(const std::string& name) {
  return QString::fromLatin1(kSettingsGroup) + QLatin1Char('/') + toQt(name);
}

}  // namespace

Settings::Settings(QSettings* store) : Preferences(static_cast<SettingStore&>(*this)) {
  if (store == nullptr) {
    owned_ = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                         QString::fromLatin1(kSettingsOrganisation),
                                         QString::fromLatin1(kSettingsApplication));
    store = owned_.get();
  }
  store_ = store;
}

Settings::Settings(const QString& iniPath)
    : Preferences(static_cast<SettingStore&>(*this)),
      owned_(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)),
      store_(owned_.get()) {}

Settings::~Settings() { store_->sync(); }

std::string Settings::readSetting(const std::string& key, const std::string& defaultValue) {
  const QVariant value = store_->value(keyPath(key));
  if (!value.isValid()) return defaultValue;
  return fromQt(value.toString());
}

void Settings::writeSetting(const std::string& key, const std::string& value) {
  store_->setValue(keyPath(key), toQt(value));
}

void Settings::setProgramPath(const QString& path) { setProgramPathText(fromQt(path)); }
QString Settings::programPath() { return toQt(programPathText()); }
QString Settings::openFolder() { return toQt(openFolderText()); }
void Settings::setOpenFolder(const QString& folder) { setOpenFolderText(fromQt(folder)); }
QString Settings::saveFolder() { return toQt(saveFolderText()); }
void Settings::setSaveFolder(const QString& folder) { setSaveFolderText(fromQt(folder)); }

void Settings::sync() { store_->sync(); }

}  // namespace marnock
