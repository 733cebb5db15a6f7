// The words of the failure messages, exactly as the user reads them.

#include "messages/failuretexts.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace marnock {
namespace {

struct Case {
  const char* meaning;
  WriteFailure failure;
  const char* text;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.meaning; }

WriteFailure encoding(int clip, std::string name, ClipField field, EncodeProblem problem,
                      char32_t cp = 0) {
  WriteFailure f;
  f.status = WriteStatus::CannotEncode;
  f.path = "/home/ed/a.pbl";
  f.encode.clip = clip;
  f.encode.clipName = std::move(name);
  f.encode.field = field;
  f.encode.problem = problem;
  f.encode.codePoint = cp;
  return f;
}

WriteFailure writing(ReplaceStep step, SystemFault fault, std::uint32_t code,
                     std::string path = "/home/ed/Кассета 1.pbl") {
  WriteFailure f;
  f.status = WriteStatus::CannotWrite;
  f.path = std::move(path);
  f.replace = ReplaceResult{step, fault, code};
  return f;
}

class WriteFailureText : public ::testing::TestWithParam<Case> {};

TEST_P(WriteFailureText, ReadsWordForWord) {
  EXPECT_EQ(writeFailureText(GetParam().failure), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Encoding, WriteFailureText,
    ::testing::Values(
        Case{"characterInCommentNamesClipAndCharacter",
             encoding(1, "v002", ClipField::Comment, EncodeProblem::Character, 0x2713),
             "Клип 2 («v002»): в комментарии есть символ «✓» (U+2713), которого нет в кодировке "
             "Windows-1251. Файл не записан."},
        Case{"characterBeyondTheBasicPlane",
             encoding(0, "v001", ClipField::Reel, EncodeProblem::Character, 0x1F3AC),
             "Клип 1 («v001»): в названии катушки есть символ «🎬» (U+1F3AC), которого нет в "
             "кодировке Windows-1251. Файл не записан."},
        Case{"nameThatCannotBeShownIsLeftOut",
             encoding(0, "v中", ClipField::Name, EncodeProblem::Character, 0x4E2D),
             "Клип 1: в имени клипа есть символ «中» (U+4E2D), которого нет в кодировке "
             "Windows-1251. Файл не записан."},
        Case{"nameWithALineBreakIsLeftOut",
             encoding(4, "v\r1", ClipField::Name, EncodeProblem::LineBreak),
             "Клип 5: в имени клипа есть перевод строки. Файл не записан."},
        Case{"emptyNameIsLeftOut", encoding(0, "", ClipField::Reel, EncodeProblem::InvalidUtf8),
             "Клип 1: в названии катушки есть испорченный текст (не UTF-8). Файл не записан."},
        Case{"pointsOutOfRange", encoding(2, "Кадр", ClipField::Out, EncodeProblem::OutOfRange),
             "Клип 3 («Кадр»): точки IN и OUT вне допустимого диапазона. Файл не записан."},
        Case{"noClipNamed", encoding(-1, "", ClipField::Reel, EncodeProblem::None),
             "Список нельзя записать в кодировке Windows-1251. Файл не записан."}),
    [](const auto& info) { return std::string(info.param.meaning); });

INSTANTIATE_TEST_SUITE_P(
    Writing, WriteFailureText,
    ::testing::Values(
        Case{"noPath", writing(ReplaceStep::NoPath, SystemFault::None, 0, ""),
             "Не удалось записать файл «»: не указано имя файла."},
        Case{"missingFolder", writing(ReplaceStep::CreateTemporary, SystemFault::NotFound, 2),
             "Не удалось записать файл «/home/ed/Кассета 1.pbl»: папка не найдена (код ошибки 2)."},
        Case{"permission", writing(ReplaceStep::Permission, SystemFault::AccessDenied, 1),
             "Не удалось записать файл «/home/ed/Кассета 1.pbl»: нет доступа (код ошибки 1)."},
        Case{"readOnlyDisk", writing(ReplaceStep::Permission, SystemFault::ReadOnlyDisk, 30),
             "Не удалось записать файл «/home/ed/Кассета 1.pbl»: диск только для чтения (код "
             "ошибки 30)."},
        Case{"diskFull", writing(ReplaceStep::Write, SystemFault::DiskFull, 28),
             "Не удалось записать файл «/home/ed/Кассета 1.pbl»: на диске нет места (код ошибки "
             "28)."},
        Case{"fileSizeLimit", writing(ReplaceStep::Write, SystemFault::FileTooLarge, 27),
             "Не удалось записать файл «/home/ed/Кассета 1.pbl»: превышен допустимый размер файла "
             "(код ошибки 27)."},
        Case{"nameTooLong", writing(ReplaceStep::CreateTemporary, SystemFault::NameTooLong, 36),
             "Не удалось записать файл «/home/ed/Кассета 1.pbl»: слишком длинное имя (код ошибки "
             "36)."},
        Case{"folderWithCode", writing(ReplaceStep::TargetIsFolder, SystemFault::IsFolder, 21),
             "Не удалось записать файл «/home/ed/Кассета 1.pbl»: это папка (код ошибки 21)."},
        Case{"folderWithoutCode", writing(ReplaceStep::TargetIsFolder, SystemFault::None, 0),
             "Не удалось записать файл «/home/ed/Кассета 1.pbl»: это папка."},
        Case{"notARegularFile", writing(ReplaceStep::TargetNotRegular, SystemFault::None, 0),
             "Не удалось записать файл «/home/ed/Кассета 1.pbl»: это не обычный файл."},
        Case{"badPath", writing(ReplaceStep::BadPath, SystemFault::Other, 22),
             "Не удалось записать файл «/home/ed/Кассета 1.pbl»: недопустимое имя файла (код "
             "ошибки 22)."},
        // An error without words of its own is told by the step it stopped.
        Case{"otherErrorInTheFlush", writing(ReplaceStep::Flush, SystemFault::Other, 5),
             "Не удалось записать файл «/home/ed/Кассета 1.pbl»: ошибка сброса данных на диск (код "
             "ошибки 5)."},
        Case{"otherErrorInTheWrite", writing(ReplaceStep::Write, SystemFault::Other, 5),
             "Не удалось записать файл «/home/ed/Кассета 1.pbl»: ошибка записи (код ошибки 5)."},
        Case{"otherErrorInTheRename", writing(ReplaceStep::Rename, SystemFault::Other, 18),
             "Не удалось записать файл «/home/ed/Кассета 1.pbl»: не удалось заменить файл (код "
             "ошибки 18)."},
        Case{"otherErrorCreatingTheTemporary",
             writing(ReplaceStep::CreateTemporary, SystemFault::Other, 24),
             "Не удалось записать файл «/home/ed/Кассета 1.pbl»: не удалось создать временный "
             "файл (код ошибки 24)."}),
    [](const auto& info) { return std::string(info.param.meaning); });

TEST(WriteFailureText, NothingForAWrittenFile) {
  WriteFailure f;
  f.status = WriteStatus::Written;
  EXPECT_EQ(writeFailureText(f), "");
}

TEST(DamagedFileText, IsTheProgramsMessage) {
  EXPECT_EQ(damagedFileText(), "Указанный файл поврежден или имеет неправильный формат.");
}

struct FaultWords {
  const char* meaning;
  ReadFault fault;
  const char* words;
};

void PrintTo(const FaultWords& c, std::ostream* os) { *os << c.meaning; }

class RefusedFileText : public ::testing::TestWithParam<FaultWords> {};

TEST_P(RefusedFileText, IsTheDamagedFileMessageAndWhyOnTheNextLine) {
  EXPECT_EQ(readFaultText(GetParam().fault), GetParam().words);
  EXPECT_EQ(
      refusedFileText(GetParam().fault),
      std::string("Указанный файл поврежден или имеет неправильный формат.\n") + GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RefusedFileText,
    ::testing::Values(
        FaultWords{"notFound", ReadFault::NotFound, "Файл не найден."},
        FaultWords{"notReadable", ReadFault::NotReadable,
                   "Файл не удалось открыть или прочитать: нет доступа или ошибка чтения."},
        FaultWords{"notRegular", ReadFault::NotRegular,
                   "Это не обычный файл, а папка, устройство или канал."},
        FaultWords{"tooLarge", ReadFault::TooLarge,
                   "Файл слишком большой: больше 256 МБ, списков такого размера не бывает."},
        FaultWords{"notThisFormat", ReadFault::NotThisFormat,
                   "Это не список Adobe Premiere (.pbl), или он испорчен."},
        FaultWords{"outOfMemory", ReadFault::OutOfMemory,
                   "Не хватило памяти, чтобы прочитать файл; список не изменён."}),
    [](const auto& info) { return std::string(info.param.meaning); });

TEST(RefusedFileText, WithoutAFaultIsTheMessageAlone) {
  EXPECT_EQ(readFaultText(ReadFault::None), "");
  EXPECT_EQ(refusedFileText(ReadFault::None), damagedFileText());
}

TEST(MoreRefusalsText, CountsTheLinesLeftOut) {
  EXPECT_EQ(moreRefusalsText(31456280), "… и ещё 31456280 строк");
}

TEST(ImportWords, aProblemNamesItsLineAndWhatWasRead) {
  EXPECT_EQ(describeImportProblem({12, ImportFault::NameExists, "A001"}),
            "Строка 12: Такое имя клипа уже сушествует «A001»");
  EXPECT_EQ(describeImportProblem({0, ImportFault::NotThisFormat, ""}), "файл не в этом формате");
  EXPECT_EQ(describeImportProblem({3, ImportFault::BadTimeCode, "1:2"}),
            "Строка 3: неверный тайм-код «1:2» (нужен ЧЧ:ММ:СС:КК, 25 кадров, без пропуска "
            "кадров)");
}

TEST(ImportWords, aBadTimeCodeAtAnotherRateNamesTheRate) {
  EXPECT_EQ(describeImportProblem({3, ImportFault::BadTimeCode, "1:2"}, kPal),
            describeImportProblem({3, ImportFault::BadTimeCode, "1:2"}));
  EXPECT_EQ(describeImportProblem({3, ImportFault::BadTimeCode, "1:2"}, *frameRateByName("24")),
            "Строка 3: неверный тайм-код «1:2» (нужен ЧЧ:ММ:СС:КК при частоте 24)");
  EXPECT_EQ(
      describeImportProblem({3, ImportFault::BadTimeCode, "1:2"}, *frameRateByName("59.94df")),
      "Строка 3: неверный тайм-код «1:2» (нужен ЧЧ:ММ:СС;КК при частоте 59.94df)");
}

TEST(ImportWords, theRateProblemsNameTheRateAndTheRatesKnown) {
  EXPECT_EQ(describeImportProblem({4, ImportFault::OtherFrameRate, "29.97df"}),
            "Строка 4: клип в другой частоте кадров, чем первый клип файла «29.97df»");
  EXPECT_EQ(describeImportProblem({2, ImportFault::UnknownFrameRate, "250"}),
            "Строка 2: частота кадров «250» неизвестна (известны 23.976, 24, 25, 29.97, "
            "29.97df, 30, 50, 59.94, 59.94df, 60)");
  EXPECT_EQ(describeImportProblem({9, ImportFault::FrameRateChanges, "FCM: DROP FRAME"}),
            "Строка 9: счёт кадров (FCM) меняется внутри файла «FCM: DROP FRAME», файл не "
            "прочитан");
}

TEST(ImportWords, aRenamingNamesItsLineAndBothNames) {
  EXPECT_EQ(describeImportRenaming({2, "take", "take (2)"}), "Строка 2: «take» → «take (2)»");
  EXPECT_EQ(describeImportRenaming({0, "", "(2)"}), "«» → «(2)»");
}

TEST(ExportWords, aReelMappingIsToldAsItsFullNameAndItsField) {
  EXPECT_EQ(describeReelMapping({"Кассета 1", "KASSETA1"}), "«Кассета 1» → KASSETA1");
}

TEST(ExportWords, everyWarningHasItsSentence) {
  for (ExportWarning w :
       {ExportWarning::ReelShortened, ExportWarning::CharacterReplaced, ExportWarning::TimeFromDay,
        ExportWarning::EmptyClipAtZero, ExportWarning::EventNumbersBeyond999})
    EXPECT_FALSE(describeExportWarning(w).empty());
}

// Every format the program knows has its dialog name.
TEST(FormatWords, eachFormatHasItsDialogName) {
  std::vector<std::string> names;
  for (const ClipFormat* f : clipFormats()) names.push_back(formatNameText(f->id()));
  EXPECT_EQ(names, (std::vector<std::string>{"Premiere Pro, через запятую",
                                             "Premiere Pro, через табуляцию", "Avid ALE",
                                             "CMX 3600 EDL", "Final Cut Pro 7 XML"}));
}

// The document commands build their messages of documentWords(): each of its words is the
// table's own.
TEST(DocumentWords, areTheTablesWords) {
  const DocumentWords& words = documentWords();
  EXPECT_EQ(words.saveFailedText(), "Не удалось сохранить файл.");
  EXPECT_EQ(words.readFailedText(), "Не удалось прочитать файл.");
  EXPECT_EQ(words.importNothingReadText(), "В файле нет ни одного клипа, который можно прочитать.");
  EXPECT_EQ(words.importPartlyReadHeading(),
            "Прочитаны не все строки файла, эти клипы не взяты в список:");
  EXPECT_EQ(words.exportWarningsHeading(),
            "Файл записан, но не всё в нём точно так, как в списке:");
  EXPECT_EQ(words.importRenamedHeading(),
            "Такие имена клипов уже были в списке, эти клипы взяты под новыми именами:");
  EXPECT_EQ(words.importLineBreaksText(),
            "Перевод строки в тексте клипа прочитан как пробел: в списке текст клипа занимает одну "
            "строку.");
  EXPECT_EQ(words.importProblemText({5, ImportFault::InAfterOut, ""}),
            "Строка 5: Неправильная длина клипа");
  EXPECT_EQ(words.importRenamingText({7, "a", "a (2)"}), "Строка 7: «a» → «a (2)»");
  EXPECT_EQ(words.exportWarningText(ExportWarning::EventNumbersBeyond999),
            "Больше 999 событий: номера после 999 длиннее трёх цифр CMX 3600.");
  EXPECT_EQ(words.reelMappingText({"R 1", "R1"}), "«R 1» → R1");
  EXPECT_EQ(words.warningTitle(), "Предупреждение");
  EXPECT_EQ(words.unsavedQuestion(), "Данные будут потеренны. Сохранить на диске?");
  EXPECT_EQ(words.saveQuestion(), "Сохранить на диске?");
  EXPECT_EQ(words.noSuchFileText(), "Такого файла нет");
  EXPECT_EQ(words.replaceQuestion(), "Фаил с таким именем уже существует. Заменить его?");
  EXPECT_EQ(words.pathTooLongText(), "Слишком длинный путь к файлу: больше 254 символов.");
  EXPECT_EQ(words.nameExistsText(), "Такое имя клипа уже сушествует");
  EXPECT_EQ(words.listFullText(), "Список заполнен: в нём уже 32767 клипов");
  EXPECT_EQ(words.editedRowGoneText(),
            "Редактируемая строка больше не существует. Изменения не сохранены.");
  EXPECT_EQ(words.timeOutOfRangeText(),
            "Точка IN или OUT этого клипа не меньше 25:00:00:00 и не помещается в поле Time Code. "
            "Такой клип нельзя редактировать, только удалить.");
}

}  // namespace
}  // namespace marnock
