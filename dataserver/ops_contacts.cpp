// A family's emergency contacts and their detail lines: the suggestions of
// the contact dialog, adding and renaming contacts, their order of
// precedence, and each contact's details with their order. Several pages
// write contacts (the customer page, family export), so no lock-out applies.

#include <string>
#include <vector>

#include "core/message_table.h"
#include "core/text_helpers.h"
#include "dataserver/call_context.h"
#include "dataserver/operation_table.h"
#include "dataserver/operations.h"
#include "dataserver/session_rules.h"
#include "platform/rtl/format.h"
#include "server/contracts/vy_data_server.h"

namespace qb {

namespace {

constexpr int kNoFamilyText = 70341;
constexpr int kNoContactText = 70520;
constexpr int kNotFamilyContactText = 70521;
constexpr int kNoContactNameText = 70522;
constexpr int kContactTextsTooLongText = 70523;
constexpr int kContactsOfTwoFamiliesText = 70524;
constexpr int kBlankDetailText = 70525;
constexpr int kDetailTextsTooLongText = 70526;
constexpr int kNoDetailText = 70527;

constexpr int kContactNameMax = 35;
constexpr int kRelationshipMax = 20;
constexpr int kDescriptionMax = 15;
constexpr int kDetailsMax = 50;

bool IsBlank(const std::string& text) {
  std::string trimmed = text;
  TrimPChar(trimmed);
  return trimmed.empty();
}

bool LongerThan(const std::string& text, int maxChars) {
  return CutToChars(text, maxChars) != text;
}

// The contact's family; refuses an unknown contact.
int64_t ContactFamily(SqliteDb& db, int32_t contactID) {
  SqliteStatement s = db.Prepare("SELECT IFNULL(ParentID, 0) FROM Contacts WHERE ContactID = ?");
  s.Bind(1, static_cast<int64_t>(contactID));
  if (!s.Step()) {
    throw EDataServerError(Format(LoadStr(kNoContactText), contactID));
  }
  return s.Int(0);
}

// The detail's order number, matching the description letter case aside;
// refuses a description the contact does not have.
int64_t DetailOrder(SqliteDb& db, int32_t contactID, const std::string& description) {
  SqliteStatement s = db.Prepare(
      "SELECT IFNULL(SortOrder, 0) FROM ContactDetails WHERE ContactID = ? AND Description = ? "
      "COLLATE NOCASE");
  s.Bind(1, static_cast<int64_t>(contactID)).Bind(2, description);
  if (!s.Step()) {
    throw EDataServerError(Format(LoadStr(kNoDetailText), contactID, description));
  }
  return s.Int(0);
}

void SetDetailOrder(SqliteDb& db, int32_t contactID, const std::string& description,
                    int64_t order) {
  db.Prepare(
        "UPDATE ContactDetails SET SortOrder = ? WHERE ContactID = ? AND Description = ? COLLATE "
        "NOCASE")
      .Bind(1, order)
      .Bind(2, static_cast<int64_t>(contactID))
      .Bind(3, description)
      .Run();
}

std::vector<std::string> TextColumn(SqliteDb& db, const std::string& sql) {
  SqliteStatement s = db.Prepare(sql);
  std::vector<std::string> texts;
  while (s.Step()) {
    texts.push_back(s.Text(0));
  }
  return texts;
}

}  // namespace

void RegisterContactOperations(OperationTable& table) {
  const auto& c = contracts::IVyDataServer::Get();

  // Every relationship the service's contacts have, once each letter case
  // aside (the spelling first in character order), sorted; blanks and Nulls
  // left out.
  table.Add(c.GetContactRelations, [](CallContext& ctx) {
    return TextColumn(ctx.Service().Db(),
                      "SELECT Min(Relationship COLLATE BINARY) FROM Contacts WHERE "
                      "Trim(Relationship) <> '' GROUP BY Relationship COLLATE NOCASE ORDER BY 1 "
                      "COLLATE NOCASE");
  });

  // Every description the service's contact details have, with "Home
  // Phone", "Work Phone", "Mobile Phone", "Can Collect" and "Note", once
  // each letter case aside (the fixed spelling, else the first in character
  // order), sorted.
  table.Add(c.GetContactDescriptions, [](CallContext& ctx) {
    return TextColumn(
        ctx.Service().Db(),
        "SELECT substr(Min(SpellingKey), 2) FROM (SELECT '0' || column1 AS SpellingKey, column1 "
        "AS Description FROM (VALUES ('Home Phone'), ('Work Phone'), ('Mobile Phone'), ('Can "
        "Collect'), ('Note')) UNION ALL SELECT '1' || Description, Description FROM "
        "ContactDetails WHERE Trim(Description) <> '') GROUP BY Description COLLATE NOCASE ORDER "
        "BY 1 COLLATE NOCASE");
  });

  // ContactID 0 adds a contact to the family after its others (the next
  // Precedence); another ContactID renames that contact of the family and
  // sets its relationship. A blank relationship is stored as Null.
  // Answers the ContactID. Refused: a blank name, a name over 35 or a
  // relationship over 20 characters, an unknown family, and a contact that
  // is unknown or of another family.
  table.Add(
      c.AddOrUpdateContact,
      [](CallContext& ctx, int32_t& parentID, int32_t& contactID, std::string& name,
         std::string& relationship) -> int32_t {
        if (IsBlank(name)) {
          throw EDataServerError(LoadStr(kNoContactNameText));
        }
        if (LongerThan(name, kContactNameMax) || LongerThan(relationship, kRelationshipMax)) {
          throw EDataServerError(
              Format(LoadStr(kContactTextsTooLongText), kContactNameMax, kRelationshipMax));
        }
        SqliteDb& db = ctx.Service().Db();
        SqliteTransaction transaction(db);
        if (ScalarInt(db, "SELECT Count(*) FROM Parents WHERE ParentID = ?", {parentID}) == 0) {
          throw EDataServerError(Format(LoadStr(kNoFamilyText), parentID));
        }
        if (contactID != 0 && ContactFamily(db, contactID) != parentID) {
          throw EDataServerError(Format(LoadStr(kNotFamilyContactText), contactID, parentID));
        }
        SqliteStatement write =
            contactID == 0
                ? db.Prepare(
                      "INSERT INTO Contacts (ContactName, Relationship, ParentID, "
                      "Precedence) VALUES (?1, ?2, ?3, (SELECT IFNULL(Max(Precedence), 0) "
                      "+ 1 FROM Contacts WHERE ParentID = ?3))")
                : db.Prepare(
                      "UPDATE Contacts SET ContactName = ?1, Relationship = ?2 WHERE "
                      "ParentID = ?3 AND ContactID = ?4");
        write.Bind(1, name);
        if (IsBlank(relationship)) {
          write.BindNull(2);
        } else {
          write.Bind(2, relationship);
        }
        write.Bind(3, static_cast<int64_t>(parentID));
        if (contactID != 0) {
          write.Bind(4, static_cast<int64_t>(contactID));
        }
        write.Run();
        const int64_t id = contactID == 0 ? db.LastInsertRowId() : contactID;
        transaction.Commit();
        return static_cast<int32_t>(id);
      });

  // The two contacts trade their places in the family's order of
  // precedence. Refused: an unknown contact, or contacts of two families.
  table.Add(c.SwapContactPrecedence, [](CallContext& ctx, int32_t& contactID1,
                                        int32_t& contactID2) {
    SqliteDb& db = ctx.Service().Db();
    SqliteTransaction transaction(db);
    if (ContactFamily(db, contactID1) != ContactFamily(db, contactID2)) {
      throw EDataServerError(Format(LoadStr(kContactsOfTwoFamiliesText), contactID1, contactID2));
    }
    const char* const precedence = "SELECT Precedence FROM Contacts WHERE ContactID = ?";
    const int64_t precedence1 = ScalarInt(db, precedence, {contactID1});
    const int64_t precedence2 = ScalarInt(db, precedence, {contactID2});
    SqliteStatement update = db.Prepare("UPDATE Contacts SET Precedence = ? WHERE ContactID = ?");
    update.Bind(1, precedence2).Bind(2, static_cast<int64_t>(contactID1)).Run();
    update.Reset();
    update.Bind(1, precedence1).Bind(2, static_cast<int64_t>(contactID2)).Run();
    transaction.Commit();
  });

  // A description the contact already has (letter case aside) takes the new
  // details and keeps its spelling and place; another is added after the
  // contact's other details. Answers the detail's order number. Refused: an
  // unknown contact, a blank description or details, a description over 15
  // or details over 50 characters.
  table.Add(c.AddOrUpdateContactDetail,
            [](CallContext& ctx, int32_t& contactID, std::string& description,
               std::string& details) -> int32_t {
              if (IsBlank(description) || IsBlank(details)) {
                throw EDataServerError(LoadStr(kBlankDetailText));
              }
              if (LongerThan(description, kDescriptionMax) || LongerThan(details, kDetailsMax)) {
                throw EDataServerError(
                    Format(LoadStr(kDetailTextsTooLongText), kDescriptionMax, kDetailsMax));
              }
              SqliteDb& db = ctx.Service().Db();
              SqliteTransaction transaction(db);
              ContactFamily(db, contactID);
              db.Prepare(
                    "INSERT INTO ContactDetails (ContactID, Description, Details, SortOrder) "
                    "VALUES (?1, ?2, ?3, (SELECT IFNULL(Max(SortOrder), 0) + 1 FROM "
                    "ContactDetails WHERE ContactID = ?1)) ON CONFLICT (ContactID, Description) "
                    "DO UPDATE SET Details = excluded.Details")
                  .Bind(1, static_cast<int64_t>(contactID))
                  .Bind(2, description)
                  .Bind(3, details)
                  .Run();
              const int64_t order = DetailOrder(db, contactID, description);
              transaction.Commit();
              return static_cast<int32_t>(order);
            });

  // The two details of the contact (descriptions matched letter case aside)
  // trade their order numbers. Refused: an unknown contact or a description
  // it does not have.
  table.Add(c.SwapContactDescripOrder,
            [](CallContext& ctx, int32_t& contactID, std::string& descrip1, std::string& descrip2) {
              SqliteDb& db = ctx.Service().Db();
              SqliteTransaction transaction(db);
              ContactFamily(db, contactID);
              const int64_t order1 = DetailOrder(db, contactID, descrip1);
              const int64_t order2 = DetailOrder(db, contactID, descrip2);
              SetDetailOrder(db, contactID, descrip1, order2);
              SetDetailOrder(db, contactID, descrip2, order1);
              transaction.Commit();
            });

  // Removes the contact's detail (description matched letter case aside).
  // Refused: an unknown contact or a description it does not have.
  table.Add(c.DeleteContactDetail, [](CallContext& ctx, int32_t& contactID,
                                      std::string& description) {
    SqliteDb& db = ctx.Service().Db();
    SqliteTransaction transaction(db);
    ContactFamily(db, contactID);
    DetailOrder(db, contactID, description);
    db.Prepare("DELETE FROM ContactDetails WHERE ContactID = ? AND Description = ? COLLATE NOCASE")
        .Bind(1, static_cast<int64_t>(contactID))
        .Bind(2, description)
        .Run();
    transaction.Commit();
  });
}

}  // namespace qb
