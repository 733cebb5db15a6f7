#include "app/desktop.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <utility>

#include "app/qtext.h"

#ifdef _WIN32
#include <shlwapi.h>
#include <windows.h>
#else
#include <QProcess>
#endif

namespace marnock {

namespace {

#ifndef _WIN32
// Empty when xdg-mime is missing, fails or takes too long: then the file is
// simply handed over, as it would be without the question.
QString xdgMime(const QStringList& arguments) {
  QProcess process;
  process.start(QStringLiteral("xdg-mime"), arguments);
  if (!process.waitForFinished(3000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0) {
    process.kill();
    return {};
  }
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}
#endif

}  // namespace

bool isOwnHandler(const QString& handler, const QString& desktopEntryId,
                  const QString& programPath) {
  if (handler.isEmpty()) return false;
  if (handler == desktopEntryId) return true;
  // Windows paths: either slash, any case.
  const auto slashed = [](QString path) {
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  };
  return !programPath.isEmpty() &&
         slashed(handler).compare(slashed(programPath), Qt::CaseInsensitive) == 0;
}

QString associatedHandler(const QString& path) {
#ifdef _WIN32
  wchar_t buffer[MAX_PATH * 4];
  DWORD length = MAX_PATH * 4;
  const QString extension = QStringLiteral(".") + QFileInfo(path).suffix();
  if (AssocQueryStringW(ASSOCF_NOTRUNCATE, ASSOCSTR_EXECUTABLE,
                        reinterpret_cast<const wchar_t*>(extension.utf16()), L"open", buffer,
                        &length) != S_OK)
    return {};
  return QString::fromWCharArray(buffer);
#else
  const QString type = xdgMime({QStringLiteral("query"), QStringLiteral("filetype"), path});
  if (type.isEmpty()) return {};
  return xdgMime({QStringLiteral("query"), QStringLiteral("default"), type});
#endif
}

QtDesktop::QtDesktop(UserPrompt& prompt, QString programPath, HandlerLookup lookup)
    : prompt_(prompt), programPath_(std::move(programPath)), lookup_(std::move(lookup)) {}

void QtDesktop::openDocument(const std::string& path) {
  const QString file = toQt(path);
  if (isOwnHandler(lookup_(file), QString::fromLatin1(kDesktopEntryId), programPath_)) {
    prompt_.error(
        fromQt(QCoreApplication::translate(
            "marnock::QtDesktop", "С этим файлом не связана ни одна программа для монтажа.")),
        path);
    return;
  }
  // Whether a program took the file is not reported: without Premiere
  // installed there is nothing the user can do about it here.
  QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

}  // namespace marnock
