#pragma once
// The interchange formats known to the program, and the Russian words for their reports.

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

/// The user's words for an export warning (Russian, UTF-8, one sentence).
std::string describeExportWarning(ExportWarning warning);

/// The user's words for a refused line or clip: "Строка 12: ..." (Russian, UTF-8, one line).
std::string describeImportProblem(const ImportProblem& problem);

/// The user's words for one reel given a short form in the EDL's reel field:
/// "«Кассета 1» → KASSETA1".
std::string describeReelMapping(const ReelMapping& mapping);

/// The user's words for a clip renamed on import: "Строка 12: «A» → «A (2)»" (one line).
std::string describeImportRenaming(const ImportRenaming& renaming);

/// The line before the renamed clips of an import are listed.
std::string importRenamedHeading();

/// The sentence, told once, that line breaks in the texts of the clips were read as spaces.
std::string importLineBreaksText();

/// The list's title as the formats write it: the file name of path without its folder
/// and its last extension (UTF-8).
std::string titleOfPath(std::string_view path);

}  // namespace marnock
