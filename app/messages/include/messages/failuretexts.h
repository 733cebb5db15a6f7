#pragma once
// The words the user reads for a failure: one table for the windows and pbltool.
// The libraries report what failed as data; only this table turns it into text.

#include <document/journal.h>
#include <file/batchlistfile.h>

#include <cstddef>
#include <string>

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

/// The line that ends a list of refused lines cut short: "… и ещё N строк".
std::string moreRefusalsText(std::size_t count);

}  // namespace marnock
