#pragma once
// The time code calculator's window: adds and subtracts two time codes and sends
// the result into its own boxes or the main window's. What the result is, and
// where a send goes, is decided by calc/; the window reads its boxes, draws the
// answer and plays its beeps.

#include <calc/calculator.h>
#include <calc/sendto.h>
#include <core/beep.h>
#include <core/timecode.h>
#include <core/userprompt.h>

#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <utility>

#include "ui/main/timecodebox.h"
#include "app/surfacedrag.h"

class QLabel;
class QMenu;

namespace marnock {

class KeysHelp;
class PictureButton;

class Form2 : public QWidget {
  Q_OBJECT
 public:
  /// The main window's IN, OUT, IN+, OUT+ and DUR boxes (edbox1 0 to 4); any may
  /// be null, and a box that is gone by the time a result is sent is skipped.
  using MainBoxes = std::array<TimeCodeBox*, 5>;

  /// Loads the window: boxes 5 and 6 show the empty mask and seed their slots,
  /// the result is empty, and the change check is switched on. The window stands
  /// on its own beside the main window; owner, which may be null, only names the
  /// screen it is centred on. The window is deleted when it closes, and whoever
  /// holds what it refers to deletes it before that goes.
  Form2(TimeCodeState& timeCodes, const Beeper& beeper, UserPrompt& prompt, MainBoxes mainBoxes,
        QWidget* owner = nullptr);

  /// Shows the calculator without making it modal: loads it (centred on the
  /// screen) when slot is empty, otherwise brings the loaded one back as it was.
  /// The caller plays the command's beep. Returns the window shown.
  static Form2* showCalculator(QPointer<Form2>& slot, TimeCodeState& timeCodes,
                               const Beeper& beeper, UserPrompt& prompt, MainBoxes mainBoxes,
                               QWidget* owner);

  /// edbox1 5 (first number) or 6 (second number); null for any other index.
  TimeCodeBox* edbox1(int index) const;
  /// The result caption: a time code text, or empty before the first operation.
  QString result() const;
  /// True while the result shows the red of a sum beyond 24:59:59:24.
  bool resultRed() const { return result_.red; }
  /// True when the result may be sent (not empty, not red).
  bool canSend() const { return result_.maySend(); }
  /// The send-to menu menucalck, items send11 to send17.
  QMenu* sendMenu() const { return menucalck_; }

  /// The rate the numbers are read and the result written at: the main window's
  /// document's (25 until told).
  FrameRate rate() const { return rate_; }
  /// Changes the rate: the boxes follow it (their texts keep their digits, with the rate's
  /// separator before the frames), and so does a result shown, which stays as it reads.
  void setRate(FrameRate rate);

 public slots:
  /// Label3 or "+": the sum of the two numbers.
  void add();
  /// Label4 or "-": the difference, refused when the first number is smaller.
  void subtract();
  /// Label1 or send3: pops the send-to menu up at globalPos when the result may
  /// be sent. Returns whether it did.
  bool offerSendMenu(const QPoint& globalPos);
  /// Every button back to its normal look.
  void clear1();

 public:
  /// What starts a window drag instead of the platform's move (tests count them).
  void setWindowDrag(std::function<void()> drag) { windowDrag_ = std::move(drag); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void buildSendMenu();
  void sendResult(SendTarget target);
  void showResult(const CalcResult& result);
  CalcNumbers readNumbers();
  /// edbox1 0 to 6 of either window; null for a box that is gone or another index.
  TimeCodeBox* boxAt(int index) const;
  /// A press on the surface at pos (global): the buttons back to normal; a left press arms
  /// the window drag, which starts once the pointer moves with the button held.
  void mousedown(Qt::MouseButton button, QPoint pos);
  void startWindowMove();
  void minimizeWindow();
  void exitWindow();

  TimeCodeState& timeCodes_;
  const Beeper& beeper_;
  UserPrompt& prompt_;
  std::array<QPointer<TimeCodeBox>, 5> mainBoxes_;

  TimeCodeBox* first_ = nullptr;
  TimeCodeBox* second_ = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  PictureButton* mini3 = nullptr;
  PictureButton* exit3 = nullptr;
  PictureButton* send3 = nullptr;
  QMenu* menucalck_ = nullptr;
  /// The keys window F1 showed over this one, while it is open.
  QPointer<KeysHelp> keysHelp_;
  CalcResult result_;
  FrameRate rate_{};

  // A press on the result that has not yet become a drag: released in place it
  // is a click that offers the menu.
  bool resultPressed_ = false;
  bool secondPressOfDoubleClick_ = false;
  QPoint resultPressAt_;
  std::function<void()> windowDrag_;
  SurfaceDrag surfaceDrag_{[this] { startWindowMove(); }};
};

}  // namespace marnock
