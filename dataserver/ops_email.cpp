// Customer groups and the e-mails page's stored e-mails. Group 1 "All
// Active Parents" exists in every service; its members are the families
// with an active child, whatever is stored for it. An e-mail once sent
// (SentLT not 0) is never changed: its body and attachments are refused,
// and the Emails table's trigger refuses any update of its row.

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/message_table.h"
#include "core/text_helpers.h"
#include "dataserver/call_context.h"
#include "dataserver/family_rows.h"
#include "dataserver/operation_table.h"
#include "dataserver/operations.h"
#include "dataserver/payload.h"
#include "dataserver/session_rules.h"
#include "platform/rtl/format.h"
#include "platform/rtl/trim.h"
#include "server/contracts/vy_data_server.h"

namespace qb {

namespace {

constexpr int kBadGroupNameText = 71680;
constexpr int kGroupNameTakenText = 71681;
constexpr int kNoGroupText = 71682;
constexpr int kAllParentsFixedText = 71683;
constexpr int kBadParentIDsText = 71684;
constexpr int kNoParentsText = 71685;
constexpr int kNoEmailText = 71686;
constexpr int kBadRecipientTypeText = 71687;
constexpr int kNoRecipientText = 71688;
constexpr int kEmailSentText = 71689;
constexpr int kBadFormatText = 71690;
constexpr int kBadAttachmentText = 71691;

constexpr int32_t kAllActiveParents = 1;
constexpr int kGroupNameChars = 30;
constexpr int kSubjectChars = 50;
constexpr int kAttachmentChars = 255;
constexpr int32_t kFamilyRecipient = 0;
constexpr int32_t kGroupRecipient = 1;
constexpr int32_t kLastFormat = 2;

bool GroupExists(SqliteDb& db, int32_t groupID) {
  return ScalarInt(db, "SELECT Count(*) FROM CustomerGroups WHERE CustomerGroupID = ?", {groupID}) >
         0;
}

void RequireGroup(SqliteDb& db, int32_t groupID) {
  if (!GroupExists(db, groupID)) {
    throw EDataServerError(Format(LoadStr(kNoGroupText), groupID));
  }
}

// Draft or sent; refused for an unknown e-mail.
bool EmailSent(SqliteDb& db, int32_t emailID) {
  SqliteStatement s = db.Prepare("SELECT SentLT FROM Emails WHERE EmailID = ?");
  s.Bind(1, static_cast<int64_t>(emailID));
  if (!s.Step()) {
    throw EDataServerError(Format(LoadStr(kNoEmailText), emailID));
  }
  return s.Int(0) != 0;
}

void RequireFormat(int32_t formatID) {
  if (formatID < 0 || formatID > kLastFormat) {
    throw EDataServerError(Format(LoadStr(kBadFormatText), formatID));
  }
}

void RequireDraft(SqliteDb& db, int32_t emailID) {
  if (EmailSent(db, emailID)) {
    throw EDataServerError(Format(LoadStr(kEmailSentText), emailID));
  }
}

bool ParseId(std::string_view text, int32_t& value) {
  text = Trim(text);
  const char* end = text.data() + text.size();
  const auto [last, error] = std::from_chars(text.data(), end, value);
  return !text.empty() && error == std::errc() && last == end;
}

// The pieces of a range text ("1..3, 5"): each a number or a run, every
// number a family of the service. Checked run by run with a count, so a
// long run is never spelled out.
std::vector<std::pair<int64_t, int64_t>> FamilyRuns(SqliteDb& db, std::string_view text) {
  std::vector<std::pair<int64_t, int64_t>> runs;
  size_t start = 0;
  while (start <= text.size() && !Trim(text.substr(start)).empty()) {
    const size_t comma = text.find(',', start);
    const std::string_view piece =
        Trim(text.substr(start, comma == std::string_view::npos ? text.npos : comma - start));
    const size_t dots = piece.find("..");
    int32_t from = 0;
    int32_t to = 0;
    if (!ParseId(piece.substr(0, dots), from) ||
        !ParseId(dots == piece.npos ? piece : piece.substr(dots + 2), to) || from > to) {
      throw EDataServerError(Format(LoadStr(kBadParentIDsText), std::string(text)));
    }
    if (ScalarInt(db, "SELECT Count(*) FROM Parents WHERE ParentID BETWEEN ? AND ?", {from, to}) !=
        int64_t{to} - from + 1) {
      throw EDataServerError(Format(LoadStr(kNoParentsText), std::string(piece)));
    }
    runs.emplace_back(from, to);
    if (comma == std::string_view::npos) {
      break;
    }
    start = comma + 1;
  }
  return runs;
}

// The ids the statement (prepared, bound) gives in ascending order as range
// text.
std::string RangeTextOf(SqliteStatement& s) {
  std::string text;
  int64_t runStart = 0;
  int64_t last = 0;
  bool any = false;
  const auto flush = [&] {
    text += (text.empty() ? "" : ", ") + std::to_string(runStart);
    if (last > runStart) {
      text += ".." + std::to_string(last);
    }
  };
  while (s.Step()) {
    const int64_t id = s.Int(0);
    if (any && id == last + 1) {
      last = id;
      continue;
    }
    if (any) {
      flush();
    }
    runStart = last = id;
    any = true;
  }
  if (any) {
    flush();
  }
  return text;
}

void DeleteEmailRows(SqliteDb& db, const std::string& where, int64_t value) {
  for (const char* table : {"EmailAttachments", "EmailBodies", "Emails"}) {
    db.Prepare(Format("DELETE FROM %s WHERE EmailID IN (SELECT EmailID FROM Emails WHERE %s)",
                      table, where))
        .Bind(1, value)
        .Run();
  }
}

}  // namespace

void RegisterEmailOperations(OperationTable& table) {
  const auto& c = contracts::IVyDataServer::Get();

  // Every group as a JSON array of {"CustomerGroupID", "CustomerGroupName"}
  // by CustomerGroupID (group 1 first).
  table.Add(c.GetCustomerGroups, [](CallContext& ctx) {
    SqliteStatement s = ctx.Service().Db().Prepare(
        "SELECT CustomerGroupID, IFNULL(CustomerGroupName, '') FROM CustomerGroups ORDER BY "
        "CustomerGroupID");
    std::string json = "[";
    while (s.Step()) {
      json += (json.size() > 1 ? ",{\"CustomerGroupID\":" : "{\"CustomerGroupID\":") +
              std::to_string(s.Int(0)) + ",\"CustomerGroupName\":";
      AppendJsonString(json, s.Text(1));
      json += "}";
    }
    return json + "]";
  });

  // A new group with the next CustomerGroupID and the name trimmed; answers
  // the id. Refused: a name blank or over 30 characters, a name another
  // group has (letter case aside).
  table.Add(c.AddCustomerGroup, [](CallContext& ctx, std::string& name) -> int32_t {
    const std::string trimmed(Trim(name));
    if (trimmed.empty() || CutToChars(trimmed, kGroupNameChars) != trimmed) {
      throw EDataServerError(Format(LoadStr(kBadGroupNameText), kGroupNameChars));
    }
    SqliteDb& db = ctx.Service().Db();
    SqliteTransaction transaction(db);
    SqliteStatement taken =
        db.Prepare("SELECT 1 FROM CustomerGroups WHERE CustomerGroupName = ? COLLATE NOCASE");
    taken.Bind(1, trimmed);
    if (taken.Step()) {
      throw EDataServerError(Format(LoadStr(kGroupNameTakenText), trimmed));
    }
    const int64_t groupID =
        ScalarInt(db, "SELECT IFNULL(Max(CustomerGroupID), 0) + 1 FROM CustomerGroups");
    db.Prepare("INSERT INTO CustomerGroups (CustomerGroupID, CustomerGroupName) VALUES (?, ?)")
        .Bind(1, groupID)
        .Bind(2, trimmed)
        .Run();
    transaction.Commit();
    return static_cast<int32_t>(groupID);
  });

  // Deletes the group's members, the group and every e-mail addressed to it
  // with its bodies and attachments; answers {}. Group 1 and an unknown
  // group answer {"Error": text} and nothing is deleted.
  table.Add(c.DeleteCustomerGroup, [](CallContext& ctx, int32_t& groupID) {
    SqliteDb& db = ctx.Service().Db();
    std::string error;
    if (groupID == kAllActiveParents) {
      error = LoadStr(kAllParentsFixedText);
    } else if (!GroupExists(db, groupID)) {
      error = Format(LoadStr(kNoGroupText), groupID);
    }
    if (!error.empty()) {
      std::string json = "{\"Error\":";
      AppendJsonString(json, error);
      return json + "}";
    }
    SqliteTransaction transaction(db);
    DeleteEmailRows(db, Format("RecipientTypeID = %d AND RecipientID = ?", kGroupRecipient),
                    groupID);
    db.Prepare("DELETE FROM CustomerGroupParents WHERE CustomerGroupID = ?")
        .Bind(1, static_cast<int64_t>(groupID))
        .Run();
    db.Prepare("DELETE FROM CustomerGroups WHERE CustomerGroupID = ?")
        .Bind(1, static_cast<int64_t>(groupID))
        .Run();
    transaction.Commit();
    return std::string("{}");
  });

  // The group's ParentIDs as range text ("1..3, 7"); for group 1 the
  // families with an active child. Refused for an unknown group.
  table.Add(c.GetCustomerGroupMembers, [](CallContext& ctx, int32_t& groupID) {
    SqliteDb& db = ctx.Service().Db();
    RequireGroup(db, groupID);
    if (groupID == kAllActiveParents) {
      SqliteStatement s = db.Prepare(
          "SELECT DISTINCT ParentID FROM Child WHERE Active <> 0 AND ParentID IS NOT NULL ORDER "
          "BY ParentID");
      return RangeTextOf(s);
    }
    SqliteStatement s = db.Prepare(
        "SELECT ParentID FROM CustomerGroupParents WHERE CustomerGroupID = ? ORDER BY ParentID");
    s.Bind(1, static_cast<int64_t>(groupID));
    return RangeTextOf(s);
  });

  // Replaces the group's members with the families of the range text.
  // Refused: group 1, an unknown group, malformed range text, a ParentID
  // that is no family.
  table.Add(c.SetCustomerGroupMembers,
            [](CallContext& ctx, int32_t& groupID, std::string& parentIDs) {
              if (groupID == kAllActiveParents) {
                throw EDataServerError(LoadStr(kAllParentsFixedText));
              }
              SqliteDb& db = ctx.Service().Db();
              SqliteTransaction transaction(db);
              RequireGroup(db, groupID);
              const auto runs = FamilyRuns(db, parentIDs);
              db.Prepare("DELETE FROM CustomerGroupParents WHERE CustomerGroupID = ?")
                  .Bind(1, static_cast<int64_t>(groupID))
                  .Run();
              SqliteStatement add = db.Prepare(
                  "INSERT OR IGNORE INTO CustomerGroupParents (CustomerGroupID, ParentID) SELECT "
                  "?, ParentID FROM Parents WHERE ParentID BETWEEN ? AND ?");
              for (const auto& [from, to] : runs) {
                add.Bind(1, static_cast<int64_t>(groupID)).Bind(2, from).Bind(3, to).Run();
                add.Reset();
              }
              transaction.Commit();
            });

  // A new draft (SentLT 0) with the next EmailID; the subject cut to 50
  // characters (empty stored as Null). Refused: a recipient type other than
  // 0 (one family) or 1 (a group), a recipient that is neither 0 nor an
  // existing family or group of that type.
  table.Add(
      c.CreateEmail,
      [](CallContext& ctx, std::string& subject, int32_t& recipientID,
         int32_t& recipientTypeID) -> int32_t {
        if (recipientTypeID != kFamilyRecipient && recipientTypeID != kGroupRecipient) {
          throw EDataServerError(Format(LoadStr(kBadRecipientTypeText), recipientTypeID));
        }
        SqliteDb& db = ctx.Service().Db();
        SqliteTransaction transaction(db);
        if (recipientID != 0) {
          const bool known = recipientTypeID == kGroupRecipient
                                 ? GroupExists(db, recipientID)
                                 : ScalarInt(db, "SELECT Count(*) FROM Parents WHERE ParentID = ?",
                                             {recipientID}) > 0;
          if (!known) {
            throw EDataServerError(Format(LoadStr(kNoRecipientText), recipientID));
          }
        }
        const int64_t emailID = ScalarInt(db, "SELECT IFNULL(Max(EmailID), 0) + 1 FROM Emails");
        SqliteStatement insert = db.Prepare(
            "INSERT INTO Emails (EmailID, SentLT, RecipientTypeID, RecipientID, Subject) "
            "VALUES (?, 0, ?, ?, ?)");
        insert.Bind(1, emailID)
            .Bind(2, static_cast<int64_t>(recipientTypeID))
            .Bind(3, static_cast<int64_t>(recipientID));
        const std::string cut = CutToChars(subject, kSubjectChars);
        if (cut.empty()) {
          insert.BindNull(4);
        } else {
          insert.Bind(4, cut);
        }
        insert.Run();
        transaction.Commit();
        return static_cast<int32_t>(emailID);
      });

  // Deletes the e-mail with its bodies and attachments. Refused for an
  // unknown e-mail.
  table.Add(c.DeleteEmail, [](CallContext& ctx, int32_t& emailID) {
    SqliteDb& db = ctx.Service().Db();
    SqliteTransaction transaction(db);
    EmailSent(db, emailID);
    DeleteEmailRows(db, "EmailID = ?", emailID);
    transaction.Commit();
  });

  // Keeps a draft's body of one format (0 to 2) as the compressed text it
  // was sent as; an empty text removes it. Refused: an unknown or sent
  // e-mail, another format.
  table.Add(c.SetEmailBody,
            [](CallContext& ctx, int32_t& emailID, int32_t& formatID, std::string& body) {
              RequireFormat(formatID);
              SqliteDb& db = ctx.Service().Db();
              SqliteTransaction transaction(db);
              RequireDraft(db, emailID);
              db.Prepare("DELETE FROM EmailBodies WHERE EmailID = ? AND FormatID = ?")
                  .Bind(1, static_cast<int64_t>(emailID))
                  .Bind(2, static_cast<int64_t>(formatID))
                  .Run();
              if (!body.empty()) {
                db.Prepare("INSERT INTO EmailBodies (EmailID, FormatID, Body) VALUES (?, ?, ?)")
                    .Bind(1, static_cast<int64_t>(emailID))
                    .Bind(2, static_cast<int64_t>(formatID))
                    .Bind(3, body)
                    .Run();
              }
              transaction.Commit();
            });

  // The body of that format as it was stored, empty when there is none.
  // Refused: an unknown e-mail, another format.
  table.Add(c.GetEmailBody, [](CallContext& ctx, int32_t& emailID, int32_t& formatID) {
    RequireFormat(formatID);
    SqliteDb& db = ctx.Service().Db();
    EmailSent(db, emailID);
    SqliteStatement s =
        db.Prepare("SELECT Body FROM EmailBodies WHERE EmailID = ? AND FormatID = ?");
    s.Bind(1, static_cast<int64_t>(emailID)).Bind(2, static_cast<int64_t>(formatID));
    return s.Step() ? s.Text(0) : std::string();
  });

  // The e-mail's attachment file names as a JSON array, by name. Refused
  // for an unknown e-mail.
  table.Add(c.GetEmailAttachments, [](CallContext& ctx, int32_t& emailID) {
    SqliteDb& db = ctx.Service().Db();
    EmailSent(db, emailID);
    SqliteStatement s =
        db.Prepare("SELECT FileName FROM EmailAttachments WHERE EmailID = ? ORDER BY FileName");
    s.Bind(1, static_cast<int64_t>(emailID));
    std::string json = "[";
    while (s.Step()) {
      if (json.size() > 1) {
        json += ',';
      }
      AppendJsonString(json, s.Text(0));
    }
    return json + "]";
  });

  // Adds a file name (1 to 255 characters) to a draft's attachments; a
  // name it has already (letter case aside) is ignored. Refused: an
  // unknown or sent e-mail, an empty or longer name.
  table.Add(c.AddEmailAttachment, [](CallContext& ctx, int32_t& emailID, std::string& fileName) {
    if (fileName.empty() || CutToChars(fileName, kAttachmentChars) != fileName) {
      throw EDataServerError(Format(LoadStr(kBadAttachmentText), kAttachmentChars));
    }
    SqliteDb& db = ctx.Service().Db();
    SqliteTransaction transaction(db);
    RequireDraft(db, emailID);
    db.Prepare(
          "INSERT INTO EmailAttachments (EmailID, FileName) SELECT ?, ? WHERE Not Exists (SELECT "
          "* FROM EmailAttachments WHERE EmailID = ? AND FileName = ?)")
        .Bind(1, static_cast<int64_t>(emailID))
        .Bind(2, fileName)
        .Bind(3, static_cast<int64_t>(emailID))
        .Bind(4, fileName)
        .Run();
    transaction.Commit();
  });

  // Removes a file name (letter case aside) from a draft's attachments.
  // Refused for an unknown or sent e-mail.
  table.Add(c.DeleteEmailAttachment, [](CallContext& ctx, int32_t& emailID, std::string& fileName) {
    SqliteDb& db = ctx.Service().Db();
    SqliteTransaction transaction(db);
    RequireDraft(db, emailID);
    db.Prepare("DELETE FROM EmailAttachments WHERE EmailID = ? AND FileName = ?")
        .Bind(1, static_cast<int64_t>(emailID))
        .Bind(2, fileName)
        .Run();
    transaction.Commit();
  });
}

}  // namespace qb
