#pragma once
// The words the user reads about the tape deck's remote line: why the link is down, why a
// transport command failed, why a stamp has no time (Russian, UTF-8, one sentence each).

#include <deck/decklink.h>

#include <cstdint>
#include <string>

namespace marnock {

/// Why the link to the deck on path is down or gives no time; empty for None:
/// "Порт «/dev/ttyUSB0» не найден.", "Магнитофон не отвечает.", … A fault of the system
/// carries its code in brackets ("(код ошибки 13)"); a NAK says its reasons (nakText).
std::string deckFaultText(deck::DeckFault fault, const std::string& path, int systemError = 0,
                          uint8_t nakBits = 0);

/// The reasons of a NAK's error bits, joined by commas: "ошибка контрольной суммы, ошибка
/// чётности"; a bit the protocol does not name as "неизвестная ошибка (бит N)"; empty for 0.
std::string nakText(uint8_t nakBits);

/// Why a transport command did not happen; empty for Done.
std::string commandOutcomeText(deck::CommandOutcome outcome, uint8_t nakBits = 0);

/// Why a stamp has no frame; empty for Ok.
std::string stampFailureText(deck::StampOutcome outcome);

/// A fault in two or three words, for the small time code display beside the counters
/// ("не отвечает", "нет порта"); empty for None.
std::string deckFaultShort(deck::DeckFault fault);

/// Where the link stands: "Отключён", "Порт не открыт", "Ждём ответа магнитофона",
/// "На связи".
std::string linkStateText(deck::LinkState link);

/// What the tape does by the deck's status: "Нет кассеты", "Воспроизведение", "Стоп",
/// "Перемотка вперёд", "Перемотка назад", "Пауза", "Запись", "Челнок", "Покадрово",
/// "Переменная скорость", "Позиционирование завершено", with ", местное управление" when
/// the deck's own controls rule; empty when nothing is known.
std::string deckMotionText(const deck::DeckStatus& status);

/// The deck's device type as the deck gives it: four hexadecimal digits, "20 25".
std::string deviceTypeText(uint16_t deviceType);

/// The word for a link that answers again: "Связь с магнитофоном восстановлена.".
std::string deckConnectedText();

}  // namespace marnock
