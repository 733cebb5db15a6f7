#pragma once
// The entry panel of the main window: the boxes and switches in which one clip
// is typed. The panel owns what its controls do on their own (selecting on
// focus, the empty reel and name checks, the check boxes switching their boxes,
// the Windows-1251 filter); the window's key path decides what Enter does, the
// edit session what the sign labels and a commit do. The panel keeps no state of
// its own beyond what its controls show.

#include <batchlist/validate.h>
#include <core/beep.h>
#include <core/timecode.h>
#include <core/userprompt.h>
#include <document/editsession.h>

#include <QLabel>
#include <QObject>
#include <QString>
#include <array>

class QCheckBox;
class QLineEdit;
class QWidget;

namespace marnock {

class TimeCodeBox;

/// A caption that reports a left press; a disabled one takes no presses.
class SignLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;

 signals:
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

class EntryPanel : public QObject {
  Q_OBJECT
 public:
  static constexpr int kIn = 0;
  static constexpr int kOut = 1;
  static constexpr int kInPlus = 2;
  static constexpr int kOutPlus = 3;
  static constexpr int kDuration = 4;
  /// What Text1 shows before anything was typed into it.
  static constexpr const char* kCommentPlaceholder =
      QT_TRANSLATE_NOOP("marnock::EntryPanel", "Коментарий к клипу");

  /// Creates the controls as children of window, at their places, in their
  /// start state, with the Tab order from the IN box to the OUT+ box. The
  /// references must outlive the panel.
  EntryPanel(QWidget* window, TimeCodeState& timeCodes, const Beeper& beeper, UserPrompt& prompt);

  // The controls, named as the user interface names them.
  QLineEdit* reel1 = nullptr;
  QLineEdit* name1 = nullptr;
  std::array<TimeCodeBox*, 5> edbox1{};  ///< 0 IN, 1 OUT, 2 IN+, 3 OUT+, 4 DUR
  QCheckBox* Check1 = nullptr;           ///< IN + DUR
  QCheckBox* Check2 = nullptr;           ///< OUT+ offset on
  QCheckBox* Check3 = nullptr;           ///< IN+ offset on
  QCheckBox* Check4 = nullptr;           ///< "Log Comment"
  SignLabel* Label2 = nullptr;           ///< sign of the IN+ offset
  SignLabel* Label3 = nullptr;           ///< sign of the OUT+ offset
  QLineEdit* Text1 = nullptr;            ///< the log comment

  /// The controls of the Tab order, first to last (the grid frame follows).
  QList<QWidget*> tabOrder() const;

  /// The panel as the clip check reads it (the offset signs are the session's).
  EntryInput input() const;

  /// The texts of reel1, name1, the IN and OUT boxes and Text1, and Check4.
  PanelTexts snapshot() const;
  /// Puts saved texts back: first the check state of Check4 (switching Text1 as
  /// a click would), then reel1, name1, the IN box, the OUT box and Text1.
  void restore(const PanelTexts& texts);
  /// Shows a row loaded for editing: reel1, name1, Text1, then Check4 (switching
  /// Text1), the IN box and the OUT box.
  void showRow(const PanelTexts& texts);
  /// Ready for the next clip: name1 (left alone when unchanged), the IN and OUT boxes.
  void showNextClip(const NextClip& next);

  /// reel1 "001", name1 "v001".
  void resetNames();
  /// "IN:+" or "IN:-", "OUT:+" or "OUT:-".
  void showSigns(bool inOffsetPlus, bool outOffsetPlus);
  /// The control a refusal names.
  QWidget* focusTarget(FocusTarget target) const;

 signals:
  void inSignClicked();
  void outSignClicked();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* makeTextBox(QWidget* window, const char* name, int x, int y, int w, int h,
                         const char* tooltip);
  QCheckBox* makeCheckBox(QWidget* window, const char* name, const char* caption, int x, int y,
                          int w, int h, const char* tooltip);
  SignLabel* makeSignLabel(QWidget* window, const char* name, const char* caption, int x, int y,
                           int w, int h, const char* tooltip);
  /// The empty reel and name check, run once the focus has left the box.
  void checkNotEmpty(QLineEdit* box);

  TimeCodeState& timeCodes_;
  const Beeper& beeper_;
  UserPrompt& prompt_;
  /// Set while a box is taking the focus back after its message, so the box
  /// it takes it from does not answer with a message of its own.
  bool reclaiming_ = false;
  /// The box that had the focus when another window took over; null when none did.
  QLineEdit* lostToWindow_ = nullptr;
};

}  // namespace marnock
