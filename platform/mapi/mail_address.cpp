#include "platform/mapi/mail_address.h"

#include <cctype>

#include "platform/mapi/mime_writer.h"
#include "platform/rtl/trim.h"

namespace qb {

namespace {

bool IsBlank(char c) {
  return c == ' ' || (static_cast<unsigned char>(c) < 0x20) || c == 0x7F;
}

// Joins runs of blanks into one blank.
void AppendWord(std::string& phrase, const std::string& word) {
  if (word.empty()) {
    return;
  }
  if (!phrase.empty()) {
    phrase += ' ';
  }
  phrase += word;
}

class ListParser {
 public:
  explicit ListParser(std::string_view text) : text_(text) {}

  std::vector<TMailAddress> Parse() {
    std::vector<TMailAddress> result;
    while (pos_ < text_.size()) {
      TMailAddress item = ParseItem();
      if (!item.Address.empty()) {
        result.push_back(std::move(item));
      }
    }
    return result;
  }

 private:
  TMailAddress ParseItem() {
    std::string phrase;
    std::string bare;
    std::string comment;
    std::string angle;
    bool hasAngle = false;
    std::string word;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == ',') {
        ++pos_;
        break;
      }
      if (c == '"') {
        AppendWord(phrase, word);
        word.clear();
        AppendWord(phrase, Quoted());
      } else if (c == '(') {
        AppendWord(comment, Comment());
      } else if (c == '<') {
        hasAngle = true;
        angle = Angle();
      } else if (IsBlank(c)) {
        AppendWord(phrase, word);
        word.clear();
        ++pos_;
      } else {
        word += c;
        bare += c;
        ++pos_;
      }
    }
    AppendWord(phrase, word);
    TMailAddress item;
    if (hasAngle) {
      item.Address = angle;
      item.Name = phrase.empty() ? comment : phrase;
    } else {
      item.Address = bare;
      item.Name = comment;
    }
    return item;
  }

  // A quoted string, at its opening quote; backslash escapes the next character.
  std::string Quoted() {
    std::string s;
    ++pos_;
    while (pos_ < text_.size() && text_[pos_] != '"') {
      if (text_[pos_] == '\\' && pos_ + 1 < text_.size()) {
        ++pos_;
      }
      s += IsBlank(text_[pos_]) ? ' ' : text_[pos_];
      ++pos_;
    }
    ++pos_;
    return std::string(Trim(s));
  }

  // A comment, at its "("; comments nest.
  std::string Comment() {
    std::string s;
    int depth = 0;
    while (pos_ < text_.size()) {
      const char c = text_[pos_++];
      if (c == '\\' && pos_ < text_.size()) {
        s += text_[pos_++];
        continue;
      }
      if (c == '(') {
        if (depth++ == 0) {
          continue;
        }
      } else if (c == ')') {
        if (--depth == 0) {
          break;
        }
      }
      s += IsBlank(c) ? ' ' : c;
    }
    return std::string(Trim(s));
  }

  // The address inside angle brackets, at its "<", blanks dropped.
  std::string Angle() {
    std::string s;
    ++pos_;
    while (pos_ < text_.size() && text_[pos_] != '>') {
      if (!IsBlank(text_[pos_])) {
        s += text_[pos_];
      }
      ++pos_;
    }
    ++pos_;
    return s;
  }

  std::string_view text_;
  size_t pos_ = 0;
};

bool NeedsQuotes(std::string_view name) {
  for (const char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) &&
        std::string_view(" !#$%&'*+-/=?^_`{|}~").find(c) == std::string_view::npos) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<TMailAddress> ParseAddressList(std::string_view text) {
  return ListParser(text).Parse();
}

bool IsPlainAddress(std::string_view address) {
  const size_t at = address.find('@');
  if (at == 0 || at == std::string_view::npos || at + 1 >= address.size()) {
    return false;
  }
  const std::string_view local = address.substr(0, at);
  const std::string_view domain = address.substr(at + 1);
  if (local.front() == '-' || local.front() == '.') {
    return false;
  }
  for (const char c : local) {
    if (!std::isalnum(static_cast<unsigned char>(c)) &&
        std::string_view("!#$%&'*+-/=?^_`{|}~.").find(c) == std::string_view::npos) {
      return false;
    }
  }
  if (domain.front() == '-' || domain.front() == '.' || domain.back() == '.') {
    return false;
  }
  for (const char c : domain) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') {
      return false;
    }
  }
  return true;
}

std::string FormatAddress(const TMailAddress& address) {
  if (address.Name.empty()) {
    return address.Address;
  }
  std::string name;
  if (!IsAsciiText(address.Name)) {
    name = EncodeHeaderText(address.Name);
  } else if (NeedsQuotes(address.Name)) {
    name = std::string(1, '"');
    for (const char c : address.Name) {
      if (c == '"' || c == '\\') {
        name += '\\';
      }
      name += c;
    }
    name += '"';
  } else {
    name = address.Name;
  }
  return name + " <" + address.Address + ">";
}

}  // namespace qb
