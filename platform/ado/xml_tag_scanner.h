#pragma once
// A forward scanner over the tags of an XML document, for reading many rows
// without building a tree. It knows only the plain forms a recordset's rows
// are written in: start and end tags, quoted attributes with the predefined
// entities and character references, text, comments and CDATA sections.
// Anything else (a DOCTYPE, a processing instruction among the elements, an
// ampersand that starts no reference, a '<' inside a value) raises
// ERecordsetLoadError, as do malformed tags, so a caller that gets a result
// has read the tags exactly as a full XML parser would.

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace qb {

[[noreturn]] void FailXmlSource(const std::string& detail);

struct XmlAttr {
  std::string_view name;
  std::string_view value;
  // Position of the name in the scanner's known names, or -1.
  int known = -1;
};

class XmlTagScanner {
 public:
  enum class Token { Start, End };

  explicit XmlTagScanner(std::string_view text) : text_(text) {}

  // Names attributes are likely to have, most in this order: matched first,
  // as whole byte strings, before a name is read character by character.
  // Names that are not plain XML names are left out.
  void SetKnownNames(const std::vector<std::string_view>& names);

  // Reads the prolog (XML declaration, comments, white space) and the start
  // tag of the root element.
  void ReadRoot();
  // The next start or end tag. A start tag written <x/> is followed by its
  // end. Running out of text before the tags close raises.
  Token Next();
  // After a start tag: skips its content up to and including its end tag.
  void SkipContent();

  // Of the last tag read.
  std::string_view Name() const { return name_; }
  const std::vector<XmlAttr>& Attributes() const { return attrs_; }
  size_t TagStart() const { return tagStart_; }
  bool SelfClosing() const { return selfClosing_; }
  // Offset just past the last tag read.
  size_t Position() const { return pos_; }
  // Elements open, the last start tag's included.
  size_t Depth() const { return open_.size(); }

 private:
  [[noreturn]] void Malformed(const char* what) const;
  [[noreturn]] void MalformedAt(const char* p, const char* what);
  void ReadStartTag();
  void ReadEndTag();
  std::string_view ReadValue(char quote);
  void DecodeReference(size_t& i);
  void SkipPast(std::string_view terminator, const char* what);
  void SkipSpace();
  char At(size_t i) const { return i < text_.size() ? text_[i] : '\0'; }

  std::string_view text_;
  size_t pos_ = 0;
  size_t tagStart_ = 0;
  std::string_view name_;
  bool selfClosing_ = false;
  bool pendingEnd_ = false;
  std::vector<std::string_view> open_;
  std::vector<XmlAttr> attrs_;
  std::vector<std::string_view> known_;
  // Values of the current tag that are not plain slices of the text; a deque
  // so that views of earlier ones stay valid as it grows.
  std::deque<std::string> decoded_;
  size_t decodedUsed_ = 0;
};

}  // namespace qb
