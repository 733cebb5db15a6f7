#include "ui/main/toolbar.h"

#include <QCoreApplication>
#include <QWidget>
#include <array>

#include "ui/main/picturebutton.h"
#include "ui/main/pictures.h"

namespace marnock {

namespace {

enum class Kind { Plain, Save, Sound, AutoIncrement, SortOnSave };

struct Place {
  const char* name;
  int x;
  int y;
  const char* tooltip;
  const char* family;
  Kind kind;
};

// clang-format off
const std::array<Place, 13>& places() {
  static const std::array<Place, 13> table{{
      {"new3",     22,  32,  QT_TRANSLATE_NOOP("marnock::Toolbar", "Удалить все строчки Cntrl + N"),         "new",     Kind::Plain},
      {"open3",    78,  32,  QT_TRANSLATE_NOOP("marnock::Toolbar", "Открыть Batch list Cntrl + O"),          "open",    Kind::Plain},
      {"save3",    134, 32,  QT_TRANSLATE_NOOP("marnock::Toolbar", "Сохранить Cntrl + S"),                   "save",    Kind::Save},
      {"saveas3",  191, 32,  QT_TRANSLATE_NOOP("marnock::Toolbar", "Сохранить как Cntrl + D"),               "saveas",  Kind::Plain},
      {"sor3",     248, 32,  QT_TRANSLATE_NOOP("marnock::Toolbar", "Сортировать"),                           "sor",     Kind::Plain},
      {"calck3",   306, 32,  QT_TRANSLATE_NOOP("marnock::Toolbar", "Калькулятор Time Code"),                 "calck",   Kind::Plain},
      {"about3",   363, 32,  QT_TRANSLATE_NOOP("marnock::Toolbar", "Сведения о программе Cntrl + A"),        "about",   Kind::Plain},
      {"mini3",    420, 32,  QT_TRANSLATE_NOOP("marnock::Toolbar", "Свернуть программу \"Ctrl+Enter\""),     "mini",    Kind::Plain},
      {"exit3",    476, 32,  QT_TRANSLATE_NOOP("marnock::Toolbar", "Выход из программы Cntrl + Q"),          "exit",    Kind::Plain},
      {"sound5",   22,  501, QT_TRANSLATE_NOOP("marnock::Toolbar", "Вкл\\Выкл Звука"),                       "sound",   Kind::Sound},
      {"prirash5", 78,  501, QT_TRANSLATE_NOOP("marnock::Toolbar", "Автоматическое приращение номеров"),     "prirash", Kind::AutoIncrement},
      {"sortir5",  134, 501, QT_TRANSLATE_NOOP("marnock::Toolbar", "Сортировка по времени при сохранении"),  "sortir",  Kind::SortOnSave},
      {"premier3", 232, 501, QT_TRANSLATE_NOOP("marnock::Toolbar", "Загрузить в Adobe Premiere"),            "premier", Kind::Plain},
  }};
  return table;
}
// clang-format on

// Digits of a toggle's pictures: on normal, on highlighted, off normal, off highlighted.
struct ToggleDigits {
  char onNormal, onHighlighted, offNormal, offHighlighted;
};

ToggleDigits digitsOf(Kind kind) {
  if (kind == Kind::Sound) return {'6', '2', '3', '4'};
  return {'1', '2', '3', '4'};
}

}  // namespace

Toolbar::Toolbar(QWidget* window, const Flags& flags) : QObject(window), flags_(flags) {
  const QCursor pointer = marnockCursor(MarnockPointer::Button);
  for (const Place& place : places()) {
    auto* button = new PictureButton(QString::fromLatin1(place.name), window);
    button->move(place.x, place.y);
    button->setToolTip(tr(place.tooltip));
    button->setCursor(pointer);
    button->setPicture(QString::fromLatin1(place.family) + QLatin1Char('1'));
    connect(button, &PictureButton::clicked, this,
            [this, button] { emit buttonClicked(button->objectName()); });
    connect(button, &PictureButton::pointerMoved, this,
            [this, button] { emit pointerOverButton(button); });
    buttons_.append(button);
  }
}

PictureButton* Toolbar::button(const QString& name) const {
  for (PictureButton* button : buttons_)
    if (button->objectName() == name) return button;
  return nullptr;
}

int Toolbar::indexOf(const PictureButton* button) const {
  for (qsizetype i = 0; i < buttons_.size(); ++i)
    if (buttons_[i] == button) return static_cast<int>(i);
  return -1;
}

namespace {

bool flagOn(Kind kind, const Flags& flags) {
  switch (kind) {
    case Kind::Sound:
      return flags.soundOn != 0;
    case Kind::AutoIncrement:
      return flags.autoIncrement != 0;
    case Kind::SortOnSave:
      return flags.sortOnSave != 0;
    default:
      return true;
  }
}

}  // namespace

QString Toolbar::normalPicture(const PictureButton* button, bool modified) const {
  const int index = indexOf(button);
  if (index < 0) return {};
  const Place* place = &places()[static_cast<size_t>(index)];
  const QString family = QString::fromLatin1(place->family);
  switch (place->kind) {
    case Kind::Plain:
      return family + QLatin1Char('1');
    case Kind::Save:
      return family + QLatin1Char(modified ? '1' : '4');
    default: {
      const ToggleDigits digits = digitsOf(place->kind);
      return family + QLatin1Char(flagOn(place->kind, flags_) ? digits.onNormal : digits.offNormal);
    }
  }
}

QString Toolbar::highlightedPicture(const PictureButton* button) const {
  const int index = indexOf(button);
  if (index < 0) return {};
  const Place* place = &places()[static_cast<size_t>(index)];
  const QString family = QString::fromLatin1(place->family);
  if (place->kind == Kind::Plain || place->kind == Kind::Save) return family + QLatin1Char('2');
  const ToggleDigits digits = digitsOf(place->kind);
  return family +
         QLatin1Char(flagOn(place->kind, flags_) ? digits.onHighlighted : digits.offHighlighted);
}

void Toolbar::refreshPictures(bool modified) {
  // save3 first: a disabled picture takes no clicks and no highlight.
  if (PictureButton* save = button(QStringLiteral("save3"))) save->setEnabled(modified);
  for (PictureButton* button : buttons_) button->setPicture(normalPicture(button, modified));
}

void Toolbar::showModified(bool modified) {
  PictureButton* save = button(QStringLiteral("save3"));
  if (save == nullptr) return;
  save->setEnabled(modified);
  save->setPicture(normalPicture(save, modified));
}

void Toolbar::highlight(PictureButton* button) {
  if (!button || !button->isEnabled()) return;
  const QString picture = highlightedPicture(button);
  if (!picture.isEmpty()) button->setPicture(picture);
}

}  // namespace marnock
