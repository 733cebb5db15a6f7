#include <interchange/formats.h>

#include <new>

#include "common.h"

namespace marnock {
namespace interchange {
const ClipFormat& premiereCsv();
const ClipFormat& premiereTab();
const ClipFormat& avidAle();
const ClipFormat& cmxEdl();
const ClipFormat& finalCutXml();
}  // namespace interchange

ExportFileResult ClipFormat::exportFile(const ClipList& list, std::string_view title,
                                        const std::string& path) const {
  ExportResult exported = exportList(list, title);
  ExportFileResult result;
  result.write = writeFileBytes(path, exported.bytes);
  if (result.write.status == WriteStatus::Written) {
    result.warnings = std::move(exported.warnings);
    result.reelMappings = std::move(exported.reelMappings);
  }
  return result;
}

ImportResult ClipFormat::importBytes(std::string_view bytes, ReadProgress* progress) const {
  try {
    return readBytes(bytes, progress);
  } catch (const std::bad_alloc&) {
    ImportResult result;
    result.problems.push_back({0, ImportFault::OutOfMemory, {}});
    return result;
  }
}

const std::vector<const ClipFormat*>& clipFormats() {
  static const std::vector<const ClipFormat*> formats = {
      &interchange::premiereCsv(), &interchange::premiereTab(), &interchange::avidAle(),
      &interchange::cmxEdl(), &interchange::finalCutXml()};
  return formats;
}

const ClipFormat* clipFormatById(std::string_view id) {
  for (const ClipFormat* f : clipFormats())
    if (f->id() == id) return f;
  return nullptr;
}

const ClipFormat* clipFormatForPath(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
    return nullptr;
  const std::string_view ext = path.substr(dot + 1);
  for (const ClipFormat* f : clipFormats())
    if (interchange::equalsNoCase(f->extension(), ext)) return f;
  return nullptr;
}

std::string titleOfPath(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = file.rfind('.');
  if (dot != std::string_view::npos && dot > 0) file = file.substr(0, dot);
  return std::string(file);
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

std::string describeImportProblem(const ImportProblem& problem) {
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
      what = "неверный тайм-код" + detail + " (нужен ЧЧ:ММ:СС:КК, 25 кадров, без пропуска кадров)";
      break;
    case ImportFault::MissingField:
      what = "нет поля" + detail;
      break;
    case ImportFault::OtherFrameRate:
      what = "не 25 кадров в секунду без пропуска кадров" + detail;
      break;
    case ImportFault::NotCut:
      what = "событие не склейка, а переход" + detail;
      break;
    case ImportFault::InAfterOut:
      what = "Неправильная длина клипа" + detail;
      break;
    case ImportFault::OutOfRange:
      what = "точка IN или OUT больше 25:00:00:00" + detail;
      break;
    case ImportFault::NameExists:
      what = "Такое имя клипа уже сушествует" + detail;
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

}  // namespace marnock
