#pragma once
// The per-user settings store as the libraries see it: text values by key, all
// under application "Marnock", section "propertis".

#include <string>

namespace marnock {

class SettingStore {
 public:
  virtual ~SettingStore() = default;
  /// The stored text of key, or defaultValue when the key was never written.
  virtual std::string readSetting(const std::string& key, const std::string& defaultValue) = 0;
  /// Stores the text under key; it lasts across runs.
  virtual void writeSetting(const std::string& key, const std::string& value) = 0;
};

}  // namespace marnock
