#pragma once
// A document's name and saved state put in place by a test, the way a save puts them:
// through Document::apply, as every change of the document goes.

#include <document/document.h>

#include <string>
#include <utility>

namespace marnock::support {

/// modified becomes value; the list and its name stay.
inline void markModified(Document& document, bool value) {
  document.apply(Change::fileState(document.documentPath(), value));
}

/// documentPath becomes path; the list and modified stay.
inline void nameDocument(Document& document, std::string path) {
  document.apply(Change::fileState(std::move(path), document.modified()));
}

}  // namespace marnock::support
