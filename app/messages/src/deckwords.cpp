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

}  // namespace marnock
