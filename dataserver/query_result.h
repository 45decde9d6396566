#pragma once
// The rows of one SELECT with the field types the client will see: what the
// recordset payload is written from.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace qb {

enum class FieldType { SmallInt, Integer, Double, Currency, Boolean, DateTime, Text, Memo };

struct ResultColumn {
  std::string name;
  FieldType type = FieldType::Text;
  int size = 255;  // characters, for Text
};

// Null, an integer (SmallInt, Integer, Boolean), a double (Double, Currency) or text
// (Text, Memo, DateTime as "YYYY-MM-DD HH:MM:SS").
using ResultValue = std::variant<std::monostate, int64_t, double, std::string>;

struct QueryResult {
  std::vector<ResultColumn> columns;
  std::vector<std::vector<ResultValue>> rows;
};

}  // namespace qb
