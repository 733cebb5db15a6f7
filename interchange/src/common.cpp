#include "common.h"

#include <batchlist/cliplist.h>
#include <core/timecode.h>
#include <file/cp1251.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "scan.h"

namespace marnock::interchange {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::optional<std::int32_t> parseTimeCode(std::string_view text) {
  return readTimeCode(trim(text));
}

std::optional<std::int32_t> parseTimeCode(std::string_view text, FrameRate rate) {
  return readTimeCode(trim(text), rate);
}

std::optional<std::int64_t> parseInteger(std::string_view text) {
  if (const std::optional<std::int64_t> digits = parseDigits(text)) return digits;
  text = trim(text);
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string excerpt(std::string_view s) {
  s = trim(s.substr(0, s.find_first_of("\r\n")));
  if (s.size() <= 40) return std::string(s);
  std::size_t cut = 40;
  while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
  return std::string(s.substr(0, cut)) + "\u2026";
}

std::string detailOf(std::string_view s) {
  if (s.size() <= kMaxDetailBytes) return std::string(s);
  std::size_t cut = kMaxDetailBytes;
  while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
  return std::string(s.substr(0, cut)) + "\u2026";
}

bool isUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    i = scan::skipAsciiAndTwoByte(p, i, n);
    if (i >= n) break;
    const std::size_t len = utf8Length(p, i, n);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

bool decodeUtf16(std::string_view bytes, std::string& out) {
  const bool little = bytes.substr(0, 2) == "\xFF\xFE";
  if (!little && bytes.substr(0, 2) != "\xFE\xFF") return false;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size() & ~std::size_t{1};
  out.clear();
  out.reserve(n);
  auto unit = [&](std::size_t i) -> char32_t {
    return little ? p[i] | (p[i + 1] << 8) : (p[i] << 8) | p[i + 1];
  };
  for (std::size_t i = 2; i < n; i += 2) {
    char32_t c = unit(i);
    if (c >= 0xD800 && c <= 0xDBFF && i + 2 < n && unit(i + 2) >= 0xDC00 && unit(i + 2) <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
      i += 2;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    appendUtf8(out, c);
  }
  return true;
}

std::string_view decodeFileText(std::string_view bytes, std::string& storage) {
  if (decodeUtf16(bytes, storage)) return storage;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  if (isUtf8(bytes)) return bytes;
  storage = decodeCp1251(bytes);
  return storage;
}

void Warnings::add(ExportWarning w) {
  const unsigned bit = 1u << static_cast<unsigned>(w);
  if (seen_ & bit) return;
  seen_ |= bit;
  list_.push_back(w);
}

namespace {

// The fewest bytes of text a clip takes in any format: two time codes of 10 characters
// ("0:00:00:00") and what stands between them; the room for a text's clips is sized by it.
constexpr std::size_t kLeastClipBytes = 20;

}  // namespace

ClipAdmission::ClipAdmission(std::size_t textBytes, FrameRate rate)
    : rate_(rate), firstOutOfRange_(firstOutOfRange(rate)) {
  const std::size_t clips =
      std::min(textBytes / kLeastClipBytes + 1, static_cast<std::size_t>(kMaxClips));
  clips_.reserve(clips);
  names_.reserve(clips);
}

std::optional<ImportFault> ClipAdmission::check(std::string_view name, std::int32_t inPoint,
                                                std::int32_t outPoint) {
  if (outPoint < inPoint) return ImportFault::InAfterOut;
  if (inPoint < 0 || outPoint > firstOutOfRange_) return ImportFault::OutOfRange;
  // The typed clip's name check.
  if (blankRecordClashes(name, clips_.size()) || names_.contains(name))
    return ImportFault::NameExists;
  if (clips_.size() >= static_cast<std::size_t>(kMaxClips)) return ImportFault::ListFull;
  return std::nullopt;
}

void ClipAdmission::oneLineText(std::string& text) {
  std::size_t at = scan::findAny<'\r', '\n'>(text.data(), 0, text.size());
  if (at == text.size()) return;
  lineBreaks_ = true;
  std::size_t to = at;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
    text[to++] = c == '\r' || c == '\n' ? ' ' : c;
  }
  text.resize(to);
}

std::string ClipAdmission::freeName(const std::string& name) {
  int& next = nextNumber_.try_emplace(name, 2).first->second;
  for (;; ++next) {
    std::string candidate = name.empty() ? std::string("(") : name + " (";
    candidate.append(std::to_string(next)).append(")");
    if (!names_.contains(candidate)) {
      ++next;
      return candidate;
    }
  }
}

void ClipAdmission::noteRenamed(int line, std::string from, const std::string& to) {
  if (renamed_.size() >= kMaxImportProblems) {
    ++moreRenamed_;
    return;
  }
  renamed_.push_back({line, detailOf(from), detailOf(to)});
}

void ClipAdmission::add(std::string reel, std::string name, std::int32_t inPoint,
                        std::int32_t outPoint, std::string comment, std::string mediaFile) {
  names_.insert(name);
  clips_.emplace_back(std::move(reel), std::move(name), inPoint, outPoint, std::move(comment),
                      rate_, std::move(mediaFile));
}

void ClipAdmission::refuse(int line, ImportFault fault, std::string detail) {
  if (problems_.size() >= kMaxImportProblems) {
    ++moreProblems_;
    return;
  }
  if (detail.size() > kMaxDetailBytes) detail = detailOf(detail);
  problems_.push_back({line, fault, std::move(detail)});
}

ImportResult ClipAdmission::finish() {
  ImportResult result;
  result.list.setRate(rate_);
  result.list.assign(std::move(clips_));
  result.problems = std::move(problems_);
  result.moreProblems = moreProblems_;
  result.renamed = std::move(renamed_);
  result.moreRenamed = moreRenamed_;
  result.lineBreaksReplaced = lineBreaks_;
  return result;
}

}  // namespace marnock::interchange
