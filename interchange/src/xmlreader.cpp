#include "xmlreader.h"

#include <file/cp1251.h>
#include <file/lines.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "common.h"
#include "scan.h"

namespace marnock::interchange {
namespace {

/// The character a character reference names, digits being what stands between "&#" and
/// ";": decimal, or hexadecimal after x or X, leading zeros allowed. Nothing when there are
/// no digits or something else stands there, or the character is none that XML 1.0 allows
/// in a text: NUL and the other controls below U+0020 but tab, LF and CR, the surrogates
/// U+D800 to U+DFFF, U+FFFE, U+FFFF and anything beyond U+10FFFF.
std::optional<char32_t> referencedCharacter(std::string_view digits) {
  const bool hex = !digits.empty() && (digits[0] == 'x' || digits[0] == 'X');
  if (hex) digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  std::uint32_t cp = 0;
  for (const char d : digits) {
    int v = -1;
    if (d >= '0' && d <= '9')
      v = d - '0';
    else if (hex && d >= 'a' && d <= 'f')
      v = d - 'a' + 10;
    else if (hex && d >= 'A' && d <= 'F')
      v = d - 'A' + 10;
    if (v < 0) return std::nullopt;
    // At most 0x10FFFF before each step, so the number never overflows however long it is.
    cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(v);
    if (cp > 0x10FFFF) return std::nullopt;
  }
  const bool allowed = cp < 0x20 ? cp == '\t' || cp == '\n' || cp == '\r'
                                 : (cp < 0xD800 || cp > 0xDFFF) && cp != 0xFFFE && cp != 0xFFFF;
  if (!allowed) return std::nullopt;
  return static_cast<char32_t>(cp);
}

/// Appends raw character data with its references resolved; "\r\n" and "\r" read as "\n",
/// as an XML reader must. False, with *bad (when given) the reference, at a character
/// reference that names no character XML allows: the text cannot be read.
bool appendDecoded(std::string& out, std::string_view raw, std::string_view* bad) {
  // Once no ';' follows, none follows a later '&' either: not looked for again.
  bool semicolonAhead = true;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c == '\r') {
      out += '\n';
      if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
      continue;
    }
    if (c != '&') {
      out += c;
      continue;
    }
    const std::size_t semi = semicolonAhead ? raw.find(';', i) : std::string_view::npos;
    if (semi == std::string_view::npos) {
      semicolonAhead = false;
      out += c;
      continue;
    }
    const std::string_view ref = raw.substr(i + 1, semi - i - 1);
    if (ref == "amp")
      out += '&';
    else if (ref == "lt")
      out += '<';
    else if (ref == "gt")
      out += '>';
    else if (ref == "quot")
      out += '"';
    else if (ref == "apos")
      out += '\'';
    else if (!ref.empty() && ref[0] == '#') {
      const std::optional<char32_t> cp = referencedCharacter(ref.substr(1));
      if (!cp) {
        if (bad) *bad = raw.substr(i, semi - i + 1);
        return false;
      }
      appendUtf8(out, *cp);
    } else {
      out.append(raw.substr(i, semi - i + 1));
    }
    i = semi;
  }
  return true;
}

/// Where the passing over of an element ended: the '<' of its end tag, or npos with where
/// the text stopped making sense.
struct Passed {
  std::size_t endTag = std::string_view::npos;
  std::size_t failedAt = 0;
};

/// From pos, just inside an element tagged name, to its end tag, without reading the
/// elements in between: only the tags of that name (an element may hold its like) and
/// the comments, sections and instructions, which may hold anything, are looked at. In
/// well-formed text a '<' is markup wherever it stands outside those, so this finds the
/// end tag a full reading would.
Passed passOver(std::string_view s, std::size_t pos, std::string_view name) {
  const char* p = s.data();
  const std::size_t n = s.size();
  int depth = 0;
  // The next "<!", "<?" and name, each looked for again only once passed: looking from pos
  // every time would go over the bytes up to the farther ones again for each comment or
  // tag passed, as often as the element holds them.
  std::size_t bang = 0, question = 0, at = 0;
  bool known = false;
  Passed failed;
  while (true) {
    if (!known || bang < pos) bang = scan::find(p, pos, n, "<!");
    if (!known || question < pos) question = scan::find(p, pos, n, "<?");
    if (!known || at < pos) at = scan::find(p, pos, n, name);
    known = true;
    const std::size_t special = std::min(bang, question);
    if (special < n && special < at) {
      const char kind = p[special + 1];
      std::size_t end = n;
      std::size_t after = 0;
      if (kind == '?') {
        end = s.find("?>", special + 2);
        after = 2;
      } else if (s.compare(special, 4, "<!--") == 0) {
        end = s.find("-->", special + 4);
        after = 3;
      } else if (s.compare(special, 9, "<![CDATA[") == 0) {
        end = s.find("]]>", special + 9);
        after = 3;
      } else {
        end = s.find('>', special + 2);
        after = 1;
      }
      if (end == std::string_view::npos) {
        failed.failedAt = special;
        return failed;
      }
      pos = end + after;
      continue;
    }
    if (at >= n) {
      failed.failedAt = n;
      return failed;
    }
    pos = at + name.size();
    const char following = pos < n ? p[pos] : '\0';
    const bool nameEnds = following == ' ' || following == '\t' || following == '\r' ||
                          following == '\n' || following == '>' || following == '/';
    if (!nameEnds) continue;
    if (at >= 2 && p[at - 1] == '/' && p[at - 2] == '<') {
      if (depth == 0) {
        Passed found;
        found.endTag = at - 2;
        return found;
      }
      --depth;
    } else if (at >= 1 && p[at - 1] == '<') {
      const std::size_t gt = scan::findAny<'>'>(p, pos, n);
      if (gt >= n) {
        failed.failedAt = at - 1;
        return failed;
      }
      if (p[gt - 1] != '/') ++depth;
      pos = gt + 1;
    }
  }
}

}  // namespace

bool XmlTree::parse(std::string_view s, std::string_view skipInside) {
  return parse(s, skipInside, {}, {});
}

bool XmlTree::parse(std::string_view s, std::string_view skipInside, std::string_view handOver,
                    const std::function<bool(int)>& onClosed) {
  text_ = s;
  elements_.clear();
  lines_ = LineIndex(s);
  errorLine_ = 0;
  // Offsets are 32 bits; the files read are far smaller.
  if (s.size() >= 0xFFFFFFF0u) {
    errorLine_ = 1;
    return false;
  }
  // Handed-over elements leave few behind; a guess for the whole tree otherwise.
  elements_.reserve(handOver.empty() ? s.size() / 28 : 1024);
  // The innermost open element (its parents are open too) and its last child so far.
  int current = -1;
  int lastChild = -1;
  int openHandOvers = 0;  // open elements tagged handOver
  int depth = 0;          // open elements
  handOverInside_ = false;
  auto fail = [&](std::size_t pos) {
    errorLine_ = lines_.lineOf(std::min(pos, s.size()));
    return false;
  };
  const char* p = s.data();
  const std::size_t n = s.size();
  // Whether the n bytes at a and b are the same, byte by byte: tags are a few bytes, fewer
  // than a call to memcmp costs, and one is compared at every end tag.
  auto sameBytes = [](const char* a, const char* b, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i)
      if (a[i] != b[i]) return false;
    return true;
  };
  // Whether the tag of element e is name.
  auto tagIsName = [&](const Element& e, std::string_view name) {
    return e.tagLength == name.size() && sameBytes(p + e.tagBegin, name.data(), name.size());
  };
  std::size_t pos = 0;
  while (true) {
    // Inline searches rather than memchr: the text between tags is mostly a few bytes,
    // shorter than a call costs, and often none at all.
    const std::size_t lt = pos < n && p[pos] == '<' ? pos : scan::findAny<'<'>(p, pos, n);
    if (lt >= n) break;
    const char next = lt + 1 < n ? p[lt + 1] : '\0';
    if (next == '!' || next == '?') {
      if (s.compare(lt, 4, "<!--") == 0) {
        const std::size_t end = s.find("-->", lt + 4);
        if (end == std::string_view::npos) return fail(lt);
        pos = end + 3;
      } else if (s.compare(lt, 9, "<![CDATA[") == 0) {
        const std::size_t end = s.find("]]>", lt + 9);
        if (end == std::string_view::npos) return fail(lt);
        pos = end + 3;
      } else if (next == '?') {
        const std::size_t end = s.find("?>", lt + 2);
        if (end == std::string_view::npos) return fail(lt);
        pos = end + 2;
      } else {
        // A declaration such as DOCTYPE, with an internal subset in brackets.
        std::size_t i = lt + 2;
        int depth = 0;
        for (; i < n; ++i) {
          if (p[i] == '[')
            ++depth;
          else if (p[i] == ']')
            --depth;
          else if (p[i] == '>' && depth <= 0)
            break;
        }
        if (i >= n) return fail(lt);
        pos = i + 1;
      }
      continue;
    }
    // An open tag's name is read first and the search for its end goes on from there, so
    // that no byte is looked at twice.
    if (next == '/') {
      if (current < 0) return fail(lt);
      Element& opened = elements_[static_cast<std::size_t>(current)];
      const std::size_t length = opened.tagLength;
      // Mostly the end tag is just the open element's name and '>'.
      std::size_t gt = lt + 2 + length;
      const bool same =
          gt < n && p[gt] == '>' && sameBytes(p + lt + 2, p + opened.tagBegin, length);
      if (!same) {
        gt = scan::findAny<'>'>(p, lt + 2, n);
        if (gt >= n) return fail(lt);
        std::string_view name = s.substr(lt + 2, gt - lt - 2);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t' || name.back() == '\r' ||
                                 name.back() == '\n'))
          name.remove_suffix(1);
        if (!tagIs(current, name)) return fail(lt);
      }
      opened.contentLength = static_cast<std::uint32_t>(lt - opened.contentBegin);
      const int closed = current;
      current = opened.parent;
      --depth;
      lastChild = closed;
      pos = gt + 1;
      if (!handOver.empty() && tagIsName(opened, handOver)) {
        --openHandOvers;
        if (!handOverElement(closed, onClosed)) return false;
      }
      continue;
    }
    const std::size_t nameEnd = scan::findAny<' ', '\t', '\r', '\n', '>', '/'>(p, lt + 1, n);
    const std::size_t gt =
        nameEnd < n && p[nameEnd] == '>' ? nameEnd : scan::findAny<'>'>(p, nameEnd, n);
    if (gt >= n) return fail(lt);
    const bool selfClosing = p[gt - 1] == '/';
    if (nameEnd == lt + 1 || nameEnd - lt - 1 > 0xFFFF || depth >= kMaxDepth) return fail(lt);
    const std::size_t attrEnd = selfClosing ? gt - 1 : gt;
    const int index = static_cast<int>(elements_.size());
    if (lastChild >= 0)
      elements_[static_cast<std::size_t>(lastChild)].nextSibling = index;
    else if (current >= 0)
      elements_[static_cast<std::size_t>(current)].firstChild = index;
    Element& e = elements_.emplace_back();
    e.tagBegin = static_cast<std::uint32_t>(lt + 1);
    e.tagLength = static_cast<std::uint16_t>(nameEnd - lt - 1);
    e.attributesBegin = static_cast<std::uint32_t>(nameEnd);
    e.attributesLength = static_cast<std::uint16_t>(
        std::min<std::size_t>(attrEnd > nameEnd ? attrEnd - nameEnd : 0, 0xFFFF));
    e.contentBegin = static_cast<std::uint32_t>(gt + 1);
    e.parent = current;
    pos = gt + 1;
    const bool handed = !handOver.empty() && tagIsName(e, handOver);
    if (handed && openHandOvers > 0) handOverInside_ = true;
    if (!selfClosing) {
      current = index;
      lastChild = -1;
      ++depth;
      if (handed) ++openHandOvers;
      if (!skipInside.empty() && tagIsName(e, skipInside)) {
        // Straight on to its end tag, which the loop then reads as any other.
        const Passed passed = passOver(s, gt + 1, skipInside);
        if (passed.endTag == std::string_view::npos) return fail(passed.failedAt);
        pos = passed.endTag;
      }
    } else {
      lastChild = index;
      if (handed && !handOverElement(index, onClosed)) return false;
    }
  }
  if (current >= 0) return fail(n);
  if (elements_.empty()) return fail(0);
  return true;
}

bool XmlTree::handOverElement(int index, const std::function<bool(int)>& onClosed) {
  if (!onClosed(index)) {
    errorLine_ = 0;
    return false;
  }
  // The element was the last one opened at its level: its descendants follow it.
  elements_.resize(static_cast<std::size_t>(index) + 1);
  elements_.back().firstChild = -1;
  return true;
}

int LineIndex::lineOf(std::size_t offset) const {
  if (starts_.empty()) {
    // Lines end as the other formats' do: at CR LF, a lone LF or a lone CR.
    starts_.reserve(text_.size() / 64 + 1);
    starts_.push_back(0);
    LineSplitter lines(text_);
    std::string_view line;
    while (lines.next(line)) {
      const std::size_t end = static_cast<std::size_t>(line.data() - text_.data()) + line.size();
      if (end >= text_.size()) break;
      const std::size_t next =
          end + (text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n' ? 2 : 1);
      starts_.push_back(static_cast<std::uint32_t>(next));
    }
  }
  const auto it = std::upper_bound(starts_.begin(), starts_.end(), offset);
  return static_cast<int>(it - starts_.begin());
}

int XmlTree::child(int i, std::string_view name) const {
  for (int c = at(i).firstChild; c >= 0; c = at(c).nextSibling)
    if (tagIs(c, name)) return c;
  return -1;
}

int XmlTree::path(int i, std::initializer_list<std::string_view> tags) const {
  for (std::string_view t : tags) {
    if (i < 0) return -1;
    i = child(i, t);
  }
  return i;
}

namespace {

/// Whether raw holds no markup, reference or CR, and so is its own text.
bool plainText(std::string_view raw) {
  return scan::noneOf<'<', '&', '\r'>(raw.data(), raw.size());
}

}  // namespace

std::optional<std::string_view> XmlTree::textOf(std::string_view raw, std::string& storage,
                                                std::string_view* badReference) {
  if (plainText(raw)) return raw;
  storage.clear();
  if (!appendText(raw, storage, badReference)) return std::nullopt;
  return std::string_view(storage);
}

bool XmlTree::appendText(std::string_view raw, std::string& out, std::string_view* bad) {
  std::size_t pos = 0;
  while (pos < raw.size()) {
    const std::size_t lt = raw.find('<', pos);
    if (!appendDecoded(out, raw.substr(pos, lt == std::string_view::npos ? raw.npos : lt - pos),
                       bad))
      return false;
    if (lt == std::string_view::npos) break;
    if (raw.compare(lt, 9, "<![CDATA[") == 0) {
      const std::size_t end = raw.find("]]>", lt + 9);
      out.append(raw.substr(lt + 9, end == raw.npos ? raw.npos : end - lt - 9));
      pos = end == raw.npos ? raw.size() : end + 3;
      continue;
    }
    const std::size_t gt = raw.find('>', lt);
    pos = gt == raw.npos ? raw.size() : gt + 1;
  }
  return true;
}

std::optional<std::string> XmlTree::attribute(int i, std::string_view name) const {
  const std::string_view a = text_.substr(at(i).attributesBegin, at(i).attributesLength);
  std::size_t pos = 0;
  while (pos < a.size()) {
    const std::size_t eq = a.find('=', pos);
    if (eq == std::string_view::npos) break;
    const std::string_view key = trim(a.substr(pos, eq - pos));
    std::size_t q = eq + 1;
    while (q < a.size() && (a[q] == ' ' || a[q] == '\t' || a[q] == '\r' || a[q] == '\n')) ++q;
    if (q >= a.size() || (a[q] != '"' && a[q] != '\'')) break;
    const std::size_t close = a.find(a[q], q + 1);
    if (close == std::string_view::npos) break;
    std::string_view k = key;
    while (!k.empty() && (k.front() == '\r' || k.front() == '\n')) k.remove_prefix(1);
    if (trim(k) == name) {
      std::string v;
      if (!appendDecoded(v, a.substr(q + 1, close - q - 1), nullptr)) return std::nullopt;
      return v;
    }
    pos = close + 1;
  }
  return std::nullopt;
}

void appendEscaped(std::string& out, std::string_view text) {
  std::size_t plain = 0;
  while (plain < text.size()) {
    const char c = text[plain];
    if (c == '&' || c == '<' || c == '>' || c == '"' || c == '\r' || c == '\t') break;
    ++plain;
  }
  out.append(text.substr(0, plain));
  for (char c : text.substr(plain)) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\r':
        out += "&#13;";
        break;
      case '\t':
        out += "&#9;";
        break;
      default:
        out += c;
    }
  }
}

}  // namespace marnock::interchange
