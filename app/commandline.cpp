#include "app/commandline.h"

#include <document/documentcommands.h>

#include <QDir>

#include "app/qtext.h"

#ifdef Q_OS_WIN
#include <windows.h>

#include <QCoreApplication>
#endif

namespace marnock {

namespace {

const QString kExtension = QStringLiteral(".pbl");

// The raw command line without the program's name, as the Windows runtime
// splits it off: a quoted name runs to its closing quote, an unquoted one to
// the first blank; the blanks after it are not part of the arguments.
#ifdef Q_OS_WIN
QString rawArgumentsText() {
  const QString line = QString::fromWCharArray(GetCommandLineW());
  qsizetype i = 0;
  if (line.startsWith(QLatin1Char('"'))) {
    i = line.indexOf(QLatin1Char('"'), 1);
    i = i < 0 ? line.size() : i + 1;
  } else {
    while (i < line.size() && line[i] != QLatin1Char(' ') && line[i] != QLatin1Char('\t')) ++i;
  }
  while (i < line.size() && (line[i] == QLatin1Char(' ') || line[i] == QLatin1Char('\t'))) ++i;
  return line.mid(i);
}
#endif

}  // namespace

std::optional<QString> batchListFromRawCommandLine(const QString& text) {
  // A video, quoted as a list is: the player opens it.
  if (text.size() >= 3 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')) &&
      isVideoPath(fromQt(text.mid(1, text.size() - 2))))
    return text.mid(1, text.size() - 2);
  if (text.size() < 5) return std::nullopt;
  if (text.mid(text.size() - 5, 4) != kExtension) return std::nullopt;
  return text.mid(1, text.size() - 2);
}

std::optional<QString> batchListFromArguments(const QStringList& arguments) {
  if (arguments.size() != 1) return std::nullopt;
  QString path = arguments.constFirst();
  if (path.size() >= 2 && path.startsWith(QLatin1Char('"')) && path.endsWith(QLatin1Char('"')))
    path = path.mid(1, path.size() - 2);
  if (isVideoPath(fromQt(path))) return path;
  // A bare ".pbl" names no file.
  if (path.size() <= kExtension.size() || !path.endsWith(kExtension)) return std::nullopt;
  return path;
}

QString absoluteListPath(const QString& path, const QString& workingFolder) {
  if (QDir::isAbsolutePath(path)) return path;
  return QDir::toNativeSeparators(QDir::cleanPath(QDir(workingFolder).absoluteFilePath(path)));
}

std::optional<QString> batchListFromCommandLine(const QStringList& arguments) {
#ifdef Q_OS_WIN
  Q_UNUSED(arguments);
  const std::optional<QString> path = batchListFromRawCommandLine(rawArgumentsText());
#else
  const std::optional<QString> path = batchListFromArguments(arguments.mid(1));
#endif
  if (!path) return std::nullopt;
  return absoluteListPath(*path, QDir::currentPath());
}

}  // namespace marnock
