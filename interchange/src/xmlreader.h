#pragma once
// A small XML reader for the interchange files: the elements as a tree of views into the
// text, the text of an element decoded only when asked for.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marnock::interchange {

/// The 1-based lines of a text, found by offset; the table of line starts is built on the
/// first look, as most readings need none.
class LineIndex {
 public:
  explicit LineIndex(std::string_view text = {}) : text_(text) {}
  int lineOf(std::size_t offset) const;

 private:
  std::string_view text_;
  mutable std::vector<std::uint32_t> starts_;
};

class XmlTree {
 public:
  /// The most elements open at once, the root among them. An element one level deeper is
  /// refused as not well-formed: the files of editing systems nest a few dozen levels, and
  /// the reading stops there at once rather than build a tree no file has.
  static constexpr int kMaxDepth = 1000;

  /// Reads text (UTF-8), which must outlive the tree. False when it is not well-formed as
  /// far as this reader looks (tags that do not match, a tag or comment never closed, a
  /// start tag with kMaxDepth elements open around it); then errorLine says where.
  /// An element tagged skipInside is kept without its children: the text is passed over to
  /// its end tag, looking only at tags of its name and at comments, CDATA sections and
  /// instructions on the way, so what lies inside it is not checked.
  bool parse(std::string_view text, std::string_view skipInside = {});
  /// As parse, and each element tagged handOver (outside skipped ones) is given to
  /// onClosed(index) as soon as its end tag is read, with its children; then its children
  /// are dropped, so the tree stays small however many such elements the text holds. When
  /// onClosed returns false, reading stops and parse returns false with errorLine 0.
  bool parse(std::string_view text, std::string_view skipInside, std::string_view handOver,
             const std::function<bool(int)>& onClosed);
  int errorLine() const { return errorLine_; }
  /// Whether, so far, an element tagged handOver was met inside another.
  bool handOverInside() const { return handOverInside_; }

  /// The text read.
  std::string_view text() const { return text_; }
  int size() const { return static_cast<int>(elements_.size()); }
  std::string_view tag(int i) const { return text_.substr(at(i).tagBegin, at(i).tagLength); }
  /// Whether element i is tagged t.
  bool tagIs(int i, std::string_view t) const { return tag(i) == t; }
  /// The raw text between the start and the end tag.
  std::string_view content(int i) const {
    return text_.substr(at(i).contentBegin, at(i).contentLength);
  }
  /// The 1-based line of the start tag of element i.
  int line(int i) const { return lines_.lineOf(at(i).tagBegin); }
  /// Where element i's tag name begins in the text: its line for lines().
  std::uint32_t offset(int i) const { return at(i).tagBegin; }
  const LineIndex& lines() const { return lines_; }
  int parent(int i) const { return at(i).parent; }
  int firstChild(int i) const { return at(i).firstChild; }
  int nextSibling(int i) const { return at(i).nextSibling; }
  /// The first child of element i with tag; -1 when none.
  int child(int i, std::string_view tag) const;
  /// The child of i reached by the tags in turn; -1 when one is missing.
  int path(int i, std::initializer_list<std::string_view> tags) const;
  /// The decoded text of raw content of the text (references and CDATA sections resolved,
  /// tags left out): raw itself when it needs no decoding, else storage, which then holds
  /// it. Nothing when raw holds a character reference that names no character XML 1.0
  /// allows (&#0; and the other controls but tab, LF and CR, a surrogate, U+FFFE, U+FFFF,
  /// beyond U+10FFFF, no digits, as in &#;): such a text cannot be read, as a reader of XML
  /// must refuse it; *badReference, when given, is then that reference, a view of raw.
  static std::optional<std::string_view> textOf(std::string_view raw, std::string& storage,
                                                std::string_view* badReference = nullptr);
  /// The decoded value of attribute name of element i; nothing when there is none, or when
  /// it holds a reference to no character, as textOf refuses it.
  std::optional<std::string> attribute(int i, std::string_view name) const;

 private:
  // Offsets into the text rather than views keep an element small: a full list has over a
  // million of them.
  struct Element {
    std::uint32_t tagBegin = 0;
    std::uint32_t attributesBegin = 0;
    std::uint32_t contentBegin = 0;
    std::uint32_t contentLength = 0;
    std::int32_t parent = -1;
    std::int32_t firstChild = -1;
    std::int32_t nextSibling = -1;
    std::uint16_t tagLength = 0;
    std::uint16_t attributesLength = 0;
  };
  const Element& at(int i) const { return elements_[static_cast<std::size_t>(i)]; }
  /// Appends the text of raw content: references and CDATA resolved, tags left out; false
  /// at a reference to no character (*bad, when given, that reference).
  static bool appendText(std::string_view raw, std::string& out, std::string_view* bad);
  bool handOverElement(int index, const std::function<bool(int)>& onClosed);

  std::string_view text_;
  std::vector<Element> elements_;
  LineIndex lines_;
  int errorLine_ = 0;
  bool handOverInside_ = false;
};

/// Appends text with &, <, >, " and the characters that a reader would change (CR, tab)
/// written as references.
void appendEscaped(std::string& out, std::string_view text);

}  // namespace marnock::interchange
