// The family's own fields the Customer tab saves through typed operations:
// the Centrelink customer's names, gender, CRN and birth date, the family's
// relationship to its children, and its category history.

#include <string>

#include "core/input_checks.h"
#include "core/message_table.h"
#include "core/text_helpers.h"
#include "dataserver/call_context.h"
#include "dataserver/family_rows.h"
#include "dataserver/lockouts.h"
#include "dataserver/operation_table.h"
#include "dataserver/operations.h"
#include "dataserver/session_rules.h"
#include "platform/rtl/format.h"
#include "server/contracts/vy_data_server.h"

namespace qb {

namespace {

constexpr int kNotADateText = 70043;
constexpr int kBadCRNText = 70347;
constexpr int kNoCategoryText = 70403;
constexpr int kNoNameFieldText = 70490;
constexpr int kNameTooLongText = 70491;
constexpr int kBadGenderText = 70492;
constexpr int kRelationTooLongText = 70493;
constexpr int kNoStartDateText = 70494;

constexpr int kNameMax = 50;
constexpr int kRelationMax = 255;

const char kCustomerSheet[] = "pgParents";
const char kCustomerTab[] = "Customer";

const char* const kNameColumns[] = {"FirstName", "MiddleName", "LastName"};

// A text over its column's length is refused, never cut.
void RequireLength(const std::string& text, int most, int messageId) {
  if (CutToChars(text, most) != text) {
    throw EDataServerError(Format(LoadStr(messageId), most));
  }
}

// One text column of an existing family, in one transaction.
void StoreFamilyText(CallContext& ctx, int32_t parentID, const std::string& column,
                     const std::string& text) {
  SqliteDb& db = ctx.Service().Db();
  SqliteTransaction transaction(db);
  RequireFamily(db, parentID);
  SetFamilyText(db, parentID, column, text);
  transaction.Commit();
}

}  // namespace

void RegisterCustomerFieldOperations(OperationTable& table) {
  const auto& c = contracts::IVyDataServer::Get();

  // Stores one of the Centrelink customer's names as sent: FieldNum 1 the
  // first name, 2 the middle name, 3 the last name; an empty name as Null.
  // Refused: another field number, a name over 50 characters, an unknown
  // family, a user locked out of the Customer tab.
  table.Add(c.UpdateCustomerName,
            [](CallContext& ctx, int32_t& parentID, std::string& newName, int32_t& fieldNum) {
              RequireCustomerSheetNotLockedOut(ctx, kCustomerSheet, kCustomerTab);
              if (fieldNum < 1 || fieldNum > 3) {
                throw EDataServerError(Format(LoadStr(kNoNameFieldText), fieldNum));
              }
              RequireLength(newName, kNameMax, kNameTooLongText);
              StoreFamilyText(ctx, parentID, kNameColumns[fieldNum - 1], newName);
            });

  // Stores the customer's gender: "F", "M", or an empty text as Null.
  // Refused: any other text, an unknown family, a user locked out of the
  // Customer tab.
  table.Add(c.UpdateCustomerGender, [](CallContext& ctx, int32_t& parentID, std::string& gender) {
    RequireCustomerSheetNotLockedOut(ctx, kCustomerSheet, kCustomerTab);
    if (!gender.empty() && gender != "F" && gender != "M") {
      throw EDataServerError(Format(LoadStr(kBadGenderText), gender));
    }
    StoreFamilyText(ctx, parentID, "Gender", gender);
  });

  // Stores the customer's CRN (nine digits and a capital letter), or Null
  // for an empty text. Refused: any other text, an unknown family, a user
  // locked out of the Customer tab.
  table.Add(c.UpdateCustomerCRN, [](CallContext& ctx, int32_t& parentID, std::string& crn) {
    RequireCustomerSheetNotLockedOut(ctx, kCustomerSheet, kCustomerTab);
    if (!crn.empty() && !IsValidCRN(crn)) {
      throw EDataServerError(Format(LoadStr(kBadCRNText), crn));
    }
    StoreFamilyText(ctx, parentID, "CustomerCRN", crn);
  });

  // Stores the customer's birth date as a day number, Null for 0. Refused: a
  // negative day number, an unknown family, a user locked out of the
  // Customer tab.
  table.Add(c.UpdateCustomerDOB, [](CallContext& ctx, int32_t& parentID, int32_t& customerDOB) {
    RequireCustomerSheetNotLockedOut(ctx, kCustomerSheet, kCustomerTab);
    if (customerDOB < 0) {
      throw EDataServerError(Format(LoadStr(kNotADateText), customerDOB));
    }
    SqliteDb& db = ctx.Service().Db();
    SqliteTransaction transaction(db);
    RequireFamily(db, parentID);
    SqliteStatement s = db.Prepare("UPDATE Parents SET DateOfBirth = ? WHERE ParentID = ?");
    if (customerDOB == 0) {
      s.BindNull(1);
    } else {
      s.Bind(1, static_cast<int64_t>(customerDOB));
    }
    s.Bind(2, static_cast<int64_t>(parentID)).Run();
    transaction.Commit();
  });

  // The family's relationship to its children (Parents.RelationshipToChild),
  // empty when none. Refused: an unknown family.
  table.Add(c.GetCustomerRelation, [](CallContext& ctx, int32_t& parentID) -> std::string {
    SqliteDb& db = ctx.Service().Db();
    RequireFamily(db, parentID);
    SqliteStatement s =
        db.Prepare("SELECT IFNULL(RelationshipToChild, '') FROM Parents WHERE ParentID = ?");
    s.Bind(1, static_cast<int64_t>(parentID));
    return s.Step() ? s.Text(0) : std::string();
  });

  // Stores the family's relationship to its children, an empty text as Null;
  // a text that ParentRelns does not hold yet (letter case aside) is added
  // there, so the Customer tab offers it from then on. Refused: a text over
  // 255 characters, an unknown family, a user locked out of the Customer tab.
  table.Add(c.SetCustomerRelation,
            [](CallContext& ctx, int32_t& parentID, std::string& parentReln) {
              RequireCustomerSheetNotLockedOut(ctx, kCustomerSheet, kCustomerTab);
              RequireLength(parentReln, kRelationMax, kRelationTooLongText);
              SqliteDb& db = ctx.Service().Db();
              SqliteTransaction transaction(db);
              RequireFamily(db, parentID);
              SetFamilyText(db, parentID, "RelationshipToChild", parentReln);
              if (!parentReln.empty()) {
                db.Prepare(
                      "INSERT INTO ParentRelns (ParentReln) SELECT ?1 WHERE NOT EXISTS (SELECT 1 "
                      "FROM ParentRelns WHERE ParentReln = ?1 COLLATE NOCASE)")
                    .Bind(1, parentReln)
                    .Run();
              }
              transaction.Commit();
            });

  // Records the family's category from a start date: one more
  // ParentCatHistory row (a second row of the same date is kept beside the
  // first). CatID 0 records "no category". Refused: a start date that is no
  // day number above 0, a CatID other than 0 that ParentCategories does not
  // hold, an unknown family, a user locked out of the Customer tab.
  table.Add(c.SetParentCategory, [](CallContext& ctx, int32_t& parentID, int32_t& startDate,
                                    int32_t& catID) {
    RequireCustomerSheetNotLockedOut(ctx, kCustomerSheet, kCustomerTab);
    if (startDate <= 0) {
      throw EDataServerError(LoadStr(kNoStartDateText));
    }
    SqliteDb& db = ctx.Service().Db();
    SqliteTransaction transaction(db);
    RequireFamily(db, parentID);
    if (catID != 0 &&
        ScalarInt(db, "SELECT Count(*) FROM ParentCategories WHERE CatID = ?", {catID}) == 0) {
      throw EDataServerError(Format(LoadStr(kNoCategoryText), catID));
    }
    db.Prepare("INSERT INTO ParentCatHistory (ParentID, StartDate, CatID) VALUES (?, ?, ?)")
        .Bind(1, static_cast<int64_t>(parentID))
        .Bind(2, static_cast<int64_t>(startDate))
        .Bind(3, static_cast<int64_t>(catID))
        .Run();
    transaction.Commit();
  });
}

}  // namespace qb
