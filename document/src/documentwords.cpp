#include <document/documentwords.h>

namespace marnock {
namespace {

/// The words when the program gives none: all empty.
class NoWords final : public DocumentWords {
 public:
  std::string saveFailedText() const override { return {}; }
  std::string readFailedText() const override { return {}; }
  std::string importNothingReadText() const override { return {}; }
  std::string importPartlyReadHeading() const override { return {}; }
  std::string importRenamedHeading() const override { return {}; }
  std::string importLineBreaksText() const override { return {}; }
  std::string exportWarningsHeading() const override { return {}; }
  std::string warningTitle() const override { return {}; }
  std::string unsavedQuestion() const override { return {}; }
  std::string saveQuestion() const override { return {}; }
  std::string noSuchFileText() const override { return {}; }
  std::string replaceQuestion() const override { return {}; }
  std::string pathTooLongText() const override { return {}; }
  std::string nameExistsText() const override { return {}; }
  std::string listFullText() const override { return {}; }
  std::string editedRowGoneText() const override { return {}; }
  std::string timeOutOfRangeText() const override { return {}; }
  std::string badInText() const override { return {}; }
  std::string badOutText() const override { return {}; }
  std::string badLengthText() const override { return {}; }
  std::string questionTitle() const override { return {}; }
  std::string shortClipQuestion() const override { return {}; }
  std::string longClipQuestion() const override { return {}; }
  std::string importProblemText(const ImportProblem&, FrameRate) const override { return {}; }
  std::string importRenamingText(const ImportRenaming&) const override { return {}; }
  std::string exportWarningText(ExportWarning) const override { return {}; }
  std::string reelMappingText(const ReelMapping&) const override { return {}; }
  std::string rateRefusedHeading(FrameRate) const override { return {}; }
  std::string rateAbsentClipText(const ClipRecord&) const override { return {}; }
};

}  // namespace

const DocumentWords& noDocumentWords() {
  static const NoWords none;
  return none;
}

}  // namespace marnock
