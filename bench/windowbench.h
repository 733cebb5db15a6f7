#pragma once
// What a main window is built on in the window benchmarks: a temporary settings store, no
// sound, no file dialogs, no desktop and a scripted prompt.

#include <document/documentcommands.h>

#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "app/settings.h"
#include "scriptedprompt.h"
#include "ui/main/form1.h"

namespace marnock::bench {

class SilentTones final : public ToneOutput {
 public:
  void play(std::span<const Tone>) override {}
};

class NoChooser final : public FileChooser {
 public:
  std::optional<ChosenFile> chooseFile(FileDialogKind, const std::string&) override {
    return std::nullopt;
  }
};

class NoDesktop final : public Desktop {
 public:
  void openDocument(const std::string&) override {}
};

/// The parts, and a window made on them that ends without ending the process.
struct WindowParts {
  QTemporaryDir dir;
  Settings settings{dir.filePath("marnock.ini")};
  TimeCodeState timeCodes;
  Flags flags;
  SilentTones tones;
  Beeper beeper{tones, flags};
  testing::ScriptedPrompt prompt;
  NoChooser chooser;
  NoDesktop desktop;

  Form1Context context() {
    return Form1Context{timeCodes, flags, beeper, prompt, settings, chooser, desktop};
  }
  std::unique_ptr<Form1> make(Form1Context context) {
    auto form = std::make_unique<Form1>(context);
    form->setEndProcess([] {});
    return form;
  }
};

}  // namespace marnock::bench
