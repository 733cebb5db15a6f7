#pragma once
// The main window's bottom row at its fullest, for the tests in either language: the
// longest row count and total, the widest rate, "Без журнала" and a source showing a
// drop-frame time code with its name under it. What each text takes is measured in its
// label's own font and alignment, and every text must lie inside its label and the row's
// outline, a few pixels clear of every other text and of the buttons.

#include <batchlist/cliplist.h>
#include <messages/failuretexts.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <utility>
#include <vector>

#include "app/qtext.h"
#include "form1fixture.h"
#include "ui/main/activesource.h"
#include "ui/main/form1.h"

namespace marnock::testing {

/// A source that shows a fixed caption under a fixed name.
class ShownSource final : public ActiveSource {
 public:
  ShownSource(QString name, QString caption)
      : name_(std::move(name)), caption_(std::move(caption)) {}
  QString sourceName() const override { return name_; }
  SourceFrame frameNow() const override {
    return SourceFrame::none(SourceFrame::Reason::NoTimeCode);
  }
  QString caption() const override { return caption_; }

 private:
  QString name_;
  QString caption_;
};

/// The least gap, in pixels, between two texts of the row or a text and a button.
inline constexpr int kBottomRowGap = 3;

/// Where label's text is drawn, in window pixels: its lines (word-wrapped where the label
/// wraps) in its font, placed by its alignment in its contents.
inline QRect textPlace(const QLabel* label) {
  const QFontMetrics metrics(label->font());
  const int flags =
      static_cast<int>(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
  const QRect inside = label->contentsRect();
  return metrics.boundingRect(inside, flags, label->text()).translated(label->pos());
}

/// The widest texts the counters show: 32767 clips, the longest total at 29.97df, the rate
/// "29.97df" and, when journal is set, "Без журнала".
inline void fillBottomRow(Form1& form) {
  form.findChild<QLabel*>("Label4")->setText(toQt(captionText(clipCountCaption(32767))));
  const FrameRate dropFrame = *frameRateByName("29.97df");
  // Any digits are as wide as any others; the hours go to two digits.
  form.findChild<QLabel*>("Label5")->setText(
      toQt(captionText(totalTimeCaption(32767, 24LL * 107892 - 1, dropFrame))));
  form.findChild<QLabel*>("rate1")->setText(QStringLiteral("29.97df"));
}

/// What crowds the row: every text cut off by its label or the outline, and every two that
/// come closer than kBottomRowGap, one per line; empty when all read cleanly.
inline QString bottomRowCrowding(Form1& form) {
  const auto where = [](const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
  };
  std::vector<std::pair<QString, QRect>> places;
  QStringList problems;
  const QRect outline = form.findChild<QWidget*>("Shape3")->geometry().adjusted(3, 3, -3, -3);
  for (const char* name : {"journal1", "ltc1", "source1", "Label4", "rate1", "Label5"}) {
    auto* label = form.findChild<QLabel*>(name);
    if (label == nullptr || label->isHidden()) continue;
    const QRect text = textPlace(label);
    const QRect box = label->contentsRect().translated(label->pos());
    if (!box.contains(text))
      problems << QStringLiteral("%1 cuts off \"%2\": text %3 in %4")
                      .arg(QString::fromLatin1(name), label->text(), where(text), where(box));
    if (!outline.contains(text))
      problems << QStringLiteral("%1 leaves the row's outline").arg(QString::fromLatin1(name));
    places.emplace_back(QString::fromLatin1(name), text);
  }
  for (const char* name : {"sortir5", "premier3"}) {
    auto* button = form.findChild<QWidget*>(name);
    if (button != nullptr) places.emplace_back(QString::fromLatin1(name), button->geometry());
  }
  for (size_t i = 0; i < places.size(); ++i) {
    for (size_t j = i + 1; j < places.size(); ++j) {
      const QRect& a = places[i].second;
      const QRect& b = places[j].second;
      if (a.adjusted(-kBottomRowGap, -kBottomRowGap, kBottomRowGap, kBottomRowGap).intersects(b))
        problems << QStringLiteral("%1 (%2) crowds %3 (%4)")
                        .arg(places[i].first, where(a), places[j].first, where(b));
    }
  }
  return problems.join(QLatin1Char('\n'));
}

/// The sources of the program by name, each showing what widens ltc1 most: a drop-frame
/// time code, none at all, time code at another rate. The names in the language installed.
inline void bottomRowCases() {
  QTest::addColumn<QString>("source");
  QTest::addColumn<QString>("caption");
  const QString video = QCoreApplication::translate("marnock::PlayerWindow", "Видео");
  const QString deck = QCoreApplication::translate("marnock::DeckControl", "Дека");
  const QString none = QCoreApplication::translate("marnock::LiveTimeCode", "нет ТС");
  const QString otherRate = QStringLiteral("23:59:59;29\n") + toQt(otherRateSign());
  QTest::newRow("LTC, drop-frame time code") << QStringLiteral("LTC") << "23:59:59;29";
  QTest::newRow("video, drop-frame time code") << video << "23:59:59;29";
  QTest::newRow("deck, drop-frame time code") << deck << "23:59:59;29";
  QTest::newRow("deck without time code") << deck << none;
  QTest::newRow("LTC at another rate") << QStringLiteral("LTC") << otherRate;
}

/// Starts the fixture's window anew with a journal folder that cannot be made, so that
/// "Без журнала" shows, and with the row at its fullest and source active. Empty when all
/// of the row reads cleanly, else what crowds it.
inline QString crowdingWithJournalSign(Form1Fixture& fx, ActiveSource& source) {
  fx.window.reset();
  fx.writeFile("taken", "not a folder");
  fx.journalFolder = fromQt(fx.dir.filePath("taken/data"));
  fx.prompt.expect(Answer::Ok);
  fx.start();
  Form1Fixture::settle();
  fx.takeMessages();
  Form1& form = fx.form();
  form.activateSource(&source);
  fillBottomRow(form);
  const QString crowding = bottomRowCrowding(form);
  form.deactivateSource(&source);
  return crowding;
}

}  // namespace marnock::testing
