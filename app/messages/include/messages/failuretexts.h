#pragma once
// The words the user reads in the libraries' messages (failures, refusals, questions, the
// reports of imports and exports, pbltool's usage): one table for the windows and pbltool.
// The libraries report what happened as data, or ask for their words through DocumentWords
// and ClipCheckWords, which documentWords() gives from this table.

#include <document/documentcommands.h>
#include <document/journal.h>
#include <file/batchlistfile.h>
#include <media/outcome.h>
#include <messages/language.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace marnock {

/// The message of a failed save (UTF-8, Russian), for a message box whose title
/// is the path, or for pbltool's error output:
/// - CannotEncode: the clip by its row number (1-based) and, where it can be
///   shown, its name, what is wrong in which field, and "Файл не записан.";
/// - CannotWrite: "Не удалось записать файл «path»: " and the reason in plain
///   words, with the system's error code as a number in brackets when there is
///   one ("нет доступа (код ошибки 13)."). Never the system's own text, which
///   comes in the language of the system's locale.
std::string writeFailureText(const WriteFailure& failure);

/// The line for a clip left out of a batch list because it cannot be encoded: the clip and
/// what is wrong as in a failed save, then "Клип не записан в список." (pbltool import).
std::string clipLeftOutText(const EncodeFault& fault);

/// The reason part of a CannotWrite message ("нет доступа (код ошибки 13)").
std::string replaceFailureReason(const ReplaceResult& result);

/// The message for a batch list that cannot be opened or read.
std::string damagedFileText();

/// The message, told once, that the crash journal cannot protect the unsaved clips: what
/// failed, with the system's reason and code as in a failed save; empty for Ok.
std::string journalFailureText(const JournalFailure& failure);

/// The short sign shown in the main window while the journal does not protect.
std::string journalFailureSign();

/// The short word shown after the live time code when the tape's time code is at another
/// rate than the document's: "другая частота".
std::string otherRateSign();

/// The words of the window's rate: the caption and the tooltip of rate1 (the rate's name
/// beside the total), and the title and the prompt of the "Частота кадров…" dialog.
std::string rateSignTooltip();
std::string rateDialogTitle();
std::string rateDialogPrompt();

/// The message for a crash journal found at start-up that gives nothing back (its mark or
/// its first record damaged, a read failed, or larger than any journal): it was set aside
/// as path with ".aside", or, when setAside is false, it is still at path.
std::string unreadableJournalText(const std::string& path, bool setAside);

/// The caption of the progress shown while a file is read for long: "Чтение файла…".
std::string readProgressText();

/// Why a whole file was refused, one sentence for the line after damagedFileText() or the
/// import's own first line ("Файл слишком большой: …"); empty for None.
std::string readFaultText(ReadFault fault);

/// The first line for a file that could not be read at all (not there, for one): "Не удалось
/// прочитать файл " and the path; readFaultText says why on the next line.
std::string unreadFileText(const std::string& path);

/// damagedFileText() and, on a second line, readFaultText(fault) when there is one: the
/// words for a batch list refused as a whole.
std::string refusedFileText(ReadFault fault);

/// Why a video file cannot be logged from, or, for NoTimeCode, what the player does
/// instead: one sentence (empty for Ok). For a message box whose title is the path.
std::string probeOutcomeText(ProbeOutcome outcome);

/// A video refused because the list's clips are at another rate: both rates by name
/// ("29.97df", "25"). For a message box whose title is the path.
std::string videoRateRefusedText(const std::string& videoRate, const std::string& listRate);

/// The message when the player (libmpv) cannot be started.
std::string playerEngineText();
/// A video opened in a build without the player.
std::string playerMissingText();

/// The line that ends a list of refused lines cut short: "… и ещё N строк".
std::string moreRefusalsText(std::size_t count);

/// The message of an export or save that failed with nothing more to say:
/// "Не удалось сохранить файл.".
std::string saveFailedText();

/// The message of a list that cannot be read, with nothing more to say:
/// "Не удалось прочитать файл.".
std::string readFailedText();

/// The first line of an import that gave no clip: "В файле нет ни одного клипа, который
/// можно прочитать."; the refused lines follow.
std::string importNothingReadText();

/// The line before the refused lines of an import that gave clips.
std::string importPartlyReadHeading();

/// The line before what an export wrote otherwise than it is in the list.
std::string exportWarningsHeading();

/// The user's words for an export warning (Russian, UTF-8, one sentence).
std::string describeExportWarning(ExportWarning warning);

/// The user's words for a refused line or clip of a file read at rate: "Строка 12: ..."
/// (Russian, UTF-8, one line).
std::string describeImportProblem(const ImportProblem& problem, FrameRate rate = kPal);

/// The user's words for one reel given a short form in the EDL's reel field:
/// "«Кассета 1» → KASSETA1".
std::string describeReelMapping(const ReelMapping& mapping);

/// The user's words for a clip renamed on import: "Строка 12: «A» → «A (2)»" (one line).
std::string describeImportRenaming(const ImportRenaming& renaming);

/// The line before the renamed clips of an import are listed.
std::string importRenamedHeading();

/// The sentence, told once, that line breaks in the texts of the clips were read as spaces.
std::string importLineBreaksText();

/// The window's captions of the list (clipCountCaption's "Всего: N", totalTimeCaption's
/// "Общее время: …") in the message language: the Russian lead words, where caption begins
/// with them, become "Clips:" and "Total time:" in English; any other text stays as it is.
std::string captionText(const std::string& caption);

/// The title of a refusal given without one (UserPrompt::error's "Ошибка").
std::string errorTitle();

/// The title of the questions before unsaved clips are lost: "Предупреждение".
std::string warningTitle();

/// The questions before unsaved clips are lost: a list replacing them ("Данные будут
/// потеренны. Сохранить на диске?"), the list handed to the desktop ("Сохранить на диске?").
std::string unsavedQuestion();
std::string saveQuestion();

/// A file chosen in the Open dialog that is not there: "Такого файла нет".
std::string noSuchFileText();

/// Whether Save As or Export may replace the file chosen.
std::string replaceQuestion();

/// A chosen path longer than the dialogs hand over (kMaxChosenPath characters).
std::string pathTooLongText();

/// The edit session's refusals: a name another clip has ("Такое имя клипа уже сушествует",
/// also the word of an import's line), a full list, an edited row gone, a clip whose time
/// no box can show.
std::string nameExistsText();
std::string listFullText();
std::string editedRowGoneText();
std::string timeOutOfRangeText();

/// pbltool's usage: its commands, one a few lines, for --help and after a wrong use.
std::string pbltoolUsageText();

/// The line (after "pbltool: ") of a wrong use of pbltool: a format id it does not know, an
/// input whose extension names no format, --format without its format, an option it does
/// not know, a command with too few or too many files ("list", "rewrite", "export",
/// "import"), a command it does not know.
std::string pbltoolUnknownFormatText(const std::string& formatId);
std::string pbltoolNoFormatForText(const std::string& path);
std::string pbltoolFormatWantedText();
std::string pbltoolUnknownOptionText(const std::string& option);
std::string pbltoolOperandsText(const std::string& command);
std::string pbltoolUnknownCommandText(const std::string& command);

/// The line (after "pbltool: ") when the listing could not be written to the output.
std::string pbltoolNotPrintedText();
/// The line (after "pbltool: ") for a --rate without a rate after it.
std::string pbltoolRateWantedText();
/// The line (after "pbltool: ") for a --rate that names no rate the program knows.
std::string pbltoolUnknownRateText(const std::string& rate);
/// The line `pbltool import` prints with the rate it read the file at: "Частота кадров: 25".
std::string pbltoolRateText(FrameRate rate);

/// A change of the list's rate refused: "Частота кадров не изменена: при частоте 24 нет
/// таких времён:", then one line a clip, "name: IN – OUT" as written at the old rate.
std::string rateRefusedHeading(FrameRate rate);
std::string rateAbsentClipText(const ClipRecord& clip);

/// The clip check's words: an IN or an OUT that is no time code in range ("Не правельно
/// введена точка IN"), an OUT before IN ("Неправильная длина клипа", also the word of an
/// import's line), the questions' title ("Внимание") and the questions for a clip under 2
/// seconds and over an hour.
std::string badInText();
std::string badOutText();
std::string badLengthText();
std::string questionTitle();
std::string shortClipQuestion();
std::string longClipQuestion();

/// The clip check's words as the interface it takes (also part of documentWords()).
const ClipCheckWords& clipCheckWords();

/// The name of an interchange format in the file dialogs, by its id ("csv": "Premiere Pro,
/// через запятую", "ale": "Avid ALE", ...); the id itself for one this table does not know.
std::string formatNameText(std::string_view formatId);

/// All the words the document commands take from this table, for DocumentConfig::words;
/// it lives as long as the program.
const DocumentWords& documentWords();

/// config with every word of this table filled in (the failure texts and the words).
DocumentConfig withProgramWords(DocumentConfig config);

}  // namespace marnock
