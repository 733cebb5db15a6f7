#include "app/desktop.h"

#include <QDesktopServices>
#include <QUrl>

#include "app/qtext.h"

namespace marnock {

void QtDesktop::openDocument(const std::string& path) {
  // Whether a program took the file is not reported: without Premiere
  // installed there is nothing the user can do about it here.
  QDesktopServices::openUrl(QUrl::fromLocalFile(toQt(path)));
}

}  // namespace marnock
