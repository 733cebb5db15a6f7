#pragma once
// Stand-ins for the tone output, the message boxes and the settings store that can write
// what the user would notice into one event log, in order (the log is optional).

#include <core/beep.h>
#include <core/settingstore.h>
#include <core/userprompt.h>

#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "scriptedprompt.h"

namespace marnock::testing {

/// Everything a command did that the user would notice, in order.
using EventLog = std::vector<std::string>;

/// Records the tones played; each also goes into the log as "tone <Hz>/<ms>".
class LoggingTones final : public ToneOutput {
 public:
  explicit LoggingTones(EventLog* log = nullptr) : log_(log) {}
  void play(std::span<const Tone> tones) override {
    recorder.play(tones);
    if (!log_) return;
    for (const Tone& t : tones)
      log_->push_back("tone " + std::to_string(t.frequency) + "/" + std::to_string(t.lengthMs));
  }
  ToneRecorder recorder;

 private:
  EventLog* log_;
};

/// The scripted message boxes; each message goes into the log as "ask <text>", and a hook
/// sees it as it is shown (to check what had happened by then).
class ObservedPrompt final : public UserPrompt {
 public:
  explicit ObservedPrompt(EventLog* log = nullptr) : log_(log) {}
  Answer ask(const PromptMessage& message) override {
    if (log_) log_->push_back("ask " + message.text);
    if (observe) observe(message);
    return script.ask(message);
  }
  void expect(Answer answer) { script.expect(answer); }
  const std::vector<PromptMessage>& shown() const { return script.shown; }
  const std::vector<PromptMessage>& unexpected() const { return script.unexpected; }

  ScriptedPrompt script;
  std::function<void(const PromptMessage&)> observe;

 private:
  EventLog* log_;
};

/// A settings store in memory; each write goes into the log as "set <key>=<value>".
class MemorySettings final : public SettingStore {
 public:
  explicit MemorySettings(EventLog* log = nullptr) : log_(log) {}
  std::string readSetting(const std::string& key, const std::string& defaultValue) override {
    const auto it = values.find(key);
    return it == values.end() ? defaultValue : it->second;
  }
  void writeSetting(const std::string& key, const std::string& value) override {
    if (log_) log_->push_back("set " + key + "=" + value);
    values[key] = value;
  }
  std::map<std::string, std::string> values;

 private:
  EventLog* log_;
};

}  // namespace marnock::testing
