// Reads the XML persistence format: s:Schema with one s:AttributeType per
// column, then rs:data with z:row elements (and the rs:insert, rs:update and
// rs:delete blocks of a recordset saved with pending changes).
//
// The schema is small and read from a parsed tree; the rows are many and read
// with a tag scanner straight from the bytes. The tree is parsed from the
// document with the rows cut out, so it still checks everything around them.
// Documents the scanner is not sure of (another encoding, a DOCTYPE, any
// error) go the long way: the whole document parsed, rs:data printed plainly
// from the tree and scanned. Errors thus always come from that way.

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ado/persisted_recordset.h"
#include "platform/ado/xml_schema_types.h"
#include "platform/ado/xml_tag_scanner.h"
#include "platform/ado/xml_value_codec.h"

namespace qb {

namespace {

[[noreturn]] void Fail(const std::string& detail) {
  FailXmlSource(detail);
}

// A well-formed document of a kind this reader does not load.
[[noreturn]] void Refuse(const std::string& what) {
  throw ERecordsetLoadError("Recordset cannot be created. The XML document holds " + what +
                            ": not supported.");
}

// Qualified names of the elements and attributes, built from the prefixes
// the document declares for the format's namespaces.
struct Names {
  explicit Names(const std::vector<XmlAttr>& rootAttrs) {
    std::string s = "s", dt = "dt", rs = "rs", z = "z";
    for (const XmlAttr& a : rootAttrs) {
      const std::string_view name = a.name;
      if (name != "xmlns" && name.substr(0, 6) != "xmlns:") {
        continue;
      }
      const std::string prefix(name.size() > 6 ? name.substr(6) : std::string_view());
      const std::string_view uri = a.value;
      if (uri == kSchemaNamespace) {
        s = prefix;
      } else if (uri == kDatatypeNamespace) {
        dt = prefix;
      } else if (uri == kRowsetNamespace) {
        rs = prefix;
      } else if (uri == kRowNamespace) {
        z = prefix;
      }
    }
    auto q = [](const std::string& prefix, const char* local) {
      return prefix.empty() ? std::string(local) : prefix + ":" + local;
    };
    schema = q(s, "Schema");
    elementType = q(s, "ElementType");
    attributeType = q(s, "AttributeType");
    datatype = q(s, "datatype");
    data = q(rs, "data");
    insert = q(rs, "insert");
    update = q(rs, "update");
    remove = q(rs, "delete");
    original = q(rs, "original");
    rsName = q(rs, "name");
    rsNumber = q(rs, "number");
    rsDbType = q(rs, "dbtype");
    rsPrecision = q(rs, "precision");
    rsScale = q(rs, "scale");
    rsFixed = q(rs, "fixedlength");
    rsMayBeNull = q(rs, "maybenull");
    rsLong = q(rs, "long");
    rsForceNull = q(rs, "forcenull");
    dtType = q(dt, "type");
    dtMaxLength = q(dt, "maxLength");
    rowPrefix = z;
  }

  std::string schema, elementType, attributeType, datatype, data, insert, update, remove, original;
  std::string rsName, rsNumber, rsDbType, rsPrecision, rsScale, rsFixed, rsMayBeNull, rsLong,
      rsForceNull, dtType, dtMaxLength, rowPrefix;
};

struct Column {
  FieldDef def;
  std::string xmlName;
  BinaryText binary = BinaryText::Hex;
  Variant::Type storage = Variant::Type::String;
  int number = 0;
};

// The attribute from the s:datatype child, else from the AttributeType itself.
pugi::xml_attribute TypeAttr(const pugi::xml_node& type, const pugi::xml_node& datatype,
                             const std::string& name) {
  pugi::xml_attribute a = datatype.attribute(name.c_str());
  return a ? a : type.attribute(name.c_str());
}

int64_t ReadNumber(const pugi::xml_attribute& a, const char* what, const std::string& field) {
  if (!a) {
    return 0;
  }
  const std::string_view text = a.value();
  int64_t v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || ptr != end || v < 0) {
    Fail(std::string(what) + " '" + std::string(text) + "' of field '" + field +
         "' is not a number");
  }
  return v;
}

Column ReadColumn(const pugi::xml_node& type, const Names& n) {
  Column c;
  c.xmlName = type.attribute("name").value();
  if (c.xmlName.empty()) {
    Fail("a column of the schema has no name");
  }
  const pugi::xml_attribute realName = type.attribute(n.rsName.c_str());
  c.def.name = realName ? realName.value() : c.xmlName;
  c.number = static_cast<int>(std::min<int64_t>(
      ReadNumber(type.attribute(n.rsNumber.c_str()), "rs:number", c.def.name), 1 << 20));
  const pugi::xml_node datatype = type.child(n.datatype.c_str());
  const std::string_view dtType = TypeAttr(type, datatype, n.dtType).value();
  const std::string_view dbType = TypeAttr(type, datatype, n.rsDbType).value();
  c.def.isLong = TypeAttr(type, datatype, n.rsLong).as_bool();
  c.def.fixedLength = TypeAttr(type, datatype, n.rsFixed).as_bool();
  const pugi::xml_attribute mayBeNull = TypeAttr(type, datatype, n.rsMayBeNull);
  c.def.mayBeNull = !mayBeNull || mayBeNull.as_bool();
  if (!DataTypeFromXml(dtType, dbType, c.def.isLong, c.def.fixedLength, c.def.type)) {
    Fail("field '" + c.def.name + "' has the unknown data type '" + std::string(dtType) + "'");
  }
  c.binary = dtType == "bin.base64" ? BinaryText::Base64 : BinaryText::Hex;
  const int64_t maxLength =
      ReadNumber(TypeAttr(type, datatype, n.dtMaxLength), "dt:maxLength", c.def.name);
  c.def.definedSize = static_cast<int32_t>(std::min<int64_t>(maxLength, 0x7fffffff));
  if (c.def.definedSize == 0) {
    c.def.definedSize = FixedWidth(c.def.type);
  }
  c.def.precision = static_cast<uint8_t>(std::min<int64_t>(
      ReadNumber(TypeAttr(type, datatype, n.rsPrecision), "rs:precision", c.def.name), 255));
  c.def.numericScale = static_cast<uint8_t>(std::min<int64_t>(
      ReadNumber(TypeAttr(type, datatype, n.rsScale), "rs:scale", c.def.name), 255));
  c.storage = StorageType(c.def.type, c.def.numericScale);
  return c;
}

// Names are short: an inline loop beats a library call per attribute.
inline bool SameName(std::string_view name, const std::string& expected) {
  if (name.size() != expected.size()) {
    return false;
  }
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] != expected[i]) {
      return false;
    }
  }
  return true;
}

std::vector<XmlAttr> AttributesOf(const pugi::xml_node& node) {
  std::vector<XmlAttr> attrs;
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
    attrs.push_back({a.name(), a.value()});
  }
  return attrs;
}

class RowReader {
 public:
  RowReader(const std::vector<Column>& columns, const Names& names)
      : columns_(columns), width_(columns.size()), names_(names) {
    for (size_t i = 0; i < columns_.size(); ++i) {
      byXmlName_.emplace(columns_[i].xmlName, static_cast<int>(i));
    }
  }

  // Appends one row, Null where the row has no attribute.
  void Append(const std::vector<XmlAttr>& row, std::vector<Variant>& values) const {
    const size_t base = values.size();
    size_t next = 0;
    for (const XmlAttr& a : row) {
      const size_t col =
          a.known >= 0 ? static_cast<size_t>(a.known) : ColumnOf(a.name, next, false);
      if (col >= next) {
        for (; next < col; ++next) {
          values.emplace_back(Variant::Null());
        }
        values.emplace_back();
        Parse(col, a.value, values.back());
        next = col + 1;
      } else {
        Parse(col, a.value, values[base + col]);
      }
    }
    for (; next < width_; ++next) {
      values.emplace_back(Variant::Null());
    }
  }

  // Overlays the row's attributes on one row's values.
  void Overlay(const std::vector<XmlAttr>& row, Variant* values, bool allowForceNull) const {
    size_t next = 0;
    for (const XmlAttr& a : row) {
      const size_t col = ColumnOf(a.name, next, allowForceNull);
      if (col == kForceNull) {
        ForceNull(a.value, values);
        continue;
      }
      Parse(col, a.value, values[col]);
      next = col + 1;
    }
  }

 private:
  static constexpr size_t kForceNull = static_cast<size_t>(-1);

  // Rows name their columns in schema order, leaving out the Nulls: look
  // ahead first, then anywhere.
  size_t ColumnOf(std::string_view name, size_t next, bool allowForceNull) const {
    for (size_t i = next; i < width_; ++i) {
      if (SameName(name, columns_[i].xmlName)) {
        return i;
      }
    }
    auto it = byXmlName_.find(std::string(name));
    if (it != byXmlName_.end()) {
      return static_cast<size_t>(it->second);
    }
    if (allowForceNull && name == names_.rsForceNull) {
      return kForceNull;
    }
    Fail("a row has the attribute '" + std::string(name) + "', which names no field");
  }

  void Parse(size_t col, std::string_view text, Variant& out) const {
    const Column& c = columns_[col];
    if (!ParseXmlValue(c.def, c.storage, c.binary, text, out)) {
      NotAValue(c, text);
    }
  }

  // Apart, so that Parse stays small enough to go inline.
  [[noreturn]] __attribute__((noinline)) static void NotAValue(const Column& c,
                                                               std::string_view text) {
    Fail("'" + std::string(text) + "' is not a value of field '" + c.def.name + "' (" +
         DataTypeName(c.def.type) + ")");
  }

  void ForceNull(std::string_view list, Variant* values) const {
    while (!list.empty()) {
      const size_t blank = list.find(' ');
      const std::string_view name = list.substr(0, blank);
      list = blank == std::string_view::npos ? std::string_view() : list.substr(blank + 1);
      if (name.empty()) {
        continue;
      }
      auto it = byXmlName_.find(std::string(name));
      if (it == byXmlName_.end()) {
        Fail("rs:forcenull names the unknown field '" + std::string(name) + "'");
      }
      values[it->second] = Variant::Null();
    }
  }

  const std::vector<Column>& columns_;
  const size_t width_;
  const Names& names_;
  std::unordered_map<std::string, int> byXmlName_;
};

// A row kept while its rs:update block is read on.
class KeptRow {
 public:
  bool Found() const { return found_; }
  void Keep(const std::vector<XmlAttr>& attrs) {
    found_ = true;
    for (const XmlAttr& a : attrs) {
      texts_.emplace_back(a.name, a.value);
    }
  }
  std::vector<XmlAttr> Attributes() const {
    std::vector<XmlAttr> attrs;
    for (const auto& [name, value] : texts_) {
      attrs.push_back({name, value});
    }
    return attrs;
  }

 private:
  bool found_ = false;
  std::vector<std::pair<std::string, std::string>> texts_;
};

struct Rows {
  const Names& n;
  const std::string& rowName;
  const RowReader& reader;
  size_t width;
  std::vector<Variant> values;
};

// An rs:update block: its current row laid over the row in its rs:original.
void ReadUpdate(XmlTagScanner& s, Rows& rows) {
  KeptRow before, after;
  bool seenOriginal = false;
  while (s.Next() == XmlTagScanner::Token::Start) {
    if (!after.Found() && s.Name() == rows.rowName) {
      after.Keep(s.Attributes());
    }
    if (seenOriginal || s.Name() != rows.n.original) {
      s.SkipContent();
      continue;
    }
    seenOriginal = true;
    while (s.Next() == XmlTagScanner::Token::Start) {
      if (!before.Found() && s.Name() == rows.rowName) {
        before.Keep(s.Attributes());
      }
      s.SkipContent();
    }
  }
  if (!before.Found() || !after.Found()) {
    Fail("an rs:update block lacks its original or its current row");
  }
  rows.reader.Append(before.Attributes(), rows.values);
  rows.reader.Overlay(after.Attributes(), rows.values.data() + rows.values.size() - rows.width,
                      true);
}

// The content of rs:data, the scanner just past its start tag.
void ReadData(XmlTagScanner& s, Rows& rows) {
  while (s.Next() == XmlTagScanner::Token::Start) {
    const std::string_view name = s.Name();
    if (name == rows.rowName) {
      rows.reader.Append(s.Attributes(), rows.values);
      s.SkipContent();
    } else if (name == rows.n.insert) {
      while (s.Next() == XmlTagScanner::Token::Start) {
        if (s.Name() != rows.rowName) {
          Fail("unexpected element <" + std::string(s.Name()) + "> among the rows");
        }
        rows.reader.Append(s.Attributes(), rows.values);
        s.SkipContent();
      }
    } else if (name == rows.n.update) {
      ReadUpdate(s, rows);
    } else if (name == rows.n.remove) {
      s.SkipContent();
    } else {
      Fail("unexpected element <" + std::string(name) + "> in rs:data");
    }
  }
}

std::vector<Column> ReadSchema(const pugi::xml_node& root, const Names& n, std::string& rowName) {
  const pugi::xml_node schema = root.child(n.schema.c_str());
  if (!schema) {
    Fail("the document has no s:Schema");
  }
  const pugi::xml_node elementType = schema.child(n.elementType.c_str());
  if (!elementType) {
    Fail("the schema has no s:ElementType");
  }
  // A shaped recordset nests each child recordset's schema in its parent's
  // and writes the child rows inside the parent rows.
  const pugi::xml_node child = elementType.child(n.elementType.c_str());
  if (child) {
    Refuse("a hierarchical recordset (child recordset '" +
           std::string(child.attribute("name").value()) + "')");
  }
  const std::string local = elementType.attribute("name").value();
  rowName = n.rowPrefix.empty() ? local : n.rowPrefix + ":" + local;
  std::vector<Column> columns;
  for (pugi::xml_node t = elementType.child(n.attributeType.c_str()); t;
       t = t.next_sibling(n.attributeType.c_str())) {
    columns.push_back(ReadColumn(t, n));
  }
  if (columns.empty()) {
    Fail("the schema names no columns");
  }
  const bool numbered =
      std::all_of(columns.begin(), columns.end(), [](const Column& c) { return c.number > 0; });
  if (numbered) {
    std::stable_sort(columns.begin(), columns.end(),
                     [](const Column& a, const Column& b) { return a.number < b.number; });
  }
  for (size_t i = 1; i < columns.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      if (columns[i].xmlName == columns[j].xmlName) {
        Fail("the schema names the column '" + columns[i].xmlName + "' twice");
      }
    }
  }
  return columns;
}

// Reads the rows with the scanner just past the start tag of rs:data.
std::unique_ptr<Recordset> ReadRecordset(std::vector<Column> columns, const std::string& rowName,
                                         const Names& n, XmlTagScanner& scanner, size_t sizeHint) {
  const RowReader reader(columns, n);
  std::vector<std::string_view> xmlNames;
  for (const Column& c : columns) {
    xmlNames.push_back(c.xmlName);
  }
  scanner.SetKnownNames(xmlNames);
  Rows rows{n, rowName, reader, columns.size(), {}};
  // A guess at the number of values (about sixteen bytes each with the usual
  // names) that saves a walk over the rows; the vector still grows if short.
  rows.values.reserve(sizeHint / 16 + columns.size());
  ReadData(scanner, rows);

  std::vector<FieldDef> defs;
  defs.reserve(columns.size());
  for (Column& c : columns) {
    defs.push_back(std::move(c.def));
  }
  return std::make_unique<Recordset>(
      std::make_shared<const RecordsetData>(std::move(defs), std::move(rows.values)));
}

// The quick way: the tree holds the document without the content of rs:data,
// which the scanner reads in place. nullptr when the tree does not agree with
// the scanner about where rs:data is, or the document is not UTF-8.
std::unique_ptr<Recordset> LoadScanningRows(std::string_view bytes) {
  XmlTagScanner scanner(bytes);
  scanner.ReadRoot();
  if (scanner.SelfClosing()) {
    return nullptr;
  }
  const size_t rootStart = scanner.TagStart();
  const std::string rootName(scanner.Name());
  const std::string dataName = Names(scanner.Attributes()).data;
  for (;;) {
    if (scanner.Next() == XmlTagScanner::Token::End) {
      return nullptr;
    }
    if (scanner.Name() == dataName) {
      break;
    }
    scanner.SkipContent();
  }
  const size_t dataStart = scanner.TagStart();

  std::string head(bytes.substr(0, scanner.Position()));
  if (!scanner.SelfClosing()) {
    head += "</" + dataName + ">";
  }
  head += "</" + rootName + ">";
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(head.data(), head.size());
  if (!parsed || parsed.encoding != pugi::encoding_utf8) {
    return nullptr;
  }
  const pugi::xml_node root = doc.document_element();
  const Names n(AttributesOf(root));
  const pugi::xml_node data = root.child(n.data.c_str());
  if (root.offset_debug() != static_cast<ptrdiff_t>(rootStart + 1) || !data ||
      data.offset_debug() != static_cast<ptrdiff_t>(dataStart + 1)) {
    return nullptr;
  }
  std::string rowName;
  std::vector<Column> columns = ReadSchema(root, n, rowName);
  std::unique_ptr<Recordset> rs =
      ReadRecordset(std::move(columns), rowName, n, scanner, bytes.size());

  // What follows rs:data, checked in the same place: inside the root.
  std::string tail = "<" + rootName + ">";
  tail += bytes.substr(scanner.Position());
  pugi::xml_document rest;
  if (!rest.load_buffer(tail.data(), tail.size())) {
    return nullptr;
  }
  return rs;
}

struct StringWriter : pugi::xml_writer {
  void write(const void* data, size_t size) override {
    text.append(static_cast<const char*>(data), size);
  }
  std::string text;
};

// The long way: the whole document parsed, rs:data printed again as plain
// UTF-8 and scanned.
std::unique_ptr<Recordset> LoadThroughTree(std::string_view bytes) {
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size());
  if (!parsed) {
    Fail(std::string(parsed.description()) + " at offset " + std::to_string(parsed.offset));
  }
  const pugi::xml_node root = doc.document_element();
  const Names n(AttributesOf(root));
  std::string rowName;
  std::vector<Column> columns = ReadSchema(root, n, rowName);
  const pugi::xml_node data = root.child(n.data.c_str());
  if (!data) {
    Fail("the document has no rs:data");
  }
  StringWriter printed;
  data.print(printed, "", pugi::format_raw, pugi::encoding_utf8);
  XmlTagScanner scanner(printed.text);
  scanner.Next();
  return ReadRecordset(std::move(columns), rowName, n, scanner, printed.text.size());
}

}  // namespace

std::unique_ptr<Recordset> LoadRecordsetXml(std::string_view bytes) {
  if (bytes.empty()) {
    Fail("the stream is empty");
  }
  std::unique_ptr<Recordset> rs;
  try {
    rs = LoadScanningRows(bytes);
  } catch (const ERecordsetLoadError&) {
    // Told below, the long way, as the whole document's parser sees it.
  }
  return rs ? std::move(rs) : LoadThroughTree(bytes);
}

}  // namespace qb
