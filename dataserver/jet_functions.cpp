/*
 * Gives a SQLite connection the Jet scalar functions as callbacks built on a few shared UTF-8
 * helpers. RegisterJetFunctions ties each callback to a name and an argument count; SQLite then
 * calls it with its arguments, and the callback leaves its answer in the context. Apart from Nz, a
 * null argument makes the answer null. Left and Right go in as JetLeft and JetRight, the names
 * TranslateJetSql writes.
 */
#include "dataserver/jet_functions.h"

#include <cmath>
#include <string>

#include "dataserver/server_clock.h"

namespace qb {

namespace {

// Byte offset of the n-th UTF-8 character of s (or its length).
size_t Utf8Offset(const std::string& s, int64_t n) {
  // Steps over one lead byte and the 10xxxxxx bytes that continue it, so a cut at the result never
  // splits a character. An n of zero or less gives 0.
  size_t i = 0;
  while (i < s.size() && n > 0) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) {
      ++i;
    }
    --n;
  }
  return i;
}

int64_t Utf8Length(const std::string& s) {
  int64_t n = 0;
  for (unsigned char c : s) {
    if ((c & 0xC0) != 0x80) {
      ++n;
    }
  }
  return n;
}

std::string TextArg(sqlite3_value* v) {
  const unsigned char* text = sqlite3_value_text(v);
  // The text is fetched before its byte count, because a conversion to text settles that count.
  return text ? std::string(reinterpret_cast<const char*>(text), sqlite3_value_bytes(v))
              : std::string();
}

void ResultText(sqlite3_context* ctx, const std::string& s) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, which die with the caller's string.
  sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

bool AnyNull(int argc, sqlite3_value** argv) {
  for (int i = 0; i < argc; ++i) {
    if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
      return true;
    }
  }
  return false;
}

// With one argument a null becomes the integer 0, whatever the column holds.
void Nz(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) != SQLITE_NULL) {
    sqlite3_result_value(ctx, argv[0]);
  } else if (argc > 1) {
    sqlite3_result_value(ctx, argv[1]);
  } else {
    sqlite3_result_int(ctx, 0);
  }
}

void Left(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (AnyNull(argc, argv)) {
    sqlite3_result_null(ctx);
    return;
  }
  std::string s = TextArg(argv[0]);
  ResultText(ctx, s.substr(0, Utf8Offset(s, sqlite3_value_int64(argv[1]))));
}

void Right(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (AnyNull(argc, argv)) {
    sqlite3_result_null(ctx);
    return;
  }
  std::string s = TextArg(argv[0]);
  int64_t keep = sqlite3_value_int64(argv[1]);
  int64_t length = Utf8Length(s);
  // For "abcde" and 2 the length is 5, so the cut is at character 3 and "de" remains. A negative
  // count is taken as 0 and gives empty text.
  ResultText(ctx,
             keep >= length ? s : s.substr(Utf8Offset(s, length - std::max<int64_t>(keep, 0))));
}

void Mid(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (AnyNull(argc, argv)) {
    sqlite3_result_null(ctx);
    return;
  }
  std::string s = TextArg(argv[0]);
  // Positions count from 1: Mid("abcdef", 3, 2) skips two characters to "cdef" and keeps "cd". A
  // start below 1 is read as 1.
  int64_t start = std::max<int64_t>(sqlite3_value_int64(argv[1]), 1);
  size_t from = Utf8Offset(s, start - 1);
  std::string rest = s.substr(from);
  if (argc > 2) {
    rest = rest.substr(0, Utf8Offset(rest, std::max<int64_t>(sqlite3_value_int64(argv[2]), 0)));
  }
  ResultText(ctx, rest);
}

void Len(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (AnyNull(argc, argv)) {
    sqlite3_result_null(ctx);
    return;
  }
  sqlite3_result_int64(ctx, Utf8Length(TextArg(argv[0])));
}

void IntPart(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (AnyNull(argc, argv)) {
    sqlite3_result_null(ctx);
    return;
  }
  // Floors rather than truncates, so -2.5 gives -3.
  sqlite3_result_int64(ctx, static_cast<int64_t>(std::floor(sqlite3_value_double(argv[0]))));
}

// CInt and CLng round halves to even, as the platform's conversions do.
void RoundToLong(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (AnyNull(argc, argv)) {
    sqlite3_result_null(ctx);
    return;
  }
  sqlite3_result_int64(ctx, static_cast<int64_t>(std::nearbyint(sqlite3_value_double(argv[0]))));
}

void CStr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (AnyNull(argc, argv)) {
    sqlite3_result_null(ctx);
    return;
  }
  ResultText(ctx, TextArg(argv[0]));
}

void Now(sqlite3_context* ctx, int, sqlite3_value**) {
  ResultText(ctx, NowAsStoredDateTime());
}

}  // namespace

std::string NowAsStoredDateTime() {
  return ServerStoredDateTime();
}

void RegisterJetFunctions(sqlite3* db) {
  struct Fn {
    const char* name;
    int args;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
    bool deterministic;
  };
  // SQLite picks an overload by argument count, hence two rows each for Nz and Mid. Now must not
  // be marked deterministic, or SQLite could reuse an earlier answer.
  static const Fn kFunctions[] = {
      {"Nz", 1, Nz, true},
      {"Nz", 2, Nz, true},
      {"JetLeft", 2, Left, true},
      {"JetRight", 2, Right, true},
      {"Mid", 2, Mid, true},
      {"Mid", 3, Mid, true},
      {"Len", 1, Len, true},
      {"Int", 1, IntPart, true},
      {"CInt", 1, RoundToLong, true},
      {"CLng", 1, RoundToLong, true},
      {"CStr", 1, CStr, true},
      {"Now", 0, Now, false},
  };
  for (const Fn& f : kFunctions) {
    sqlite3_create_function_v2(db, f.name, f.args,
                               SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0), nullptr,
                               f.fn, nullptr, nullptr, nullptr);
  }
}

}  // namespace qb
