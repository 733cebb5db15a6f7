#pragma once
// The interchange formats known to the program; the words for their reports are the
// application's (app/messages).

#include <interchange/clipformat.h>

#include <string>
#include <string_view>
#include <vector>

namespace marnock {

/// Every format, in the order the file dialogs list them.
const std::vector<const ClipFormat*>& clipFormats();

/// The format whose id() is id ("csv", "txt", "ale", "edl", "xml"); nullptr when none.
const ClipFormat* clipFormatById(std::string_view id);

/// The format for a path by its extension, compared without regard to ASCII case;
/// nullptr when the extension is no format's (".pbl" included).
const ClipFormat* clipFormatForPath(std::string_view path);

/// The list's title as the formats write it: the file name of path without its folder
/// and its last extension (UTF-8).
std::string titleOfPath(std::string_view path);

}  // namespace marnock
