/*
 * Parses report expressions into a tree of nodes once and then evaluates that tree as often as
 * needed. The parser is a recursive descent with one method per precedence level, and field values
 * and unknown functions are asked of the context during evaluation. Aggregates keep their running
 * state inside their own nodes: Accumulate feeds them a row at a time, Evaluate only reads what
 * they have collected, and Reset clears them for the next group. Evaluating an aggregate without
 * accumulating first therefore gives its empty result.
 */
#include "platform/report/expression.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "platform/report/report_errors.h"

namespace qb {

namespace {

// Negate and Not take one argument, and the operators after them take two. Eval relies on that
// when it indexes args without a check.
enum class Op {
  Literal,
  Identifier,
  Call,
  Aggregate,
  Negate,
  Not,
  Add,
  Subtract,
  Multiply,
  Divide,
  Equal,
  NotEqual,
  Less,
  LessEqual,
  Greater,
  GreaterEqual,
  And,
  Or,
};

std::string Upper(std::string s) {
  for (char& c : s)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool IsAggregateName(const std::string& upper) {
  return upper == "SUM" || upper == "COUNT" || upper == "MIN" || upper == "MAX" ||
         upper == "AVERAGE";
}

// Counts grammar levels, not brackets: a pair of parentheses passes through 8 levels, so 24 nested
// pairs still parse and 25 fail.
constexpr int kMaxDepth = 200;

}  // namespace

// One node of the tree, owning its operands. The aggregate fields change only in nodes whose op is
// Aggregate; elsewhere they keep their empty values.
struct TQRExpression::Node {
  Op op = Op::Literal;
  TQRValue literal;
  std::string qualifier;
  std::string name;  // upper case for calls and aggregates
  std::vector<std::unique_ptr<Node>> args;
  // Aggregate state.
  TQRValue total;
  // The smallest value so far for MIN or the largest for MAX; null until a value that is not null
  // arrives.
  TQRValue extreme;
  int64_t count = 0;
};

namespace {

using Node = TQRExpression::Node;

class Parser {
 public:
  explicit Parser(const std::string& text) : s_(text) {}

  std::unique_ptr<Node> ParseAll() {
    auto node = ParseOr(0);
    SkipBlanks();
    // Text left over after a complete expression is an error; without this check "1 2" would
    // silently give 1.
    if (pos_ != s_.size())
      Fail("unexpected '" + s_.substr(pos_, 1) + "'");
    return node;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) {
    throw EQRExpressionError("Expression '" + s_ + "': " + what);
  }

  void SkipBlanks() {
    while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_])))
      ++pos_;
  }

  bool Peek(char c) {
    SkipBlanks();
    return pos_ < s_.size() && s_[pos_] == c;
  }

  bool Accept(const char* token) {
    SkipBlanks();
    size_t n = std::char_traits<char>::length(token);
    // At the end of the text, compare sees an empty or shortened piece, which cannot equal the
    // token, so no separate length check is needed.
    if (s_.compare(pos_, n, token) != 0)
      return false;
    pos_ += n;
    return true;
  }

  // A keyword operator (AND, OR, NOT) standing as a whole word.
  bool AcceptWord(const char* word) {
    SkipBlanks();
    size_t n = std::char_traits<char>::length(word);
    if (pos_ + n > s_.size())
      return false;
    if (Upper(s_.substr(pos_, n)) != word)
      return false;
    // The following character decides whether the word ends here: OR must not match the start of
    // "ORDER" or "OR_1". The word passed in has to be upper case, since the text is raised before
    // comparing.
    if (pos_ + n < s_.size()) {
      char next = s_[pos_ + n];
      if (std::isalnum(static_cast<unsigned char>(next)) || next == '_')
        return false;
    }
    pos_ += n;
    return true;
  }

  static std::unique_ptr<Node> Binary(Op op, std::unique_ptr<Node> a, std::unique_ptr<Node> b) {
    auto n = std::make_unique<Node>();
    n->op = op;
    n->args.push_back(std::move(a));
    n->args.push_back(std::move(b));
    return n;
  }

  // Stops runaway recursion. The checks in ParseOr, ParseNot and ParseUnary are enough, because
  // nesting by parentheses, arguments, NOT or a sign comes back through one of them.
  void Enter(int depth) {
    if (depth > kMaxDepth)
      Fail("nested too deeply");
  }

  // The loosest level. Its loop makes chains group to the left, as the loops of the AND, additive
  // and multiplicative levels do.
  std::unique_ptr<Node> ParseOr(int depth) {
    Enter(depth);
    auto left = ParseAnd(depth + 1);
    while (AcceptWord("OR"))
      left = Binary(Op::Or, std::move(left), ParseAnd(depth + 1));
    return left;
  }

  std::unique_ptr<Node> ParseAnd(int depth) {
    auto left = ParseNot(depth + 1);
    while (AcceptWord("AND"))
      left = Binary(Op::And, std::move(left), ParseNot(depth + 1));
    return left;
  }

  // NOT binds more loosely than comparisons, so NOT A = 1 means NOT (A = 1). Calling itself lets
  // NOT NOT A parse.
  std::unique_ptr<Node> ParseNot(int depth) {
    Enter(depth);
    if (AcceptWord("NOT")) {
      auto n = std::make_unique<Node>();
      n->op = Op::Not;
      n->args.push_back(ParseNot(depth + 1));
      return n;
    }
    return ParseCompare(depth + 1);
  }

  std::unique_ptr<Node> ParseCompare(int depth) {
    auto left = ParseAdd(depth + 1);
    // Longer tokens must come first: if "<" were tried before "<=", it would match and leave a
    // stray "=" for the right operand.
    static const struct {
      const char* token;
      Op op;
    } kOps[] = {{"<>", Op::NotEqual}, {"<=", Op::LessEqual}, {">=", Op::GreaterEqual},
                {"=", Op::Equal},     {"<", Op::Less},       {">", Op::Greater}};
    for (const auto& o : kOps) {
      // Takes one comparison at most, so in "1 = 2 = 3" the second "=" is left over and ParseAll
      // rejects it.
      if (Accept(o.token))
        return Binary(o.op, std::move(left), ParseAdd(depth + 1));
    }
    return left;
  }

  std::unique_ptr<Node> ParseAdd(int depth) {
    auto left = ParseMul(depth + 1);
    // Looping instead of recursing on the right makes 10 - 3 - 2 come out as (10 - 3) - 2, which
    // is 5.
    for (;;) {
      if (Accept("+"))
        left = Binary(Op::Add, std::move(left), ParseMul(depth + 1));
      else if (Accept("-"))
        left = Binary(Op::Subtract, std::move(left), ParseMul(depth + 1));
      else
        return left;
    }
  }

  std::unique_ptr<Node> ParseMul(int depth) {
    auto left = ParseUnary(depth + 1);
    for (;;) {
      if (Accept("*"))
        left = Binary(Op::Multiply, std::move(left), ParseUnary(depth + 1));
      else if (Accept("/"))
        left = Binary(Op::Divide, std::move(left), ParseUnary(depth + 1));
      else
        return left;
    }
  }

  // A sign binds tighter than * and /, and signs may be repeated: --2 becomes two Negate nodes. A
  // plus leaves no node behind.
  std::unique_ptr<Node> ParseUnary(int depth) {
    Enter(depth);
    if (Accept("-")) {
      auto n = std::make_unique<Node>();
      n->op = Op::Negate;
      n->args.push_back(ParseUnary(depth + 1));
      return n;
    }
    if (Accept("+"))
      return ParseUnary(depth + 1);
    return ParsePrimary(depth + 1);
  }

  std::unique_ptr<Node> ParsePrimary(int depth) {
    SkipBlanks();
    if (pos_ >= s_.size())
      Fail("unexpected end");
    char c = s_[pos_];
    if (c == '(') {
      ++pos_;
      // Starts again at the loosest level, so any expression may stand in parentheses. No node
      // records them; the shape of the tree does.
      auto inner = ParseOr(depth + 1);
      if (!Accept(")"))
        Fail("')' expected");
      return inner;
    }
    if (c == '\'' || c == '"')
      return ParseString(c);
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.')
      return ParseNumber();
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_')
      return ParseName(depth);
    Fail("unexpected '" + std::string(1, c) + "'");
  }

  // Expects pos_ on the opening quote. A doubled quote stands for one, so 'it''s' gives it's, and
  // the other kind of quote is ordinary text.
  std::unique_ptr<Node> ParseString(char quote) {
    ++pos_;
    std::string text;
    for (;;) {
      if (pos_ >= s_.size())
        Fail("unterminated text");
      char c = s_[pos_++];
      if (c == quote) {
        if (pos_ < s_.size() && s_[pos_] == quote) {
          text += quote;
          ++pos_;
          continue;
        }
        break;
      }
      text += c;
    }
    auto n = std::make_unique<Node>();
    n->literal = TQRValue(std::move(text));
    return n;
  }

  std::unique_ptr<Node> ParseNumber() {
    size_t start = pos_;
    bool isFloat = false;
    while (pos_ < s_.size() &&
           (std::isdigit(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '.')) {
      if (s_[pos_] == '.') {
        if (isFloat)
          Fail("malformed number");
        isFloat = true;
      }
      ++pos_;
    }
    std::string digits = s_.substr(start, pos_ - start);
    if (digits == ".")
      Fail("malformed number");
    auto n = std::make_unique<Node>();
    // Eighteen digits always fit in 64 bits, but nineteen may not, so longer whole numbers become
    // floating point. ".5" and "1." are accepted and are floating point too.
    if (isFloat || digits.size() > 18)
      n->literal = TQRValue(std::strtod(digits.c_str(), nullptr));
    else
      n->literal = TQRValue(static_cast<int64_t>(std::strtoll(digits.c_str(), nullptr, 10)));
    return n;
  }

  std::string Word() {
    size_t start = pos_;
    while (pos_ < s_.size() &&
           (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_'))
      ++pos_;
    return s_.substr(start, pos_ - start);
  }

  std::unique_ptr<Node> ParseName(int depth) {
    std::string first = Word();
    std::string upper = Upper(first);
    if (upper == "TRUE" || upper == "FALSE") {
      auto n = std::make_unique<Node>();
      n->literal = TQRValue(upper == "TRUE");
      return n;
    }
    // Peek also skips blanks, so "SUM (x)" is a call and "ds .Field" still reaches the test for
    // the dot below.
    if (Peek('(')) {
      ++pos_;
      auto n = std::make_unique<Node>();
      n->op = IsAggregateName(upper) ? Op::Aggregate : Op::Call;
      n->name = upper;
      if (!Accept(")")) {
        do {
          n->args.push_back(ParseOr(depth + 1));
        } while (Accept(","));
        if (!Accept(")"))
          Fail("')' expected");
      }
      // AccumulateNode reads args[0] of these aggregates unchecked, so the count is settled here.
      // COUNT ignores its arguments and may have none or several.
      if (n->op == Op::Aggregate && n->name != "COUNT" && n->args.size() != 1)
        Fail(n->name + " needs one argument");
      return n;
    }
    auto n = std::make_unique<Node>();
    n->op = Op::Identifier;
    if (pos_ < s_.size() && s_[pos_] == '.') {
      ++pos_;
      n->qualifier = first;
      n->name = Word();
      if (n->name.empty())
        Fail("field name expected after '" + first + ".'");
    } else {
      n->name = first;
    }
    // COUNT may be written without parentheses.
    if (n->qualifier.empty() && upper == "COUNT") {
      n->op = Op::Aggregate;
      n->name = upper;
    }
    return n;
  }

  // Only a reference, so the text has to outlive the parser.
  const std::string& s_;
  size_t pos_ = 0;
};

TQRValue Eval(const Node& n, TQRExprContext& ctx);

TQRValue CallBuiltIn(const Node& n, TQRExprContext& ctx) {
  const std::string& f = n.name;
  // Arguments are evaluated on demand, so each function must call need first to be sure that the
  // index exists.
  auto arg = [&](size_t i) { return Eval(*n.args.at(i), ctx); };
  auto need = [&](size_t count) {
    if (n.args.size() != count)
      throw EQRExpressionError(f + " needs " + std::to_string(count) + " argument(s)");
  };
  if (f == "IF") {
    need(3);
    // Only the chosen branch is evaluated, so IF(N = 0, 0, 10 / N) never divides when N is 0.
    return arg(0).AsBoolean() ? arg(1) : arg(2);
  }
  if (f == "STR") {
    need(1);
    return TQRValue(arg(0).AsText());
  }
  if (f == "UPPER" || f == "LOWER") {
    need(1);
    std::string s = arg(0).AsText();
    for (char& c : s) {
      auto u = static_cast<unsigned char>(c);
      // Only ASCII letters change; the bytes of multi-byte UTF-8 characters are 0x80 or above and
      // pass through intact.
      if (u < 0x80)
        c = static_cast<char>(f == "UPPER" ? std::toupper(u) : std::tolower(u));
    }
    return TQRValue(std::move(s));
  }
  if (f == "COPY") {
    need(3);
    std::string s = arg(0).AsText();
    int64_t from = arg(1).AsInteger();
    int64_t count = arg(2).AsInteger();
    // Positions start at 1 and count bytes: COPY('abcdef', 3, 2) gives cd. A start below 1 is
    // moved to 1 without shortening the count, and a count past the end is cut by substr.
    if (from < 1)
      from = 1;
    if (count <= 0 || static_cast<size_t>(from) > s.size())
      return TQRValue(std::string());
    return TQRValue(s.substr(static_cast<size_t>(from - 1), static_cast<size_t>(count)));
  }
  if (f == "INT") {
    need(1);
    // Truncates towards zero, so INT(-2.75) is -2 and FRAC(-2.75) is -0.75.
    return TQRValue(static_cast<int64_t>(std::trunc(arg(0).AsFloat())));
  }
  if (f == "FRAC") {
    need(1);
    double v = arg(0).AsFloat();
    return TQRValue(v - std::trunc(v));
  }
  // Names not handled above go to the report, with every argument evaluated beforehand.
  std::vector<TQRValue> values;
  values.reserve(n.args.size());
  for (const auto& a : n.args)
    values.push_back(Eval(*a, ctx));
  return ctx.Function(f, values);
}

// With no rows collected, COUNT and SUM give 0, AVERAGE gives 0.0 and so avoids dividing by zero,
// and MIN and MAX give null.
TQRValue AggregateResult(const Node& n) {
  if (n.name == "COUNT")
    return TQRValue(n.count);
  if (n.name == "SUM")
    return n.total.IsNull() ? TQRValue(int64_t{0}) : n.total;
  if (n.name == "AVERAGE")
    return n.count == 0 ? TQRValue(0.0)
                        : TQRValue(n.total.AsFloat() / static_cast<double>(n.count));
  return n.extreme;
}

TQRValue Eval(const Node& n, TQRExprContext& ctx) {
  switch (n.op) {
    case Op::Literal:
      return n.literal;
    case Op::Identifier:
      return ctx.Identifier(n.qualifier, n.name);
    case Op::Call:
      return CallBuiltIn(n, ctx);
    case Op::Aggregate:
      return AggregateResult(n);
    case Op::Negate:
      return QRNegate(Eval(*n.args[0], ctx));
    case Op::Not:
      return TQRValue(!Eval(*n.args[0], ctx).AsBoolean());
    case Op::And:
      // The right side is evaluated only if the left is true; OR below likewise skips it when the
      // left is true.
      return TQRValue(Eval(*n.args[0], ctx).AsBoolean() && Eval(*n.args[1], ctx).AsBoolean());
    case Op::Or:
      return TQRValue(Eval(*n.args[0], ctx).AsBoolean() || Eval(*n.args[1], ctx).AsBoolean());
    default:
      break;
  }
  // From here on the operators are binary and need both sides, evaluated left first.
  TQRValue a = Eval(*n.args[0], ctx);
  TQRValue b = Eval(*n.args[1], ctx);
  switch (n.op) {
    case Op::Add:
      return QRAdd(a, b);
    case Op::Subtract:
      return QRSubtract(a, b);
    case Op::Multiply:
      return QRMultiply(a, b);
    case Op::Divide:
      return QRDivide(a, b);
    case Op::Equal:
      return TQRValue(QRCompare(a, b) == 0);
    case Op::NotEqual:
      return TQRValue(QRCompare(a, b) != 0);
    case Op::Less:
      return TQRValue(QRCompare(a, b) < 0);
    case Op::LessEqual:
      return TQRValue(QRCompare(a, b) <= 0);
    case Op::Greater:
      return TQRValue(QRCompare(a, b) > 0);
    case Op::GreaterEqual:
      return TQRValue(QRCompare(a, b) >= 0);
    default:
      return TQRValue();
  }
}

bool HasAggregate(const Node& n) {
  if (n.op == Op::Aggregate)
    return true;
  for (const auto& a : n.args)
    if (HasAggregate(*a))
      return true;
  return false;
}

// Walks down to the aggregates and feeds each the current row, so SUM(A) / COUNT updates both
// sides. It does not descend into an aggregate's argument, which is simply evaluated.
void AccumulateNode(Node& n, TQRExprContext& ctx) {
  if (n.op != Op::Aggregate) {
    for (auto& a : n.args)
      AccumulateNode(*a, ctx);
    return;
  }
  // Counts rows, null values included, so AVERAGE over 10, null and 20 is 30 / 3, or 10.
  ++n.count;
  if (n.name == "COUNT")
    return;
  TQRValue v = Eval(*n.args[0], ctx);
  if (n.name == "SUM" || n.name == "AVERAGE") {
    // Null is replaced by integer zero on both sides, which covers the first row as well as empty
    // fields.
    n.total = QRAdd(n.total.IsNull() ? TQRValue(int64_t{0}) : n.total,
                    v.IsNull() ? TQRValue(int64_t{0}) : v);
  } else if (!v.IsNull()) {
    int c = n.extreme.IsNull() ? 0 : QRCompare(v, n.extreme);
    // The first value that is not null is taken as it is; later ones must be strictly smaller or
    // larger, so ties keep the earlier value.
    if (n.extreme.IsNull() || (n.name == "MIN" ? c < 0 : c > 0))
      n.extreme = v;
  }
}

void ResetNode(Node& n) {
  n.total = TQRValue();
  n.extreme = TQRValue();
  n.count = 0;
  for (auto& a : n.args)
    ResetNode(*a);
}

}  // namespace

// Parses the member copy of the text. A syntax error throws from here, so an existing object
// always has a root.
TQRExpression::TQRExpression(const std::string& text) : text_(text) {
  root_ = Parser(text_).ParseAll();
}

// Defined here because the unique_ptr needs the complete Node type to delete it, and the header
// only declares it.
TQRExpression::~TQRExpression() = default;

TQRValue TQRExpression::Evaluate(TQRExprContext& context) const {
  return Eval(*root_, context);
}

bool TQRExpression::IsAggregate() const {
  return HasAggregate(*root_);
}

void TQRExpression::Accumulate(TQRExprContext& context) {
  AccumulateNode(*root_, context);
}

void TQRExpression::Reset() {
  ResetNode(*root_);
}

}  // namespace qb
