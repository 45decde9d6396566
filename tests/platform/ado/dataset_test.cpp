/*
 * Tests TDataSet, the cursor-style wrapper around a recordset: sorting, filtering, navigation,
 * calculated and lookup fields, display text and clones. Small in-memory recordsets come from a
 * RecordsetBuilder and are handed over with SetRecordset, which opens the data set on its first
 * record and calculates that record's fields at once. Persistent fields are therefore added before
 * opening, and lookup targets are opened before the data sets that use them. Most tests walk the
 * rows and compare the order or texts they see with one expected string.
 */
#include <gtest/gtest.h>

#include "platform/ado/ado_error.h"
#include "platform/ado/dataset.h"
#include "platform/ado/recordset_builder.h"
#include "platform/rtl/date_time.h"

namespace qb {
namespace {

// Children: ChildID, LastName, FirstName, Birth (date), Fee (currency), Active.
std::unique_ptr<Recordset> Children() {
  // The rows are chosen to collide: "smith" and "Smith" differ in case alone, children 1 and 5
  // share a birth date, and child 4 has an apostrophe, a birth at noon and a zero fee. Child 3 has
  // no birth or fee and child 5 no parent. Many expected strings below depend on these values, so
  // changing a row affects several tests.
  RecordsetBuilder b;
  b.AddField({"ChildID", DataType::Integer});
  b.AddField({"LastName", DataType::VarWChar, 50});
  b.AddField({"FirstName", DataType::VarWChar, 50});
  b.AddField({"Birth", DataType::Date});
  b.AddField({"Fee", DataType::Currency});
  b.AddField({"Active", DataType::Boolean});
  b.AddField({"ParentID", DataType::Integer});
  b.AddRow({int32_t{1}, "smith", "Ann", Variant::Date(EncodeDate(2019, 7, 1)),
            Currency::FromRaw(125000), true, int32_t{10}});
  b.AddRow({int32_t{2}, "Jones", "Bob", Variant::Date(EncodeDate(2018, 2, 3)),
            Currency::FromRaw(-5000), false, int32_t{11}});
  b.AddRow({int32_t{3}, "Smith", "Cy", Variant::Null(), Variant::Null(), true, int32_t{10}});
  b.AddRow({int32_t{4}, "O'Hara", "Di", Variant::Date(EncodeDate(2020, 12, 25) + 0.5), Currency(),
            true, int32_t{12}});
  b.AddRow({int32_t{5}, "Adams", "Ed", Variant::Date(EncodeDate(2019, 7, 1)),
            Currency::FromRaw(10000), false, Variant::Null()});
  return b.Finish();
}

// Lists the visible rows in their current order, which makes sort and filter results easy to
// compare. It rewinds first and leaves the data set at its end, so callers that need a current
// record must move again.
std::string Ids(TDataSet& ds) {
  std::string out;
  for (ds.First(); !ds.Eof(); ds.Next()) {
    out += out.empty() ? "" : ",";
    out += ds.FieldByName("ChildID").AsString();
  }
  return out;
}

// Each SetSort replaces the one before and takes effect at once on the open data set.
TEST(DataSet, SortsByOneOrMoreKeysAscendingOrDescending) {
  TDataSet ds("adodsChildren");
  ds.SetRecordset(Children());
  EXPECT_EQ(Ids(ds), "1,2,3,4,5");
  // Fee in descending order gives 12.5, 1, 0, -0.5 and then Null, because Null counts as lowest.
  // Children 1 and 5 tie on Birth and stay in row order when no second key is given.
  const std::pair<const char*, const char*> cases[] = {
      {"LastName, ChildID", "5,2,4,1,3"},  // texts ignore case; ties keep the key order
      {"LastName DESC, FirstName DESC", "3,1,4,2,5"},
      {"Birth", "3,2,1,5,4"},  // Null first
      {"Birth DESC, ChildID ASC", "4,1,5,2,3"},
      {"[Fee] DESC", "1,5,4,2,3"},
      {"Active, ChildID DESC", "4,3,1,5,2"},  // True is -1
      {"", "1,2,3,4,5"},
  };
  for (const auto& [sort, expected] : cases) {
    ds.SetSort(sort);
    EXPECT_EQ(Ids(ds), expected) << sort;
  }
  // An unknown column and an unknown direction word are both refused. The last case in the loop
  // set an empty sort, which is why the sort is still empty afterwards.
  EXPECT_THROW(ds.SetSort("Nope"), EAdoError);
  EXPECT_THROW(ds.SetSort("LastName SIDEWAYS"), EAdoError);
  EXPECT_EQ(ds.Sort(), "") << "a refused sort leaves the last one";
}

TEST(DataSet, FiltersWithComparisonsLogicLikeAndDates) {
  TDataSet ds;
  ds.SetRecordset(Children());
  // Filtering is switched on before any filter is set, so each SetFilter in the loop applies
  // immediately.
  ds.SetFiltered(true);
  // AND binds tighter than OR: "ChildID = 1 OR ChildID = 2 AND Active = False" keeps 1 and 2,
  // while the bracketed form keeps just 2. A doubled quote is a literal one, so '*''*' finds
  // O'Hara, and both * and % are wildcards. Slashed dates put the month first. Child 4 was born
  // exactly at noon, so "less than" 12:00:00 PM leaves it out. A Null matches neither < nor <>:
  // child 5 has no parent and is missing from "ParentID <> 10".
  const std::pair<const char*, const char*> cases[] = {
      {"ChildID = 3", "3"},
      {"ParentID = 10 AND Active = TRUE", "1,3"},
      {"ChildID < 2 OR ChildID >= 5", "1,5"},
      {"(ChildID = 1 OR ChildID = 2) AND Active = False", "2"},
      {"ChildID = 1 OR ChildID = 2 AND Active = False", "1,2"},
      {"LastName = 'SMITH'", "1,3"},
      {"LastName LIKE 'sm*'", "1,3"},
      {"LastName LIKE '%a%'", "4,5"},
      {"LastName LIKE '*''*'", "4"},
      {"LastName <> 'Smith'", "2,4,5"},
      {"Birth = #7/1/2019#", "1,5"},
      {"Birth > #2019-07-01#", "4"},
      {"Birth < #12/25/2020 12:00:00 PM#", "1,2,5"},
      {"Birth = NULL", "3"},
      {"Birth IS NOT NULL AND Fee > 0", "1,5"},
      {"Fee < -0.25", "2"},
      {"ParentID <> 10", "2,4"},
      {"[First Name Missing] = 1 OR ChildID = 1", ""},
  };
  for (const auto& [filter, expected] : cases) {
    // The unknown column is refused even though the other side of the OR would match child 1, so
    // names are checked for the whole expression. The expected text of this case is not used.
    if (std::string(filter).find("Missing") != std::string::npos) {
      EXPECT_THROW(ds.SetFilter(filter), EAdoError);
      continue;
    }
    ds.SetFilter(filter);
    EXPECT_EQ(Ids(ds), expected) << filter;
  }
  // The sort and the filter are independent. Switching filtering off brings back all five rows but
  // keeps the descending order.
  ds.SetFilter("ParentID = 10");
  ds.SetSort("ChildID DESC");
  EXPECT_EQ(Ids(ds), "3,1") << "sort applies to the filtered rows";
  ds.SetFiltered(false);
  EXPECT_EQ(Ids(ds), "5,4,3,2,1");
  // In turn: no value, an unclosed quote, an unclosed bracket, an unknown operator, month 13,
  // nothing after AND, and LIKE with a number instead of a text.
  for (const char* bad : {"ChildID =", "ChildID = 'x", "(ChildID = 1", "ChildID ~ 1",
                          "Birth = #13/45/2019#", "ChildID = 1 AND", "LastName LIKE 5"}) {
    ds.SetFiltered(true);
    EXPECT_THROW(ds.SetFilter(bad), EAdoError) << bad;
  }
}

// Opening puts the cursor on the first record with Bof already true. Eof likewise becomes true on
// Last while record 5 is still current, so it does not mean that there is no record to read.
TEST(DataSet, CursorFollowsThePlatformsFirstNextEofRules) {
  TDataSet ds;
  ds.SetRecordset(Children());
  EXPECT_TRUE(ds.Bof());
  EXPECT_FALSE(ds.Eof());
  EXPECT_EQ(ds.RecordCount(), 5);
  ds.Last();
  EXPECT_TRUE(ds.Eof());
  EXPECT_EQ(ds.FieldByName("ChildID").AsInteger(), 5);
  // Prior steps back from record 5 to record 4, not from a position after the end.
  ds.Prior();
  EXPECT_EQ(ds.RecNo(), 4);
  ds.SetFiltered(true);
  // When no row passes the filter the fields still exist and read as Null, with AsInteger giving
  // 0. Code can thus read an empty data set without testing for it first, while an unknown field
  // name still raises.
  ds.SetFilter("ChildID = 99");
  EXPECT_TRUE(ds.IsEmpty());
  EXPECT_TRUE(ds.Eof());
  EXPECT_TRUE(ds.FieldByName("LastName").IsNull());
  EXPECT_EQ(ds.FieldByName("ChildID").AsInteger(), 0);
  EXPECT_THROW(ds.FieldByName("Nope"), EDatabaseError);
  ds.Close();
  EXPECT_TRUE(ds.Eof());
  EXPECT_EQ(ds.FieldCount(), 0) << "default fields go with the recordset";
}

// Adding fields by hand replaces the default ones: five are declared, so Birth cannot be found
// although the recordset has it.
TEST(DataSet, CalculatedFieldsAreWorkedOutPerRecordAndCutToSize) {
  TDataSet ds("adodsChildren");
  ds.AddDataField("ChildID");
  ds.AddDataField("LastName");
  ds.AddDataField("FirstName");
  ds.AddCalcField("ChildName", DataType::VarWChar, 8);
  ds.AddCalcField("Double", DataType::Integer);
  // Runs once the record's data fields can be read, and is the place where calculated fields may
  // be set. It has to be assigned before SetRecordset, because opening already calculates the
  // first record.
  ds.OnCalcFields = [](TDataSet& d) {
    d.FieldByName("ChildName")
        .SetValue(d.FieldByName("LastName").AsString() + ", " +
                  d.FieldByName("FirstName").AsString());
    d.FieldByName("Double").SetValue(d.FieldByName("ChildID").AsInteger() * 2);
  };
  ds.SetRecordset(Children());
  EXPECT_EQ(ds.FieldCount(), 5);
  EXPECT_EQ(ds.FindField("Birth"), nullptr) << "persistent fields only";
  std::string names;
  for (ds.First(); !ds.Eof(); ds.Next()) {
    names +=
        ds.FieldByName("ChildName").AsString() + "|" + ds.FieldByName("Double").AsString() + " ";
  }
  // ChildName is cut to its size of 8 characters: "smith, Ann" becomes "smith, A", and "O'Hara,
  // Di" keeps its trailing space as "O'Hara, ".
  EXPECT_EQ(names, "smith, A|2 Jones, B|4 Smith, C|6 O'Hara, |8 Adams, E|10 ");
  EXPECT_THROW(ds.FieldByName("ChildName").SetValue("x"), EDatabaseError)
      << "calculated values are set only while calculating";
  // Data fields refuse a new value too.
  EXPECT_THROW(ds.FieldByName("ChildID").SetValue(1), EDatabaseError);

  // A persistent field without a matching column is noticed on opening, not when it is added. The
  // message starts with the data set's name, and the data set stays closed.
  TDataSet missing("adodsBad");
  missing.AddDataField("NoSuchColumn");
  try {
    missing.SetRecordset(Children());
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "adodsBad: Field 'NoSuchColumn' not found");
  }
  EXPECT_FALSE(missing.Active());
}

// The middle link of the lookup chain. Parent 12 belongs to no group, so a chain can also break at
// its second step.
std::unique_ptr<Recordset> Parents() {
  RecordsetBuilder b;
  b.AddField({"ParentID", DataType::Integer});
  b.AddField({"FamilyName", DataType::VarWChar, 50});
  b.AddField({"GroupID", DataType::Integer});
  b.AddRow({int32_t{10}, "Smith family", int32_t{100}});
  b.AddRow({int32_t{11}, "Jones family", int32_t{101}});
  b.AddRow({int32_t{12}, "O'Hara family", Variant::Null()});
  return b.Finish();
}

std::unique_ptr<Recordset> Groups() {
  RecordsetBuilder b;
  b.AddField({"GroupID", DataType::Integer});
  b.AddField({"GroupName", DataType::VarWChar, 50});
  b.AddRow({int32_t{100}, "Blue"});
  b.AddRow({int32_t{101}, "Red"});
  return b.Finish();
}

// Children look up parents, which look up groups. Each data set is opened after the one it depends
// on, because opening calculates the first record and that already needs the lookup target.
TEST(DataSet, LookupFieldsFollowKeysThroughChainsOfDataSets) {
  TDataSet groups("adodsGroups");
  groups.SetRecordset(Groups());

  TDataSet parents("adodsParents");
  parents.AddDataField("ParentID");
  parents.AddDataField("FamilyName");
  parents.AddDataField("GroupID");
  parents.AddLookupField("GroupName", DataType::VarWChar, 50, "GroupID", &groups, "GroupID",
                         "GroupName");
  parents.AddCalcField("Label", DataType::VarWChar, 60);
  // Label reads GroupName, itself a lookup field, so lookups have to be filled in before this
  // handler runs.
  parents.OnCalcFields = [](TDataSet& d) {
    d.FieldByName("Label").SetValue(d.FieldByName("FamilyName").AsString() + " (" +
                                    d.FieldByName("GroupName").AsString() + ")");
  };
  parents.SetRecordset(Parents());

  TDataSet children("adodsChildren");
  children.AddDataField("ChildID");
  children.AddDataField("ParentID");
  // The result field may itself be calculated. For child 1, ParentID 10 finds the Smith family,
  // whose GroupID 100 finds Blue, and the parent's handler joins them into "Smith family (Blue)".
  children.AddLookupField("Family", DataType::VarWChar, 60, "ParentID", &parents, "ParentID",
                          "Label");
  children.AddLookupField("Group", DataType::VarWChar, 50, "ParentID", &parents, "ParentID",
                          "GroupName");
  children.SetRecordset(Children());

  std::string seen;
  for (children.First(); !children.Eof(); children.Next()) {
    // Family is read as text, where Null and empty look the same, while Group spells out its Null.
    // Child 4 finds a parent without a group and gives "O'Hara family ()/null"; child 5 has a Null
    // key, finds nothing and gives "/null".
    seen += children.FieldByName("Family").AsString() + "/" +
            (children.FieldByName("Group").IsNull() ? "null"
                                                    : children.FieldByName("Group").AsString()) +
            ";";
  }
  EXPECT_EQ(seen,
            "Smith family (Blue)/Blue;Jones family (Red)/Red;Smith family (Blue)/Blue;"
            "O'Hara family ()/null;/null;");
  EXPECT_EQ(parents.RecNo(), 1) << "lookups do not move the lookup data set";

  // Hides parent 10, which child 1 needs. First is called so that the child's fields are
  // calculated again; without it they could still hold the earlier result.
  parents.SetFiltered(true);
  parents.SetFilter("ParentID <> 10");
  children.First();
  EXPECT_TRUE(children.FieldByName("Family").IsNull()) << "lookups see the filtered rows";

  // The key is given as a 64-bit integer and still matches the 32-bit column, so keys compare by
  // value. A Null key finds nothing and gives Null, while an unknown key field raises.
  EXPECT_EQ(groups.Lookup("GroupID", {int64_t{101}}, "GroupName"), Variant("Red"));
  EXPECT_TRUE(groups.Lookup("GroupID", {Variant::Null()}, "GroupName").IsNull());
  EXPECT_THROW(groups.Lookup("Nope", {int32_t{1}}, "GroupName"), EDatabaseError);
}

// Calculating a record of one data set looks up the other, whose calculation looks up the first
// again. This has to end in an exception, since endless recursion would exhaust the stack.
TEST(DataSet, LookupsInACircleRaiseInsteadOfRecursingForever) {
  TDataSet a("a");
  TDataSet b("b");
  // The handlers are attached after this loop because SetRecordset calculates the first record.
  // With both in place, opening would already raise.
  for (TDataSet* ds : {&a, &b}) {
    ds->AddDataField("GroupID");
    ds->AddCalcField("Other", DataType::VarWChar, 50);
    ds->SetRecordset(Groups());
  }
  a.OnCalcFields = [&b](TDataSet& d) {
    d.FieldByName("Other").SetValue(
        b.Lookup("GroupID", {d.FieldByName("GroupID").Value()}, "Other"));
  };
  b.OnCalcFields = [&a](TDataSet& d) {
    d.FieldByName("Other").SetValue(
        a.Lookup("GroupID", {d.FieldByName("GroupID").Value()}, "Other"));
  };
  EXPECT_THROW(a.First(), EDatabaseError);
  // Removing one handler breaks the circle. The data set can still be used after the failure, and
  // a calculated field that nobody sets reads as Null.
  a.OnCalcFields = nullptr;
  a.First();
  EXPECT_TRUE(a.FieldByName("Other").IsNull());
}

// The lookup target is never opened, so calculating the first record raises during SetRecordset.
// The data set must not be left half open, with a record whose fields were not worked out.
TEST(DataSet, FailingToCalculateTheFirstRecordLeavesTheDataSetClosed) {
  TDataSet lookupTarget("closed");
  TDataSet ds("ds");
  ds.AddDataField("GroupID");
  ds.AddLookupField("Name", DataType::VarWChar, 50, "GroupID", &lookupTarget, "GroupID", "Name");
  EXPECT_THROW(ds.SetRecordset(Groups()), EDatabaseError);
  EXPECT_FALSE(ds.Active());
}

TEST(DataSet, DisplayTextUsesFormatsMasksAndBooleanTexts) {
  RecordsetBuilder rb;
  rb.AddField({"Fee", DataType::Currency});
  rb.AddField({"Hours", DataType::Double});
  rb.AddField({"Code", DataType::Integer});
  rb.AddField({"When", DataType::Date});
  rb.AddField({"CRN", DataType::VarWChar, 10});
  rb.AddField({"Immunised", DataType::Boolean});
  rb.AddField({"Plain", DataType::Double});
  // The first row has values that show rounding, padding and letter case. The second holds zeros
  // and Nulls, for which a format may have to give an empty text.
  rb.AddRow({Currency::FromRaw(12345000), 7.25, int32_t{42},
             Variant::Date(EncodeDate(2024, 3, 5) + (14 * 3600 + 7 * 60 + 9) / 86400.0),
             "123456789a", true, 2.5});
  rb.AddRow(
      {Currency(), 0.0, int32_t{0}, Variant::Null(), Variant::Null(), false, Variant::Null()});
  TDataSet ds;
  // The three sections are for positive, negative and zero values; the last is an empty quoted
  // text, so a zero fee shows nothing. In the edit mask the escaped dashes are literals and >
  // turns the final letter into a capital.
  ds.AddDataField("Fee").SetDisplayFormat("$#,##0.00;-$#,##0.00;\"\"");
  ds.AddDataField("Hours").SetDisplayFormat("0.#");
  ds.AddDataField("Code").SetDisplayFormat("00000");
  ds.AddDataField("When").SetDisplayFormat("d/mm/yy h:nn:ss am/pm");
  ds.AddDataField("CRN").SetEditMask("000\\-000\\-000>L");
  ds.AddDataField("Immunised").SetDisplayValues("Yes;No");
  ds.AddDataField("Plain");
  ds.SetRecordset(rb.Finish());
  auto text = [&](const char* name) { return ds.FieldByName(name).DisplayText(); };
  EXPECT_EQ(text("Fee"), "$1,234.50");
  // 7.25 lies exactly between two results and goes up to 7.3; rounding to the even digit would
  // give 7.2.
  EXPECT_EQ(text("Hours"), "7.3");
  EXPECT_EQ(text("Code"), "00042");
  EXPECT_EQ(text("When"), "5/03/24 2:07:09 pm");
  EXPECT_EQ(text("CRN"), "123-456-789A");
  // The mask changes what is displayed, not the stored text, which keeps its small letter and has
  // no dashes.
  EXPECT_EQ(ds.FieldByName("CRN").AsString(), "123456789a");
  EXPECT_EQ(text("Immunised"), "Yes");
  EXPECT_EQ(text("Plain"), "2.5");
  // Takes effect on the open data set at once. On the next row the same field is Null and shows an
  // empty text, not a zero amount.
  ds.FieldByName("Plain").SetCurrency(true);
  EXPECT_EQ(text("Plain"), "$2.50");
  ds.Next();
  EXPECT_EQ(text("Fee"), "") << "the empty zero section";
  EXPECT_EQ(text("When"), "");
  EXPECT_EQ(text("Immunised"), "No");
  EXPECT_EQ(text("Plain"), "");
  // The handler replaces both texts of the field, and its last argument tells them apart: true for
  // DisplayText, false for AsString. AsInteger does not go through it, so the handler can call
  // that without recursing.
  ds.FieldByName("Code").OnGetText = [](const TField& f, std::string& t, bool display) {
    t = display ? "#" + std::to_string(f.AsInteger()) : "raw";
  };
  EXPECT_EQ(text("Code"), "#0");
  EXPECT_EQ(ds.FieldByName("Code").AsString(), "raw");
}

// The clone takes over fields, calculation handler, sort and filter as well as rows. The source is
// first moved to its second record, child 2, so that a shared cursor would show up after the clone
// is walked.
TEST(DataSet, ClonesShareRowsButKeepTheirOwnCursor) {
  TDataSet ds("adodsChildren");
  ds.AddDataField("ChildID");
  ds.AddDataField("ParentID");
  ds.AddCalcField("Twice", DataType::Integer);
  ds.OnCalcFields = [](TDataSet& d) {
    d.FieldByName("Twice").SetValue(d.FieldByName("ChildID").AsInteger() * 2);
  };
  ds.SetSort("ChildID DESC");
  ds.SetFiltered(true);
  ds.SetFilter("ParentID = 10 OR ParentID = 11");
  ds.SetRecordset(Children());
  ds.Next();

  TDataSet clone;
  clone.Clone(ds);
  EXPECT_EQ(Ids(clone), "3,2,1");
  int total = 0;
  for (clone.First(); !clone.Eof(); clone.Next()) {
    total += clone.FieldByName("Twice").AsInteger();
  }
  // The visible children are 3, 2 and 1, so the doubled numbers add up to 12. This shows that the
  // handler runs for the clone's own fields.
  EXPECT_EQ(total, 12);
  EXPECT_EQ(ds.FieldByName("ChildID").AsInteger(), 2) << "the source's cursor did not move";
  ds.Close();
  EXPECT_EQ(Ids(clone), "3,2,1") << "the clone keeps the rows";
}

// A closed data set keeps its sort and filter until there are rows to apply them to. Children 1
// and 3 tie as "Smith" and stay in row order, ahead of O'Hara.
TEST(DataSet, SortAndFilterSetBeforeOpeningApplyOnOpen) {
  TDataSet ds;
  ds.SetSort("LastName DESC");
  ds.SetFilter("Active = TRUE");
  ds.SetFiltered(true);
  ds.SetRecordset(Children());
  EXPECT_EQ(Ids(ds), "1,3,4");
  TDataSet bad;
  // While the data set is closed there are no columns to check the name against, so the unknown
  // one is accepted here and refused on opening, which then leaves the data set closed.
  bad.SetSort("Nope");
  EXPECT_THROW(bad.SetRecordset(Children()), EAdoError);
  EXPECT_FALSE(bad.Active());
}

}  // namespace
}  // namespace qb
