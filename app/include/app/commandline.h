#pragma once
// The batch list, or the video, named on the program's command line.

#include <QString>
#include <QStringList>
#include <optional>

namespace marnock {

/// The raw command-line text after the program's name, as Windows hands it over:
/// at least 5 characters whose four characters before the last one are exactly
/// ".pbl" (case-sensitive) name a list; the path is the text less its first and
/// last characters (the double quotes around it, not examined). A video (isVideoPath, any
/// case) between double quotes is taken the same way. Anything else: nothing.
std::optional<QString> batchListFromRawCommandLine(const QString& text);

/// The arguments after the program's name, already split by the shell: a single
/// argument ending in ".pbl" (case-sensitive), with or without one double quote
/// at each end, names a list (the quotes dropped). No argument, several, or
/// another ending: nothing.
std::optional<QString> batchListFromArguments(const QStringList& arguments);

/// path as an absolute path: a relative one is taken from workingFolder and given
/// the platform's separators ("list.pbl" in /home/ed is /home/ed/list.pbl); an
/// absolute one stays exactly as it is.
QString absoluteListPath(const QString& path, const QString& workingFolder);

/// The list named on this process's command line, by the rule of this platform,
/// made absolute against the working folder on arrival: the document's path, the
/// remembered folder and the hand-off must not depend on where the program was
/// started from. arguments is QCoreApplication::arguments() (the program's name first).
std::optional<QString> batchListFromCommandLine(const QStringList& arguments);

}  // namespace marnock
