#include <core/number.h>
#include <core/preferences.h>

#include <optional>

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

std::string Preferences::text(const SettingKey& key) const {
  return store_->readSetting(key.name, key.defaultText);
}

void Preferences::setText(const SettingKey& key, const std::string& value) {
  store_->writeSetting(key.name, value);
}

FrameRate Preferences::rate() const {
  return frameRateByName(text(settingkeys::rate)).value_or(kPal);
}

uint8_t Preferences::flag(const SettingKey& key) const { return readFlagText(text(key), key); }

void Preferences::setFlag(const SettingKey& key, uint8_t value) {
  setText(key, value != 0 ? " 1" : " 0");
}

Flags Preferences::readFlags() const {
  Flags flags;
  flags.soundOn = flag(settingkeys::sound);
  flags.sortOnSave = flag(settingkeys::sort);
  flags.autoIncrement = flag(settingkeys::incr);
  return flags;
}

std::array<int, kColumnCount> Preferences::columnWidths() const {
  std::array<int, kColumnCount> widths{};
  for (size_t i = 0; i < widths.size(); ++i) {
    const SettingKey& key = settingkeys::columns[i];
    widths[i] = readWidthText(text(key), key);
  }
  return widths;
}

void Preferences::setColumnWidths(const std::array<int, kColumnCount>& widths) {
  for (size_t i = 0; i < widths.size(); ++i) {
    std::string stored(1, ' ');
    stored += std::to_string(widths[i]);
    setText(settingkeys::columns[i], stored);
  }
}

}  // namespace marnock
