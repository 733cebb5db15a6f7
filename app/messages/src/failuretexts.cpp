#include "messages/failuretexts.h"

#include <core/framerate.h>
#include <file/cp1251.h>

#include <array>
#include <cstdio>
#include <string_view>

namespace marnock {
namespace {

const char* fieldWhere(ClipField field) {
  switch (field) {
    case ClipField::Reel:
      return "в названии катушки";
    case ClipField::Name:
      return "в имени клипа";
    case ClipField::Comment:
      return "в комментарии";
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
  std::string s = "Клип " + std::to_string(fault.clip + 1);
  const std::string& name = fault.clipName;
  if (!name.empty() && name.find_first_of("\r\n") == std::string::npos && fitsCp1251(name))
    s += " («" + name + "»)";
  return s;
}

std::string encodeFailureText(const EncodeFault& fault,
                              std::string_view kNotWritten = ". Файл не записан.") {
  if (fault.clip < 0 || fault.problem == EncodeProblem::None)
    return "Список нельзя записать в кодировке Windows-1251. Файл не записан.";
  std::string s = clipLabel(fault) + ": ";
  switch (fault.problem) {
    case EncodeProblem::OutOfRange:
      s += "точки IN и OUT вне допустимого диапазона";
      break;
    case EncodeProblem::LineBreak:
      s += std::string(fieldWhere(fault.field)) + " есть перевод строки";
      break;
    case EncodeProblem::InvalidUtf8:
      s += std::string(fieldWhere(fault.field)) + " есть испорченный текст (не UTF-8)";
      break;
    case EncodeProblem::Character:
      s += std::string(fieldWhere(fault.field)) + " есть символ «" + utf8Of(fault.codePoint) +
           "» (" + hexCodePoint(fault.codePoint) + "), которого нет в кодировке Windows-1251";
      break;
    case EncodeProblem::None:
      break;
  }
  return s.append(kNotWritten);
}

}  // namespace

std::string clipLeftOutText(const EncodeFault& fault) {
  return encodeFailureText(fault, ". Клип не записан в список.");
}

namespace {

/// Plain words for the system's category; nothing for Other and None.
const char* faultWords(SystemFault fault) {
  switch (fault) {
    case SystemFault::NotFound:
      return "папка не найдена";
    case SystemFault::AccessDenied:
      return "нет доступа";
    case SystemFault::ReadOnlyDisk:
      return "диск только для чтения";
    case SystemFault::DiskFull:
      return "на диске нет места";
    case SystemFault::FileTooLarge:
      return "превышен допустимый размер файла";
    case SystemFault::NameTooLong:
      return "слишком длинное имя";
    case SystemFault::IsFolder:
      return "это папка";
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
      return "не указано имя файла";
    case ReplaceStep::BadPath:
      return "недопустимое имя файла";
    case ReplaceStep::InspectTarget:
      return "не удалось проверить файл";
    case ReplaceStep::TargetIsFolder:
      return "это папка";
    case ReplaceStep::TargetNotRegular:
      return "это не обычный файл";
    case ReplaceStep::Permission:
      return "нет доступа";
    case ReplaceStep::CreateTemporary:
      return "не удалось создать временный файл";
    case ReplaceStep::Write:
    case ReplaceStep::Close:
      return "ошибка записи";
    case ReplaceStep::Flush:
      return "ошибка сброса данных на диск";
    case ReplaceStep::Rename:
      return "не удалось заменить файл";
    case ReplaceStep::Done:
      break;
  }
  return "ошибка записи";
}

/// The system's category in words (otherwise where it has none) and its code.
std::string systemReason(SystemFault fault, std::uint32_t systemError, const char* otherwise) {
  const char* words = faultWords(fault);
  std::string s = words ? words : otherwise;
  if (systemError != 0) s += " (код ошибки " + std::to_string(systemError) + ")";
  return s;
}

}  // namespace

std::string replaceFailureReason(const ReplaceResult& result) {
  return systemReason(result.fault, result.systemError, stepWords(result.step));
}

std::string writeFailureText(const WriteFailure& failure) {
  if (failure.status == WriteStatus::Written) return {};
  if (failure.status == WriteStatus::CannotEncode) return encodeFailureText(failure.encode);
  return "Не удалось записать файл «" + failure.path +
         "»: " + replaceFailureReason(failure.replace) + ".";
}

std::string journalFailureText(const JournalFailure& failure) {
  std::string what;
  switch (failure.status) {
    case JournalStatus::Ok:
      return {};
    case JournalStatus::NoFolder:
      what = "не удалось создать папку журнала восстановления «" + failure.folder +
             "»: " + systemReason(failure.fault, failure.systemError, "ошибка создания папки");
      break;
    case JournalStatus::CannotLock:
      what = "не удалось создать файл журнала восстановления в папке «" + failure.folder +
             "»: " + systemReason(failure.fault, failure.systemError, "ошибка записи");
      break;
    case JournalStatus::CannotWrite:
      what = "не удалось записать журнал восстановления в папке «" + failure.folder +
             "»: " + systemReason(failure.fault, failure.systemError, "ошибка записи");
      break;
    case JournalStatus::Unsupported:
      what = "журнал восстановления здесь не ведётся";
      break;
  }
  return "Несохранённые клипы не будут восстановлены после сбоя программы: " + what +
         ". Сохраняйте список на диске почаще.";
}

std::string journalFailureSign() { return "Без журнала"; }

std::string otherRateSign() { return "другая частота"; }

std::string rateSignTooltip() { return "Частота кадров списка"; }

std::string rateDialogTitle() { return "Частота кадров"; }

std::string rateDialogPrompt() { return "Частота кадров списка:"; }

std::string damagedFileText() { return "Указанный файл поврежден или имеет неправильный формат."; }

std::string unreadableJournalText(const std::string& path, bool setAside) {
  std::string s =
      "Найден журнал восстановления после аварийного закрытия программы, но прочитать его не "
      "удалось. ";
  if (setAside) return s + "Журнал отложен под именем «" + path + ".aside».";
  return s + "Журнал оставлен на месте: «" + path + "».";
}

std::string readProgressText() { return "Чтение файла…"; }

std::string probeOutcomeText(ProbeOutcome outcome) {
  switch (outcome) {
    case ProbeOutcome::Ok:
      return {};
    case ProbeOutcome::NoTimeCode:
      return "В видеофайле нет тайм-кода: время считается от 00:00:00:00.";
    case ProbeOutcome::NotVideo:
      return "В файле нет видео.";
    case ProbeOutcome::Damaged:
      return "Видеофайл повреждён или не читается.";
    case ProbeOutcome::UnknownRate:
      return "Частота кадров видеофайла программе неизвестна.";
  }
  return {};
}

std::string playerEngineText() { return "Не удалось запустить проигрыватель видео (libmpv)."; }

std::string readFaultText(ReadFault fault) {
  switch (fault) {
    case ReadFault::NotFound:
      return "Файл не найден.";
    case ReadFault::NotReadable:
      return "Файл не удалось открыть или прочитать: нет доступа или ошибка чтения.";
    case ReadFault::NotRegular:
      return "Это не обычный файл, а папка, устройство или канал.";
    case ReadFault::TooLarge:
      return "Файл слишком большой: больше " + std::to_string(kMaxReadBytes >> 20) +
             " МБ, списков такого размера не бывает.";
    case ReadFault::NotThisFormat:
      return "Это не список Adobe Premiere (.pbl), или он испорчен.";
    case ReadFault::OutOfMemory:
      return "Не хватило памяти, чтобы прочитать файл; список не изменён.";
    case ReadFault::None:
      break;
  }
  return {};
}

std::string unreadFileText(const std::string& path) { return "Не удалось прочитать файл " + path; }

std::string refusedFileText(ReadFault fault) {
  std::string text = damagedFileText();
  const std::string reason = readFaultText(fault);
  if (!reason.empty()) text.append("\n").append(reason);
  return text;
}

std::string moreRefusalsText(std::size_t count) {
  return "\u2026 и ещё " + std::to_string(count) + " строк";
}

std::string saveFailedText() { return "Не удалось сохранить файл."; }

std::string readFailedText() { return "Не удалось прочитать файл."; }

std::string importNothingReadText() {
  return "В файле нет ни одного клипа, который можно прочитать.";
}

std::string importPartlyReadHeading() {
  return "Прочитаны не все строки файла, эти клипы не взяты в список:";
}

std::string exportWarningsHeading() {
  return "Файл записан, но не всё в нём точно так, как в списке:";
}

std::string describeExportWarning(ExportWarning warning) {
  switch (warning) {
    case ExportWarning::ReelShortened:
      return "Поле катушки EDL вмещает до 8 знаков A–Z, 0–9 и _: названия катушек там изменены, "
             "полные названия записаны в строках «* REEL:».";
    case ExportWarning::CharacterReplaced:
      return "Табуляция, перевод строки или другой управляющий символ в тексте клипа записаны "
             "пробелом: этот формат их не вмещает.";
    case ExportWarning::TimeFromDay:
      return "Есть тайм-коды от 24:00:00:00 и больше: в SMPTE таких нет, другие программы могут "
             "отсчитать их заново с нуля.";
    case ExportWarning::EmptyClipAtZero:
      return "Клип нулевой длины на 00:00:00:00 записан с Out 00:00:00:00: в Premiere Pro он "
             "станет длиной в один кадр.";
    case ExportWarning::EventNumbersBeyond999:
      return "Больше 999 событий: номера после 999 длиннее трёх цифр CMX 3600.";
  }
  return {};
}

std::string describeImportProblem(const ImportProblem& problem, FrameRate rate) {
  std::string what;
  const std::string detail = problem.detail.empty() ? std::string() : " «" + problem.detail + "»";
  switch (problem.fault) {
    case ImportFault::NotThisFormat:
      what = "файл не в этом формате" + detail;
      break;
    case ImportFault::UnreadableLine:
      what = "строка не прочитана" + detail;
      break;
    case ImportFault::BadTimeCode:
      what = "неверный тайм-код" + detail;
      if (rate == kPal) {
        what += " (нужен ЧЧ:ММ:СС:КК, 25 кадров, без пропуска кадров)";
      } else {
        what.append(rate.dropFrame() ? " (нужен ЧЧ:ММ:СС;КК при частоте "
                                     : " (нужен ЧЧ:ММ:СС:КК при частоте ")
            .append(rate.name())
            .append(")");
      }
      break;
    case ImportFault::MissingField:
      what = "нет поля" + detail;
      break;
    case ImportFault::OtherFrameRate:
      what = "клип в другой частоте кадров, чем первый клип файла" + detail;
      break;
    case ImportFault::UnknownFrameRate:
      what = "частота кадров" + detail + " неизвестна (известны ";
      for (const FrameRate rate : allFrameRates()) {
        if (rate != allFrameRates().front()) what += ", ";
        what += rate.name();
      }
      what += ")";
      break;
    case ImportFault::FrameRateChanges:
      what = "счёт кадров (FCM) меняется внутри файла" + detail + ", файл не прочитан";
      break;
    case ImportFault::NotCut:
      what = "событие не склейка, а переход" + detail;
      break;
    case ImportFault::InAfterOut:
      what = badLengthText() + detail;
      break;
    case ImportFault::OutOfRange:
      what = "точка IN или OUT больше 25:00:00:00" + detail;
      break;
    case ImportFault::NameExists:
      what = nameExistsText() + detail;
      break;
    case ImportFault::ListFull:
      what = "в списке уже 32767 клипов" + detail;
      break;
    case ImportFault::OutOfMemory:
      what = "не хватило памяти, чтобы прочитать файл; список не изменён";
      break;
  }
  if (problem.line <= 0) return what;
  return "Строка " + std::to_string(problem.line) + ": " + what;
}

std::string describeImportRenaming(const ImportRenaming& renaming) {
  std::string text = "«" + renaming.from + "» → «" + renaming.to + "»";
  if (renaming.line <= 0) return text;
  return "Строка " + std::to_string(renaming.line) + ": " + text;
}

std::string describeReelMapping(const ReelMapping& mapping) {
  return "«" + mapping.reel + "» → " + mapping.field;
}

std::string importRenamedHeading() {
  return "Такие имена клипов уже были в списке, эти клипы взяты под новыми именами:";
}

std::string importLineBreaksText() {
  return "Перевод строки в тексте клипа прочитан как пробел: в списке текст клипа занимает одну "
         "строку.";
}

std::string warningTitle() { return "Предупреждение"; }

std::string unsavedQuestion() { return "Данные будут потеренны. Сохранить на диске?"; }

std::string saveQuestion() { return "Сохранить на диске?"; }

std::string noSuchFileText() { return "Такого файла нет"; }

std::string replaceQuestion() { return "Фаил с таким именем уже существует. Заменить его?"; }

std::string pathTooLongText() {
  return "Слишком длинный путь к файлу: больше " + std::to_string(kMaxChosenPath) + " символов.";
}

std::string nameExistsText() { return "Такое имя клипа уже сушествует"; }

std::string listFullText() { return "Список заполнен: в нём уже 32767 клипов"; }

std::string editedRowGoneText() {
  return "Редактируемая строка больше не существует. Изменения не сохранены.";
}

std::string timeOutOfRangeText() {
  return "Точка IN или OUT этого клипа не меньше 25:00:00:00 и не помещается в поле Time Code. "
         "Такой клип нельзя редактировать, только удалить.";
}

std::string pbltoolUsageText() {
  return "Использование:\n"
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
         "                                     читаются кадры списка и файлы без своей частоты\n";
}

std::string pbltoolUnknownFormatText(const std::string& formatId) {
  return "неизвестный формат " + formatId;
}

std::string pbltoolNoFormatForText(const std::string& path) {
  return "формат не узнать по расширению " + path + ", укажите --format";
}

std::string pbltoolFormatWantedText() { return "--format ждёт формат"; }

std::string pbltoolRateWantedText() { return "--rate ждёт частоту кадров"; }

std::string pbltoolUnknownOptionText(const std::string& option) {
  return "неизвестный ключ " + option;
}

std::string pbltoolOperandsText(const std::string& command) {
  if (command == "list") return "list ждёт один файл";
  if (command == "export") return "export ждёт формат, входной и выходной файлы";
  return command + " ждёт входной и выходной файлы";
}

std::string pbltoolUnknownCommandText(const std::string& command) {
  return "неизвестная команда " + command;
}

std::string pbltoolNotPrintedText() { return "не удалось вывести список"; }

std::string rateRefusedHeading(FrameRate rate) {
  return "Частота кадров не изменена: при частоте " + std::string(rate.name()) +
         " нет таких времён:";
}

std::string rateAbsentClipText(const ClipRecord& clip) {
  return clip.name() + ": " + clip.inText() + " \u2013 " + clip.outText();
}

std::string pbltoolUnknownRateText(const std::string& rate) {
  return "неизвестная частота кадров " + rate +
         " (известны 23.976, 24, 25, 29.97, 29.97df, 30, 50, 59.94, 59.94df, 60)";
}

std::string pbltoolRateText(FrameRate rate) {
  return "Частота кадров: " + std::string(rate.name());
}

std::string badInText() { return "Не правельно введена точка IN"; }

std::string badOutText() { return "Не правельно введена точка OUT"; }

std::string badLengthText() { return "Неправильная длина клипа"; }

std::string questionTitle() { return "Внимание"; }

std::string shortClipQuestion() { return "Длина клипа меньше 2 секунд, Продолжить?"; }

std::string longClipQuestion() { return "Длина клипа больше 1 часа, Продолжить?"; }

std::string formatNameText(std::string_view formatId) {
  if (formatId == "csv") return "Premiere Pro, через запятую";
  if (formatId == "txt") return "Premiere Pro, через табуляцию";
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
