#pragma once
// A scripted stand-in for the message boxes: records every message shown and
// answers from a queue. A message that finds no answer queued is recorded as
// unexpected (and answered with its default button), so a test can fail on it.

#include <core/userprompt.h>

#include <deque>
#include <string>
#include <vector>

namespace marnock::testing {

class ScriptedPrompt final : public UserPrompt {
 public:
  /// Queues the answer to the next message.
  void expect(Answer answer) { answers_.push_back(answer); }

  Answer ask(const PromptMessage& message) override {
    shown.push_back(message);
    if (answers_.empty()) {
      unexpected.push_back(message);
      return message.defaultButton;
    }
    Answer a = answers_.front();
    answers_.pop_front();
    return a;
  }

  /// Answers queued but never asked for.
  size_t pending() const { return answers_.size(); }

  std::vector<PromptMessage> shown;
  std::vector<PromptMessage> unexpected;

 private:
  std::deque<Answer> answers_;
};

}  // namespace marnock::testing
