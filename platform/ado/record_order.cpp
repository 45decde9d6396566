/*
 * Turns a sort text into field positions with directions, then orders a list of row numbers by
 * them. The recordset's own rows are only read; what moves is the caller's vector of row numbers.
 * The keys hold positions rather than names, so SortRows needs data with the same field layout
 * that ParseSortText looked them up in.
 */
#include "platform/ado/record_order.h"

#include <algorithm>
#include <string>

#include "platform/ado/ado_error.h"
#include "platform/ado/ascii_case.h"
#include "platform/ado/variant_compare.h"
#include "platform/rtl/trim.h"

namespace qb {

namespace {

[[noreturn]] void BadSort(std::string_view text, const std::string& why) {
  throw EAdoError("The sort order '" + std::string(text) + "' cannot be used: " + why + ".");
}

}  // namespace

std::vector<SortKey> ParseSortText(std::string_view text, const RecordsetData& data) {
  std::vector<SortKey> keys;
  std::string_view rest = text;
  while (!Trim(rest).empty()) {
    const size_t comma = rest.find(',');
    std::string_view part = Trim(rest.substr(0, comma));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    // A blank remainder would end the loop quietly, so "A, " must be caught here, while the comma
    // is still known.
    if (comma != std::string_view::npos && Trim(rest).empty()) {
      BadSort(text, "a field name is missing after the last comma");
    }
    SortKey key;
    std::string_view name;
    if (!part.empty() && part.front() == '[') {
      const size_t close = part.find(']');
      if (close == std::string_view::npos) {
        BadSort(text, "a bracket is not closed");
      }
      name = part.substr(1, close - 1);
      part = Trim(part.substr(close + 1));
    } else {
      // An unbracketed name ends at its first blank: "Price DESC" gives the name "Price" and
      // leaves "DESC" as the direction.
      const size_t blank = part.find_first_of(" \t");
      name = part.substr(0, blank);
      part = blank == std::string_view::npos ? std::string_view() : Trim(part.substr(blank));
    }
    if (SameTextAscii(part, "DESC")) {
      key.descending = true;
    } else if (!part.empty() && !SameTextAscii(part, "ASC")) {
      BadSort(text, std::string("'").append(part).append("' is neither ASC nor DESC"));
    }
    // Reached for "A,,B" and for "[]".
    if (name.empty()) {
      BadSort(text, "a field name is missing");
    }
    key.field = data.IndexOf(name);
    if (key.field < 0) {
      BadSort(text, "there is no field named '" + std::string(name) + "'");
    }
    keys.push_back(key);
  }
  return keys;
}

void SortRows(std::vector<int>& rows, const RecordsetData& data, const std::vector<SortKey>& keys) {
  if (keys.empty()) {
    return;
  }
  std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
    for (const SortKey& k : keys) {
      const int c = CompareVariants(data.Value(a, k.field), data.Value(b, k.field));
      if (c != 0) {
        // Swapping the sign also moves Nulls, which come first ascending and last descending.
        return k.descending ? c > 0 : c < 0;
      }
    }
    return false;
  });
}

}  // namespace qb
