/*
 * Copies a family between services in two phases, since the gateway works on one selected service
 * at a time. ExportFamily first reads everything from the source: the family's details straight
 * into SQL assignments, the children and contacts into structs. Then it switches the gateway to
 * the target and adds the family, its children and its contacts, filing each dependent record
 * under the identifier the target has just returned for its owner. A TServiceGuard switches the
 * gateway back at the end. The FieldAssign functions build the pieces of the UPDATE statements
 * that fill in what the adding calls do not take.
 */
#include "billing/family_export.h"

#include <iterator>

#include "core/sql_text.h"
#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "platform/rtl/trim.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

// Must hold the longest assignment complete with its quotes, because the cut comes after the
// quoting. The widest column, EmailAddresses, needs 17 characters for the name and " = ", 2 for
// the quotes and at most 200 for 100 apostrophes doubled, 219 in all. Check this sum before
// widening a column.
constexpr int kAssignChars = 255;
constexpr int kDescriptionChars = 15;
constexpr int kDetailsChars = 50;

enum class TKind { kText, kDay, kBool };

// Width is the number of characters kept and counts for kText only. In the table below FamilyName
// must stay first, because ReadFamilyAssignments takes field 0 as the name and starts its
// assignments at field 1.
struct TFamilyColumn {
  const char* Name;
  TKind Kind;
  int Width;
};

// The family's columns in the order they are read and written.
const TFamilyColumn kFamilyColumns[] = {
    {"FamilyName", TKind::kText, 25},       {"AccountName", TKind::kText, 50},
    {"FirstName", TKind::kText, 50},        {"LastName", TKind::kText, 50},
    {"DateOfBirth", TKind::kDay, 0},        {"Gender", TKind::kText, 1},
    {"HAddress1", TKind::kText, 50},        {"HAddress2", TKind::kText, 50},
    {"MAddress1", TKind::kText, 50},        {"MAddress2", TKind::kText, 50},
    {"HomePhone", TKind::kText, 14},        {"MPlaceOfWork", TKind::kText, 50},
    {"MBusAddress1", TKind::kText, 50},     {"MBusAddress2", TKind::kText, 50},
    {"MBusPhone", TKind::kText, 14},        {"DoctorName", TKind::kText, 50},
    {"DoctorAddress", TKind::kText, 80},    {"DoctorPhone", TKind::kText, 20},
    {"EmailInvoice", TKind::kBool, 0},      {"CustomerCRN", TKind::kText, 10},
    {"AmbulanceCoverage", TKind::kBool, 0}, {"MedicareNo", TKind::kText, 10},
    {"MMobile", TKind::kText, 15},          {"PrivateHealth", TKind::kBool, 0},
    {"RequestJFA", TKind::kBool, 0},        {"EmailAddresses", TKind::kText, 100},
};

const char* const kFamilySql = "SELECT %s FROM Parents WHERE ((Parents.ParentID)=%d);";
const char* const kChildrenSql = "SELECT %s FROM Child WHERE ((Child.ParentID)=%d);";
// LoadExportChildren reads these columns by position, f[0] for ChildID to f[12] for
// SpecialNeedsDate, so a column added or moved here must be changed there too. The columns of
// kNotesSql are read the same way.
const char* const kChildColumns =
    "ChildID, FirstName, LastName, Sex, Birthdate, Grade, ChildCRN, Active, IndigenousStatus, "
    "Disability, DisabilityDate, SpecialNeeds, SpecialNeedsDate";
const char* const kNotesSql =
    "SELECT ChildNotes.NoteID, ChildNotes.NoteDate, ChildNotes.Medical, ChildNotes.PriorityNote, "
    "ChildNotes.Topic\r\nFROM ChildNotes WHERE ((ChildNotes.ChildID)=%d);";
const char* const kUpdateFamilySql = "UPDATE Parents SET %s\r\nWHERE ((Parents.ParentID)=%d);";
const char* const kUpdateChildSql = "UPDATE Child SET %s\r\nWHERE ((Child.ChildID)=%d);";

// Null reads as empty, 0 and false.
std::string Text(const Field& field, int width) {
  return field.IsNull() ? std::string() : CutToChars(field.AsString(), width);
}
int32_t Int(const Field& field) {
  return field.IsNull() ? 0 : field.AsInteger();
}
bool Bool(const Field& field) {
  return !field.IsNull() && field.AsBoolean();
}

std::string Joined(const std::vector<std::string>& items) {
  std::string joined;
  for (const std::string& item : items) {
    joined += (joined.empty() ? "" : ", ") + item;
  }
  return joined;
}

// The family's assignments: every text that is not empty, the birth date
// when there is one and the four flags always; FamilyName is left out (the
// new family is made with it).
std::string ReadFamilyAssignments(TVyDataModule& gateway, int32_t parentID,
                                  std::string& familyName) {
  std::vector<std::string> columns;
  for (const TFamilyColumn& column : kFamilyColumns) {
    columns.emplace_back(column.Name);
  }
  std::unique_ptr<Recordset> rs =
      gateway.GetRecordset(Format(kFamilySql, Joined(columns), parentID));
  rs->MoveFirst();
  familyName = Text(rs->Fields()[0], kFamilyColumns[0].Width);
  std::vector<std::string> assignments;
  for (int i = 1; i < static_cast<int>(std::size(kFamilyColumns)); ++i) {
    const TFamilyColumn& column = kFamilyColumns[i];
    const Field& field = rs->Fields()[i];
    switch (column.Kind) {
      case TKind::kText:
        if (const std::string value = Text(field, column.Width); !value.empty()) {
          assignments.push_back(FieldAssignStr(column.Name, value));
        }
        break;
      case TKind::kDay:
        if (const int32_t day = Int(field); day != 0) {
          assignments.push_back(FieldAssignInt(column.Name, day));
        }
        break;
      case TKind::kBool:
        // Written even when false, so the SET list is never empty and the UPDATE stays valid for a
        // family with no other details.
        assignments.push_back(FieldAssignBool(column.Name, Bool(field)));
        break;
    }
  }
  return Joined(assignments);
}

}  // namespace

TServiceGuard::~TServiceGuard() {
  try {
    gateway_.SelectService(dataID_);
  } catch (const std::exception&) {
    // Selecting writes only the settings file; the error that ended the
    // work, if any, is the one to report.
  }
}

std::string FieldAssignStr(const std::string& name, const std::string& value) {
  return CutToChars(name + " = " + QuotedStr(value), kAssignChars);
}

std::string FieldAssignInt(const std::string& name, int32_t value) {
  return CutToChars(name + " = " + std::to_string(value), kAssignChars);
}

std::string FieldAssignBool(const std::string& name, bool value) {
  return CutToChars(name + " = " + BooleanText(value), kAssignChars);
}

// Reads in passes: all child rows first, then the options and notes of each child, and the note
// texts once that child's note rows have been walked. The recordset of the children lives in a
// block of its own, so it is released before the queries for the single children begin.
std::vector<std::unique_ptr<TChildFields>> LoadExportChildren(TVyDataModule& gateway,
                                                              int32_t parentID) {
  std::vector<std::unique_ptr<TChildFields>> children;
  {
    std::unique_ptr<Recordset> rs =
        gateway.GetRecordset(Format(kChildrenSql, std::string(kChildColumns), parentID));
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
      Fields& f = rs->Fields();
      auto child = std::make_unique<TChildFields>();
      child->ChildID = Int(f[0]);
      child->FirstName = Text(f[1], 50);
      child->LastName = Text(f[2], 50);
      child->Sex = Text(f[3], 1);
      child->Birthdate = Int(f[4]);
      child->Grade = Text(f[5], 10);
      child->ChildCRN = Text(f[6], 10);
      child->Active = Bool(f[7]);
      child->IndigenousStatus = Int(f[8]);
      child->Disability = Int(f[9]);
      child->DisabilityDate = Int(f[10]);
      child->SpecialNeeds = Int(f[11]);
      child->SpecialNeedsDate = Int(f[12]);
      children.push_back(std::move(child));
    }
  }
  for (const auto& child : children) {
    for (int option = 1; option <= 3; ++option) {
      // The gateway numbers the options from 1 and the array from 0; ExportFamily shifts them back
      // the same way when it writes.
      child->Options[option - 1] = gateway.GetChildBooleanOption(child->ChildID, option);
    }
    std::unique_ptr<Recordset> rs = gateway.GetRecordset(Format(kNotesSql, child->ChildID));
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
      Fields& f = rs->Fields();
      auto note = std::make_unique<TChildNote>();
      note->NoteID = Int(f[0]);
      note->NoteDate = f[1].IsNull() ? 0 : f[1].AsDouble();
      note->Medical = Bool(f[2]);
      note->PriorityNote = Bool(f[3]);
      note->Topic = Text(f[4], 50);
      child->Notes.push_back(std::move(note));
    }
    for (const auto& note : child->Notes) {
      note->Text = gateway.GetChildNoteText(note->NoteID);
    }
  }
  return children;
}

// Joins two recordsets on ContactID: the summary gives the contacts themselves, the second one
// their details. A detail whose contact is not in the summary is dropped, while a contact without
// details is still returned.
std::vector<std::unique_ptr<TContactFlds>> LoadExportContacts(TVyDataModule& gateway,
                                                              int32_t parentID) {
  std::vector<std::unique_ptr<TContactFlds>> contacts;
  {
    std::unique_ptr<Recordset> rs = gateway.GetContactSummary(parentID);
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
      Fields& f = rs->Fields();
      auto contact = std::make_unique<TContactFlds>();
      contact->ContactID = Int(f[0]);
      contact->ContactName = Text(f[1], 35);
      contact->Relationship = Text(f[2], 20);
      contacts.push_back(std::move(contact));
    }
  }
  std::unique_ptr<Recordset> rs = gateway.GetContactDetails(parentID, 0);
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
    Fields& f = rs->Fields();
    const int32_t contactID = Int(f["ContactID"]);
    // Trimmed before the test below, so a text of blanks alone counts as empty. The cut comes
    // first, so leading blanks use up part of the 15 or 50 characters.
    const std::string description(Trim(Text(f["Description"], kDescriptionChars)));
    const std::string details(Trim(Text(f["Details"], kDetailsChars)));
    if (description.empty() || details.empty()) {
      continue;
    }
    for (const auto& contact : contacts) {
      if (contact->ContactID == contactID) {
        contact->Details.AddNameValue(description, details);
      }
    }
  }
  return contacts;
}

// Leaves out the names, which ExportFamily hands to AddChild, and any empty or zero value. Active
// is always written, so the list is never empty. A child with Sex F, Birthdate 40000, Disability 2
// and Active true gives: Sex = 'F', Birthdate = 40000, Active = True, Disability = 2.
std::string ChildSetText(const TChildFields& child) {
  std::vector<std::string> assignments;
  if (!child.Sex.empty()) {
    assignments.push_back(FieldAssignStr("Sex", child.Sex));
  }
  if (child.Birthdate != 0) {
    assignments.push_back(FieldAssignInt("Birthdate", child.Birthdate));
  }
  if (!child.Grade.empty()) {
    assignments.push_back(FieldAssignStr("Grade", child.Grade));
  }
  if (!child.ChildCRN.empty()) {
    assignments.push_back(FieldAssignStr("ChildCRN", child.ChildCRN));
  }
  assignments.push_back(FieldAssignBool("Active", child.Active));
  const std::pair<const char*, int32_t> numbers[] = {{"IndigenousStatus", child.IndigenousStatus},
                                                     {"Disability", child.Disability},
                                                     {"DisabilityDate", child.DisabilityDate},
                                                     {"SpecialNeeds", child.SpecialNeeds},
                                                     {"SpecialNeedsDate", child.SpecialNeedsDate}};
  for (const auto& [name, value] : numbers) {
    if (value != 0) {
      assignments.push_back(FieldAssignInt(name, value));
    }
  }
  return Joined(assignments);
}

// The source service must already be selected on entry: the three reads use whatever service the
// gateway has and do not select sourceDataID themselves. They must also stay ahead of the switch,
// as parentID and the child and note identifiers belong to the source.
void ExportFamily(TVyDataModule& gateway, int32_t parentID, const std::string& sourceDataID,
                  const std::string& targetDataID) {
  std::string familyName;
  const std::string familySet = ReadFamilyAssignments(gateway, parentID, familyName);
  const std::vector<std::unique_ptr<TChildFields>> children = LoadExportChildren(gateway, parentID);
  const std::vector<std::unique_ptr<TContactFlds>> contacts = LoadExportContacts(gateway, parentID);

  // Made before the switch, so the source is selected again even when SelectService throws. It
  // needs a name: an unnamed temporary would be destroyed at once and switch back before anything
  // was written.
  const TServiceGuard backToSource(gateway, sourceDataID);
  gateway.SelectService(targetDataID);
  const int32_t newParentID = gateway.AddCustomer(familyName);
  // The assignments go in as an argument and not as part of the pattern, so a percent sign in a
  // value is not taken for a placeholder.
  gateway.ExecuteSQL(Format(kUpdateFamilySql, familySet, newParentID));
  for (const auto& child : children) {
    // The options and notes below are filed under this new identifier; the old ChildID was needed
    // only for reading from the source.
    const int32_t newChildID = gateway.AddChild(newParentID, child->FirstName, child->LastName);
    gateway.ExecuteSQL(Format(kUpdateChildSql, ChildSetText(*child), newChildID));
    for (int option = 1; option <= 3; ++option) {
      gateway.SetChildBooleanOption(newChildID, option, child->Options[option - 1]);
    }
    for (const auto& note : child->Notes) {
      const int32_t newNoteID =
          gateway.AddChildNote(newChildID, note->Medical, note->PriorityNote, note->Topic);
      if (!note->Text.empty()) {
        gateway.SetChildNoteText(newNoteID, note->Text);
      }
    }
  }
  for (const auto& contact : contacts) {
    // The old ContactID is not passed on; the details go under the identifier returned here, in
    // the sorted order of their descriptions.
    const int32_t newContactID =
        gateway.AddOrUpdateContact(newParentID, 0, contact->ContactName, contact->Relationship);
    for (int i = 0; i < contact->Details.Count(); ++i) {
      gateway.AddOrUpdateContactDetail(newContactID, contact->Details.Names(i),
                                       contact->Details.ValueFromIndex(i));
    }
  }
}

}  // namespace qb
