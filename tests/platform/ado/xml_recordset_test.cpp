#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/ado/persisted_recordset.h"
#include "platform/ado/recordset_builder.h"

namespace qb {
namespace {

std::string ReadFixture(const char* name) {
  std::ifstream in(std::string(QB_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(XmlRecordset, ReadsEveryTypeAsTheDataAccessLayerWritesIt) {
  auto rs = LoadRecordset(ReadFixture("every_type.xml"));
  ASSERT_EQ(rs->RecordCount(), 2);
  Fields& f = rs->Fields();
  ASSERT_EQ(f.Count(), 19);
  struct Expect {
    const char* name;
    DataType type;
    int size;
    Variant value;
  };
  const Expect expected[] = {
      {"ChildID", DataType::Integer, 4, int32_t{17}},
      {"CareType", DataType::UnsignedTinyInt, 1, int32_t{4}},
      {"DetailOrderNo", DataType::UnsignedSmallInt, 2, int32_t{65535}},
      {"Sessions", DataType::SmallInt, 2, int32_t{-32768}},
      {"BigCount", DataType::BigInt, 8, int64_t{9000000000}},
      {"Active", DataType::Boolean, 2, true},
      {"TotalFee", DataType::Currency, 8, Currency::FromRaw(12345678)},
      {"Hours", DataType::Single, 4, 7.5},
      {"Rate", DataType::Double, 8, 0.1},
      {"EntryDT", DataType::Date, 16, Variant::Date(45352 + (13 * 3600 + 45 * 60 + 30) / 86400.0)},
      {"Amount", DataType::Numeric, 19, Currency::FromRaw(-123400)},
      {"Ratio", DataType::Decimal, 16, 0.123456},
      {"FirstName", DataType::VarWChar, 30, "Zoë & 'Jo'"},
      {"Gender", DataType::Char, 1, "F"},
      {"NoteText", DataType::LongVarWChar, 536870910, "line one\r\nline two"},
      {"Photo", DataType::LongVarBinary, 1073741823, Bytes{0x00, 0xff, 0x10}},
      {"Full Name", DataType::VarWChar, 100, "Smith, Zoë"},
      {"Born", DataType::DBDate, 6, Variant::Date(43647)},
      {"Guid", DataType::GUID, 16, "{6F9619FF-8B86-D011-B42D-00C04FC964FF}"},
  };
  for (int i = 0; i < 19; ++i) {
    const Expect& e = expected[i];
    SCOPED_TRACE(e.name);
    EXPECT_EQ(f[i].Name(), e.name);
    EXPECT_EQ(f[i].Type(), e.type);
    EXPECT_EQ(f[i].DefinedSize(), e.size);
    if (e.type == DataType::Date) {
      EXPECT_NEAR(f[i].AsDateTime(), e.value.AsDateTime(), 1e-9);
    } else {
      EXPECT_EQ(f[i].Value(), e.value);
    }
  }
  EXPECT_FALSE(f["ChildID"].Def().mayBeNull);
  EXPECT_TRUE(f["CareType"].Def().mayBeNull);
  EXPECT_EQ(f["Amount"].Precision(), 18);
  EXPECT_EQ(f["Amount"].NumericScale(), 2);
  EXPECT_TRUE(f["NoteText"].Def().isLong);

  rs->MoveNext();
  EXPECT_EQ(f["ChildID"].AsInteger(), 18);
  EXPECT_TRUE(f["CareType"].IsNull());
  EXPECT_TRUE(f["Full Name"].IsNull());
  EXPECT_EQ(f["FirstName"].Value(), Variant("")) << "an empty text is not Null";
}

RecordsetBuilder EveryTypeBuilder() {
  RecordsetBuilder b;
  const DataType types[] = {
      DataType::TinyInt,      DataType::UnsignedTinyInt,
      DataType::SmallInt,     DataType::UnsignedSmallInt,
      DataType::Integer,      DataType::UnsignedInt,
      DataType::BigInt,       DataType::UnsignedBigInt,
      DataType::Single,       DataType::Double,
      DataType::Currency,     DataType::Boolean,
      DataType::Date,         DataType::DBDate,
      DataType::DBTime,       DataType::DBTimeStamp,
      DataType::WChar,        DataType::VarWChar,
      DataType::LongVarWChar, DataType::Char,
      DataType::VarChar,      DataType::LongVarChar,
      DataType::BSTR,         DataType::Binary,
      DataType::VarBinary,    DataType::LongVarBinary,
      DataType::GUID,
  };
  for (DataType t : types) {
    FieldDef d{std::string("F").append(DataTypeName(t)), t};
    d.definedSize = IsTextType(t) || IsBinaryType(t) ? 50 : 0;
    d.isLong =
        t == DataType::LongVarWChar || t == DataType::LongVarChar || t == DataType::LongVarBinary;
    d.fixedLength = t == DataType::WChar || t == DataType::Char || t == DataType::Binary;
    b.AddField(d);
  }
  FieldDef dec{"Price Each", DataType::Decimal};
  dec.precision = 18;
  dec.numericScale = 4;
  b.AddField(dec);
  FieldDef num{"1st ratio", DataType::Numeric};
  num.precision = 12;
  num.numericScale = 6;
  num.mayBeNull = false;
  b.AddField(num);
  return b;
}

TEST(XmlRecordset, WriterAndReaderRoundTripEveryTypeAndNull) {
  RecordsetBuilder b = EveryTypeBuilder();
  b.AddRow({int32_t{-128},
            int32_t{255},
            int32_t{-32768},
            int32_t{65535},
            int32_t{-2147483647 - 1},
            int64_t{4294967295},
            int64_t{-9223372036854775807 - 1},
            int64_t{9223372036854775807},
            0.1,
            1.0 / 3,
            Currency::FromRaw(-922337203685477),
            true,
            Variant::Date(45352.5),
            Variant::Date(43647),
            Variant::Date(0.75),
            Variant::Date(45352.123456789),
            "fixed  ",
            "tab\there & <there> 'q' \"dq\"",
            "line1\r\nline2\n\x01 end",
            "A",
            "Zoë",
            std::string(3000, 'm'),
            "bstr",
            Bytes{0, 1, 2},
            Bytes{},
            Bytes{0xde, 0xad},
            "{6F9619FF-8B86-D011-B42D-00C04FC964FF}",
            Currency::FromRaw(12345),
            1.234567});
  std::vector<Variant> nulls(29, Variant::Null());
  nulls[28] = 0.5;
  b.AddRow(nulls);
  b.AddRow({int32_t{0},
            int32_t{0},
            int32_t{0},
            int32_t{0},
            int32_t{0},
            int64_t{0},
            int64_t{0},
            int64_t{0},
            0.0,
            -0.0,
            Currency(),
            false,
            Variant::Date(-700.25),
            Variant::Date(-1),
            Variant::Date(0),
            Variant::Date(2958465.5),
            "",
            "",
            "",
            "",
            "",
            "",
            "",
            Bytes{},
            Bytes{},
            Bytes{},
            "",
            Currency(),
            0.0});
  auto original = b.Finish();

  const std::string xml = SaveRecordsetXml(*original);
  auto loaded = LoadRecordset(xml);
  ASSERT_EQ(loaded->RecordCount(), original->RecordCount());
  ASSERT_EQ(loaded->Fields().Count(), original->Fields().Count());
  const RecordsetData& a = original->Data();
  const RecordsetData& c = loaded->Data();
  for (int i = 0; i < a.FieldCount(); ++i) {
    const FieldDef& x = a.Fields()[i];
    const FieldDef& y = c.Fields()[i];
    SCOPED_TRACE(x.name);
    EXPECT_EQ(y.name, x.name);
    EXPECT_EQ(y.type, x.type);
    EXPECT_EQ(y.definedSize, x.definedSize);
    EXPECT_EQ(y.mayBeNull, x.mayBeNull);
    EXPECT_EQ(y.isLong, x.isLong);
    if (x.type == DataType::Decimal || x.type == DataType::Numeric) {
      EXPECT_EQ(y.precision, x.precision);
      EXPECT_EQ(y.numericScale, x.numericScale);
    }
    for (int r = 0; r < a.RowCount(); ++r) {
      const Variant& va = a.Value(r, i);
      const Variant& vc = c.Value(r, i);
      if (va.VarType() == Variant::Type::Date) {
        ASSERT_EQ(vc.VarType(), Variant::Type::Date);
        EXPECT_NEAR(vc.AsDateTime(), va.AsDateTime(), 0.0005 / 86400) << "row " << r;
      } else {
        EXPECT_EQ(vc, va) << "row " << r;
      }
    }
  }
}

TEST(XmlRecordset, WriterRefusesDatesItCannotWrite) {
  RecordsetBuilder b;
  b.AddField({"When", DataType::Date});
  b.AddRow({Variant::Date(2958466.0)});
  EXPECT_THROW(SaveRecordsetXml(*b.Finish()), EAdoError);
}

TEST(XmlRecordset, ReadsInsertedAndUpdatedRowsAndSkipsDeletedOnes) {
  const std::string xml = R"(<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'
 xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' xmlns:rs='urn:schemas-microsoft-com:rowset'
 xmlns:z='#RowsetSchema'>
<s:Schema id='RowsetSchema'><s:ElementType name='row' content='eltOnly' rs:updatable='true'>
 <s:AttributeType name='ID' rs:number='1'><s:datatype dt:type='int' dt:maxLength='4'/></s:AttributeType>
 <s:AttributeType name='Name' rs:number='2' rs:nullable='true'><s:datatype dt:type='string' dt:maxLength='20'/></s:AttributeType>
 <s:AttributeType name='Note' rs:number='3' rs:nullable='true'><s:datatype dt:type='string' dt:maxLength='20'/></s:AttributeType>
 <s:extends type='rs:rowbase'/></s:ElementType></s:Schema>
<rs:data>
 <z:row ID='1' Name='One' Note='n'/>
 <rs:update><rs:original><z:row ID='2' Name='Two' Note='old'/></rs:original><z:row Name='Deux' rs:forcenull='Note'/></rs:update>
 <rs:delete><z:row ID='3' Name='Three'/></rs:delete>
 <rs:insert><z:row ID='4' Name='Four'/><z:row ID='5'/></rs:insert>
</rs:data></xml>)";
  auto rs = LoadRecordset(xml);
  std::string seen;
  for (; !rs->Eof(); rs->MoveNext()) {
    seen += VarToStr(rs->Fields()["ID"].Value()) + "=" + VarToStr(rs->Fields()["Name"].Value()) +
            "/" + (rs->Fields()["Note"].IsNull() ? "null" : rs->Fields()["Note"].AsString()) + " ";
  }
  EXPECT_EQ(seen, "1=One/n 2=Deux/null 4=Four/null 5=/null ");
}

TEST(XmlRecordset, OtherNamespacePrefixesAreHonoured) {
  const std::string xml =
      R"(<?xml version="1.0"?><root xmlns:a="uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882"
 xmlns:b="uuid:C2F41010-65B3-11d1-A29F-00AA00C14882" xmlns:c="urn:schemas-microsoft-com:rowset" xmlns:r="#RowsetSchema">
<a:Schema><a:ElementType name="rec"><a:AttributeType name="X" b:type="i2"/></a:ElementType></a:Schema>
<c:data><r:rec X="5"/></c:data></root>)";
  auto rs = LoadRecordset(xml);
  EXPECT_EQ(rs->Fields()["X"].Type(), DataType::SmallInt);
  EXPECT_EQ(rs->Fields()["X"].AsInteger(), 5);
}

// Loading raises ERecordsetLoadError with the load error's text and the detail.
void ExpectRefused(const std::string& xml, const std::string& mentions) {
  try {
    LoadRecordset(xml);
    ADD_FAILURE() << "loaded";
  } catch (const ERecordsetLoadError& e) {
    EXPECT_NE(e.Message().find("Recordset cannot be created"), std::string::npos) << e.Message();
    EXPECT_NE(e.Message().find(mentions), std::string::npos) << e.Message();
  }
}

TEST(XmlRecordset, MalformedInputRaisesAClearError) {
  const std::string good = ReadFixture("every_type.xml");
  const std::string head = good.substr(0, good.find("<rs:data>"));
  const std::string schema = head.substr(head.find("<s:Schema"));
  struct Case {
    std::string name;
    std::string xml;
    std::string mentions;
  };
  auto doc = [&](const std::string& rows) {
    return head + "<rs:data>" + rows + "</rs:data></xml>";
  };
  const Case cases[] = {
      {"empty", "", "empty"},
      {"truncated", good.substr(0, good.size() - 20), "offset"},
      {"cut in the middle", good.substr(0, good.size() / 2), "offset"},
      {"not xml", "garbage", "offset"},
      {"no schema", "<xml><rs:data/></xml>", "s:Schema"},
      {"no data", head + "</xml>", "rs:data"},
      {"unknown column", doc("<z:row ChildID='1' Active='True' Extra='2'/>"), "Extra"},
      {"bad integer", doc("<z:row ChildID='x1' Active='True'/>"), "ChildID"},
      {"integer out of range", doc("<z:row ChildID='1' CareType='256'/>"), "CareType"},
      {"bad boolean", doc("<z:row ChildID='1' Active='yes'/>"), "Active"},
      {"bad date", doc("<z:row ChildID='1' EntryDT='2024-02-30T00:00:00'/>"), "EntryDT"},
      {"bad hex", doc("<z:row ChildID='1' Photo='0g'/>"), "Photo"},
      {"stray element", doc("<z:row ChildID='1'/><z:other/>"), "z:other"},
      {"unknown type",
       "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' "
       "xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
       "xmlns:rs='urn:schemas-microsoft-com:rowset' "
       "xmlns:z='#RowsetSchema'><s:Schema><s:ElementType "
       "name='row'><s:AttributeType name='A'><s:datatype dt:type='complex'/></s:AttributeType>"
       "</s:ElementType></s:Schema><rs:data/></xml>",
       "complex"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRefused(c.xml, c.mentions);
  }
}

TEST(XmlRecordset, HierarchicalRecordsetIsRefusedByName) {
  // A shaped recordset: the child recordset's schema nested in the parent's,
  // its rows as elements inside each parent row.
  const std::string shaped =
      "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' "
      "xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
      "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>"
      "<s:Schema id='RowsetSchema'><s:ElementType name='row' content='eltOnly'>"
      "<s:AttributeType name='FamilyID'><s:datatype dt:type='int'/></s:AttributeType>"
      "<s:ElementType name='rsChildren' content='eltOnly' rs:relation='010000000100000000000000'>"
      "<s:AttributeType name='ChildID'><s:datatype dt:type='int'/></s:AttributeType>"
      "<s:extends type='rs:rowbase'/></s:ElementType>"
      "<s:extends type='rs:rowbase'/></s:ElementType></s:Schema>"
      "<rs:data><z:row FamilyID='1'><rsChildren ChildID='7'/><rsChildren ChildID='8'/></z:row>"
      "</rs:data></xml>";
  ExpectRefused(shaped, "a hierarchical recordset (child recordset 'rsChildren')");
}

}  // namespace
}  // namespace qb

namespace qb {
namespace {

const char kRowsHead[] =
    "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' "
    "xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
    "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>"
    "<s:Schema id='RowsetSchema'><s:ElementType name='row' content='eltOnly'>"
    "<s:AttributeType name='ID' rs:number='1'><s:datatype dt:type='int'/></s:AttributeType>"
    "<s:AttributeType name='T' rs:number='2'><s:datatype dt:type='string'/></s:AttributeType>"
    "</s:ElementType></s:Schema>";

std::string RowsDoc(const std::string& data, const std::string& tail = "</xml>") {
  return kRowsHead + data + tail;
}

std::string Utf16Le(const std::string& ascii) {
  std::string out = "\xFF\xFE";
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

// "ID=T|" per row, T in brackets to show spaces.
std::string Rows(Recordset& rs) {
  std::string seen;
  for (; !rs.Eof(); rs.MoveNext()) {
    seen += VarToStr(rs.Fields()["ID"].Value()) + "=[" + VarToStr(rs.Fields()["T"].Value()) + "]|";
  }
  return seen;
}

TEST(XmlRecordset, RowTextsReadAsAnXmlParserGivesThem) {
  struct Case {
    const char* name;
    std::string xml;
    std::string rows;
  };
  const std::string plain = "<rs:data><z:row ID='1' T='a'/></rs:data>";
  const Case cases[] = {
      {"references",
       RowsDoc("<rs:data><z:row ID='1' T='&amp;&lt;&gt;&quot;&apos;&#65;&#x42;&#xe9;&#x20AC;"
               "&#128512;'/></rs:data>"),
       "1=[&<>\"'AB\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80]|"},
      {"line breaks and tabs written raw become spaces, written as references stay",
       RowsDoc("<rs:data><z:row ID='1' T=\"a\tb\r\nc\rd\ne 'q'&#13;&#10;&#9;\"/></rs:data>"),
       "1=[a b c d e 'q'\r\n\t]|"},
      {"an ampersand that starts no reference stays as written",
       RowsDoc("<rs:data><z:row ID='1' T='a & b &#X41; &#; &bogus;'/></rs:data>"),
       "1=[a & b &#X41; &#; &bogus;]|"},
      {"a NUL by reference ends the text",
       RowsDoc("<rs:data><z:row ID='1' T='ab&#0;cd'/></rs:data>"), "1=[ab]|"},
      {"bytes that are not UTF-8 pass through",
       RowsDoc("<rs:data><z:row ID='1' T='\xC3(\xFF\xFE'/></rs:data>"), "1=[\xC3(\xFF\xFE]|"},
      {"comments, CDATA, text and children among the rows",
       RowsDoc("<rs:data><!-- <z:row ID='8'/> --><z:row ID='1' T='a'><x y='1'>t</x></z:row>"
               "<![CDATA[<z:row ID='9'/>]]>text<z:row ID='2'/></rs:data>"),
       "1=[a]|2=[]|"},
      {"spaces inside tags", RowsDoc("<rs:data ><z:row  ID = \"1\"\tT='a' /></rs:data >"),
       "1=[a]|"},
      {"empty rs:data", RowsDoc("<rs:data/>"), ""},
      {"UTF-8 byte order mark and declaration",
       "\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8'?><!-- saved -->" + RowsDoc(plain),
       "1=[a]|"},
      {"declared ISO-8859-1",
       "<?xml version='1.0' encoding='ISO-8859-1'?>" +
           RowsDoc("<rs:data><z:row ID='1' T='caf\xE9'/></rs:data>"),
       "1=[caf\xC3\xA9]|"},
      {"a DOCTYPE", "<!DOCTYPE xml>" + RowsDoc(plain), "1=[a]|"},
      {"UTF-16", Utf16Le(RowsDoc(plain)), "1=[a]|"},
      {"the schema after the rows",
       std::string(kRowsHead).substr(0, std::string(kRowsHead).find("<s:Schema")) + plain +
           std::string(kRowsHead).substr(std::string(kRowsHead).find("<s:Schema")) + "</xml>",
       "1=[a]|"},
      {"elements and comments after rs:data",
       RowsDoc(plain, "<rs:data><z:row ID='7'/></rs:data><!-- x --></xml>\n<!-- end -->\n"),
       "1=[a]|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto rs = LoadRecordset(c.xml);
    EXPECT_EQ(Rows(*rs), c.rows);
  }
}

TEST(XmlRecordset, ColumnsWhoseNamesBeginAlikeAreToldApart) {
  const std::string xml =
      "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' "
      "xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
      "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'><s:Schema>"
      "<s:ElementType name='row'><s:AttributeType name='N' dt:type='int'/>"
      "<s:AttributeType name='N.1' dt:type='int'/><s:AttributeType name='Name' dt:type='int'/>"
      "</s:ElementType></s:Schema><rs:data><z:row N.1='2' Name='3' N='1'/><z:row Name='6'/>"
      "<z:row N='7' N.1='8'/></rs:data></xml>";
  auto rs = LoadRecordset(xml);
  std::string seen;
  for (; !rs->Eof(); rs->MoveNext()) {
    for (int i = 0; i < 3; ++i) {
      seen += VarToStr(rs->Fields()[i].Value()) + (i < 2 ? "," : "|");
    }
  }
  EXPECT_EQ(seen, "1,2,3|,,6|7,8,|");
  EXPECT_THROW(LoadRecordset(RowsDoc("<rs:data><z:row ID='1' T2='a'/></rs:data>")),
               ERecordsetLoadError);
}

TEST(XmlRecordset, MalformedRowsRaise) {
  using namespace std::string_literals;
  const std::string cases[] = {
      "<rs:data><z:row ID=1/></rs:data></xml>",
      "<rs:data><z:row ID/></rs:data></xml>",
      "<rs:data><z:row ID='1'T='a'/></rs:data></xml>",
      "<rs:data><z:row ID='1' T='a/></rs:data></xml>",
      "<rs:data><z:row ID='1' T=\"a'/></rs:data></xml>",
      "<rs:data><z:row ID='1'></z:rows></rs:data></xml>",
      "<rs:data><z:row ID='1'></rs:data></xml>",
      "<rs:data><z:row ID='1'/><!-- open</rs:data></xml>",
      "<rs:data><z:row ID='1'/><![CDATA[ open</rs:data></xml>",
      "<rs:data><z:row ID='1'/><z:row ID='2' T='a\0b'/></rs:data></xml>"s,
      "<rs:data><z:row ID='1'/>\0</rs:data></xml>"s,
      "<rs:data><z:row ID='1'/></rs:data><oops</xml>",
      "<rs:data><z:row ID='1'/></rs:data></xml><after",
      "<rs:data><z:row ID='1'/></rs:data></rs:data></xml>",
  };
  for (const std::string& rows : cases) {
    SCOPED_TRACE(rows);
    EXPECT_THROW(LoadRecordset(kRowsHead + rows), ERecordsetLoadError);
  }
}

TEST(XmlRecordset, EveryTruncationOfADocumentRaises) {
  const std::string xml = RowsDoc(
      "<rs:data><z:row ID='1' T='a &amp; &#x42;'/><rs:update><rs:original><z:row ID='2'/>"
      "</rs:original><z:row T='b'/></rs:update></rs:data>");
  ASSERT_EQ(Rows(*LoadRecordset(xml)), "1=[a & B]|2=[b]|");
  for (size_t n = 1; n < xml.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_THROW(LoadRecordset(xml.substr(0, n)), ERecordsetLoadError);
  }
}

}  // namespace
}  // namespace qb
