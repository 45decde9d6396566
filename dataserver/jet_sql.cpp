/*
 * Turns one Jet SQL statement into SQL for SQLite and describes each item of its select list by
 * name, kind and source columns. TranslateJetSql cuts the text into tokens, rewrites the token
 * list in place and joins it back into text. Since the rewrites see tokens and not raw text, words
 * inside quoted values are never taken for SQL. The order of the steps matters: the statement kind
 * steers later rewrites, and the select list is analysed after them. Text that cannot be
 * translated throws EJetSqlError.
 */
#include "dataserver/jet_sql.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace qb {

namespace {

// Bracket text is already in double quotes, and String and Date text in single quotes, so Join can
// write every token as it stands.
enum class Tok { Ident, Bracket, String, Number, Date, Punct, Semicolon };

struct Token {
  Tok type;
  std::string text;  // as it goes out (brackets and quotes included)
  // Marks a 1 or 0 that was written as True, Yes, False or No, so that AnalyzeItem reports a
  // Boolean and not an Integer.
  bool fromBoolean = false;
};

// Bytes from 0x80 up count as letters, which keeps a name with multi-byte UTF-8 characters in one
// token.
bool IsIdentStart(unsigned char c) {
  return std::isalpha(c) || c == '_' || c >= 0x80;
}
bool IsIdentChar(unsigned char c) {
  return std::isalnum(c) || c == '_' || c >= 0x80;
}

bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    // The casts matter: toupper is undefined for the negative values a signed char gives above
    // 0x7F.
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Matches plain words only, so a bracketed [Select] or [Left] stays a name and is never taken for
// a keyword.
bool IsWord(const Token& t, std::string_view word) {
  return t.type == Tok::Ident && SameWord(t.text, word);
}

bool IsPunct(const Token& t, std::string_view p) {
  return t.type == Tok::Punct && t.text == p;
}

// Doubles each single quote inside the value: O'Brien goes out as 'O''Brien'.
std::string QuoteSql(std::string_view value) {
  std::string out = "'";
  for (char c : value) {
    out += c;
    if (c == '\'') {
      out += '\'';
    }
  }
  out += '\'';
  return out;
}

// Reads a quoted literal starting at i (the opening quote); returns its
// content with doubled quotes undone and moves i past the closing quote.
std::string ReadQuoted(std::string_view s, size_t& i) {
  // Only the kind of quote that opened the literal can close it, so "it's" is read as one value.
  char quote = s[i];
  std::string value;
  ++i;
  while (true) {
    if (i >= s.size()) {
      throw EJetSqlError("Unterminated string in SQL text");
    }
    if (s[i] == quote) {
      if (i + 1 < s.size() && s[i + 1] == quote) {
        value += quote;
        i += 2;
        continue;
      }
      ++i;
      return value;
    }
    value += s[i++];
  }
}

std::vector<Token> Tokenize(std::string_view s) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (std::isspace(c) || c == 0) {
      ++i;
    } else if (IsIdentStart(c)) {
      size_t start = i;
      while (i < s.size() && IsIdentChar(static_cast<unsigned char>(s[i]))) {
        ++i;
      }
      tokens.push_back({Tok::Ident, std::string(s.substr(start, i - start))});
    } else if (std::isdigit(c) || (c == '.' && i + 1 < s.size() &&
                                   std::isdigit(static_cast<unsigned char>(s[i + 1])) &&
                                   (tokens.empty() || tokens.back().type != Tok::Ident))) {
      // A leading dot opens a number only when a digit follows and the token before is not a plain
      // name: .5 is one number, while the dot in T.5 stays a separator.
      size_t start = i;
      while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.')) {
        ++i;
      }
      if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        // The exponent is taken only when a digit follows the e and its optional sign. 1.5E-3 is
        // one token, but 1e splits into the number 1 and the name e.
        size_t e = i + 1;
        if (e < s.size() && (s[e] == '+' || s[e] == '-')) {
          ++e;
        }
        if (e < s.size() && std::isdigit(static_cast<unsigned char>(s[e]))) {
          i = e;
          while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
            ++i;
          }
        }
      }
      tokens.push_back({Tok::Number, std::string(s.substr(start, i - start))});
    } else if (c == '[') {
      size_t end = s.find(']', i);
      if (end == std::string_view::npos) {
        throw EJetSqlError("Unterminated bracketed name in SQL text");
      }
      std::string name(s.substr(i + 1, end - i - 1));
      // The name goes out in double quotes, so a double quote inside it would end it early; such a
      // name is refused.
      if (name.find('"') != std::string::npos) {
        throw EJetSqlError("Invalid bracketed name in SQL text");
      }
      tokens.push_back({Tok::Bracket, "\"" + name + "\""});
      i = end + 1;
    } else if (c == '\'' || c == '"') {
      // Either kind of quote goes out as single quotes, because SQLite reads double-quoted text as
      // a name first.
      tokens.push_back({Tok::String, QuoteSql(ReadQuoted(s, i))});
    } else if (c == '#') {
      size_t end = s.find('#', i + 1);
      if (end == std::string_view::npos) {
        throw EJetSqlError("Unterminated date literal in SQL text");
      }
      // #6/15/2014# becomes '2014-06-15 00:00:00', the form in which date-times are stored, so
      // comparing as text also compares by time.
      tokens.push_back({Tok::Date, QuoteSql(AccessDateLiteralToIso(s.substr(i + 1, end - i - 1)))});
      i = end + 1;
    } else if (c == ';') {
      tokens.push_back({Tok::Semicolon, ";"});
      ++i;
    } else {
      // Two-character operators must stay one token; split, they would be joined again with a
      // blank between, as in "< >".
      std::string op(1, static_cast<char>(c));
      if (i + 1 < s.size()) {
        std::string two(s.substr(i, 2));
        if (two == "<>" || two == "<=" || two == ">=" || two == "!=") {
          op = two;
        }
      }
      i += op.size();
      tokens.push_back({Tok::Punct, op});
    }
  }
  return tokens;
}

bool IsNameToken(const Token& t) {
  return t.type == Tok::Ident || t.type == Tok::Bracket;
}

// Words that can stand before "(" without calling a function. If AND were not listed, OperandStart
// would take it into the left operand of "AND (a) & b".
bool IsKeyword(const Token& t) {
  static const char* const kWords[] = {"SELECT", "FROM", "WHERE", "AND",    "OR",      "NOT",
                                       "ON",     "IN",   "AS",    "SET",    "VALUES",  "BY",
                                       "LIKE",   "IS",   "JOIN",  "HAVING", "BETWEEN", "DISTINCT",
                                       "WHEN",   "THEN", "ELSE",  "CASE",   "UNION",   "ALL"};
  for (const char* word : kWords) {
    if (IsWord(t, word)) {
      return true;
    }
  }
  return false;
}

// A name followed by "(" that calls a function (not a keyword before a group).
bool IsFunctionName(const Token& t) {
  return IsNameToken(t) && !IsKeyword(t);
}

// A bracketed name is stored with its double quotes, so the first and last characters are cut off.
std::string BareName(const Token& t) {
  if (t.type == Tok::Bracket) {
    return t.text.substr(1, t.text.size() - 2);
  }
  return t.text;
}

// Index of the token that opens the parenthesis closed at `close`.
size_t MatchingOpen(const std::vector<Token>& t, size_t close) {
  // Walks left from `close`, which must be a ")". The test-then-decrement loop lets the unsigned
  // index reach 0 without wrapping inside the body.
  int depth = 0;
  for (size_t i = close + 1; i-- > 0;) {
    if (IsPunct(t[i], ")")) {
      ++depth;
    } else if (IsPunct(t[i], "(")) {
      if (--depth == 0) {
        return i;
      }
    }
  }
  throw EJetSqlError("Unbalanced parentheses in SQL text");
}

size_t MatchingClose(const std::vector<Token>& t, size_t open) {
  int depth = 0;
  for (size_t i = open; i < t.size(); ++i) {
    if (IsPunct(t[i], "(")) {
      ++depth;
    } else if (IsPunct(t[i], ")")) {
      if (--depth == 0) {
        return i;
      }
    }
  }
  throw EJetSqlError("Unbalanced parentheses in SQL text");
}

// First index of the operand that ends at `end` (inclusive).
size_t OperandStart(const std::vector<Token>& t, size_t end) {
  // The walk to the left takes in a whole call or dotted name: from the ")" of Mid(x, 2) back to
  // Mid, and from C in T.C back to T.
  size_t i = end;
  if (IsPunct(t[i], ")")) {
    i = MatchingOpen(t, i);
    if (i > 0 && IsFunctionName(t[i - 1])) {
      --i;
    }
    return i;
  }
  while (i >= 2 && IsPunct(t[i - 1], ".") && IsNameToken(t[i - 2])) {
    i -= 2;
  }
  return i;
}

// Last index of the operand that starts at `start`.
size_t OperandEnd(const std::vector<Token>& t, size_t start) {
  size_t i = start;
  // A sign in front belongs to the operand, so in a & -1 the right side is both tokens.
  if ((IsPunct(t[i], "-") || IsPunct(t[i], "+")) && i + 1 < t.size()) {
    ++i;
  }
  if (IsPunct(t[i], "(")) {
    return MatchingClose(t, i);
  }
  if (IsFunctionName(t[i]) && i + 1 < t.size() && IsPunct(t[i + 1], "(")) {
    return MatchingClose(t, i + 1);
  }
  while (i + 2 < t.size() && IsPunct(t[i + 1], ".") && IsNameToken(t[i + 2])) {
    i += 2;
  }
  return i;
}

// a & b  ->  (IFNULL(a,'') || IFNULL(b,'')): Jet joins Null as empty text.
void TranslateConcatenation(std::vector<Token>& t) {
  for (size_t i = 0; i < t.size(); ++i) {
    if (!IsPunct(t[i], "&")) {
      continue;
    }
    if (i == 0 || i + 1 >= t.size()) {
      throw EJetSqlError("Syntax error in SQL text near '&'");
    }
    // Both bounds are inclusive indexes into t, which stays unchanged until the rebuilt list is
    // moved over it.
    size_t rightEnd = OperandEnd(t, i + 1);
    size_t leftStart = OperandStart(t, i - 1);
    std::vector<Token> out(t.begin(), t.begin() + leftStart);
    auto wrap = [&out, &t](size_t from, size_t to) {
      out.push_back({Tok::Ident, "IFNULL"});
      out.push_back({Tok::Punct, "("});
      out.insert(out.end(), t.begin() + from, t.begin() + to + 1);
      out.push_back({Tok::Punct, ","});
      out.push_back({Tok::String, "''"});
      out.push_back({Tok::Punct, ")"});
    };
    out.push_back({Tok::Punct, "("});
    wrap(leftStart, i - 1);
    out.push_back({Tok::Punct, "||"});
    wrap(i + 1, rightEnd);
    out.push_back({Tok::Punct, ")"});
    size_t resume = out.size();
    out.insert(out.end(), t.begin() + rightEnd + 1, t.end());
    t = std::move(out);
    // The loop's increment lands on the token just after the new group. In a & b & c that is the
    // second &, whose left operand is then the whole group made from a and b.
    i = resume - 1;
  }
}

// Takes the literal with its quotes on, which pass through unchanged: 'Sm*' becomes 'Sm%' and
// 'J?n' becomes 'J_n'.
std::string LikePattern(const std::string& quoted) {
  std::string out;
  for (char c : quoted) {
    out += c == '*' ? '%' : c == '?' ? '_' : c;
  }
  return out;
}

JetStatementKind KindOf(const std::vector<Token>& t) {
  // Opening parentheses are skipped, so (SELECT ...) still counts as a Select.
  size_t i = 0;
  while (i < t.size() && IsPunct(t[i], "(")) {
    ++i;
  }
  if (i >= t.size()) {
    return JetStatementKind::Other;
  }
  if (IsWord(t[i], "SELECT")) {
    return JetStatementKind::Select;
  }
  if (IsWord(t[i], "INSERT")) {
    return JetStatementKind::Insert;
  }
  if (IsWord(t[i], "UPDATE")) {
    return JetStatementKind::Update;
  }
  if (IsWord(t[i], "DELETE")) {
    return JetStatementKind::Delete;
  }
  return JetStatementKind::Other;
}

// SQLite's DELETE takes no column list, so both DELETE * FROM T and DELETE T.* FROM T become
// DELETE FROM T.
void StripDeleteStar(std::vector<Token>& t) {
  if (t.size() >= 2 && IsWord(t[0], "DELETE")) {
    if (IsPunct(t[1], "*")) {
      t.erase(t.begin() + 1);
    } else if (t.size() >= 4 && IsNameToken(t[1]) && IsPunct(t[2], ".") && IsPunct(t[3], "*")) {
      t.erase(t.begin() + 1, t.begin() + 4);
    }
  }
}

// UPDATE T SET T.C = x, [T].[D] = y  ->  SET C = x, D = y
void StripSetQualifiers(std::vector<Token>& t) {
  // Looks for SET outside parentheses. When there is none, i starts past the end and the second
  // loop does nothing.
  size_t set = 0;
  int depth = 0;
  for (; set < t.size(); ++set) {
    if (IsPunct(t[set], "(")) {
      ++depth;
    } else if (IsPunct(t[set], ")")) {
      --depth;
    } else if (depth == 0 && IsWord(t[set], "SET")) {
      break;
    }
  }
  size_t i = set + 1;
  depth = 0;
  // True right after SET and after each comma outside parentheses, so only the assigned column
  // loses its qualifier; a T.D on the right of the = keeps it.
  bool atTarget = true;
  while (i < t.size()) {
    if (depth == 0 && IsWord(t[i], "WHERE")) {
      break;
    }
    if (atTarget) {
      atTarget = false;
      size_t j = i;
      while (j + 2 < t.size() && IsNameToken(t[j]) && IsPunct(t[j + 1], ".") &&
             IsNameToken(t[j + 2])) {
        j += 2;
      }
      // j stands on the last name of the dotted chain, so erasing [i, j) leaves just the column.
      // Requiring the = confirms that the chain is an assignment target.
      if (j > i && j + 1 < t.size() && IsPunct(t[j + 1], "=")) {
        t.erase(t.begin() + i, t.begin() + j);
      }
    }
    if (IsPunct(t[i], "(")) {
      ++depth;
    } else if (IsPunct(t[i], ")")) {
      --depth;
    } else if (depth == 0 && IsPunct(t[i], ",")) {
      atTarget = true;
    }
    ++i;
  }
}

// SELECT [DISTINCT] TOP n ...  ->  SELECT [DISTINCT] ... LIMIT n
void MoveTopToLimit(std::vector<Token>& t) {
  if (t.empty() || !IsWord(t[0], "SELECT")) {
    return;
  }
  size_t i = 1;
  if (i < t.size() && (IsWord(t[i], "DISTINCT") || IsWord(t[i], "ALL"))) {
    ++i;
  }
  if (i + 1 < t.size() && IsWord(t[i], "TOP") && t[i + 1].type == Tok::Number) {
    // The count is copied before its token is erased. SELECT TOP 5 * FROM T ORDER BY N becomes
    // SELECT * FROM T ORDER BY N LIMIT 5; LIMIT has to come last, which is why the closing
    // semicolon must already be gone.
    std::string count = t[i + 1].text;
    t.erase(t.begin() + i, t.begin() + i + 2);
    if (i < t.size() && IsWord(t[i], "PERCENT")) {
      throw EJetSqlError("TOP n PERCENT is not supported");
    }
    t.push_back({Tok::Ident, "LIMIT"});
    t.push_back({Tok::Number, count});
  }
}

// Joins the half-open range [from, to). Besides the final SQL it makes the name of a select item
// without an alias, so a change in spacing changes those names too.
std::string Join(const std::vector<Token>& t, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to; ++i) {
    bool glue = i == from || IsPunct(t[i], ".") || IsPunct(t[i - 1], ".") || IsPunct(t[i], ",") ||
                IsPunct(t[i], ")") || IsPunct(t[i - 1], "(") ||
                (IsPunct(t[i], "(") && IsNameToken(t[i - 1]));
    // Never let two tokens fuse into a comment opener.
    if (glue && i > from &&
        ((t[i - 1].text == "-" && t[i].text.front() == '-') ||
         (t[i - 1].text == "/" && t[i].text.front() == '*'))) {
      glue = false;
    }
    if (!glue) {
      out += ' ';
    }
    out += t[i].text;
  }
  return out;
}

// The logical words are included because an item built on AND, OR or NOT also yields a truth
// value.
bool IsComparison(const Token& t) {
  static const char* const kOps[] = {"=", "<", ">", "<>", "<=", ">=", "!="};
  for (const char* op : kOps) {
    if (IsPunct(t, op)) {
      return true;
    }
  }
  return IsWord(t, "LIKE") || IsWord(t, "IS") || IsWord(t, "BETWEEN") || IsWord(t, "AND") ||
         IsWord(t, "OR") || IsWord(t, "NOT") || IsWord(t, "IN") || IsWord(t, "EXISTS");
}

// True when tokens [from, to) are exactly one column reference.
bool ColumnRef(const std::vector<Token>& t, size_t from, size_t to, std::string& table,
               std::string& column) {
  // On a false return `table` and `column` are left as they were; AnalyzeItem relies on this when
  // it passes the hint's own fields.
  if (to - from == 1 && IsNameToken(t[from])) {
    table.clear();
    column = BareName(t[from]);
    return true;
  }
  if (to - from == 3 && IsNameToken(t[from]) && IsPunct(t[from + 1], ".") &&
      IsNameToken(t[from + 2])) {
    table = BareName(t[from]);
    column = BareName(t[from + 2]);
    return true;
  }
  return false;
}

// Tries the cases from the narrowest to the widest: star, single column, single literal,
// comparison, known function, and at last a general expression with the columns it names. Each
// case returns at once, so their order decides the kind. The range must not be empty.
SelectItemHint AnalyzeItem(const std::vector<Token>& t, size_t from, size_t to) {
  SelectItemHint hint;
  size_t end = to;
  if (to - from >= 3 && IsWord(t[to - 2], "AS") && IsNameToken(t[to - 1])) {
    hint.name = BareName(t[to - 1]);
    end = to - 2;
  } else {
    hint.name = Join(t, from, to);
  }
  // Strip parentheses that wrap the whole expression.
  while (end - from >= 2 && IsPunct(t[from], "(") && MatchingClose(t, from) == end - 1) {
    // Peeled only when the first parenthesis closes at the last token: ((a)) becomes a, while (a)
    // + (b) is left whole.
    ++from;
    --end;
  }
  if (from >= end) {
    return hint;
  }
  if (IsPunct(t[end - 1], "*")) {
    hint.kind = SelectItemHint::Kind::Star;
    return hint;
  }
  if (ColumnRef(t, from, end, hint.table, hint.column)) {
    hint.kind = SelectItemHint::Kind::Column;
    return hint;
  }
  if (end - from == 1) {
    const Token& only = t[from];
    // Tested before the number case, since a translated True is a Number token as well.
    if (only.fromBoolean) {
      hint.kind = SelectItemHint::Kind::Boolean;
    } else if (only.type == Tok::Number) {
      hint.kind = only.text.find_first_of(".eE") == std::string::npos
                      ? SelectItemHint::Kind::Integer
                      : SelectItemHint::Kind::Double;
    } else if (only.type == Tok::String || only.type == Tok::Date) {
      hint.kind = SelectItemHint::Kind::Text;
    }
    return hint;
  }
  int depth = 0;
  // Only comparisons outside parentheses count, so the one inside IIf(a = 1, x, y) does not make
  // the whole item a Boolean.
  for (size_t i = from; i < end; ++i) {
    if (IsPunct(t[i], "(")) {
      ++depth;
    } else if (IsPunct(t[i], ")")) {
      --depth;
    } else if (depth == 0 && IsComparison(t[i])) {
      hint.kind = SelectItemHint::Kind::Boolean;
      return hint;
    }
  }
  // At least two tokens are left here, so from + 1 is in range. The call must span the whole item:
  // Sum(a) + Sum(b) closes too early and ends as an expression.
  if (t[from].type == Tok::Ident && IsPunct(t[from + 1], "(") &&
      MatchingClose(t, from + 1) == end - 1) {
    std::string fn;
    for (char c : t[from].text) {
      fn += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (fn == "COUNT") {
      hint.kind = SelectItemHint::Kind::Integer;
      return hint;
    }
    if (fn == "AVG") {
      hint.kind = SelectItemHint::Kind::Double;
      return hint;
    }
    if (fn == "SUM" || fn == "MAX" || fn == "MIN" || fn == "FIRST" || fn == "LAST") {
      // The argument must be a bare column, whose table and name go into the hint: Sum(T.Hours) is
      // an Aggregate, while Sum(a * b) falls through to Expression.
      if (ColumnRef(t, from + 2, end - 1, hint.table, hint.column)) {
        hint.kind = SelectItemHint::Kind::Aggregate;
        hint.function = fn;
        return hint;
      }
    }
  }
  hint.kind = SelectItemHint::Kind::Expression;
  // Skips function names and the part after a dot, so a qualified column is listed once.
  // Round(T.Hours * Rate, 2) gives T with Hours, and Rate with an empty table.
  for (size_t i = from; i < end; ++i) {
    if (!IsNameToken(t[i]) || (i + 1 < end && IsPunct(t[i + 1], "(")) ||
        (i > from && IsPunct(t[i - 1], "."))) {
      continue;
    }
    if (i + 2 < end && IsPunct(t[i + 1], ".") && IsNameToken(t[i + 2])) {
      hint.columns.emplace_back(BareName(t[i]), BareName(t[i + 2]));
    } else {
      hint.columns.emplace_back(std::string(), BareName(t[i]));
    }
  }
  return hint;
}

std::vector<SelectItemHint> AnalyzeSelectList(const std::vector<Token>& t) {
  std::vector<SelectItemHint> items;
  size_t i = 0;
  while (i < t.size() && IsPunct(t[i], "(")) {
    ++i;
  }
  if (i >= t.size() || !IsWord(t[i], "SELECT")) {
    return items;
  }
  ++i;
  if (i < t.size() && (IsWord(t[i], "DISTINCT") || IsWord(t[i], "ALL"))) {
    ++i;
  }
  size_t start = i;
  int depth = 0;
  // Runs one step past the last token so that the final item is added even without a FROM. LIMIT
  // ends the list too, because MoveTopToLimit may have put it straight after the items. Commas
  // inside parentheses do not split: Mid(a, 2), b is two items.
  for (; i <= t.size(); ++i) {
    bool atEnd = i == t.size() || (depth == 0 && (IsWord(t[i], "FROM") || IsWord(t[i], "LIMIT") ||
                                                  IsWord(t[i], "ORDER") || IsWord(t[i], "WHERE")));
    if (atEnd || (depth == 0 && IsPunct(t[i], ","))) {
      if (i > start) {
        items.push_back(AnalyzeItem(t, start, i));
      }
      start = i + 1;
      if (atEnd) {
        break;
      }
      continue;
    }
    if (IsPunct(t[i], "(")) {
      ++depth;
    } else if (IsPunct(t[i], ")")) {
      --depth;
    }
  }
  return items;
}

}  // namespace

std::string AccessDateLiteralToIso(std::string_view body) {
  std::string text(body);
  int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
  int consumed = 0;
  char ampm[3] = {0};
  bool ok = false;
  // %n stores the number of characters read and is not counted in the result, so 3 means that
  // every date field matched. The dashed form is year first and needs a year above 99; the slashed
  // form is month first.
  if (std::sscanf(text.c_str(), " %d-%d-%d%n", &year, &month, &day, &consumed) == 3 && year > 99) {
    ok = true;
  } else if (std::sscanf(text.c_str(), " %d/%d/%d%n", &month, &day, &year, &consumed) == 3) {
    ok = true;
  }
  if (!ok) {
    throw EJetSqlError("Invalid date literal #" + text + "#");
  }
  std::string rest = text.substr(consumed);
  size_t firstNonBlank = rest.find_first_not_of(' ');
  // A literal without a time keeps hour, minute and second at 0, which is midnight.
  if (firstNonBlank != std::string::npos) {
    int used = 0;
    int fields = std::sscanf(rest.c_str(), " %d:%d%n", &hour, &minute, &used);
    if (fields != 2) {
      throw EJetSqlError("Invalid date literal #" + text + "#");
    }
    rest = rest.substr(used);
    if (!rest.empty() && rest[0] == ':') {
      if (std::sscanf(rest.c_str(), ":%d%n", &second, &used) != 1) {
        throw EJetSqlError("Invalid date literal #" + text + "#");
      }
      rest = rest.substr(used);
    }
    if (std::sscanf(rest.c_str(), " %2[AaPp]%*[Mm]", ampm) == 1) {
      bool pm = ampm[0] == 'P' || ampm[0] == 'p';
      if (hour < 1 || hour > 12) {
        throw EJetSqlError("Invalid date literal #" + text + "#");
      }
      // The remainder turns 12 into 0 before the afternoon is added: 12 AM gives 0, 12 PM gives 12
      // and 3 PM gives 15.
      hour = hour % 12 + (pm ? 12 : 0);
      rest.clear();
    }
    if (rest.find_first_not_of(' ') != std::string::npos) {
      throw EJetSqlError("Invalid date literal #" + text + "#");
    }
  }
  if (year < 100) {
    // Two-digit years split at 30: 29 becomes 2029 and 30 becomes 1930.
    year += year < 30 ? 2000 : 1900;
  }
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // The month is checked before it indexes kDays, so a bad one never reads outside the table.
  // February has 29 days there, and the leap test turns down the 29th in other years.
  if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1] ||
      (month == 2 && day == 29 && !leap) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
      second < 0 || second > 59) {
    throw EJetSqlError("Invalid date literal #" + text + "#");
  }
  // Room for what the format could give for any int, which the checks above
  // keep to 19 characters.
  char out[40];
  std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute,
                second);
  return out;
}

TranslatedSql TranslateJetSql(std::string_view jet) {
  std::vector<Token> tokens = Tokenize(jet);
  for (size_t i = 0; i < tokens.size(); ++i) {
    // A semicolon is accepted only as the last token, where it is dropped; with anything after it
    // the text counts as more than one statement.
    if (tokens[i].type == Tok::Semicolon) {
      if (i + 1 < tokens.size()) {
        throw EJetSqlError("Only one SQL statement may be run at a time");
      }
      tokens.pop_back();
    }
  }
  if (tokens.empty()) {
    throw EJetSqlError("The SQL text is empty");
  }
  for (size_t i = 0; i < tokens.size(); ++i) {
    Token& t = tokens[i];
    // A name next to a dot is part of a column reference, so T.Yes stays a column and does not
    // turn into 1.
    bool qualified = (i > 0 && IsPunct(tokens[i - 1], ".")) ||
                     (i + 1 < tokens.size() && IsPunct(tokens[i + 1], "."));
    if (t.type == Tok::Ident && !qualified &&
        (SameWord(t.text, "True") || SameWord(t.text, "Yes"))) {
      t = {Tok::Number, "1", true};
    } else if (t.type == Tok::Ident && !qualified &&
               (SameWord(t.text, "False") || SameWord(t.text, "No"))) {
      t = {Tok::Number, "0", true};
    } else if (IsWord(t, "DISTINCTROW")) {
      tokens.erase(tokens.begin() + i);
      // The same index now holds the next token and must be looked at again. At index 0 the
      // unsigned value wraps, and the loop's increment brings it back to 0.
      --i;
    } else if ((IsWord(t, "LEFT") || IsWord(t, "RIGHT")) && i + 1 < tokens.size() &&
               IsPunct(tokens[i + 1], "(")) {
      // SQLite reads LEFT and RIGHT as join words; the string functions get
      // their own names.
      t.text = "Jet" + t.text;
    } else if (IsWord(t, "MOD")) {
      t = {Tok::Punct, "%"};
    } else if (IsWord(t, "LIKE") && i + 1 < tokens.size() && tokens[i + 1].type == Tok::String) {
      // Only a pattern written as a literal can be converted here; one that comes from a column or
      // an expression goes through as it stands.
      tokens[i + 1].text = LikePattern(tokens[i + 1].text);
    }
  }
  TranslatedSql result;
  result.kind = KindOf(tokens);
  StripDeleteStar(tokens);
  if (result.kind == JetStatementKind::Update) {
    StripSetQualifiers(tokens);
  }
  TranslateConcatenation(tokens);
  MoveTopToLimit(tokens);
  if (result.kind == JetStatementKind::Select) {
    // Runs after the rewrites, so an item without an alias is named by its final text: a & b is
    // named (IFNULL(a, '') || IFNULL(b, '')).
    result.items = AnalyzeSelectList(tokens);
  }
  result.sql = Join(tokens, 0, tokens.size());
  return result;
}

}  // namespace qb
