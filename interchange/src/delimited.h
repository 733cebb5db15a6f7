#pragma once
// Premiere Pro's batch list: tape name, In point, Out point, clip name, comment, one clip a
// line, the fields between delimiters and quoted as RFC 4180 has it; UTF-8 with a byte
// order mark. Out point is the last frame of the clip (OUT - 1).

#include <interchange/clipformat.h>

namespace marnock::interchange {

class DelimitedList : public ClipFormat {
 public:
  ExportResult exportList(const ClipList& list, std::string_view title) const override;
  /// Fields split by the format's delimiter, or by "," ";" or tab when the first line has
  /// none of it outside quotes (a tab-delimited file is read by tabs whenever its first line
  /// has one, since its unquoted fields may hold quotes and commas); a first line of column names
  /// places the columns, otherwise the fields are in Premiere's order; lines before the first clip
  /// that hold no time code are headings. The list states no rate: it is read at fallback.
  ImportResult readBytes(std::string_view bytes, FrameRate fallback,
                         ReadProgress* progress) const override;

 protected:
  explicit DelimitedList(char delimiter) : delimiter_(delimiter) {}

 private:
  char delimiter_;
};

}  // namespace marnock::interchange
