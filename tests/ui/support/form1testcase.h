#pragma once
// What the tests of the main window share: a fresh started window for every test
// function, a few ways to look at it, and the check that no message appeared
// that the test did not expect.

#include <batchlist/cliplist.h>
#include <core/timecode.h>

#include <QLabel>
#include <QObject>
#include <QTest>

#include "form1fixture.h"
#include "ui/main/listview.h"
#include "ui/main/picturebutton.h"
#include "ui/main/shapes.h"
#include "ui/main/toolbar.h"

namespace marnock::testing {

/// A clip as the list holds it, its texts made from the frame counts.
inline ClipRecord clip(const char* reel, const char* name, int32_t in, int32_t out,
                       const char* comment = "") {
  return ClipRecord(reel, name, in, out, comment);
}

class Form1TestCase : public QObject {
 protected:
  Form1Fixture* fx = nullptr;

  Form1& form() { return fx->form(); }
  EntryPanel& panel() { return fx->panel(); }
  QString label(const char* name) { return form().findChild<QLabel*>(name)->text(); }
  PictureButton* button(const char* name) { return form().toolbar()->button(name); }
  QColor shape2() { return form().findChild<ShapeFrame*>("Shape2")->fillColor(); }
  /// Appends a clip to the document's list, bypassing the panel.
  void append(ClipRecord c) { fx->append(std::move(c)); }

  /// Selects row and opens it for editing, as a double click would.
  void load(int row) {
    form().grid()->setSelectedRow(static_cast<int16_t>(row));
    form().loadRowForEdit();
    Form1Fixture::settle();
  }

  /// A new window, started with no list; its start-up tones are not the test's.
  void startWindow() {
    fx = new Form1Fixture;
    fx->start();
    fx->takeTones();
  }
  /// Fails when a message was shown that the test did not expect, then ends
  /// the window.
  void endWindow() {
    const bool clean = fx->prompt.unexpected().empty();
    const std::string first = clean ? std::string() : fx->prompt.unexpected()[0].text;
    delete fx;
    fx = nullptr;
    QVERIFY2(clean, first.c_str());
  }
};

}  // namespace marnock::testing
