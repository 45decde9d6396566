#pragma once
// Translation of the Jet (Access) SQL dialect the client sends into SQLite:
// one statement per text, Access date literals, True/False, "&" joins,
// DELETE *, qualified SET targets, Like wildcards, TOP n and the rest.

#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/exception.h"

namespace qb {

class EJetSqlError : public Exception {
  using Exception::Exception;
};

enum class JetStatementKind { Select, Insert, Update, Delete, Other };

// What a select-list item is, so that the server can give a computed column
// the type Jet would give it.
struct SelectItemHint {
  enum class Kind { Unknown, Column, Boolean, Integer, Double, Text, Aggregate, Expression, Star };
  Kind kind = Kind::Unknown;
  // Output name: the alias, else the item's text as the translated SQL has it.
  std::string name;
  // Column (and Aggregate over one column): the column named.
  std::string table;
  std::string column;
  // Aggregate: the function in upper case (SUM, MAX, ...).
  std::string function;
  // Expression: every column it names, as table (may be empty) and column.
  std::vector<std::pair<std::string, std::string>> columns;
};

struct TranslatedSql {
  std::string sql;
  JetStatementKind kind = JetStatementKind::Other;
  std::vector<SelectItemHint> items;
};

// Throws EJetSqlError for a text with more than one statement, an empty
// text, an unterminated literal or a date literal that is no date.
TranslatedSql TranslateJetSql(std::string_view jet);

// '#m/d/y h:n:s#' body (without the hashes) to 'YYYY-MM-DD HH:MM:SS'.
std::string AccessDateLiteralToIso(std::string_view body);

}  // namespace qb
