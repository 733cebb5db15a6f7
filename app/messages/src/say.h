#pragma once
// The choice between a message's two wordings, by the language set at start-up.

#include "messages/language.h"

namespace marnock {

/// russian or english, as the message language is.
inline const char* say(const char* russian, const char* english) {
  return messageLanguage() == Language::English ? english : russian;
}

}  // namespace marnock
