#include "app/settings.h"

#include <core/number.h>

#include <QSettings>

#include "app/qtext.h"

namespace marnock {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// True when the text starts, after blanks and a sign, with a digit or with a
// point followed by a digit: the texts from which readLeadingNumber reads
// something other than its "no number" zero.
bool beginsWithNumber(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (i < text.size() && isDigit(text[i])) return true;
  return i + 1 < text.size() && text[i] == '.' && isDigit(text[i + 1]);
}

std::optional<int32_t> readNumber(const std::string& text, int32_t lo, int32_t hi) {
  if (!beginsWithNumber(text)) return std::nullopt;
  return roundToRange(readLeadingNumber(text), lo, hi);
}

int32_t defaultNumber(const SettingKey& key) {
  return static_cast<int32_t>(readLeadingNumber(key.defaultText));
}

QString keyPath(const char* name) {
  return QString::fromLatin1(kSettingsGroup) + QLatin1Char('/') + QString::fromLatin1(name);
}

QString keyPath(const std::string& name) {
  return QString::fromLatin1(kSettingsGroup) + QLatin1Char('/') + toQt(name);
}

}  // namespace

uint8_t readFlagText(const std::string& text, const SettingKey& key) {
  const std::optional<int32_t> value = readNumber(text, 0, 255);
  const int32_t flag = value ? *value : defaultNumber(key);
  return flag != 0 ? 1 : 0;
}

int readWidthText(const std::string& text, const SettingKey& key) {
  const std::optional<int32_t> value = readNumber(text, 0, kMaxStoredColumnWidth);
  return value ? *value : defaultNumber(key);
}

Settings::Settings(QSettings* store) {
  if (store == nullptr) {
    owned_ = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                         QString::fromLatin1(kSettingsOrganisation),
                                         QString::fromLatin1(kSettingsApplication));
    store = owned_.get();
  }
  store_ = store;
}

Settings::Settings(const QString& iniPath)
    : owned_(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)), store_(owned_.get()) {}

Settings::~Settings() { store_->sync(); }

std::string Settings::readSetting(const std::string& key, const std::string& defaultValue) {
  const QVariant value = store_->value(keyPath(key));
  if (!value.isValid()) return defaultValue;
  return fromQt(value.toString());
}

void Settings::writeSetting(const std::string& key, const std::string& value) {
  store_->setValue(keyPath(key), toQt(value));
}

QString Settings::text(const SettingKey& key) {
  return toQt(readSetting(key.name, key.defaultText));
}

void Settings::setText(const SettingKey& key, const QString& value) {
  store_->setValue(keyPath(key.name), value);
}

uint8_t Settings::flag(const SettingKey& key) {
  return readFlagText(readSetting(key.name, key.defaultText), key);
}

void Settings::setFlag(const SettingKey& key, uint8_t value) {
  setText(key, value != 0 ? QStringLiteral(" 1") : QStringLiteral(" 0"));
}

Flags Settings::readFlags() {
  Flags flags;
  flags.soundOn = flag(settingkeys::sound);
  flags.sortOnSave = flag(settingkeys::sort);
  flags.autoIncrement = flag(settingkeys::incr);
  return flags;
}

std::array<int, 6> Settings::columnWidths() {
  std::array<int, 6> widths{};
  for (size_t i = 0; i < widths.size(); ++i) {
    const SettingKey& key = settingkeys::columns[i];
    widths[i] = readWidthText(readSetting(key.name, key.defaultText), key);
  }
  return widths;
}

void Settings::setColumnWidths(const std::array<int, 6>& widths) {
  for (size_t i = 0; i < widths.size(); ++i)
    setText(settingkeys::columns[i], QLatin1Char(' ') + QString::number(widths[i]));
}

void Settings::setProgramPath(const QString& path) { setText(settingkeys::dir, path); }
QString Settings::programPath() { return text(settingkeys::dir); }
QString Settings::openFolder() { return text(settingkeys::openpach); }
void Settings::setOpenFolder(const QString& folder) { setText(settingkeys::openpach, folder); }
QString Settings::saveFolder() { return text(settingkeys::savepach); }
void Settings::setSaveFolder(const QString& folder) { setText(settingkeys::savepach, folder); }

void Settings::sync() { store_->sync(); }

}  // namespace marnock
