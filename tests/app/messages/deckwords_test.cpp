// The words about the tape deck's remote line, exactly as the user reads them.

#include "messages/deckwords.h"

#include <gtest/gtest.h>

#include <ostream>

namespace marnock {
namespace {

using deck::CommandOutcome;
using deck::DeckFault;
using deck::StampOutcome;

struct FaultCase {
  const char* meaning;
  DeckFault fault;
  int systemError;
  uint8_t nakBits;
  const char* text;
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.meaning; }

class DeckFaultText : public ::testing::TestWithParam<FaultCase> {};

TEST_P(DeckFaultText, ReadsWordForWord) {
  const FaultCase& c = GetParam();
  EXPECT_EQ(deckFaultText(c.fault, "/dev/ttyUSB0", c.systemError, c.nakBits), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DeckFaultText,
    ::testing::Values(
        FaultCase{"none", DeckFault::None, 0, 0, ""},
        FaultCase{"noSuchPath", DeckFault::NoSuchPath, 2, 0, "Порт «/dev/ttyUSB0» не найден."},
        FaultCase{"noAccessWithCode", DeckFault::NoAccess, 13, 0,
                  "Нет доступа к порту «/dev/ttyUSB0» (код ошибки 13)."},
        FaultCase{"busy", DeckFault::Busy, 16, 0, "Порт «/dev/ttyUSB0» занят другой программой."},
        FaultCase{"notSerial", DeckFault::NotSerial, 25, 0,
                  "«/dev/ttyUSB0» — не последовательный порт."},
        FaultCase{"openFailedWithoutCode", DeckFault::OpenFailed, 0, 0,
                  "Не удалось открыть порт «/dev/ttyUSB0»."},
        FaultCase{"unplugged", DeckFault::Unplugged, 5, 0,
                  "Порт «/dev/ttyUSB0» отключён: связь с магнитофоном потеряна."},
        FaultCase{"ioFailed", DeckFault::IoFailed, 11, 0,
                  "Ошибка обмена через порт «/dev/ttyUSB0» (код ошибки 11)."},
        FaultCase{"noAnswer", DeckFault::NoAnswer, 0, 0, "Магнитофон не отвечает."},
        FaultCase{"garbage", DeckFault::Garbage, 0, 0, "Магнитофон отвечает непонятными данными."},
        FaultCase{"nakWithReasons", DeckFault::Nak, 0, deck::kNakChecksum | deck::kNakTimeOut,
                  "Магнитофон отклонил команду: ошибка контрольной суммы, превышено время "
                  "ожидания."},
        FaultCase{"nakWithoutBits", DeckFault::Nak, 0, 0, "Магнитофон отклонил команду."},
        FaultCase{"noTimeCode", DeckFault::NoTimeCode, 0, 0, "Магнитофон не передаёт тайм-код."}),
    [](const auto& info) { return std::string(info.param.meaning); });

struct NakCase {
  const char* meaning;
  uint8_t bits;
  const char* text;
};
void PrintTo(const NakCase& c, std::ostream* os) { *os << c.meaning; }

class NakText : public ::testing::TestWithParam<NakCase> {};

TEST_P(NakText, NamesEachBit) { EXPECT_EQ(nakText(GetParam().bits), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    Bits, NakText,
    ::testing::Values(NakCase{"none", 0, ""},
                      NakCase{"unknownCommand", deck::kNakUnknownCommand, "неизвестная команда"},
                      NakCase{"checksum", deck::kNakChecksum, "ошибка контрольной суммы"},
                      NakCase{"parity", deck::kNakParity, "ошибка чётности"},
                      NakCase{"overrun", deck::kNakOverrun, "переполнение приёмника"},
                      NakCase{"framing", deck::kNakFraming, "ошибка кадра"},
                      NakCase{"timeOut", deck::kNakTimeOut, "превышено время ожидания"},
                      NakCase{"unnamedBitAmongNamed", 0x03,
                              "неизвестная команда, неизвестная ошибка (бит 1)"},
                      NakCase{"all", 0xFF,
                              "неизвестная команда, неизвестная ошибка (бит 1), ошибка "
                              "контрольной суммы, неизвестная ошибка (бит 3), ошибка чётности, "
                              "переполнение приёмника, ошибка кадра, превышено время ожидания"}),
    [](const auto& info) { return std::string(info.param.meaning); });

TEST(DeckWords, CommandsStampsAndRecovery) {
  EXPECT_EQ(commandOutcomeText(CommandOutcome::Done), "");
  EXPECT_EQ(commandOutcomeText(CommandOutcome::Nak, deck::kNakUnknownCommand),
            "Магнитофон отклонил команду: неизвестная команда.");
  EXPECT_EQ(commandOutcomeText(CommandOutcome::NoAnswer), "Магнитофон не ответил на команду.");
  EXPECT_EQ(commandOutcomeText(CommandOutcome::Garbage),
            "Магнитофон ответил на команду непонятными данными.");
  EXPECT_EQ(commandOutcomeText(CommandOutcome::LineDown), "Нет связи с магнитофоном.");
  EXPECT_EQ(commandOutcomeText(CommandOutcome::BadTime),
            "Такого времени нет на ленте: подвести ленту нельзя.");
  EXPECT_EQ(stampFailureText(StampOutcome::Ok), "");
  EXPECT_EQ(stampFailureText(StampOutcome::NoTimeCode), "Нет тайм-кода с магнитофона.");
  EXPECT_EQ(stampFailureText(StampOutcome::LineDown), "Нет связи с магнитофоном.");
  EXPECT_EQ(deckConnectedText(), "Связь с магнитофоном восстановлена.");
}

struct MotionCase {
  const char* meaning;
  deck::DeckStatus status;
  const char* text;
};

class DeckMotionText : public ::testing::TestWithParam<MotionCase> {};

TEST_P(DeckMotionText, NamesWhatTheTapeDoes) {
  EXPECT_EQ(deckMotionText(GetParam().status), GetParam().text);
}

deck::DeckStatus statusWith(bool deck::DeckStatus::*bit, bool local = false) {
  deck::DeckStatus status;
  if (bit != nullptr) status.*bit = true;
  status.local = local;
  return status;
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, DeckMotionText,
    ::testing::Values(MotionCase{"Nothing", statusWith(nullptr), ""},
                      MotionCase{"Play", statusWith(&deck::DeckStatus::playing), "Воспроизведение"},
                      MotionCase{"Stop", statusWith(&deck::DeckStatus::stopped), "Стоп"},
                      MotionCase{"Shuttle", statusWith(&deck::DeckStatus::shuttle), "Челнок"},
                      MotionCase{"TapeOut", statusWith(&deck::DeckStatus::tapeOut), "Нет кассеты"},
                      MotionCase{"LocalAlone", statusWith(nullptr, true), "Местное управление"},
                      MotionCase{"PlayLocal", statusWith(&deck::DeckStatus::playing, true),
                                 "Воспроизведение, местное управление"}),
    [](const auto& info) { return std::string(info.param.meaning); });

TEST(DeckWords, ShortFaultsAndDeviceTypes) {
  EXPECT_EQ(deckFaultShort(DeckFault::None), "");
  EXPECT_EQ(deckFaultShort(DeckFault::NoAnswer), "не отвечает");
  EXPECT_EQ(deckFaultShort(DeckFault::NotSerial), "не порт");
  EXPECT_EQ(deckFaultShort(DeckFault::NoSuchPath), "нет порта");
  EXPECT_EQ(deviceTypeText(0x2025), "20 25");
  EXPECT_EQ(deviceTypeText(0x00AF), "00 AF");
  EXPECT_EQ(linkStateText(deck::LinkState::Connected), "На связи");
}

}  // namespace
}  // namespace marnock
