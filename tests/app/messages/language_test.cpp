// The message table in its two languages: the setting's text read as a language, and the
// same messages worded in English once English is set, in Russian again after.

#include <gtest/gtest.h>
#include <messages/deckwords.h>
#include <messages/failuretexts.h>
#include <messages/language.h>

#include <string>

namespace marnock {
namespace {

struct Name {
  const char* text;
  Language language;
};

class LanguageName : public ::testing::TestWithParam<Name> {};

TEST_P(LanguageName, ReadsAsTheLanguage) {
  EXPECT_EQ(languageFromName(GetParam().text), GetParam().language);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LanguageName,
    ::testing::Values(Name{"en", Language::English}, Name{"ru", Language::Russian},
                      Name{"", Language::Russian}, Name{"EN", Language::Russian},
                      Name{"en ", Language::Russian}, Name{"de", Language::Russian}));

TEST(LanguageName, IsStoredAsItsCode) {
  EXPECT_EQ(languageName(Language::Russian), "ru");
  EXPECT_EQ(languageName(Language::English), "en");
  EXPECT_EQ(languageFromName(languageName(Language::English)), Language::English);
}

/// Each test starts and ends in Russian, as the program does unless told.
class MessageLanguage : public ::testing::Test {
 protected:
  void TearDown() override { setMessageLanguage(Language::Russian); }
};

TEST_F(MessageLanguage, RussianUntilEnglishIsSet) {
  EXPECT_EQ(messageLanguage(), Language::Russian);
  EXPECT_EQ(nameExistsText(), "Такое имя клипа уже сушествует");
  setMessageLanguage(Language::English);
  EXPECT_EQ(nameExistsText(), "A clip with this name already exists");
  setMessageLanguage(Language::Russian);
  EXPECT_EQ(nameExistsText(), "Такое имя клипа уже сушествует");
}

TEST_F(MessageLanguage, EnglishMessagesBuiltOfParts) {
  setMessageLanguage(Language::English);
  EXPECT_EQ(readFaultText(ReadFault::NotFound), "File not found.");
  EXPECT_EQ(unreadFileText("/tmp/a.pbl"), "Could not read the file /tmp/a.pbl");
  EXPECT_EQ(moreRefusalsText(12), "\u2026 and 12 more lines");
  EXPECT_EQ(describeImportProblem(ImportProblem{7, ImportFault::NameExists, "A"}),
            "Line 7: A clip with this name already exists “A”");
  EXPECT_EQ(rateRefusedHeading(kPal),
            "The frame rate was not changed: at the rate 25 there are "
            "no such times:");
  EXPECT_EQ(deckFaultText(deck::DeckFault::NoAccess, "/dev/ttyUSB0", 13),
            "No access to the port “/dev/ttyUSB0” (error code 13).");
  EXPECT_EQ(nakText(deck::kNakChecksum | deck::kNakParity), "checksum error, parity error");
  EXPECT_EQ(documentWords().shortClipQuestion(), "The clip is shorter than 2 seconds. Continue?");
  EXPECT_EQ(errorTitle(), "Error");
}

TEST_F(MessageLanguage, CaptionsTakeTheLanguageOfTheMessages) {
  EXPECT_EQ(captionText("Всего: 3"), "Всего: 3");
  setMessageLanguage(Language::English);
  EXPECT_EQ(captionText("Всего: 3"), "Clips: 3");
  EXPECT_EQ(captionText("Общее время: 00:00:15:12"), "Total time: 00:00:15:12");
  EXPECT_EQ(captionText("Общее время:"), "Total time:");
  // Anything else is left as it is.
  EXPECT_EQ(captionText("25"), "25");
}

TEST_F(MessageLanguage, TheChoiceSpeaksBothLanguagesInEither) {
  const std::string russian = languageChangeText();
  setMessageLanguage(Language::English);
  EXPECT_EQ(languageChangeText(), russian);
  EXPECT_EQ(languageChangeText(),
            "Язык будет изменён при следующем запуске программы. / The language will change at "
            "the next start.");
  EXPECT_EQ(languageTitle(), "Язык / Language");
}

}  // namespace
}  // namespace marnock
