#include "ui/main/entrypanel.h"

#include <file/cp1251.h>

#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QValidator>

#include "app/fonts.h"
#include "app/qtext.h"
#include "messages/failuretexts.h"
#include "app/colours.h"
#include "ui/main/pictures.h"
#include "ui/main/timecodebox.h"

namespace marnock {

namespace {

const QColor kBoxBackground(colours::kField);
const QColor kBoxText(colours::kFieldText);
const QColor kCheckBackground(colours::kPanel);

// A character a batch list line can carry: one Windows-1251 has, and no line
// break or other control character, which would split or garble its line.
bool storable(char32_t c) { return c >= 0x20 && c != 0x7F && fitsCp1251(c); }

// Drops every character a batch list cannot store from what is typed or pasted,
// with the refused-key beep, and keeps the caret where the kept text puts it.
class Cp1251Validator final : public QValidator {
 public:
  Cp1251Validator(const Beeper& beeper, QObject* parent) : QValidator(parent), beeper_(beeper) {}

  State validate(QString& input, int& pos) const override {
    qsizetype i = 0;
    bool clean = true;
    for (; i < input.size(); ++i) {
      const QChar c = input[i];
      if (c.isSurrogate() || !storable(c.unicode())) {
        clean = false;
        break;
      }
    }
    if (clean) return Acceptable;

    QString kept;
    kept.reserve(input.size());
    int caret = pos;
    for (qsizetype j = 0; j < input.size();) {
      qsizetype length = 1;
      char32_t c = input[j].unicode();
      if (input[j].isHighSurrogate() && j + 1 < input.size() && input[j + 1].isLowSurrogate()) {
        c = QChar::surrogateToUcs4(input[j], input[j + 1]);
        length = 2;
      } else if (input[j].isSurrogate()) {
        c = 0;  // a lone half of a pair is no character at all
      }
      if (storable(c)) {
        kept.append(input.mid(j, length));
      } else if (j < pos) {
        caret -= static_cast<int>(std::min<qsizetype>(length, pos - j));
      }
      j += length;
    }
    input = kept;
    pos = caret;
    beeper_.playBeepPattern(beeps::refusedDigit);
    return Acceptable;
  }

 private:
  const Beeper& beeper_;
};

}  // namespace

void SignLabel::mouseDoubleClickEvent(QMouseEvent* event) {
  // One flip for a double click, not two that would leave the sign as it was.
  if (event->button() == Qt::LeftButton) {
    event->accept();
    return;
  }
  QLabel::mouseDoubleClickEvent(event);
}

void SignLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    event->accept();
    emit clicked();
    return;
  }
  QLabel::mousePressEvent(event);
}

EntryPanel::EntryPanel(QWidget* window, TimeCodeState& timeCodes, const Beeper& beeper,
                       UserPrompt& prompt)
    : QObject(window), timeCodes_(timeCodes), beeper_(beeper), prompt_(prompt) {
  reel1 = makeTextBox(window, "reel1", 16, 376, 81, 25,
                      QT_TRANSLATE_NOOP("marnock::EntryPanel", "Название кассеты"));
  name1 = makeTextBox(window, "name1", 104, 376, 81, 25,
                      QT_TRANSLATE_NOOP("marnock::EntryPanel", "Имя клипа"));
  reel1->setText(QStringLiteral("001"));
  name1->setText(QStringLiteral("v001"));

  struct BoxPlace {
    int index, x, y;
    const char* tooltip;
    bool enabled;
  };
  const BoxPlace boxes[] = {
      {kIn, 200, 376, QT_TRANSLATE_NOOP("marnock::EntryPanel", "Точка IN"), true},
      {kOut, 312, 376, QT_TRANSLATE_NOOP("marnock::EntryPanel", "Точка OUT"), true},
      {kInPlus, 200, 432, QT_TRANSLATE_NOOP("marnock::EntryPanel", "Точка IN+"), false},
      {kOutPlus, 312, 432, QT_TRANSLATE_NOOP("marnock::EntryPanel", "Точка OUT+"), false},
      {kDuration, 424, 376, "DURATION", false}};
  const char* boxNames[] = {"edbox1_0", "edbox1_1", "edbox1_2", "edbox1_3", "edbox1_4"};
  for (const BoxPlace& place : boxes) {
    auto* box = new TimeCodeBox(place.index, timeCodes_, beeper_, window);
    box->setObjectName(QString::fromLatin1(boxNames[place.index]));
    box->setGeometry(place.x, place.y, 105, 28);
    box->setToolTip(tr(place.tooltip));
    box->setEnabled(place.enabled);
    edbox1[static_cast<size_t>(place.index)] = box;
  }

  Check3 = makeCheckBox(window, "Check3", "", 200, 408, 17, 17,
                        QT_TRANSLATE_NOOP("marnock::EntryPanel", "Вкл/Выкл \"+\" - \"-\" IN"));
  Label2 = makeSignLabel(window, "Label2", "IN:-", 224, 408, 56, 22,
                         QT_TRANSLATE_NOOP("marnock::EntryPanel", "\"+\" или \"-\" точки IN"));
  Check2 = makeCheckBox(window, "Check2", "", 312, 408, 17, 17,
                        QT_TRANSLATE_NOOP("marnock::EntryPanel", "Вкл/Выкл \"+\" - \"-\" OUT"));
  Label3 = makeSignLabel(window, "Label3", "OUT:-", 336, 408, 67, 19,
                         QT_TRANSLATE_NOOP("marnock::EntryPanel", "\"+\" или \"-\" точки OUT"));
  Check1 = makeCheckBox(window, "Check1", "", 424, 408, 17, 17,
                        QT_TRANSLATE_NOOP("marnock::EntryPanel", "Вкл/Выкл IN + DUR"));
  Check4 = makeCheckBox(window, "Check4", "Log Comment", 16, 440, 89, 17,
                        QT_TRANSLATE_NOOP("marnock::EntryPanel", "Вкл/Выкл Коментарий"));

  Text1 = makeTextBox(window, "Text1", 16, 472, 521, 19,
                      QT_TRANSLATE_NOOP("marnock::EntryPanel", "Коментарий"));
  Text1->setFont(window->font());
  Text1->setPlaceholderText(tr(kCommentPlaceholder));
  Text1->setEnabled(false);

  // Each switch follows its check box, also when code sets the box.
  connect(Check1, &QCheckBox::toggled, edbox1[kDuration], &QWidget::setEnabled);
  connect(Check2, &QCheckBox::toggled, edbox1[kOutPlus], &QWidget::setEnabled);
  connect(Check2, &QCheckBox::toggled, Label3, &QWidget::setEnabled);
  connect(Check3, &QCheckBox::toggled, edbox1[kInPlus], &QWidget::setEnabled);
  connect(Check3, &QCheckBox::toggled, Label2, &QWidget::setEnabled);
  connect(Check4, &QCheckBox::toggled, Text1, &QWidget::setEnabled);
  connect(Label2, &SignLabel::clicked, this, &EntryPanel::inSignClicked);
  connect(Label3, &SignLabel::clicked, this, &EntryPanel::outSignClicked);

  const QList<QWidget*> order = tabOrder();
  for (qsizetype i = 0; i + 1 < order.size(); ++i) QWidget::setTabOrder(order[i], order[i + 1]);
}

QList<QWidget*> EntryPanel::tabOrder() const {
  return {edbox1[kIn],  reel1,           name1,
          Check1,       Check2,          Check3,
          Text1,        Check4,          edbox1[kDuration],
          edbox1[kOut], edbox1[kInPlus], edbox1[kOutPlus]};
}

QLineEdit* EntryPanel::makeTextBox(QWidget* window, const char* name, int x, int y, int w, int h,
                                   const char* tooltip) {
  auto* box = new QLineEdit(window);
  box->setObjectName(QString::fromLatin1(name));
  // A drop over the panel goes to the window, which opens a dropped list; the
  // box would take the file's path, or any dragged text, as typing.
  box->setAcceptDrops(false);
  box->setGeometry(x, y, w, h);
  box->setToolTip(EntryPanel::tr(tooltip));
  box->setFont(msSansSerif(12, true));
  QPalette colours = box->palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    colours.setColor(group, QPalette::Base, kBoxBackground);
    if (group != QPalette::Disabled) colours.setColor(group, QPalette::Text, kBoxText);
  }
  colours.setColor(QPalette::PlaceholderText, kBoxText.darker(130));
  box->setPalette(colours);
  box->setCursor(marnockCursor(MarnockPointer::Window));
  box->setValidator(new Cp1251Validator(beeper_, box));
  box->installEventFilter(this);
  return box;
}

QCheckBox* EntryPanel::makeCheckBox(QWidget* window, const char* name, const char* caption, int x,
                                    int y, int w, int h, const char* tooltip) {
  auto* box = new QCheckBox(QString::fromUtf8(caption), window);
  box->setObjectName(QString::fromLatin1(name));
  box->setGeometry(x, y, w, h);
  box->setToolTip(EntryPanel::tr(tooltip));
  box->setAutoFillBackground(true);
  QPalette colours = box->palette();
  // Buttons fill with the Button role, not Window.
  colours.setColor(QPalette::Window, kCheckBackground);
  colours.setColor(QPalette::Button, kCheckBackground);
  colours.setColor(QPalette::WindowText, Qt::black);
  box->setPalette(colours);
  box->setCursor(Qt::ArrowCursor);
  return box;
}

SignLabel* EntryPanel::makeSignLabel(QWidget* window, const char* name, const char* caption, int x,
                                     int y, int w, int h, const char* tooltip) {
  auto* label = new SignLabel(QString::fromLatin1(caption), window);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(x, y, w, h);
  label->setToolTip(EntryPanel::tr(tooltip));
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  label->setFont(msSansSerif(13.5, true));
  QPalette colours = label->palette();
  colours.setColor(QPalette::Active, QPalette::WindowText, Qt::black);
  colours.setColor(QPalette::Inactive, QPalette::WindowText, Qt::black);
  label->setPalette(colours);
  label->setCursor(marnockCursor(MarnockPointer::Window));
  label->setEnabled(false);
  return label;
}

EntryInput EntryPanel::input() const {
  EntryInput in;
  in.reel = fromQt(reel1->text());
  in.name = fromQt(name1->text());
  in.inText = fromQt(edbox1[kIn]->text());
  in.outText = fromQt(edbox1[kOut]->text());
  in.inPlusText = fromQt(edbox1[kInPlus]->text());
  in.outPlusText = fromQt(edbox1[kOutPlus]->text());
  in.inOffsetOn = Check3->isChecked();
  in.outOffsetOn = Check2->isChecked();
  in.logComment = Check4->isChecked();
  in.comment = fromQt(Text1->text());
  return in;
}

PanelTexts EntryPanel::snapshot() const {
  return PanelTexts{fromQt(reel1->text()),       fromQt(name1->text()),
                    fromQt(edbox1[kIn]->text()), fromQt(edbox1[kOut]->text()),
                    fromQt(Text1->text()),       Check4->isChecked()};
}

void EntryPanel::restore(const PanelTexts& texts) {
  Check4->setChecked(texts.logComment);
  reel1->setText(toQt(texts.reel));
  name1->setText(toQt(texts.name));
  edbox1[kIn]->setTimeCode(toQt(texts.in));
  edbox1[kOut]->setTimeCode(toQt(texts.out));
  Text1->setText(toQt(texts.comment));
}

void EntryPanel::showRow(const PanelTexts& texts) {
  reel1->setText(toQt(texts.reel));
  name1->setText(toQt(texts.name));
  Text1->setText(toQt(texts.comment));
  Check4->setChecked(texts.logComment);
  edbox1[kIn]->setTimeCode(toQt(texts.in));
  edbox1[kOut]->setTimeCode(toQt(texts.out));
}

void EntryPanel::showNextClip(const NextClip& next) {
  const QString name = toQt(next.name);
  if (name1->text() != name) name1->setText(name);
  edbox1[kIn]->setTimeCode(toQt(next.in));
  edbox1[kOut]->setTimeCode(toQt(next.out));
}

void EntryPanel::resetNames() {
  reel1->setText(QStringLiteral("001"));
  name1->setText(QStringLiteral("v001"));
}

void EntryPanel::showSigns(bool inOffsetPlus, bool outOffsetPlus) {
  Label2->setText(inOffsetPlus ? QStringLiteral("IN:+") : QStringLiteral("IN:-"));
  Label3->setText(outOffsetPlus ? QStringLiteral("OUT:+") : QStringLiteral("OUT:-"));
}

QWidget* EntryPanel::focusTarget(FocusTarget target) const {
  switch (target) {
    case FocusTarget::InBox:
      return edbox1[kIn];
    case FocusTarget::OutBox:
      return edbox1[kOut];
    case FocusTarget::NameBox:
      return name1;
    case FocusTarget::None:
      break;
  }
  return nullptr;
}

bool EntryPanel::eventFilter(QObject* watched, QEvent* event) {
  auto* box = qobject_cast<QLineEdit*>(watched);
  if (box == nullptr) return false;
  switch (event->type()) {
    case QEvent::FocusIn: {
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      // Back in the box it left for a message box or another window: the caret stays.
      // Given to another box meanwhile (after a refused commit, while the message box
      // still stood): that box arrives only now, and is selected as any arrival is.
      const bool returned = reason == Qt::ActiveWindowFocusReason && box == lostToWindow_;
      lostToWindow_ = nullptr;
      if (returned || reason == Qt::PopupFocusReason) break;
      box->selectAll();
      if (reason == Qt::MouseFocusReason) {
        // The press that gave the focus places the caret after this event.
        QTimer::singleShot(0, box, [box] {
          if (box->hasFocus()) box->selectAll();
        });
      }
      break;
    }
    case QEvent::FocusOut: {
      if (static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason)
        lostToWindow_ = box;
      if (box != reel1 && box != name1) break;
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      // A message box or another window taking over is no leaving of the box.
      if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) break;
      if (reclaiming_ || !box->text().isEmpty()) break;
      // Once the focus has arrived where it was going, as the platform reports
      // a lost focus after the move.
      QTimer::singleShot(0, this, [this, box] { checkNotEmpty(box); });
      break;
    }
    default:
      break;
  }
  return false;
}

void EntryPanel::checkNotEmpty(QLineEdit* box) {
  // Mended meanwhile, or the user is back in it already.
  if (!box->text().isEmpty() || box->hasFocus() || !box->isVisible()) return;
  reclaiming_ = true;
  beeper_.playBeepPattern(beeps::warning);
  prompt_.error(
      fromQt(box == reel1 ? tr("Название кассеты отсутствует") : tr("Имя клипа отсутствует")),
      errorTitle());
  box->setFocus(Qt::OtherFocusReason);
  reclaiming_ = false;
}

}  // namespace marnock
