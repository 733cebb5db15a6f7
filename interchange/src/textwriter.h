#pragma once
// Builds a file's text in a string, the room for many pieces checked at once: the file of a
// full list is tens of megabytes made of millions of short pieces, and a string's own
// append checks its room and calls out for every one of them.

#include <core/timecode.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common.h"
#include "scan.h"

namespace marnock::interchange {

class TextWriter {
 public:
  /// Writes into out, emptied; expected is what the whole text is thought to need.
  TextWriter(std::string& out, std::size_t expected) : out_(&out) {
    out_->clear();
    out_->reserve(expected);
    p_ = end_ = out_->data();
  }
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  /// Makes room for n more bytes: the pieces written after it must not need more.
  void room(std::size_t n) {
    if (static_cast<std::size_t>(end_ - p_) < n) grow(n);
  }
  template <std::size_t N>
  void put(const char (&s)[N]) {
    std::memcpy(p_, s, N - 1);
    p_ += N - 1;
  }
  void put(std::string_view s) {
    std::memcpy(p_, s.data(), s.size());
    p_ += s.size();
  }
  void put(char c) { *p_++ = c; }
  /// A whole number: at most 20 bytes, and the room for them must be there.
  void number(std::int64_t n) {
    std::uint64_t u = static_cast<std::uint64_t>(n);
    if (n < 0) {
      *p_++ = '-';
      u = 0 - u;
    }
    // The digits from the right into a buffer, then 20 bytes of it at once: a copy of a
    // known size is a few moves, where one of the digits' own length is a call.
    char digits[40] = {};
    char* first = digits + 20;
    do {
      *--first = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u != 0);
    const auto length = static_cast<std::size_t>(digits + 20 - first);
    std::memcpy(p_, first, 20);
    p_ += length;
  }
  /// text with every tab, CR and LF written as a space, for a format of one line a clip
  /// (warns CharacterReplaced when one was); the room for text must be there.
  void putOneLine(std::string_view text, Warnings& warnings) {
    std::size_t at = scan::findAny<'\t', '\r', '\n'>(text.data(), 0, text.size());
    char* const start = p_;
    put(text);
    if (at == text.size()) return;
    warnings.add(ExportWarning::CharacterReplaced);
    for (; at < text.size(); ++at)
      if (start[at] == '\t' || start[at] == '\r' || start[at] == '\n') start[at] = ' ';
  }
  /// n as at least three digits, zeros before it (printf's "%03d"); n is 0 or more.
  void number3(std::int64_t n) {
    if (n < 100) put('0');
    if (n < 10) put('0');
    number(n);
  }
  /// HH:MM:SS:FF (HH:MM:SS;FF at drop-frame) as appendTimeCode writes it at rate: at most
  /// kMaxAnyTimeCodeLength bytes.
  void timeCode(std::int64_t frames, FrameRate rate) { p_ += writeAnyTimeCode(frames, p_, rate); }
  /// Cuts the string to what was written; the writer is done with it.
  void finish() { out_->resize(used()); }

 private:
  std::size_t used() const { return static_cast<std::size_t>(p_ - out_->data()); }
  void grow(std::size_t n) {
    // In steps that stay in the cache while they are filled: the string fills its new
    // bytes with zeros first.
    constexpr std::size_t kStep = std::size_t{1} << 20;
    const std::size_t at = used();
    out_->resize(at + std::max(n, kStep));
    p_ = out_->data() + at;
    end_ = out_->data() + out_->size();
  }

  std::string* out_ = nullptr;
  char* p_;
  char* end_;
};

}  // namespace marnock::interchange
