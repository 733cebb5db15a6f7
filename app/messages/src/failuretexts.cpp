#include "messages/failuretexts.h"

#include <core/framerate.h>
#include <file/cp1251.h>

#include <array>
#include <cstdio>
#include <string_view>

#include "say.h"

namespace marnock {
namespace {

const char* fieldWhere(ClipField field) {
  switch (field) {
    case ClipField::Reel:
      return say("в названии катушки", "in the reel name");
    case ClipField::Name:
      return say("в имени клипа", "in the clip name");
    case ClipField::Comment:
      return say("в комментарии", "in the comment");
    case ClipField::In:
    case ClipField::Out:
      break;
  }
  return "";
}

std::string hexCodePoint(char32_t cp) {
  std::array<char, 16> buf{};
  std::snprintf(buf.data(), buf.size(), "U+%04X", static_cast<unsigned>(cp));
  return buf.data();
}

std::string utf8Of(char32_t cp) {
  std::string s;
  appendUtf8(s, cp);
  return s;
}

/// The user's name for a clip: its row number and, when the name can be shown,
/// the name.
std::string clipLabel(const EncodeFault& fault) {
  std::string s = say("Клип ", "Clip ") + std::to_string(fault.clip + 1);
  const std::string& name = fault.clipName;
  if (!name.empty() && name.find_first_of("\r\n") == std::string::npos && fitsCp1251(name))
    s += say(" («", " (“") + name + say("»)", "”)");
  return s;
}

std::string encodeFailureText(const EncodeFault& fault,
                              std::string_view kNotWritten = say(". Файл не записан.",
                                                                 ". The file was not written.")) {
  if (fault.clip < 0 || fault.problem == EncodeProblem::None)
    return say(
        "Список нельзя записать в кодировке Windows-1251. Файл не записан.",
        "The list cannot be written in the Windows-1251 encoding. The file was not written.");
  std::string s = clipLabel(fault) + ": ";
  switch (fault.problem) {
    case EncodeProblem::OutOfRange:
      s +=
          say("точки IN и OUT вне допустимого диапазона", "the IN and OUT points are out of range");
      break;
    case EncodeProblem::LineBreak:
      s += std::string(fieldWhere(fault.field)) +
           say(" есть перевод строки", " there is a line break");
      break;
    case EncodeProblem::InvalidUtf8:
      s += std::string(fieldWhere(fault.field)) +
           say(" есть испорченный текст (не UTF-8)", " there is damaged text (not UTF-8)");
      break;
    case EncodeProblem::Character:
      s += std::string(fieldWhere(fault.field)) +
           say(" есть символ «", " there is the character “") + utf8Of(fault.codePoint) +
           say("» (", "” (") + hexCodePoint(fault.codePoint) +
           say("), которого нет в кодировке Windows-1251",
               "), which the Windows-1251 encoding lacks");
      break;
    case EncodeProblem::None:
      break;
  }
  return s.append(kNotWritten);
}

}  // namespace

std::string clipLeftOutText(const EncodeFault& fault) {
  return encodeFailureText(
      fault, say(". Клип не записан в список.", ". The clip was not written to the list."));
}

namespace {

/// Plain words for the system's category; nothing for Other and None.
const char* faultWords(SystemFault fault) {
  switch (fault) {
    case SystemFault::NotFound:
      return say("папка не найдена", "folder not found");
    case SystemFault::AccessDenied:
      return say("нет доступа", "access denied");
    case SystemFault::ReadOnlyDisk:
      return say("диск только для чтения", "the disk is read-only");
    case SystemFault::DiskFull:
      return say("на диске нет места", "the disk is full");
    case SystemFault::FileTooLarge:
      return say("превышен допустимый размер файла", "the file size limit is exceeded");
    case SystemFault::NameTooLong:
      return say("слишком длинное имя", "the name is too long");
    case SystemFault::IsFolder:
      return say("это папка", "it is a folder");
    case SystemFault::None:
    case SystemFault::Other:
      break;
  }
  return nullptr;
}

/// Words for the step, where the system's error has none of its own.
const char* stepWords(ReplaceStep step) {
  switch (step) {
    case ReplaceStep::NoPath:
      return say("не указано имя файла", "no file name given");
    case ReplaceStep::BadPath:
      return say("недопустимое имя файла", "invalid file name");
    case ReplaceStep::InspectTarget:
      return say("не удалось проверить файл", "the file could not be checked");
    case ReplaceStep::TargetIsFolder:
      return say("это папка", "it is a folder");
    case ReplaceStep::TargetNotRegular:
      return say("это не обычный файл", "it is not a regular file");
    case ReplaceStep::Permission:
      return say("нет доступа", "access denied");
    case ReplaceStep::CreateTemporary:
      return say("не удалось создать временный файл", "a temporary file could not be created");
    case ReplaceStep::Write:
    case ReplaceStep::Close:
      return say("ошибка записи", "write error");
    case ReplaceStep::Flush:
      return say("ошибка сброса данных на диск", "error flushing the data to disk");
    case ReplaceStep::Rename:
      return say("не удалось заменить файл", "the file could not be replaced");
    case ReplaceStep::Done:
      break;
  }
  return say("ошибка записи", "write error");
}

/// The system's category in words (otherwise where it has none) and its code.
std::string systemReason(SystemFault fault, std::uint32_t systemError, const char* otherwise) {
  const char* words = faultWords(fault);
  std::string s = words ? words : otherwise;
  if (systemError != 0)
    s += say(" (код ошибки ", " (error code ") + std::to_string(systemError) + ")";
  return s;
}

}  // namespace

std::string replaceFailureReason(const ReplaceResult& result) {
  return systemReason(result.fault, result.systemError, stepWords(result.step));
}

std::string writeFailureText(const WriteFailure& failure) {
  if (failure.status == WriteStatus::Written) return {};
  if (failure.status == WriteStatus::CannotEncode) return encodeFailureText(failure.encode);
  return say("Не удалось записать файл «", "Could not write the file “") + failure.path +
         say("»: ", "”: ") + replaceFailureReason(failure.replace) + ".";
}

std::string journalFailureText(const JournalFailure& failure) {
  std::string what;
  switch (failure.status) {
    case JournalStatus::Ok:
      return {};
    case JournalStatus::NoFolder:
      what = say("не удалось создать папку журнала восстановления «",
                 "could not create the recovery journal folder “") +
             failure.folder + say("»: ", "”: ") +
             systemReason(failure.fault, failure.systemError,
                          say("ошибка создания папки", "error creating the folder"));
      break;
    case JournalStatus::CannotLock:
      what = say("не удалось создать файл журнала восстановления в папке «",
                 "could not create the recovery journal file in the folder “") +
             failure.folder + say("»: ", "”: ") +
             systemReason(failure.fault, failure.systemError, say("ошибка записи", "write error"));
      break;
    case JournalStatus::CannotWrite:
      what = say("не удалось записать журнал восстановления в папке «",
                 "could not write the recovery journal in the folder “") +
             failure.folder + say("»: ", "”: ") +
             systemReason(failure.fault, failure.systemError, say("ошибка записи", "write error"));
      break;
    case JournalStatus::Unsupported:
      what = say("журнал восстановления здесь не ведётся", "no recovery journal is kept here");
      break;
  }
  return say("Несохранённые клипы не будут восстановлены после сбоя программы: ",
             "Unsaved clips will not be recovered after a crash of the program: ") +
         what + say(". Сохраняйте список на диске почаще.", ". Save the list to disk more often.");
}

std::string journalFailureSign() { return say("Без журнала", "No journal"); }

std::string otherRateSign() { return say("другая частота", "other rate"); }

std::string rateSignTooltip() { return say("Частота кадров списка", "Frame rate of the list"); }

std::string rateDialogTitle() { return say("Частота кадров", "Frame rate"); }

std::string rateDialogPrompt() { return say("Частота кадров списка:", "Frame rate of the list:"); }

std::string damagedFileText() {
  return say("Указанный файл поврежден или имеет неправильный формат.",
             "The file is damaged or has a wrong format.");
}

std::string unreadableJournalText(const std::string& path, bool setAside) {
  std::string s = say(
      "Найден журнал восстановления после аварийного закрытия программы, но прочитать его не "
      "удалось. ",
      "A recovery journal left by a crash of the program was found, but it could not be read. ");
  if (setAside)
    return s + say("Журнал отложен под именем «", "The journal was set aside as “") + path +
           say(".aside».", ".aside”.");
  return s + say("Журнал оставлен на месте: «", "The journal was left in place: “") + path +
         say("».", "”.");
}

std::string readProgressText() { return say("Чтение файла…", "Reading the file…"); }

std::string probeOutcomeText(ProbeOutcome outcome) {
  switch (outcome) {
    case ProbeOutcome::Ok:
      return {};
    case ProbeOutcome::NoTimeCode:
      return say("В видеофайле нет тайм-кода: время считается от 00:00:00:00.",
                 "The video file has no time code: time counts from 00:00:00:00.");
    case ProbeOutcome::NotVideo:
      return say("В файле нет видео.", "The file has no video.");
    case ProbeOutcome::Damaged:
      return say("Видеофайл повреждён или не читается.",
                 "The video file is damaged or cannot be read.");
    case ProbeOutcome::UnknownRate:
      return say("Частота кадров видеофайла программе неизвестна.",
                 "The frame rate of the video file is unknown to the program.");
  }
  return {};
}

std::string videoRateRefusedText(const std::string& videoRate, const std::string& listRate) {
  return say("Частота кадров видео ", "The video's frame rate is ") + videoRate +
         say(", а клипы списка записаны при частоте ", ", but the list's clips are at ") +
         listRate +
         say(". Видео не открыто: сохраните список и начните новый для этого видео.",
             ". The video was not opened: save the list and start a new one for this video.");
}

std::string playerEngineText() {
  return say("Не удалось запустить проигрыватель видео (libmpv).",
             "Could not start the video player (libmpv).");
}

std::string playerMissingText() {
  return say("Эта сборка программы не открывает видео: в ней нет проигрывателя.",
             "This build of the program does not open videos: it has no video player.");
}

std::string readFaultText(ReadFault fault) {
  switch (fault) {
    case ReadFault::NotFound:
      return say("Файл не найден.", "File not found.");
    case ReadFault::NotReadable:
      return say("Файл не удалось открыть или прочитать: нет доступа или ошибка чтения.",
                 "The file could not be opened or read: access denied or a read error.");
    case ReadFault::NotRegular:
      return say("Это не обычный файл, а папка, устройство или канал.",
                 "This is not a regular file but a folder, a device or a pipe.");
    case ReadFault::TooLarge:
      return say("Файл слишком большой: больше ", "The file is too large: over ") +
             std::to_string(kMaxReadBytes >> 20) +
             say(" МБ, списков такого размера не бывает.", " MB, no list is that large.");
    case ReadFault::NotThisFormat:
      return say("Это не список Adobe Premiere (.pbl), или он испорчен.",
                 "This is not an Adobe Premiere list (.pbl), or it is damaged.");
    case ReadFault::OutOfMemory:
      return say("Не хватило памяти, чтобы прочитать файл; список не изменён.",
                 "Not enough memory to read the file; the list is unchanged.");
    case ReadFault::None:
      break;
  }
  return {};
}

std::string unreadFileText(const std::string& path) {
  return say("Не удалось прочитать файл ", "Could not read the file ") + path;
}

std::string refusedFileText(ReadFault fault) {
  std::string text = damagedFileText();
  const std::string reason = readFaultText(fault);
  if (!reason.empty()) text.append("\n").append(reason);
  return text;
}

std::string moreRefusalsText(std::size_t count) {
  return say("\u2026 и ещё ", "\u2026 and ") + std::to_string(count) + say(" строк", " more lines");
}

std::string saveFailedText() {
  return say("Не удалось сохранить файл.", "Could not save the file.");
}

std::string readFailedText() {
  return say("Не удалось прочитать файл.", "Could not read the file.");
}

std::string importNothingReadText() {
  return say("В файле нет ни одного клипа, который можно прочитать.",
             "The file has no clip that can be read.");
}

std::string importPartlyReadHeading() {
  return say("Прочитаны не все строки файла, эти клипы не взяты в список:",
             "Not every line of the file was read; these clips were not taken into the list:");
}

std::string exportWarningsHeading() {
  return say("Файл записан, но не всё в нём точно так, как в списке:",
             "The file was written, but not everything in it is exactly as in the list:");
}

std::string describeExportWarning(ExportWarning warning) {
  switch (warning) {
    case ExportWarning::ReelShortened:
      return say(
          "Поле катушки EDL вмещает до 8 знаков A–Z, 0–9 и _: названия катушек там изменены, "
          "полные названия записаны в строках «* REEL:».",
          "The EDL reel field holds up to 8 characters A–Z, 0–9 and _: the reel names were changed "
          "there, the full names are written in the “* REEL:” lines.");
    case ExportWarning::CharacterReplaced:
      return say(
          "Табуляция, перевод строки или другой управляющий символ в тексте клипа записаны "
          "пробелом: этот формат их не вмещает.",
          "A tab, a line break or another control character in a clip's text was written as a "
          "space: this format cannot hold them.");
    case ExportWarning::TimeFromDay:
      return say(
          "Есть тайм-коды от 24:00:00:00 и больше: в SMPTE таких нет, другие программы могут "
          "отсчитать их заново с нуля.",
          "There are time codes from 24:00:00:00 on: SMPTE has none, other programs may count them "
          "again from zero.");
    case ExportWarning::EmptyClipAtZero:
      return say(
          "Клип нулевой длины на 00:00:00:00 записан с Out 00:00:00:00: в Premiere Pro он "
          "станет длиной в один кадр.",
          "A clip of no frames at 00:00:00:00 was written with Out 00:00:00:00: in Premiere Pro it "
          "becomes one frame long.");
    case ExportWarning::EventNumbersBeyond999:
      return say("Больше 999 событий: номера после 999 длиннее трёх цифр CMX 3600.",
                 "More than 999 events: the numbers after 999 are longer than the three digits of "
                 "CMX 3600.");
  }
  return {};
}

std::string describeImportProblem(const ImportProblem& problem, FrameRate rate) {
  std::string what;
  const std::string detail =
      problem.detail.empty() ? std::string() : say(" «", " “") + problem.detail + say("»", "”");
  switch (problem.fault) {
    case ImportFault::NotThisFormat:
      what = say("файл не в этом формате", "the file is not in this format") + detail;
      break;
    case ImportFault::UnreadableLine:
      what = say("строка не прочитана", "the line was not read") + detail;
      break;
    case ImportFault::BadTimeCode:
      what = say("неверный тайм-код", "wrong time code") + detail;
      if (rate == kPal) {
        what += say(" (нужен ЧЧ:ММ:СС:КК, 25 кадров, без пропуска кадров)",
                    " (HH:MM:SS:FF wanted, 25 frames, no drop-frame)");
      } else {
        what.append(
                rate.dropFrame()
                    ? say(" (нужен ЧЧ:ММ:СС;КК при частоте ", " (HH:MM:SS;FF wanted at the rate ")
                    : say(" (нужен ЧЧ:ММ:СС:КК при частоте ", " (HH:MM:SS:FF wanted at the rate "))
            .append(rate.name())
            .append(")");
      }
      break;
    case ImportFault::MissingField:
      what = say("нет поля", "missing field") + detail;
      break;
    case ImportFault::OtherFrameRate:
      what = say("клип в другой частоте кадров, чем первый клип файла",
                 "the clip is at another frame rate than the file's first clip") +
             detail;
      break;
    case ImportFault::UnknownFrameRate:
      what = say("частота кадров", "frame rate") + detail +
             say(" неизвестна (известны ", " is unknown (known: ");
      for (const FrameRate rate : allFrameRates()) {
        if (rate != allFrameRates().front()) what += ", ";
        what += rate.name();
      }
      what += ")";
      break;
    case ImportFault::FrameRateChanges:
      what = say("счёт кадров (FCM) меняется внутри файла",
                 "the frame count (FCM) changes inside the file") +
             detail + say(", файл не прочитан", ", the file was not read");
      break;
    case ImportFault::NotCut:
      what = say("событие не склейка, а переход", "the event is a transition, not a cut") + detail;
      break;
    case ImportFault::InAfterOut:
      what = badLengthText() + detail;
      break;
    case ImportFault::OutOfRange:
      what =
          say("точка IN или OUT больше 25:00:00:00", "the IN or OUT point is beyond 25:00:00:00") +
          detail;
      break;
    case ImportFault::NameExists:
      what = nameExistsText() + detail;
      break;
    case ImportFault::ListFull:
      what = say("в списке уже 32767 клипов", "the list already holds 32767 clips") + detail;
      break;
    case ImportFault::OutOfMemory:
      what = say("не хватило памяти, чтобы прочитать файл; список не изменён",
                 "not enough memory to read the file; the list is unchanged");
      break;
  }
  if (problem.line <= 0) return what;
  return say("Строка ", "Line ") + std::to_string(problem.line) + ": " + what;
}

std::string describeImportRenaming(const ImportRenaming& renaming) {
  std::string text =
      say("«", "“") + renaming.from + say("» → «", "” → “") + renaming.to + say("»", "”");
  if (renaming.line <= 0) return text;
  return say("Строка ", "Line ") + std::to_string(renaming.line) + ": " + text;
}

std::string describeReelMapping(const ReelMapping& mapping) {
  return say("«", "“") + mapping.reel + say("» → ", "” → ") + mapping.field;
}

std::string importRenamedHeading() {
  return say("Такие имена клипов уже были в списке, эти клипы взяты под новыми именами:",
             "These clip names were already in the list; these clips were taken under new names:");
}

std::string importLineBreaksText() {
  return say(
      "Перевод строки в тексте клипа прочитан как пробел: в списке текст клипа занимает одну "
      "строку.",
      "A line break in a clip's text was read as a space: in the list a clip's text takes one "
      "line.");
}

std::string captionText(const std::string& caption) {
  if (messageLanguage() != Language::English) return caption;
  struct Lead {
    std::string_view russian;
    std::string_view english;
  };
  static constexpr Lead kLeads[] = {{"Всего:", "Clips:"}, {"Общее время:", "Total time:"}};
  for (const Lead& lead : kLeads) {
    if (caption.compare(0, lead.russian.size(), lead.russian) == 0)
      return std::string(lead.english).append(caption, lead.russian.size());
  }
  return caption;
}

std::string errorTitle() { return say("Ошибка", "Error"); }

std::string warningTitle() { return say("Предупреждение", "Warning"); }

std::string unsavedQuestion() {
  return say("Данные будут потеренны. Сохранить на диске?", "The data will be lost. Save to disk?");
}

std::string saveQuestion() { return say("Сохранить на диске?", "Save to disk?"); }

std::string noSuchFileText() { return say("Такого файла нет", "There is no such file"); }

std::string replaceQuestion() {
  return say("Фаил с таким именем уже существует. Заменить его?",
             "A file with this name already exists. Replace it?");
}

std::string pathTooLongText() {
  return say("Слишком длинный путь к файлу: больше ", "The path of the file is too long: over ") +
         std::to_string(kMaxChosenPath) + say(" символов.", " characters.");
}

std::string nameExistsText() {
  return say("Такое имя клипа уже сушествует", "A clip with this name already exists");
}

std::string listFullText() {
  return say("Список заполнен: в нём уже 32767 клипов",
             "The list is full: it already holds 32767 clips");
}

std::string editedRowGoneText() {
  return say("Редактируемая строка больше не существует. Изменения не сохранены.",
             "The row being edited no longer exists. The changes were not saved.");
}

std::string timeOutOfRangeText() {
  return say(
      "Точка IN или OUT этого клипа не меньше 25:00:00:00 и не помещается в поле Time Code. "
      "Такой клип нельзя редактировать, только удалить.",
      "The IN or OUT point of this clip is 25:00:00:00 or more and does not fit the Time Code box. "
      "Such a clip cannot be edited, only deleted.");
}

std::string pbltoolUsageText() {
  return say(
      "Использование:\n"
      "  pbltool list ФАЙЛ                  клипы списка, по строке на клип:\n"
      "                                     катушка, имя, IN, OUT, DUR, комментарий\n"
      "                                     (через табуляцию), затем число клипов\n"
      "                                     и общее время\n"
      "  pbltool rewrite ВХОД ВЫХОД [--sort] прочитать список и записать его заново\n"
      "                                     (--sort: сначала отсортировать по катушке и IN)\n"
      "  pbltool export ФОРМАТ ВХОД.pbl ВЫХОД записать список в другом формате:\n"
      "                                     csv, txt (Premiere Pro), ale (Avid),\n"
      "                                     edl (CMX 3600), xml (Final Cut Pro 7)\n"
      "  pbltool import ВХОД ВЫХОД.pbl [--format ФОРМАТ]\n"
      "                                     прочитать список другого формата (по\n"
      "                                     расширению ВХОДА или --format) и записать .pbl\n"
      "  --rate ЧАСТОТА                     для list, export и import: частота кадров\n"
      "                                     (23.976, 24, 25, 29.97, 29.97df, 30, 50,\n"
      "                                     59.94, 59.94df, 60; без ключа 25), при которой\n"
      "                                     читаются кадры списка и файлы без своей частоты\n",
      "Usage:\n"
      "  pbltool list FILE                  the clips of the list, a line a clip:\n"
      "                                     reel, name, IN, OUT, DUR, comment\n"
      "                                     (TAB-separated), then the number of clips\n"
      "                                     and the total time\n"
      "  pbltool rewrite IN OUT [--sort]    read the list and write it anew\n"
      "                                     (--sort: first sort by reel and IN)\n"
      "  pbltool export FORMAT IN.pbl OUT   write the list in another format:\n"
      "                                     csv, txt (Premiere Pro), ale (Avid),\n"
      "                                     edl (CMX 3600), xml (Final Cut Pro 7)\n"
      "  pbltool import IN OUT.pbl [--format FORMAT]\n"
      "                                     read a list of another format (by the\n"
      "                                     extension of IN or --format) and write .pbl\n"
      "  --rate RATE                        for list, export and import: the frame rate\n"
      "                                     (23.976, 24, 25, 29.97, 29.97df, 30, 50,\n"
      "                                     59.94, 59.94df, 60; without it 25) at which\n"
      "                                     the list's frames and files without a rate\n"
      "                                     of their own are read\n");
}

std::string pbltoolUnknownFormatText(const std::string& formatId) {
  return say("неизвестный формат ", "unknown format ") + formatId;
}

std::string pbltoolNoFormatForText(const std::string& path) {
  return say("формат не узнать по расширению ", "cannot tell the format from the extension of ") +
         path + say(", укажите --format", ", give --format");
}

std::string pbltoolFormatWantedText() {
  return say("--format ждёт формат", "--format wants a format");
}

std::string pbltoolRateWantedText() {
  return say("--rate ждёт частоту кадров", "--rate wants a frame rate");
}

std::string pbltoolUnknownOptionText(const std::string& option) {
  return say("неизвестный ключ ", "unknown option ") + option;
}

std::string pbltoolOperandsText(const std::string& command) {
  if (command == "list") return say("list ждёт один файл", "list wants one file");
  if (command == "export")
    return say("export ждёт формат, входной и выходной файлы",
               "export wants a format, an input and an output file");
  return command + say(" ждёт входной и выходной файлы", " wants an input and an output file");
}

std::string pbltoolUnknownCommandText(const std::string& command) {
  return say("неизвестная команда ", "unknown command ") + command;
}

std::string pbltoolNotPrintedText() {
  return say("не удалось вывести список", "could not print the list");
}

std::string rateRefusedHeading(FrameRate rate) {
  return say("Частота кадров не изменена: при частоте ",
             "The frame rate was not changed: at the rate ") +
         std::string(rate.name()) + say(" нет таких времён:", " there are no such times:");
}

std::string rateAbsentClipText(const ClipRecord& clip) {
  return clip.name() + ": " + clip.inText() + " \u2013 " + clip.outText();
}

std::string pbltoolUnknownRateText(const std::string& rate) {
  return say("неизвестная частота кадров ", "unknown frame rate ") + rate +
         say(" (известны 23.976, 24, 25, 29.97, 29.97df, 30, 50, 59.94, 59.94df, 60)",
             " (known: 23.976, 24, 25, 29.97, 29.97df, 30, 50, 59.94, 59.94df, 60)");
}

std::string pbltoolRateText(FrameRate rate) {
  return say("Частота кадров: ", "Frame rate: ") + std::string(rate.name());
}

std::string badInText() {
  return say("Не правельно введена точка IN", "The IN point is entered wrongly");
}

std::string badOutText() {
  return say("Не правельно введена точка OUT", "The OUT point is entered wrongly");
}

std::string badLengthText() { return say("Неправильная длина клипа", "Wrong clip length"); }

std::string questionTitle() { return say("Внимание", "Attention"); }

std::string shortClipQuestion() {
  return say("Длина клипа меньше 2 секунд, Продолжить?",
             "The clip is shorter than 2 seconds. Continue?");
}

std::string longClipQuestion() {
  return say("Длина клипа больше 1 часа, Продолжить?", "The clip is longer than 1 hour. Continue?");
}

std::string formatNameText(std::string_view formatId) {
  if (formatId == "csv") return say("Premiere Pro, через запятую", "Premiere Pro, comma-separated");
  if (formatId == "txt") return say("Premiere Pro, через табуляцию", "Premiere Pro, tab-delimited");
  if (formatId == "ale") return "Avid ALE";
  if (formatId == "edl") return "CMX 3600 EDL";
  if (formatId == "xml") return "Final Cut Pro 7 XML";
  return std::string(formatId);
}

namespace {

/// The table's words for the document commands.
class TableWords final : public DocumentWords {
 public:
  std::string saveFailedText() const override { return marnock::saveFailedText(); }
  std::string readFailedText() const override { return marnock::readFailedText(); }
  std::string importNothingReadText() const override { return marnock::importNothingReadText(); }
  std::string importPartlyReadHeading() const override {
    return marnock::importPartlyReadHeading();
  }
  std::string importProblemText(const ImportProblem& problem, FrameRate rate) const override {
    return describeImportProblem(problem, rate);
  }
  std::string importRenamedHeading() const override { return marnock::importRenamedHeading(); }
  std::string importRenamingText(const ImportRenaming& renaming) const override {
    return describeImportRenaming(renaming);
  }
  std::string importLineBreaksText() const override { return marnock::importLineBreaksText(); }
  std::string exportWarningsHeading() const override { return marnock::exportWarningsHeading(); }
  std::string exportWarningText(ExportWarning warning) const override {
    return describeExportWarning(warning);
  }
  std::string reelMappingText(const ReelMapping& mapping) const override {
    return describeReelMapping(mapping);
  }
  std::string warningTitle() const override { return marnock::warningTitle(); }
  std::string unsavedQuestion() const override { return marnock::unsavedQuestion(); }
  std::string saveQuestion() const override { return marnock::saveQuestion(); }
  std::string noSuchFileText() const override { return marnock::noSuchFileText(); }
  std::string replaceQuestion() const override { return marnock::replaceQuestion(); }
  std::string pathTooLongText() const override { return marnock::pathTooLongText(); }
  std::string nameExistsText() const override { return marnock::nameExistsText(); }
  std::string listFullText() const override { return marnock::listFullText(); }
  std::string editedRowGoneText() const override { return marnock::editedRowGoneText(); }
  std::string timeOutOfRangeText() const override { return marnock::timeOutOfRangeText(); }
  std::string badInText() const override { return marnock::badInText(); }
  std::string badOutText() const override { return marnock::badOutText(); }
  std::string badLengthText() const override { return marnock::badLengthText(); }
  std::string questionTitle() const override { return marnock::questionTitle(); }
  std::string shortClipQuestion() const override { return marnock::shortClipQuestion(); }
  std::string longClipQuestion() const override { return marnock::longClipQuestion(); }
  std::string rateRefusedHeading(FrameRate rate) const override {
    return marnock::rateRefusedHeading(rate);
  }
  std::string rateAbsentClipText(const ClipRecord& clip) const override {
    return marnock::rateAbsentClipText(clip);
  }
};

}  // namespace

const DocumentWords& documentWords() {
  static const TableWords words;
  return words;
}

const ClipCheckWords& clipCheckWords() { return documentWords(); }

DocumentConfig withProgramWords(DocumentConfig config) {
  config.writeFailureText = writeFailureText;
  config.damagedFileText = damagedFileText;
  config.readFaultText = readFaultText;
  config.moreRefusalsText = moreRefusalsText;
  config.words = &documentWords();
  return config;
}

}  // namespace marnock
