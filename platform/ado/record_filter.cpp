#include "platform/ado/record_filter.h"

#include <charconv>
#include <cmath>

#include "platform/ado/ado_error.h"
#include "platform/ado/ascii_case.h"
#include "platform/ado/iso_date_time.h"
#include "platform/ado/variant_compare.h"
#include "platform/rtl/date_text.h"
#include "platform/rtl/date_time.h"

namespace qb {

namespace {

enum class Op { Eq, Ne, Lt, Gt, Le, Ge, Like, IsNull, NotNull };

enum class Tok { End, Name, Number, Text, Date, Symbol, Open, Close };

struct Token {
  Tok kind = Tok::End;
  std::string text;
  Variant value;
};

// Case-folded LIKE match with * and % for any run of characters.
bool LikeMatch(std::string_view s, std::string_view p) {
  size_t si = 0, pi = 0, starP = std::string_view::npos, starS = 0;
  while (si < s.size()) {
    if (pi < p.size() && (p[pi] == '*' || p[pi] == '%')) {
      starP = pi++;
      starS = si;
    } else if (pi < p.size() && p[pi] == s[si]) {
      ++pi;
      ++si;
    } else if (starP != std::string_view::npos) {
      pi = starP + 1;
      si = ++starS;
    } else {
      return false;
    }
  }
  while (pi < p.size() && (p[pi] == '*' || p[pi] == '%')) {
    ++pi;
  }
  return pi == p.size();
}

class Lexer {
 public:
  Lexer(std::string_view text) : text_(text) {}

  [[noreturn]] void Fail(std::string_view why) const {
    std::string message = "The filter '";
    message.append(text_).append("' cannot be used: ").append(why).append(".");
    throw EAdoError(message);
  }
  // "'piece' why", e.g. "'13/1/2000' is not a date".
  [[noreturn]] void FailOn(std::string_view piece, std::string_view why) const {
    std::string message = "'";
    message.append(piece).append("' ").append(why);
    Fail(message);
  }

  Token Next() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                   text_[pos_] == '\r' || text_[pos_] == '\n')) {
      ++pos_;
    }
    Token t;
    if (pos_ >= text_.size()) {
      return t;
    }
    const char c = text_[pos_];
    if (c == '(' || c == ')') {
      ++pos_;
      t.kind = c == '(' ? Tok::Open : Tok::Close;
      return t;
    }
    if (c == '=' || c == '<' || c == '>') {
      t.kind = Tok::Symbol;
      t.text = c;
      ++pos_;
      if (pos_ < text_.size() && (text_[pos_] == '=' || (c == '<' && text_[pos_] == '>'))) {
        t.text += text_[pos_++];
      }
      return t;
    }
    if (c == '[') {
      const size_t close = text_.find(']', pos_);
      if (close == std::string_view::npos) {
        Fail("a bracket is not closed");
      }
      t.kind = Tok::Name;
      t.text = std::string(text_.substr(pos_ + 1, close - pos_ - 1));
      pos_ = close + 1;
      return t;
    }
    if (c == '\'' || c == '"') {
      std::string value;
      ++pos_;
      for (;;) {
        if (pos_ >= text_.size()) {
          Fail("a quoted text is not closed");
        }
        if (text_[pos_] == c) {
          if (pos_ + 1 < text_.size() && text_[pos_ + 1] == c) {
            value += c;
            pos_ += 2;
            continue;
          }
          ++pos_;
          break;
        }
        value += text_[pos_++];
      }
      t.kind = Tok::Text;
      t.value = Variant(std::move(value));
      return t;
    }
    if (c == '#') {
      const size_t close = text_.find('#', pos_ + 1);
      if (close == std::string_view::npos) {
        Fail("a date is not closed by #");
      }
      t.kind = Tok::Date;
      t.value = Variant::Date(ParseDate(text_.substr(pos_ + 1, close - pos_ - 1)));
      pos_ = close + 1;
      return t;
    }
    if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') {
      size_t end = pos_ + 1;
      while (end < text_.size() && ((text_[end] >= '0' && text_[end] <= '9') || text_[end] == '.' ||
                                    text_[end] == 'e' || text_[end] == 'E' ||
                                    ((text_[end] == '-' || text_[end] == '+') &&
                                     (text_[end - 1] == 'e' || text_[end - 1] == 'E')))) {
        ++end;
      }
      std::string_view number = text_.substr(pos_, end - pos_);
      if (number.front() == '+') {
        number.remove_prefix(1);
      }
      int64_t whole = 0;
      auto [p, ec] = std::from_chars(number.data(), number.data() + number.size(), whole);
      if (ec == std::errc() && p == number.data() + number.size()) {
        t.value = Variant(whole);
      } else {
        double d = 0;
        auto [q, ec2] = std::from_chars(number.data(), number.data() + number.size(), d);
        if (ec2 != std::errc() || q != number.data() + number.size() || !std::isfinite(d)) {
          FailOn(text_.substr(pos_, end - pos_), "is not a number");
        }
        t.value = Variant(d);
      }
      t.kind = Tok::Number;
      pos_ = end;
      return t;
    }
    size_t end = pos_;
    while (end < text_.size() &&
           ((text_[end] >= 'A' && text_[end] <= 'Z') || (text_[end] >= 'a' && text_[end] <= 'z') ||
            (text_[end] >= '0' && text_[end] <= '9') || text_[end] == '_' || text_[end] == '.' ||
            static_cast<unsigned char>(text_[end]) >= 0x80)) {
      ++end;
    }
    if (end == pos_) {
      FailOn(text_.substr(pos_, 1), "is not expected");
    }
    t.kind = Tok::Name;
    t.text = std::string(text_.substr(pos_, end - pos_));
    pos_ = end;
    return t;
  }

 private:
  double ParseDate(std::string_view s) const {
    while (!s.empty() && s.front() == ' ') {
      s.remove_prefix(1);
    }
    while (!s.empty() && s.back() == ' ') {
      s.remove_suffix(1);
    }
    double serial = 0;
    if (ParseIsoDateTime(s, serial)) {
      return serial;
    }
    // Month first, as date literals are written: m/d/yyyy [time].
    int parts[3] = {0, 0, 0};
    size_t i = 0;
    for (int k = 0; k < 3; ++k) {
      size_t start = i;
      while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        parts[k] = parts[k] * 10 + (s[i] - '0');
        if (parts[k] > 9999) {
          FailOn(s, "is not a date");
        }
        ++i;
      }
      if (i == start || (k < 2 && (i >= s.size() || s[i] != '/'))) {
        FailOn(s, "is not a date");
      }
      if (k < 2) {
        ++i;
      } else if (i - start <= 2) {
        parts[2] += parts[2] < 30 ? 2000 : 1900;
      }
    }
    double date = 0;
    if (!TryEncodeDate(parts[2], parts[0], parts[1], date)) {
      FailOn(s, "is not a date");
    }
    std::string_view time = s.substr(i);
    while (!time.empty() && time.front() == ' ') {
      time.remove_prefix(1);
    }
    if (!time.empty()) {
      double t = 0;
      if (!TryStrToTime(time, t)) {
        FailOn(s, "is not a date");
      }
      date = date < 0 ? date - t : date + t;
    }
    return date;
  }

  std::string_view text_;
  size_t pos_ = 0;
};

}  // namespace

struct RecordFilter::Node {
  enum class Kind { And, Or, Compare } kind = Kind::Compare;
  int left = -1;
  int right = -1;
  int field = -1;
  Op op = Op::Eq;
  Variant value;
  std::string pattern;
};

namespace {

class Parser {
 public:
  Parser(std::string_view text, const RecordsetData& data, std::vector<RecordFilter::Node>& nodes)
      : lexer_(text), data_(data), nodes_(nodes) {
    Advance();
  }

  int ParseAll() {
    const int root = ParseOr();
    if (tok_.kind != Tok::End) {
      lexer_.Fail("unexpected text after a complete condition");
    }
    return root;
  }

 private:
  void Advance() { tok_ = lexer_.Next(); }
  bool IsWord(const char* word) const {
    return tok_.kind == Tok::Name && SameTextAscii(tok_.text, word);
  }

  int Join(RecordFilter::Node::Kind kind, int left, int right) {
    RecordFilter::Node n;
    n.kind = kind;
    n.left = left;
    n.right = right;
    nodes_.push_back(std::move(n));
    return static_cast<int>(nodes_.size()) - 1;
  }

  int ParseOr() {
    int left = ParseAnd();
    while (IsWord("OR")) {
      Advance();
      left = Join(RecordFilter::Node::Kind::Or, left, ParseAnd());
    }
    return left;
  }

  int ParseAnd() {
    int left = ParsePrimary();
    while (IsWord("AND")) {
      Advance();
      left = Join(RecordFilter::Node::Kind::And, left, ParsePrimary());
    }
    return left;
  }

  int ParsePrimary() {
    if (tok_.kind == Tok::Open) {
      if (++depth_ > kMaxDepth) {
        lexer_.Fail("parentheses are nested too deeply");
      }
      Advance();
      const int inner = ParseOr();
      --depth_;
      if (tok_.kind != Tok::Close) {
        lexer_.Fail("a parenthesis is not closed");
      }
      Advance();
      return inner;
    }
    if (tok_.kind != Tok::Name || IsWord("AND") || IsWord("OR")) {
      lexer_.Fail("a field name is expected");
    }
    RecordFilter::Node n;
    n.field = data_.IndexOf(tok_.text);
    if (n.field < 0) {
      lexer_.Fail("there is no field named '" + tok_.text + "'");
    }
    Advance();
    if (IsWord("IS")) {
      Advance();
      bool negate = false;
      if (IsWord("NOT")) {
        negate = true;
        Advance();
      }
      if (!IsWord("NULL")) {
        lexer_.Fail("NULL is expected after IS");
      }
      Advance();
      n.op = negate ? Op::NotNull : Op::IsNull;
    } else {
      if (IsWord("LIKE")) {
        n.op = Op::Like;
      } else if (tok_.kind == Tok::Symbol) {
        static constexpr struct {
          const char* text;
          Op op;
        } kOps[] = {{"=", Op::Eq}, {"<>", Op::Ne}, {"<", Op::Lt},
                    {">", Op::Gt}, {"<=", Op::Le}, {">=", Op::Ge}};
        bool known = false;
        for (const auto& o : kOps) {
          if (tok_.text == o.text) {
            n.op = o.op;
            known = true;
          }
        }
        if (!known) {
          lexer_.Fail("'" + tok_.text + "' is not an operator");
        }
      } else {
        lexer_.Fail("an operator is expected");
      }
      Advance();
      ReadValue(n);
    }
    nodes_.push_back(std::move(n));
    return static_cast<int>(nodes_.size()) - 1;
  }

  void ReadValue(RecordFilter::Node& n) {
    if (IsWord("NULL")) {
      if (n.op != Op::Eq && n.op != Op::Ne) {
        lexer_.Fail("NULL can only be compared with = or <>");
      }
      n.op = n.op == Op::Eq ? Op::IsNull : Op::NotNull;
    } else if (IsWord("TRUE") || IsWord("FALSE")) {
      n.value = Variant(IsWord("TRUE"));
    } else if (tok_.kind == Tok::Number || tok_.kind == Tok::Text || tok_.kind == Tok::Date) {
      n.value = tok_.value;
    } else {
      lexer_.Fail("a value is expected");
    }
    if (n.op == Op::Like) {
      if (tok_.kind != Tok::Text) {
        lexer_.Fail("LIKE needs a quoted pattern");
      }
      n.pattern = AsciiLower(*tok_.value.StringPtr());
    }
    Advance();
  }

  static constexpr int kMaxDepth = 100;
  Lexer lexer_;
  int depth_ = 0;
  const RecordsetData& data_;
  std::vector<RecordFilter::Node>& nodes_;
  Token tok_;
};

}  // namespace

RecordFilter::RecordFilter(std::string_view text, const RecordsetData& data) {
  root_ = Parser(text, data, nodes_).ParseAll();
}

RecordFilter::~RecordFilter() = default;
RecordFilter::RecordFilter(RecordFilter&&) noexcept = default;
RecordFilter& RecordFilter::operator=(RecordFilter&&) noexcept = default;

bool RecordFilter::Matches(const RecordsetData& data, int row) const {
  return Eval(nodes_[static_cast<size_t>(root_)], data, row);
}

bool RecordFilter::Eval(const Node& n, const RecordsetData& data, int row) const {
  switch (n.kind) {
    case Node::Kind::And:
      return Eval(nodes_[static_cast<size_t>(n.left)], data, row) &&
             Eval(nodes_[static_cast<size_t>(n.right)], data, row);
    case Node::Kind::Or:
      return Eval(nodes_[static_cast<size_t>(n.left)], data, row) ||
             Eval(nodes_[static_cast<size_t>(n.right)], data, row);
    case Node::Kind::Compare:
      break;
  }
  const Variant& v = data.Value(row, n.field);
  const bool isNull = VarIsClear(v);
  if (n.op == Op::IsNull || n.op == Op::NotNull) {
    return isNull == (n.op == Op::IsNull);
  }
  if (isNull) {
    return false;
  }
  if (n.op == Op::Like) {
    if (v.BytesPtr() != nullptr) {
      return false;
    }
    return LikeMatch(AsciiLower(v.AsString()), n.pattern);
  }
  const int c = CompareVariants(v, n.value);
  switch (n.op) {
    case Op::Eq:
      return c == 0;
    case Op::Ne:
      return c != 0;
    case Op::Lt:
      return c < 0;
    case Op::Gt:
      return c > 0;
    case Op::Le:
      return c <= 0;
    default:
      return c >= 0;
  }
}

}  // namespace qb
