#pragma once
// "Магнитофон": the deck on its remote line. The serial line (the lines found, or any path
// typed), which time to read, connect and disconnect, and what the deck says: its type,
// where the link stands, what the tape does, its time code and the last fault. A window of
// the program's own look (the calculator's orange, the teal fields with yellow text),
// owned by the main window and kept open beside it. Enter connects with what the fields
// say, or closes the window when the deck already runs so; Esc closes it. The link stays
// as it is when the window closes.

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;

namespace marnock {

class DeckControl;
class KeysHelp;

/// The serial lines this machine has: /dev/ttyUSB*, /dev/ttyACM* and /dev/serial/by-id/*
/// on Linux, the ports of the system's serial map on Windows.
QStringList serialLinesFound();

class DeckDialog : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 330;
  static constexpr int kHeight = 262;

  /// Shows the window in slot, made when slot is empty; returns it.
  static DeckDialog* showDeck(DeckControl& control, QWidget* owner, QPointer<DeckDialog>& slot);

  QComboBox* portBox() const { return port_; }
  QComboBox* timeBox() const { return time_; }
  QPushButton* connectButton() const { return connect_; }
  QPushButton* disconnectButton() const { return disconnect_; }
  QLabel* typeLabel() const { return type_; }
  QLabel* stateLabel() const { return state_; }
  QLabel* timeCodeLabel() const { return timeCode_; }
  QLabel* messageLabel() const { return message_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  DeckDialog(DeckControl& control, QWidget* owner);
  void connectNow();
  void enterPressed();
  void refresh();

  DeckControl& control_;
  QComboBox* port_ = nullptr;
  QComboBox* time_ = nullptr;
  QPushButton* connect_ = nullptr;
  QPushButton* disconnect_ = nullptr;
  QLabel* type_ = nullptr;
  QLabel* state_ = nullptr;
  QLabel* timeCode_ = nullptr;
  QLabel* message_ = nullptr;
  QTimer* timer_ = nullptr;
  QPointer<KeysHelp> keysHelp_;
};

}  // namespace marnock
