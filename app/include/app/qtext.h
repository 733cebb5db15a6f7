#pragma once
// The one place where the libraries' UTF-8 text meets the windows' QString.

#include <QString>
#include <string>

namespace marnock {

inline QString toQt(const std::string& utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
inline std::string fromQt(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace marnock
