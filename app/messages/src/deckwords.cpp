#include "messages/deckwords.h"

#include <array>
#include <utility>

namespace marnock {

using deck::CommandOutcome;
using deck::DeckFault;
using deck::StampOutcome;

namespace {

std::string withCode(std::string text, int systemError) {
  if (systemError != 0) text += " (код ошибки " + std::to_string(systemError) + ")";
  return text + ".";
}

}  // namespace

std::string nakText(uint8_t nakBits) {
  static constexpr std::array<std::pair<uint8_t, const char*>, 6> kReasons{{
      {deck::kNakUnknownCommand, "неизвестная команда"},
      {deck::kNakChecksum, "ошибка контрольной суммы"},
      {deck::kNakParity, "ошибка чётности"},
      {deck::kNakOverrun, "переполнение приёмника"},
      {deck::kNakFraming, "ошибка кадра"},
      {deck::kNakTimeOut, "превышено время ожидания"},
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
                              : "неизвестная ошибка (бит " + std::to_string(bit) + ")";
  }
  return text;
}

std::string deckFaultText(DeckFault fault, const std::string& path, int systemError,
                          uint8_t nakBits) {
  const std::string port = "«" + path + "»";
  switch (fault) {
    case DeckFault::None:
      return {};
    case DeckFault::NoSuchPath:
      return "Порт " + port + " не найден.";
    case DeckFault::NoAccess:
      return withCode("Нет доступа к порту " + port, systemError);
    case DeckFault::Busy:
      return "Порт " + port + " занят другой программой.";
    case DeckFault::NotSerial:
      return port + " — не последовательный порт.";
    case DeckFault::OpenFailed:
      return withCode("Не удалось открыть порт " + port, systemError);
    case DeckFault::Unplugged:
      return "Порт " + port + " отключён: связь с магнитофоном потеряна.";
    case DeckFault::IoFailed:
      return withCode("Ошибка обмена через порт " + port, systemError);
    case DeckFault::NoAnswer:
      return "Магнитофон не отвечает.";
    case DeckFault::Garbage:
      return "Магнитофон отвечает непонятными данными.";
    case DeckFault::Nak:
      return nakBits == 0 ? "Магнитофон отклонил команду."
                          : "Магнитофон отклонил команду: " + nakText(nakBits) + ".";
    case DeckFault::NoTimeCode:
      return "Магнитофон не передаёт тайм-код.";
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
      return "Магнитофон не ответил на команду.";
    case CommandOutcome::Garbage:
      return "Магнитофон ответил на команду непонятными данными.";
    case CommandOutcome::LineDown:
      return "Нет связи с магнитофоном.";
    case CommandOutcome::BadTime:
      return "Такого времени нет на ленте: подвести ленту нельзя.";
  }
  return {};
}

std::string stampFailureText(StampOutcome outcome) {
  switch (outcome) {
    case StampOutcome::Ok:
      return {};
    case StampOutcome::NoTimeCode:
      return "Нет тайм-кода с магнитофона.";
    case StampOutcome::LineDown:
      return "Нет связи с магнитофоном.";
  }
  return {};
}

std::string deckConnectedText() { return "Связь с магнитофоном восстановлена."; }

std::string deckFaultShort(DeckFault fault) {
  switch (fault) {
    case DeckFault::None:
      return {};
    case DeckFault::NoSuchPath:
      return "нет порта";
    case DeckFault::NoAccess:
      return "нет доступа";
    case DeckFault::Busy:
      return "порт занят";
    case DeckFault::NotSerial:
      return "не порт";
    case DeckFault::OpenFailed:
      return "порт закрыт";
    case DeckFault::Unplugged:
      return "порт отключён";
    case DeckFault::IoFailed:
      return "ошибка порта";
    case DeckFault::NoAnswer:
      return "не отвечает";
    case DeckFault::Garbage:
      return "помехи";
    case DeckFault::Nak:
      return "отказ";
    case DeckFault::NoTimeCode:
      return "нет ТС";
  }
  return {};
}

std::string linkStateText(deck::LinkState link) {
  switch (link) {
    case deck::LinkState::Stopped:
      return "Отключён";
    case deck::LinkState::Opening:
      return "Порт не открыт";
    case deck::LinkState::Connecting:
      return "Ждём ответа магнитофона";
    case deck::LinkState::Connected:
      return "На связи";
  }
  return {};
}

std::string deckMotionText(const deck::DeckStatus& status) {
  std::string text;
  if (status.tapeOut) {
    text = "Нет кассеты";
  } else if (status.recording) {
    text = "Запись";
  } else if (status.shuttle) {
    text = "Челнок";
  } else if (status.jog) {
    text = "Покадрово";
  } else if (status.var) {
    text = "Переменная скорость";
  } else if (status.fastForward) {
    text = "Перемотка вперёд";
  } else if (status.rewinding) {
    text = "Перемотка назад";
  } else if (status.playing) {
    text = "Воспроизведение";
  } else if (status.still) {
    text = "Пауза";
  } else if (status.stopped) {
    text = "Стоп";
  } else if (status.cueUpDone) {
    text = "Позиционирование завершено";
  }
  if (status.local) text += text.empty() ? "Местное управление" : ", местное управление";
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
