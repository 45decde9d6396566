// Children: creating and deleting a child, the fields of the children tab
// that are saved through their own operations (names, sex, CRN, birth date,
// the census choices), the family's children at other services, the names
// of the other child items and the checklist of yes/no items.

#include <cstdint>
#include <string>
#include <vector>

#include "core/day_numbers.h"
#include "core/input_checks.h"
#include "core/message_table.h"
#include "core/text_helpers.h"
#include "dataserver/call_context.h"
#include "dataserver/family_rows.h"
#include "dataserver/keyed_rows.h"
#include "dataserver/lockouts.h"
#include "dataserver/operation_table.h"
#include "dataserver/operations.h"
#include "dataserver/server_clock.h"
#include "dataserver/session_rules.h"
#include "platform/rtl/format.h"
#include "server/contracts/vy_data_server.h"

namespace qb {

namespace {

constexpr int kNoChildText = 70024;
constexpr int kNotADateText = 70043;
constexpr int kChildNeedsNamesText = 70342;
constexpr int kChildNameTooLongText = 70343;
constexpr int kNoNameFieldText = 70344;
constexpr int kBlankChildNameText = 70345;
constexpr int kBadSexText = 70346;
constexpr int kBadCRNText = 70347;
constexpr int kNoCensusChoiceText = 70348;
constexpr int kBusyChildText = 70349;
constexpr int kExternalTooEarlyText = 70352;
constexpr int kBadExternalCountText = 70353;
constexpr int kNoChecklistNameText = 70354;
constexpr int kChecklistNameTakenText = 70355;
constexpr int kNoChecklistItemText = 70356;
constexpr int kBadChecklistValueText = 70357;
constexpr int kChecklistFullText = 70358;

constexpr int kChildNameMax = 50;
constexpr int kFirstNameField = 1;
constexpr int kLastNameField = 3;
constexpr int kIndigenousStatusMax = 4;
constexpr int kDisabilityMax = 6;
constexpr int kSpecialNeedsMax = 5;
constexpr int kExternalCountMax = 4;
constexpr int kExternalBackdateDays = 28;
// The packed option records carry the OptionID in one byte.
constexpr int64_t kChecklistIdMax = 255;

const char kChildrenSheet[] = "pgChildren";
const char kChildrenTab[] = "Children";

std::string Trimmed(std::string text) {
  TrimPChar(text);
  return text;
}

void RequireChild(SqliteDb& db, int32_t childID) {
  SqliteStatement s = db.Prepare("SELECT 1 FROM Child WHERE ChildID = ?");
  s.Bind(1, static_cast<int64_t>(childID));
  if (!s.Step()) {
    throw EDataServerError(Format(LoadStr(kNoChildText), childID));
  }
}

void RequireChildName(const std::string& name) {
  if (CutToChars(name, kChildNameMax) != name) {
    throw EDataServerError(Format(LoadStr(kChildNameTooLongText), kChildNameMax));
  }
}

void RequireChoice(int32_t value, int32_t most, const char* what) {
  if (value < 0 || value > most) {
    throw EDataServerError(Format(LoadStr(kNoCensusChoiceText), std::string(what), value, most));
  }
}

// Sets DuplicateName of the child and of every child named like it, or like
// it was before a change (first and last name, letter case aside): True
// exactly when another child has the same two names.
void MarkDuplicateNames(SqliteDb& db, int64_t childID, const std::string& oldFirst,
                        const std::string& oldLast) {
  db.Prepare(
        "UPDATE Child SET DuplicateName = ((SELECT Count(*) FROM Child AS O WHERE O.FirstName = "
        "Child.FirstName AND O.LastName = Child.LastName) > 1) WHERE ChildID = ?1 OR "
        "(FirstName = (SELECT FirstName FROM Child WHERE ChildID = ?1) AND LastName = (SELECT "
        "LastName FROM Child WHERE ChildID = ?1)) OR (FirstName = ?2 AND LastName = ?3)")
      .Bind(1, childID)
      .Bind(2, oldFirst)
      .Bind(3, oldLast)
      .Run();
}

// What keeps a child: bookings, attendance records and money rows.
void RefuseDeletingBusyChild(SqliteDb& db, int32_t childID) {
  const char* const keepers[] = {"Bookings",      "SessionActivityBookings", "AttendanceRecords",
                                 "WeeklyCharges", "BookingCharges",          "Charges",
                                 "ExtraCharges"};
  for (const char* table : keepers) {
    if (ScalarInt(db, std::string("SELECT Count(*) FROM ") + table + " WHERE ChildID = ?",
                  {childID}) > 0) {
      throw EDataServerError(LoadStr(kBusyChildText));
    }
  }
}

void SetChildColumn(SqliteDb& db, int32_t childID, const std::string& column,
                    const std::string& text) {
  SqliteStatement s = db.Prepare("UPDATE Child SET " + column + " = ? WHERE ChildID = ?");
  if (text.empty()) {
    s.BindNull(1);
  } else {
    s.Bind(1, text);
  }
  s.Bind(2, static_cast<int64_t>(childID)).Run();
}

// Stores a census choice with its date (0 for none) on the child.
void SetCensusChoice(CallContext& ctx, int32_t childID, const char* column, int32_t value,
                     const char* dateColumn, int32_t date) {
  RequireCustomerSheetNotLockedOut(ctx, kChildrenSheet, kChildrenTab);
  SqliteDb& db = ctx.Service().Db();
  SqliteTransaction transaction(db);
  RequireChild(db, childID);
  std::string sql = std::string("UPDATE Child SET ") + column + " = ?1";
  if (dateColumn != nullptr) {
    sql += std::string(", ") + dateColumn + " = ?2";
  }
  SqliteStatement s = db.Prepare(sql + " WHERE ChildID = ?3");
  s.Bind(1, static_cast<int64_t>(value));
  if (dateColumn != nullptr) {
    s.Bind(2, static_cast<int64_t>(date));
  }
  s.Bind(3, static_cast<int64_t>(childID)).Run();
  transaction.Commit();
}

void RequireChecklistItem(SqliteDb& db, int32_t optionID) {
  SqliteStatement s = db.Prepare("SELECT 1 FROM ChildBooleanOptionNames WHERE OptionID = ?");
  s.Bind(1, static_cast<int64_t>(optionID));
  if (!s.Step()) {
    throw EDataServerError(Format(LoadStr(kNoChecklistItemText), optionID));
  }
}

}  // namespace

void RegisterChildOperations(OperationTable& table) {
  const auto& c = contracts::IVyDataServer::Get();

  // A new child of the family with both names as given (each refused when
  // blank or over 50 characters), Active True, no sex, birth date, class or
  // CRN, and 0 for the census choices and their dates (the children tab
  // reads those columns without a Null test). The child's DuplicateName and
  // that of children with the same names are set. Refused for an unknown
  // family. Answers the new ChildID. Several pages create children, so no
  // page's lock-out applies.
  table.Add(c.AddChild,
            [](CallContext& ctx, int32_t& parentID, std::string& firstName,
               std::string& lastName) -> int32_t {
              if (Trimmed(firstName).empty() || Trimmed(lastName).empty()) {
                throw EDataServerError(LoadStr(kChildNeedsNamesText));
              }
              RequireChildName(firstName);
              RequireChildName(lastName);
              SqliteDb& db = ctx.Service().Db();
              SqliteTransaction transaction(db);
              RequireFamily(db, parentID);
              db.Prepare(
                    "INSERT INTO Child (ParentID, FirstName, LastName, Active, IndigenousStatus, "
                    "Disability, DisabilityDate, SpecialNeeds, SpecialNeedsDate) VALUES (?, ?, "
                    "?, 1, 0, 0, 0, 0, 0)")
                  .Bind(1, static_cast<int64_t>(parentID))
                  .Bind(2, firstName)
                  .Bind(3, lastName)
                  .Run();
              const int64_t childID = db.LastInsertRowId();
              MarkDuplicateNames(db, childID, firstName, lastName);
              transaction.Commit();
              return static_cast<int32_t>(childID);
            });

  // Deletes the child and every row keyed by its ChildID (notes with their
  // texts, sites, options, documents, waiting entries) in one transaction.
  // Refused, writing nothing, for an unknown child, for a child with
  // bookings, attendance records or charges, and for a user locked out of
  // the customer page's Children tab. Children left with the deleted
  // child's names lose their DuplicateName when no other shares them.
  table.Add(c.DeleteChild, [](CallContext& ctx, int32_t& childID) {
    RequireCustomerSheetNotLockedOut(ctx, kChildrenSheet, kChildrenTab);
    SqliteDb& db = ctx.Service().Db();
    SqliteTransaction transaction(db);
    SqliteStatement names = db.Prepare(
        "SELECT IFNULL(FirstName, ''), IFNULL(LastName, '') FROM Child WHERE ChildID "
        "= ?");
    names.Bind(1, static_cast<int64_t>(childID));
    if (!names.Step()) {
      throw EDataServerError(Format(LoadStr(kNoChildText), childID));
    }
    const std::string first = names.Text(0);
    const std::string last = names.Text(1);
    names.Reset();
    RefuseDeletingBusyChild(db, childID);
    for (const std::string& keyed : TablesWithColumn(db, "ChildID")) {
      db.Prepare("DELETE FROM [" + keyed + "] WHERE ChildID = ?")
          .Bind(1, static_cast<int64_t>(childID))
          .Run();
    }
    MarkDuplicateNames(db, childID, first, last);
    transaction.Commit();
  });

  // Stores the child's first name (FieldNum 1) or last name (FieldNum 3) as
  // sent, and sets DuplicateName for the children named like the child
  // before and after. Refused: another field number, a blank name (a child's
  // name may be changed but not removed), a name over 50 characters, an
  // unknown child, a user locked out of the Children tab.
  table.Add(c.UpdateChildName, [](CallContext& ctx, int32_t& childID, std::string& newName,
                                  int32_t& fieldNum) {
    RequireCustomerSheetNotLockedOut(ctx, kChildrenSheet, kChildrenTab);
    if (fieldNum != kFirstNameField && fieldNum != kLastNameField) {
      throw EDataServerError(Format(LoadStr(kNoNameFieldText), fieldNum));
    }
    if (Trimmed(newName).empty()) {
      throw EDataServerError(LoadStr(kBlankChildNameText));
    }
    RequireChildName(newName);
    SqliteDb& db = ctx.Service().Db();
    SqliteTransaction transaction(db);
    SqliteStatement names = db.Prepare(
        "SELECT IFNULL(FirstName, ''), IFNULL(LastName, '') FROM Child WHERE ChildID "
        "= ?");
    names.Bind(1, static_cast<int64_t>(childID));
    if (!names.Step()) {
      throw EDataServerError(Format(LoadStr(kNoChildText), childID));
    }
    const std::string first = names.Text(0);
    const std::string last = names.Text(1);
    names.Reset();
    SetChildColumn(db, childID, fieldNum == kFirstNameField ? "FirstName" : "LastName", newName);
    MarkDuplicateNames(db, childID, first, last);
    transaction.Commit();
  });

  // Stores the child's sex: "F", "M", or an empty text as Null. Refused:
  // any other text, an unknown child, a user locked out of the Children tab.
  table.Add(c.UpdateChildGender, [](CallContext& ctx, int32_t& childID, std::string& gender) {
    RequireCustomerSheetNotLockedOut(ctx, kChildrenSheet, kChildrenTab);
    if (!gender.empty() && gender != "F" && gender != "M") {
      throw EDataServerError(Format(LoadStr(kBadSexText), gender));
    }
    SqliteDb& db = ctx.Service().Db();
    SqliteTransaction transaction(db);
    RequireChild(db, childID);
    SetChildColumn(db, childID, "Sex", gender);
    transaction.Commit();
  });

  // Stores the child's CRN (nine digits and a capital letter), or Null for
  // an empty text. Refused: any other text, an unknown child, a user locked
  // out of the Children tab.
  table.Add(c.UpdateChildCRN, [](CallContext& ctx, int32_t& childID, std::string& crn) {
    RequireCustomerSheetNotLockedOut(ctx, kChildrenSheet, kChildrenTab);
    if (!crn.empty() && !IsValidCRN(crn)) {
      throw EDataServerError(Format(LoadStr(kBadCRNText), crn));
    }
    SqliteDb& db = ctx.Service().Db();
    SqliteTransaction transaction(db);
    RequireChild(db, childID);
    SetChildColumn(db, childID, "ChildCRN", crn);
    transaction.Commit();
  });

  // Stores the child's birth date as a day number, Null for 0. Refused: a
  // negative day number, an unknown child, a user locked out of the
  // Children tab.
  table.Add(c.UpdateChildDOB, [](CallContext& ctx, int32_t& childID, int32_t& childDOB) {
    RequireCustomerSheetNotLockedOut(ctx, kChildrenSheet, kChildrenTab);
    if (childDOB < 0) {
      throw EDataServerError(Format(LoadStr(kNotADateText), childDOB));
    }
    SqliteDb& db = ctx.Service().Db();
    SqliteTransaction transaction(db);
    RequireChild(db, childID);
    SqliteStatement s = db.Prepare("UPDATE Child SET Birthdate = ? WHERE ChildID = ?");
    if (childDOB == 0) {
      s.BindNull(1);
    } else {
      s.Bind(1, static_cast<int64_t>(childDOB));
    }
    s.Bind(2, static_cast<int64_t>(childID)).Run();
    transaction.Commit();
  });

  // The census choices, each stored as the index of the choice: indigenous
  // status 0 to 4; disability 0 to 6 and special needs 0 to 5, each with its
  // date as a day number (0 for none, stored as 0 since the children tab
  // reads it without a Null test). Refused: a choice out of range, an
  // unknown child, a user locked out of the Children tab.
  table.Add(c.SetIndigenousStatus, [](CallContext& ctx, int32_t& childID, int32_t& status) {
    RequireChoice(status, kIndigenousStatusMax, "indigenous status");
    SetCensusChoice(ctx, childID, "IndigenousStatus", status, nullptr, 0);
  });
  table.Add(c.SetDisability,
            [](CallContext& ctx, int32_t& childID, int32_t& disability, int32_t& date) {
              RequireChoice(disability, kDisabilityMax, "disability");
              SetCensusChoice(ctx, childID, "Disability", disability, "DisabilityDate", date);
            });
  table.Add(c.SetSpecialNeeds,
            [](CallContext& ctx, int32_t& childID, int32_t& specialNeeds, int32_t& date) {
              RequireChoice(specialNeeds, kSpecialNeedsMax, "special needs");
              SetCensusChoice(ctx, childID, "SpecialNeeds", specialNeeds, "SpecialNeedsDate", date);
            });

  // Records how many of the family's children (0 to 4) are in care at other
  // services from StartDate on, replacing a count recorded for that date.
  // Refused, as the children tab refuses it: a start date before the
  // financial year that four weeks ago falls in. Refused too: a count out
  // of range, an unknown family, a user locked out of the Children tab.
  table.Add(c.AddExternalChildren, [](CallContext& ctx, int32_t& parentID, int32_t& startDate,
                                      int16_t& numExternal) {
    RequireCustomerSheetNotLockedOut(ctx, kChildrenSheet, kChildrenTab);
    if (numExternal < 0 || numExternal > kExternalCountMax) {
      throw EDataServerError(Format(LoadStr(kBadExternalCountText), kExternalCountMax));
    }
    const int32_t earliest = FinancialYearStart(ServerDayNo() - kExternalBackdateDays);
    if (startDate < earliest) {
      throw EDataServerError(Format(LoadStr(kExternalTooEarlyText), DayNoToText(earliest)));
    }
    SqliteDb& db = ctx.Service().Db();
    SqliteTransaction transaction(db);
    RequireFamily(db, parentID);
    db.Prepare("DELETE FROM ExternalChildren WHERE ParentID = ? AND StartDate = ?")
        .Bind(1, static_cast<int64_t>(parentID))
        .Bind(2, static_cast<int64_t>(startDate))
        .Run();
    db.Prepare("INSERT INTO ExternalChildren (ParentID, StartDate, NumExternal) VALUES (?, ?, ?)")
        .Bind(1, static_cast<int64_t>(parentID))
        .Bind(2, static_cast<int64_t>(startDate))
        .Bind(3, static_cast<int64_t>(numExternal))
        .Run();
    transaction.Commit();
  });

  // The names of the other child items (ChildGroup among them), sorted
  // letter case aside.
  table.Add(c.GetChildOtherFieldNames, [](CallContext& ctx) {
    contracts::VyStringArray names;
    SqliteStatement s = ctx.Service().Db().Prepare(
        "SELECT OptionName FROM ChildStringOptionNames WHERE OptionName IS NOT NULL ORDER BY "
        "OptionName COLLATE NOCASE, OptionID");
    while (s.Step()) {
      names.StringArray.push_back(s.Text(0));
    }
    return names;
  });

  // The checklist items, one "OptionID=OptionName" text per item in
  // OptionID order (a Null name gives an empty text after "=").
  table.Add(c.GetChildBooleanOptionNames, [](CallContext& ctx) {
    contracts::VyStringArray names;
    SqliteStatement s = ctx.Service().Db().Prepare(
        "SELECT OptionID, IFNULL(OptionName, '') FROM ChildBooleanOptionNames ORDER BY OptionID");
    while (s.Step()) {
      names.StringArray.push_back(std::to_string(s.Int(0)) + "=" + s.Text(1));
    }
    return names;
  });

  // The child's value of a checklist item as SetChildBooleanOption stores
  // it: 0 none recorded (also for an item that does not exist), 1 yes,
  // 2 no. Refused for an unknown child.
  table.Add(
      c.GetChildBooleanOption,
      [](CallContext& ctx, int32_t& childID, int32_t& optionID) -> int32_t {
        SqliteDb& db = ctx.Service().Db();
        RequireChild(db, childID);
        return static_cast<int32_t>(ScalarInt(
            db, "SELECT OptionValue FROM ChildBooleanOptions WHERE ChildID = ? AND OptionID = ?",
            {childID, optionID}));
      });

  // Stores the child's value of a checklist item: 1 yes, 2 no; 0 removes
  // the value (not recorded). Refused: another value, an unknown child or
  // item. Several pages set these values, so no lock-out applies.
  table.Add(c.SetChildBooleanOption, [](CallContext& ctx, int32_t& childID, int32_t& optionID,
                                        int32_t& newValue) {
    if (newValue < 0 || newValue > 2) {
      throw EDataServerError(Format(LoadStr(kBadChecklistValueText), newValue));
    }
    SqliteDb& db = ctx.Service().Db();
    SqliteTransaction transaction(db);
    RequireChild(db, childID);
    RequireChecklistItem(db, optionID);
    if (newValue == 0) {
      db.Prepare("DELETE FROM ChildBooleanOptions WHERE ChildID = ? AND OptionID = ?")
          .Bind(1, static_cast<int64_t>(childID))
          .Bind(2, static_cast<int64_t>(optionID))
          .Run();
    } else {
      db.Prepare(
            "INSERT OR REPLACE INTO ChildBooleanOptions (ChildID, OptionID, OptionValue) VALUES "
            "(?, ?, ?)")
          .Bind(1, static_cast<int64_t>(childID))
          .Bind(2, static_cast<int64_t>(optionID))
          .Bind(3, static_cast<int64_t>(newValue))
          .Run();
    }
    transaction.Commit();
  });

  // A new checklist item with the next OptionID, its name as sent and the
  // DefaultToFalse flag; answers the OptionID. Refused: a blank name, a name
  // another item has (letter case aside), an OptionID past 255 (the packed
  // value records hold it in one byte), a user locked out of the Children
  // tab.
  table.Add(c.AddChildBooleanOptionName,
            [](CallContext& ctx, std::string& optionName, bool& defaultToFalse) -> int32_t {
              RequireCustomerSheetNotLockedOut(ctx, kChildrenSheet, kChildrenTab);
              if (Trimmed(optionName).empty()) {
                throw EDataServerError(LoadStr(kNoChecklistNameText));
              }
              SqliteDb& db = ctx.Service().Db();
              SqliteTransaction transaction(db);
              SqliteStatement taken = db.Prepare(
                  "SELECT 1 FROM ChildBooleanOptionNames WHERE OptionName = ? COLLATE NOCASE");
              taken.Bind(1, optionName);
              if (taken.Step()) {
                throw EDataServerError(Format(LoadStr(kChecklistNameTakenText), optionName));
              }
              SqliteStatement next =
                  db.Prepare("SELECT IFNULL(Max(OptionID), 0) + 1 FROM ChildBooleanOptionNames");
              next.Step();
              const int64_t optionID = next.Int(0);
              if (optionID > kChecklistIdMax) {
                throw EDataServerError(LoadStr(kChecklistFullText));
              }
              db.Prepare(
                    "INSERT INTO ChildBooleanOptionNames (OptionID, OptionName, DefaultToFalse) "
                    "VALUES (?, ?, ?)")
                  .Bind(1, optionID)
                  .Bind(2, optionName)
                  .Bind(3, static_cast<int64_t>(defaultToFalse ? 1 : 0))
                  .Run();
              transaction.Commit();
              return static_cast<int32_t>(optionID);
            });

  // Deletes a checklist item with every child's value of it, in one
  // transaction. Refused: an unknown item, a user locked out of the
  // Children tab.
  table.Add(c.DeleteChildBooleanOption, [](CallContext& ctx, int32_t& optionID) {
    RequireCustomerSheetNotLockedOut(ctx, kChildrenSheet, kChildrenTab);
    SqliteDb& db = ctx.Service().Db();
    SqliteTransaction transaction(db);
    RequireChecklistItem(db, optionID);
    db.Prepare("DELETE FROM ChildBooleanOptions WHERE OptionID = ?")
        .Bind(1, static_cast<int64_t>(optionID))
        .Run();
    db.Prepare("DELETE FROM ChildBooleanOptionNames WHERE OptionID = ?")
        .Bind(1, static_cast<int64_t>(optionID))
        .Run();
    transaction.Commit();
  });
}

}  // namespace qb
