#pragma once
// A small XML reader for the interchange files: the elements as a tree of views into the
// text, the text of an element decoded only when asked for.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marnock::interchange {

class XmlTree {
 public:
  struct Element {
    std::string_view tag;
    std::string_view attributes;  ///< the raw text between the tag and ">"
    std::string_view content;     ///< the raw text between the start and the end tag
    int line = 0;                 ///< 1-based line of the start tag
    int parent = -1;
    int firstChild = -1;
    int nextSibling = -1;
  };

  /// Reads text (UTF-8). False when it is not well-formed as far as this reader looks
  /// (tags that do not match, a tag or comment never closed); then errorLine says where.
  bool parse(std::string_view text);
  int errorLine() const { return errorLine_; }

  const std::vector<Element>& elements() const { return elements_; }
  const Element& at(int i) const { return elements_[static_cast<std::size_t>(i)]; }
  /// The first child of element i with tag; -1 when none.
  int child(int i, std::string_view tag) const;
  /// The child of i reached by the tags in turn; -1 when one is missing.
  int path(int i, std::initializer_list<std::string_view> tags) const;
  /// The decoded text of element i (entities and CDATA sections resolved, tags left out).
  std::string text(int i) const;
  /// The decoded value of attribute name of element i.
  std::optional<std::string> attribute(int i, std::string_view name) const;

 private:
  std::vector<Element> elements_;
  int errorLine_ = 0;
};

/// Appends text with &, <, >, " and the characters that a reader would change (CR, tab)
/// written as references.
void appendEscaped(std::string& out, std::string_view text);

}  // namespace marnock::interchange
