// Writes the XML persistence format the way the data access layer saves a
// recordset: the schema with one s:AttributeType per field, then the rows.

#include <set>
#include <string>
#include <vector>

#include "platform/ado/persisted_recordset.h"
#include "platform/ado/xml_schema_types.h"
#include "platform/ado/xml_value_codec.h"

namespace qb {

namespace {

// Takes an ASCII letter or '_' to start, and digits, '-' and '.' after it. A ':' or a non-ASCII
// letter gives false, so XmlNames makes up a name for such a field. OR-ing with 32 folds ASCII
// case, so "Xml1" is refused just like "xml1".
bool IsPlainXmlName(const std::string& name) {
  if (name.empty()) {
    return false;
  }
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (!letter(name[0])) {
    return false;
  }
  for (char c : name) {
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '-' && c != '.') {
      return false;
    }
  }
  // Names starting with "xml" are reserved, as is the row's own prefix.
  return !(name.size() >= 3 && (name[0] | 32) == 'x' && (name[1] | 32) == 'm' &&
           (name[2] | 32) == 'l');
}

// Fields whose names are not plain XML names (blanks, punctuation, repeats)
// are written as c<position> with the real name in rs:name.
std::vector<std::string> XmlNames(const std::vector<FieldDef>& fields) {
  std::vector<std::string> names(fields.size());
  std::set<std::string> used;
  // Plain names are claimed over all fields first, so that no made-up name can take one that a
  // later field really has. With fields "a b" and "c0", the second keeps c0 here and the first
  // becomes c0_1 below. A repeated name fails the insert and stays empty, which marks it for the
  // second pass.
  for (size_t i = 0; i < fields.size(); ++i) {
    if (IsPlainXmlName(fields[i].name) && used.insert(fields[i].name).second) {
      names[i] = fields[i].name;
    }
  }
  for (size_t i = 0; i < fields.size(); ++i) {
    if (!names[i].empty()) {
      continue;
    }
    const std::string plain = std::string("c").append(std::to_string(i));
    std::string candidate = plain;
    // Counts up until the name is free: if c2 and c2_1 are both real field names, the field at
    // index 2 becomes c2_2.
    for (int n = 1; used.count(candidate) != 0; ++n) {
      candidate = plain + "_" + std::to_string(n);
    }
    used.insert(candidate);
    names[i] = candidate;
  }
  return names;
}

// Copies each run of ordinary bytes in one append and breaks it only at a byte that needs a
// reference. "a<b" plus a line feed gives "a", "&lt;", "b" and "&#10;". The line feed has to go
// out as a reference because ReadValue turns a raw one into a space.
void AppendEscaped(std::string& out, std::string_view text) {
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Unsigned, so that UTF-8 bytes from 0x80 up pass the 0x20 test instead of counting as
    // negative and being written as references.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const char* entity = nullptr;
    switch (c) {
      case '&':
        entity = "&amp;";
        break;
      case '<':
        entity = "&lt;";
        break;
      case '>':
        entity = "&gt;";
        break;
      case '\'':
        entity = "&apos;";
        break;
      case '"':
        entity = "&quot;";
        break;
      default:
        break;
    }
    if (entity == nullptr && c >= 0x20) {
      continue;
    }
    out.append(text.substr(start, i - start));
    if (entity != nullptr) {
      out += entity;
    } else {
      // Control characters, line breaks included, keep their value.
      out += "&#" + std::to_string(c) + ";";
    }
    start = i + 1;
  }
  out.append(text.substr(start));
}

void AppendAttr(std::string& out, const char* name, std::string_view value) {
  out += ' ';
  out += name;
  out += "='";
  AppendEscaped(out, value);
  out += '\'';
}

void AppendSchema(std::string& out, const std::vector<FieldDef>& fields,
                  const std::vector<std::string>& xmlNames) {
  out += "<s:Schema id='RowsetSchema'>\n\t<s:ElementType name='row' content='eltOnly'>\n";
  for (size_t i = 0; i < fields.size(); ++i) {
    const FieldDef& f = fields[i];
    const XmlTypeInfo t = XmlTypeOf(f.type);
    out += "\t\t<s:AttributeType";
    AppendAttr(out, "name", xmlNames[i]);
    if (xmlNames[i] != f.name) {
      AppendAttr(out, "rs:name", f.name);
    }
    // Counts from 1, while the made-up names count from 0, so a field written as c0 has rs:number
    // 1.
    AppendAttr(out, "rs:number", std::to_string(i + 1));
    if (f.mayBeNull) {
      AppendAttr(out, "rs:nullable", "true");
    }
    AppendAttr(out, "rs:writeunknown", "true");
    out += ">\n\t\t\t<s:datatype";
    AppendAttr(out, "dt:type", t.dtType);
    if (t.dbType != nullptr) {
      AppendAttr(out, "rs:dbtype", t.dbType);
    }
    // The field's own size wins. Without one, an Integer gets 4 from its type and a string gets 0.
    const int maxLength = f.definedSize != 0 ? f.definedSize : t.maxLength;
    AppendAttr(out, "dt:maxLength", std::to_string(maxLength));
    if (f.type == DataType::Decimal || f.type == DataType::Numeric) {
      AppendAttr(out, "rs:scale", std::to_string(f.numericScale));
      AppendAttr(out, "rs:precision", std::to_string(f.precision));
    } else if (t.precision != 0) {
      AppendAttr(out, "rs:precision", std::to_string(t.precision));
    }
    if (f.fixedLength || FixedWidth(f.type) != 0) {
      AppendAttr(out, "rs:fixedlength", "true");
    }
    // LongVarChar and VarChar share both type names, so DataTypeFromXml can tell them apart only
    // by this flag.
    if (f.isLong || f.type == DataType::LongVarChar || f.type == DataType::LongVarWChar ||
        f.type == DataType::LongVarBinary) {
      AppendAttr(out, "rs:long", "true");
    }
    if (!f.mayBeNull) {
      AppendAttr(out, "rs:maybenull", "false");
    }
    out += "/>\n\t\t</s:AttributeType>\n";
  }
  out += "\t\t<s:extends type='rs:rowbase'/>\n\t</s:ElementType>\n</s:Schema>\n";
}

}  // namespace

std::string SaveRecordsetXml(const RecordsetData& data) {
  const std::vector<FieldDef>& fields = data.Fields();
  if (fields.empty()) {
    throw EAdoError("A recordset without fields cannot be saved.");
  }
  const std::vector<std::string> xmlNames = XmlNames(fields);
  std::string out;
  // Only a guess at the capacity, with 16 bytes a cell: 100 rows of 5 fields reserve 1024 + 8000 =
  // 9024 bytes, and longer output still grows the string. The cast keeps the product out of int
  // arithmetic.
  out.reserve(1024 + static_cast<size_t>(data.RowCount()) * fields.size() * 16);
  out += "<xml xmlns:s='";
  out += kSchemaNamespace;
  out += "'\n\txmlns:dt='";
  out += kDatatypeNamespace;
  out += "'\n\txmlns:rs='";
  out += kRowsetNamespace;
  out += "'\n\txmlns:z='";
  out += kRowNamespace;
  out += "'>\n";
  AppendSchema(out, fields, xmlNames);
  out += "<rs:data>\n";
  std::string text;
  for (int r = 0; r < data.RowCount(); ++r) {
    out += "\t<z:row";
    for (size_t c = 0; c < fields.size(); ++c) {
      const Variant& v = data.Value(r, static_cast<int>(c));
      // A cleared value leaves no attribute in its row, while a value whose text is empty is
      // written as name='', so the two stay distinct.
      if (VarIsClear(v)) {
        continue;
      }
      text.clear();
      AppendXmlValue(text, fields[c], v);
      out += ' ';
      out += xmlNames[c];
      out += "='";
      AppendEscaped(out, text);
      out += '\'';
    }
    out += "/>\n";
  }
  out += "</rs:data>\n</xml>";
  return out;
}

std::string SaveRecordsetXml(const Recordset& recordset) {
  return SaveRecordsetXml(recordset.Data());
}

}  // namespace qb
