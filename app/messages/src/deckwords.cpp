#include "messages/deckwords.h"

#include <array>
#include <utility>

#include "say.h"

namespace marnock {

using deck::CommandOutcome;
using deck::DeckFault;
using deck::StampOutcome;

namespace {

std::string withCode(std::string text, int systemError) {
  if (systemError != 0)
    text += say(" (код ошибки ", " (error code ") + std::to_string(systemError) + ")";
  return text + ".";
}

}  // namespace

std::string nakText(uint8_t nakBits) {
  const std::array<std::pair<uint8_t, const char*>, 6> kReasons{{
      {deck::kNakUnknownCommand, say("неизвестная команда", "unknown command")},
      {deck::kNakChecksum, say("ошибка контрольной суммы", "checksum error")},
      {deck::kNakParity, say("ошибка чётности", "parity error")},
      {deck::kNakOverrun, say("переполнение приёмника", "receiver overrun")},
      {deck::kNakFraming, say("ошибка кадра", "framing error")},
      {deck::kNakTimeOut, say("превышено время ожидания", "time-out")},
  }};
  std::string text;
  for (int bit = 0; bit < 8; ++bit) {
    const auto mask = static_cast<uint8_t>(1u << bit);
    if ((nakBits & mask) == 0) continue;
    if (!text.empty()) text += ", ";
    const char* reason = nullptr;
    for (const auto& [known, words] : kReasons)
      if (known == mask) reason = words;
    text += reason != nullptr ? std::string(reason)
                              : say("неизвестная ошибка (бит ", "unknown error (bit ") +
                                    std::to_string(bit) + ")";
  }
  return text;
}

std::string deckFaultText(DeckFault fault, const std::string& path, int systemError,
                          uint8_t nakBits) {
  const std::string port = say("«", "“") + path + say("»", "”");
  switch (fault) {
    case DeckFault::None:
      return {};
    case DeckFault::NoSuchPath:
      return say("Порт ", "Port ") + port + say(" не найден.", " not found.");
    case DeckFault::NoAccess:
      return withCode(say("Нет доступа к порту ", "No access to the port ") + port, systemError);
    case DeckFault::Busy:
      return say("Порт ", "Port ") + port +
             say(" занят другой программой.", " is taken by another program.");
    case DeckFault::NotSerial:
      return port + say(" — не последовательный порт.", " is not a serial port.");
    case DeckFault::OpenFailed:
      return withCode(say("Не удалось открыть порт ", "Could not open the port ") + port,
                      systemError);
    case DeckFault::Unplugged:
      return say("Порт ", "Port ") + port +
             say(" отключён: связь с магнитофоном потеряна.",
                 " is unplugged: the link to the deck is lost.");
    case DeckFault::IoFailed:
      return withCode(say("Ошибка обмена через порт ", "Error talking through the port ") + port,
                      systemError);
    case DeckFault::NoAnswer:
      return say("Магнитофон не отвечает.", "The deck does not answer.");
    case DeckFault::Garbage:
      return say("Магнитофон отвечает непонятными данными.",
                 "The deck answers with data that make no sense.");
    case DeckFault::Nak:
      return nakBits == 0 ? say("Магнитофон отклонил команду.", "The deck refused the command.")
                          : say("Магнитофон отклонил команду: ", "The deck refused the command: ") +
                                nakText(nakBits) + ".";
    case DeckFault::NoTimeCode:
      return say("Магнитофон не передаёт тайм-код.", "The deck sends no time code.");
  }
  return {};
}

std::string commandOutcomeText(CommandOutcome outcome, uint8_t nakBits) {
  switch (outcome) {
    case CommandOutcome::Done:
      return {};
    case CommandOutcome::Nak:
      return deckFaultText(DeckFault::Nak, {}, 0, nakBits);
    case CommandOutcome::NoAnswer:
      return say("Магнитофон не ответил на команду.", "The deck did not answer the command.");
    case CommandOutcome::Garbage:
      return say("Магнитофон ответил на команду непонятными данными.",
                 "The deck answered the command with data that make no sense.");
    case CommandOutcome::LineDown:
      return say("Нет связи с магнитофоном.", "No link to the deck.");
    case CommandOutcome::BadTime:
      return say("Такого времени нет на ленте: подвести ленту нельзя.",
                 "There is no such time on the tape: the tape cannot be cued.");
  }
  return {};
}

std::string stampFailureText(StampOutcome outcome) {
  switch (outcome) {
    case StampOutcome::Ok:
      return {};
    case StampOutcome::NoTimeCode:
      return say("Нет тайм-кода с магнитофона.", "No time code from the deck.");
    case StampOutcome::LineDown:
      return say("Нет связи с магнитофоном.", "No link to the deck.");
  }
  return {};
}

std::string deckConnectedText() {
  return say("Связь с магнитофоном восстановлена.", "The link to the deck is back.");
}

std::string deckFaultShort(DeckFault fault) {
  switch (fault) {
    case DeckFault::None:
      return {};
    case DeckFault::NoSuchPath:
      return say("нет порта", "no port");
    case DeckFault::NoAccess:
      return say("нет доступа", "no access");
    case DeckFault::Busy:
      return say("порт занят", "port busy");
    case DeckFault::NotSerial:
      return say("не порт", "not a port");
    case DeckFault::OpenFailed:
      return say("порт закрыт", "port shut");
    case DeckFault::Unplugged:
      return say("порт отключён", "unplugged");
    case DeckFault::IoFailed:
      return say("ошибка порта", "port error");
    case DeckFault::NoAnswer:
      return say("не отвечает", "no answer");
    case DeckFault::Garbage:
      return say("помехи", "garbage");
    case DeckFault::Nak:
      return say("отказ", "refused");
    case DeckFault::NoTimeCode:
      return say("нет ТС", "no TC");
  }
  return {};
}

std::string linkStateText(deck::LinkState link) {
  switch (link) {
    case deck::LinkState::Stopped:
      return say("Отключён", "Disconnected");
    case deck::LinkState::Opening:
      return say("Порт не открыт", "Port not open");
    case deck::LinkState::Connecting:
      return say("Ждём ответа магнитофона", "Waiting for the deck");
    case deck::LinkState::Connected:
      return say("На связи", "Connected");
  }
  return {};
}

std::string deckMotionText(const deck::DeckStatus& status) {
  std::string text;
  if (status.tapeOut) {
    text = say("Нет кассеты", "No tape");
  } else if (status.recording) {
    text = say("Запись", "Recording");
  } else if (status.shuttle) {
    text = say("Челнок", "Shuttle");
  } else if (status.jog) {
    text = say("Покадрово", "Jog");
  } else if (status.var) {
    text = say("Переменная скорость", "Variable speed");
  } else if (status.fastForward) {
    text = say("Перемотка вперёд", "Fast forward");
  } else if (status.rewinding) {
    text = say("Перемотка назад", "Rewind");
  } else if (status.playing) {
    text = say("Воспроизведение", "Play");
  } else if (status.still) {
    text = say("Пауза", "Still");
  } else if (status.stopped) {
    text = say("Стоп", "Stop");
  } else if (status.cueUpDone) {
    text = say("Позиционирование завершено", "Cued up");
  }
  if (status.local) {
    text += text.empty() ? say("Местное управление", "Local control")
                         : say(", местное управление", ", local control");
  }
  return text;
}

std::string deviceTypeText(uint16_t deviceType) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (int shift = 12; shift >= 0; shift -= 4) {
    if (shift == 4) text += ' ';
    text += kDigits[(deviceType >> shift) & 0xF];
  }
  return text;
}

}  // namespace marnock
