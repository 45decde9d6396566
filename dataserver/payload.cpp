/*
 * Turns a query result into reply text in two forms. The XML form goes through the recordset
 * builder, raw compression and Base64, and is then cut into lines; the JSON form is written
 * straight into one string. Both take a column's defined size from FieldOf and read stored dates
 * through StoredDateTimeToSerial, so a change to either shows in both. The column type decides how
 * a value is read, so a row's values must stand in column order and a row may not be longer than
 * the column list. Nothing is kept between calls.
 */
#include "dataserver/payload.h"

#include <zlib.h>

#include <QByteArray>
#include <cstdio>
#include <cstring>

#include "dataserver/sqlite_db.h"
#include "platform/ado/persisted_recordset.h"
#include "platform/ado/recordset_builder.h"
#include "platform/rtl/date_time.h"

namespace qb {

namespace {

FieldDef FieldOf(const ResultColumn& column) {
  FieldDef def;
  def.name = column.name;
  switch (column.type) {
    case FieldType::SmallInt:
      def.type = DataType::SmallInt;
      break;
    case FieldType::Integer:
      def.type = DataType::Integer;
      break;
    case FieldType::Double:
      def.type = DataType::Double;
      break;
    case FieldType::Currency:
      def.type = DataType::Currency;
      break;
    case FieldType::Boolean:
      def.type = DataType::Boolean;
      break;
    case FieldType::DateTime:
      def.type = DataType::Date;
      break;
    case FieldType::Memo:
      def.type = DataType::LongVarWChar;
      def.definedSize = 536870910;
      def.isLong = true;
      break;
    case FieldType::Text:
      def.type = DataType::VarWChar;
      def.definedSize = column.size;
      break;
  }
  // A size still zero here is replaced by the fixed width of the data type; a Text column of size
  // 0 takes this path too.
  def.definedSize = def.definedSize ? def.definedSize : FixedWidth(def.type);
  return def;
}

// Converts stored date text to a day serial. Text that does not parse, or a date that does not
// exist, throws, which ends the whole reply rather than sending a wrong date.
double StoredDateTimeToSerial(const std::string& text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  // Three parsed numbers are enough: "2024-03-01" alone leaves the time fields at zero and so
  // means midnight.
  if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) < 3) {
    throw EDataServerError("Unreadable date-time value '" + text + "'");
  }
  TDateTime date = 0;
  if (!TryEncodeDate(y, mo, d, date)) {
    throw EDataServerError("Unreadable date-time value '" + text + "'");
  }
  double time = EncodeTime(h, mi, s, 0);
  // The fraction of a serial counts away from zero, so before day 0 (1899-12-30) the time is
  // subtracted: 1899-12-29 06:00 is day -1 and time 0.25, giving -1.25, not -0.75.
  return date >= 0 ? date + time : date - time;
}

// Null is tested before the type, so a column of whatever type may hold it. Otherwise the stored
// alternative must match the column type, since std::get throws on a mismatch.
Variant ValueOf(const ResultValue& value, FieldType type) {
  if (std::holds_alternative<std::monostate>(value)) {
    return Variant::Null();
  }
  switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
      return Variant(std::get<int64_t>(value));
    case FieldType::Boolean:
      return Variant(std::get<int64_t>(value) != 0);
    case FieldType::Double:
      return Variant(std::get<double>(value));
    case FieldType::Currency:
      return Variant(Currency::FromDouble(std::get<double>(value)));
    case FieldType::DateTime:
      return Variant::Date(StoredDateTimeToSerial(std::get<std::string>(value)));
    default:
      return Variant(std::get<std::string>(value));
  }
}

// Text and Memo share the code 202; in the JSON only DefinedSize differs between them.
int JsonVarType(FieldType type) {
  switch (type) {
    case FieldType::SmallInt:
      return 2;
    case FieldType::Integer:
      return 3;
    case FieldType::Double:
      return 5;
    case FieldType::Currency:
      return 6;
    case FieldType::Boolean:
      return 11;
    case FieldType::DateTime:
      return 7;
    default:
      return 202;
  }
}

}  // namespace

void AppendJsonString(std::string& out, const std::string& s) {
  out += '"';
  // Read as unsigned so that UTF-8 bytes from 0x80 up are not negative, which would pass the
  // control character test below; they are copied unchanged.
  for (unsigned char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char esc[8];
          std::snprintf(esc, sizeof esc, "\\u%04x", c);
          out += esc;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

// The window size of -15 makes zlib write a bare stream with no header or checksum, so the reader
// must inflate it in raw mode as well.
std::string DeflateRaw(std::string_view bytes) {
  z_stream z{};
  // The fastest level: a recordset's XML repeats itself so much that higher
  // levels shrink it little more and cost several times as long, on a reply
  // that crosses a local network.
  if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw EDataServerError("Cannot start compression");
  }
  std::string out;
  // deflateBound gives the worst-case size for the settings just made, so a single deflate call
  // with Z_FINISH has room to finish. It must therefore come after deflateInit2.
  out.resize(deflateBound(&z, static_cast<uLong>(bytes.size())));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  int rc = deflate(&z, Z_FINISH);
  // The length is taken while the stream is still open, and the stream is closed before the result
  // is checked, so the failure path frees its memory too.
  out.resize(z.total_out);
  deflateEnd(&z);
  if (rc != Z_STREAM_END) {
    throw EDataServerError("Compression failed");
  }
  return out;
}

std::string Base64Encode(std::string_view bytes) {
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())).toBase64().toStdString();
}

std::string CompressedPayload(std::string_view bytes) {
  return Base64Encode(DeflateRaw(bytes));
}

// Fields are added before the rows, in column order, and each value is converted by the type of
// the column at its own index.
std::string RecordsetXml(const QueryResult& result) {
  RecordsetBuilder builder;
  for (const ResultColumn& column : result.columns) {
    builder.AddField(FieldOf(column));
  }
  std::vector<Variant> values;
  for (const auto& row : result.rows) {
    values.clear();
    for (size_t i = 0; i < row.size(); ++i) {
      values.push_back(ValueOf(row[i], result.columns[i].type));
    }
    builder.AddRow(values);
  }
  return SaveRecordsetXml(*builder.FinishData());
}

std::string RecordsetPayload(const QueryResult& result) {
  // In lines of 76 characters, each full line ended by CR LF, as the
  // client's undecoded recordset lines expect (a list item holds at most
  // 255 characters).
  constexpr size_t kLine = 76;
  const std::string base64 = CompressedPayload(RecordsetXml(result));
  std::string lines;
  lines.reserve(base64.size() + base64.size() / kLine * 2);
  for (size_t at = 0; at < base64.size(); at += kLine) {
    lines.append(base64, at, kLine);
    // Only a full line gets the line end, even when it is the last one: 152 characters give two
    // lines that both end in CR LF, while 100 give 76, CR LF and 24 with no line end.
    if (base64.size() - at >= kLine) {
      lines += "\r\n";
    }
  }
  return lines;
}

// Each value is written according to what it holds first and its column type second, so null comes
// out as null in every column.
std::string RecordsetJson(const QueryResult& result) {
  std::string out = "{\"FieldDefs\":[";
  for (size_t i = 0; i < result.columns.size(); ++i) {
    out += i ? ",{\"FieldName\":" : "{\"FieldName\":";
    AppendJsonString(out, result.columns[i].name);
    out += ",\"VarType\":" + std::to_string(JsonVarType(result.columns[i].type));
    out += ",\"DefinedSize\":" + std::to_string(FieldOf(result.columns[i]).definedSize) + "}";
  }
  out += "],\"Rows\":[";
  for (size_t r = 0; r < result.rows.size(); ++r) {
    out += r ? ",[" : "[";
    for (size_t i = 0; i < result.rows[r].size(); ++i) {
      if (i) {
        out += ',';
      }
      const ResultValue& v = result.rows[r][i];
      FieldType type = result.columns[i].type;
      char text[48];
      if (std::holds_alternative<std::monostate>(v)) {
        out += "null";
      } else if (const int64_t* n = std::get_if<int64_t>(&v)) {
        out += type == FieldType::Boolean ? (*n ? "true" : "false") : std::to_string(*n);
      } else if (const double* d = std::get_if<double>(&v)) {
        // Currency goes as text so that no cent is lost to a single.
        std::snprintf(text, sizeof text, type == FieldType::Currency ? "\"%.4f\"" : "%.17g", *d);
        out += text;
        // A whole number prints without a point, so 3 becomes 3.0 and still reads as a double. The
        // search starts at the text just added, as an earlier value could contain a point; 1e+20
        // already has its exponent and stays as it is.
        if (type == FieldType::Double &&
            out.find_first_of(".eE", out.size() - strlen(text)) == std::string::npos) {
          out += ".0";
        }
      } else if (type == FieldType::DateTime) {
        // Date-times as serials with six decimals: read as doubles, not singles.
        std::snprintf(text, sizeof text, "%.6f", StoredDateTimeToSerial(std::get<std::string>(v)));
        // A step of six decimals of a day is under a tenth of a second, so whole seconds can be
        // recovered.
        out += text;
      } else {
        AppendJsonString(out, std::get<std::string>(v));
      }
    }
    out += ']';
  }
  out += "]}";
  return out;
}

}  // namespace qb
