// Messages stage: what the Emails page shows. Some families have no e-mail
// address and a few have two; four customer groups; eight stored e-mails
// (three drafts, five sent) to groups and to single families, each with its
// body in plain text, rich text and HTML as the client stores them, and one
// sent e-mail with an attachment. Families whose invoices are e-mailed keep
// their one address.

#include <algorithm>
#include <string>
#include <vector>

#include "core/day_numbers.h"
#include "core/windows_1252.h"
#include "dataserver/demo_stages.h"
#include "dataserver/payload.h"
#include "dataserver/session_rules.h"

namespace qb {

namespace {

// Varies the e-mail addresses on Parents, then builds customer groups and stored e-mails for
// families with an active child. DemoEmailsStage collects those families and picks the first free
// group ID; AddGroups and AddEmails both get the two, and the group numbers in kEmails are turned
// into real IDs from that shared start. AddGroups creates the groups first, then AddEmails points
// messages at them or at single families and stores three bodies for each through StoreBody.
// Without an active family the stage ends after the address changes.
constexpr int kNoAddressPercent = 8;
constexpr int kTwoAddressFamilies = 4;
constexpr int kMinMembers = 5;
constexpr int kMaxMembers = 40;

// The order counts: group 2 in kEmails means the first name here, group 5 the last.
const char* const kGroupNames[] = {"Swimming Lessons", "Excursion Permission", "Parent Committee",
                                   "Kindy Room"};

struct DemoEmail {
  // 1 is used directly as group ID 1, which this stage does not create.
  int group;    // 2 to 5: that customer group; 0: a family
  int daysAgo;  // sent that many days ago; -1: a draft
  const char* subject;
  const char* heading;
  const char* points[3];
  const char* attachment;  // or null
};

const DemoEmail kEmails[] = {
    {2,
     40,
     "Swimming lessons start next term",
     "Swimming lessons",
     {"Tuesdays and Thursdays at 10am", "Bring a towel and a hat", "Cost: $12 a lesson"},
     nullptr},
    {3,
     26,
     "Excursion to the zoo",
     "Zoo excursion",
     {"Friday 9am to 2pm", "Permission slip attached", "Packed lunch please"},
     "/home/office/Documents/Forms/Zoo permission slip.pdf"},
    {4,
     19,
     "Committee meeting minutes",
     "Committee meeting",
     {"Fundraising raised $1,480", "New shade sail ordered", "Next meeting 7pm Monday"},
     nullptr},
    {0,
     12,
     "Your account",
     "Account enquiry",
     {"Fees are paid to the end of the month", "Next invoice on Friday", "Call us with questions"},
     nullptr},
    {1,
     5,
     "Centre closed on the public holiday",
     "Public holiday",
     {"The centre is closed on Monday", "Bookings that day are not charged",
      "We open again on Tuesday"},
     nullptr},
    {5,
     -1,
     "Kindy room photos",
     "Photo day",
     {"Photos are taken on Wednesday", "Order forms at the front desk", "Siblings welcome"},
     nullptr},
    {0,
     -1,
     "Late pick-up",
     "Late pick-up",
     {"The centre closes at 6pm", "A late fee applies after 6:10pm",
      "Please call if you are held up"},
     nullptr},
    {1,
     -1,
     "Vacation care program",
     "Vacation care",
     {"Excursions every Wednesday", "Bookings open on Monday", "Places are limited"},
     nullptr},
};

constexpr const char* kLinkHost = "www.sunnyside.com.au";

std::string PlainBody(const DemoEmail& e) {
  std::string text = std::string(e.heading) + "\r\n";
  for (const char* point : e.points) {
    text += std::string("- ") + point + "\r\n";
  }
  return text + "More on " + kLinkHost + "\r\n";
}

// Heading and points go in unescaped, so kEmails must hold no backslash or brace. The last brace
// closes the group that rtf1 opens.
std::string RichBody(const DemoEmail& e) {
  std::string text =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fnil"
      "\\fcharset2 Symbol;}}\r\n\\viewkind4\\uc1\\pard\\b\\f0\\fs24 " +
      std::string(e.heading) + "\\b0\\fs20\\par\r\n";
  for (const char* point : e.points) {
    text +=
        "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}"
        "\\fi-200\\li200 " +
        std::string(point) + "\\par\r\n";
  }
  return text + "\\pard More on " + kLinkHost + "\\par\r\n}";
}

// As in RichBody the texts go in as they are, so they must not contain a less-than sign or an
// ampersand.
std::string HtmlBody(const DemoEmail& e) {
  std::string text =
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n<HTML><BODY>\r\n"
      "<DIV><FONT face=Arial size=3><B>" +
      std::string(e.heading) + "</B></FONT></DIV>\r\n<UL>\r\n";
  for (const char* point : e.points) {
    text += "<LI><FONT face=Arial size=2>" + std::string(point) + "</FONT></LI>\r\n";
  }
  return text + "</UL>\r\n<DIV><FONT face=Arial size=2>More on <a href=\"http://" + kLinkHost +
         "\">" + kLinkHost + "</a></FONT></DIV>\r\n</BODY></HTML>\r\n";
}

void AddGroups(DemoStageContext& demo, int64_t firstID, const std::vector<int64_t>& active) {
  SqliteDb& db = demo.db;
  SqliteStatement addGroup =
      db.Prepare("INSERT INTO CustomerGroups (CustomerGroupID, CustomerGroupName) VALUES (?, ?)");
  SqliteStatement addMember = db.Prepare(
      "INSERT OR IGNORE INTO CustomerGroupParents (CustomerGroupID, ParentID) VALUES (?, ?)");
  for (int g = 0; g < static_cast<int>(std::size(kGroupNames)); ++g) {
    const int64_t groupID = firstID + g;
    addGroup.Bind(1, groupID).Bind(2, std::string(kGroupNames[g])).Run();
    addGroup.Reset();
    // Between 5 and 40 members, but never more than there are families: a draw of 25 with 12
    // active families gives 12.
    const int wanted = std::min<int>(static_cast<int>(active.size()),
                                     kMinMembers + demo.rng.Below(kMaxMembers - kMinMembers + 1));
    // A fresh copy for each group, so one family can be in several groups.
    std::vector<int64_t> pool = active;
    for (int m = 0; m < wanted; ++m) {
      // Partial shuffle: slot m takes one of the families not yet picked, so no family comes twice
      // in a group. With 12 families and m = 3 the pick is 3 to 11; wanted never exceeds the size,
      // so the range is never empty.
      const int pick = m + demo.rng.Below(static_cast<int>(pool.size()) - m);
      std::swap(pool[static_cast<size_t>(m)], pool[static_cast<size_t>(pick)]);
      addMember.Bind(1, groupID).Bind(2, pool[static_cast<size_t>(m)]).Run();
      addMember.Reset();
    }
  }
}

// Converts to Windows-1252 before compressing, which matches the code page the rich text header
// declares.
void StoreBody(SqliteDb& db, int64_t emailID, int formatID, const std::string& text) {
  db.Prepare("INSERT INTO EmailBodies (EmailID, FormatID, Body) VALUES (?, ?, ?)")
      .Bind(1, emailID)
      .Bind(2, static_cast<int64_t>(formatID))
      .Bind(3, CompressedPayload(Utf8ToWin1252(text)))
      .Run();
}

void AddEmails(DemoStageContext& demo, int64_t firstGroupID, const std::vector<int64_t>& active) {
  SqliteDb& db = demo.db;
  int64_t emailID = ScalarInt(db, "SELECT IFNULL(Max(EmailID), 0) FROM Emails");
  for (const DemoEmail& e : kEmails) {
    ++emailID;
    const bool toGroup = e.group != 0;
    // With firstGroupID 7, group 3 becomes 8. For group 0 the result is not used.
    const int64_t groupID = e.group == 1 ? 1 : firstGroupID + e.group - 2;
    const int64_t recipient =
        toGroup ? groupID
                : active[static_cast<size_t>(demo.rng.Below(static_cast<int>(active.size())))];
    // Drafts have time 0. Sent e-mails fall between 09:00:00 and 16:59:59 of their day: 32400
    // seconds plus 0 to 28799.
    const int64_t sentLT = e.daysAgo < 0 ? 0
                                         : DayNoToLongTime(demo.today - e.daysAgo) + 9 * 3600 +
                                               demo.rng.Below(8 * 3600);
    db.Prepare(
          "INSERT INTO Emails (EmailID, SentLT, RecipientTypeID, RecipientID, Subject) VALUES (?, "
          "?, ?, ?, ?)")
        .Bind(1, emailID)
        .Bind(2, sentLT)
        .Bind(3, static_cast<int64_t>(toGroup ? 1 : 0))
        .Bind(4, recipient)
        .Bind(5, std::string(e.subject))
        .Run();
    StoreBody(db, emailID, 0, PlainBody(e));
    StoreBody(db, emailID, 1, RichBody(e));
    StoreBody(db, emailID, 2, HtmlBody(e));
    if (e.attachment) {
      db.Prepare("INSERT INTO EmailAttachments (EmailID, FileName) VALUES (?, ?)")
          .Bind(1, emailID)
          .Bind(2, std::string(e.attachment))
          .Run();
    }
  }
}

}  // namespace

void DemoEmailsStage(DemoStageContext& demo) {
  SqliteDb& db = demo.db;
  // Read in full before the updates. The NOT NULL condition matters for the second address: in
  // SQL, appending to NULL gives NULL.
  const std::vector<int64_t> unsent =
      IntColumn(db,
                "SELECT ParentID FROM Parents WHERE EmailInvoice = 0 AND EmailAddresses IS NOT "
                "NULL ORDER BY ParentID",
                {});
  SqliteStatement clear = db.Prepare("UPDATE Parents SET EmailAddresses = NULL WHERE ParentID = ?");
  SqliteStatement second = db.Prepare(
      "UPDATE Parents SET EmailAddresses = EmailAddresses || ? || 'office' || ParentID || "
      "'@example.com.au' WHERE ParentID = ?");
  int twoAddresses = 0;
  for (const int64_t parentID : unsent) {
    if (twoAddresses < kTwoAddressFamilies && demo.rng.Chance(10)) {
      // The separators alternate, so the data can hold both forms: semicolon and space for the
      // first and third family, a comma for the second and fourth.
      second.Bind(1, std::string(twoAddresses % 2 == 0 ? "; " : ",")).Bind(2, parentID).Run();
      second.Reset();
      ++twoAddresses;
    } else if (demo.rng.Chance(kNoAddressPercent * demo.familyCount /
                               static_cast<int>(unsent.size()))) {
      // The chance is scaled so that about 8% of all families end up without an address although
      // only those in this list can lose theirs: with 200 families and 100 in the list it is 8 *
      // 200 / 100 = 16%.
      clear.Bind(1, parentID).Run();
      clear.Reset();
    }
  }
  const std::vector<int64_t> active =
      IntColumn(db,
                "SELECT ParentID FROM Parents AS P WHERE EXISTS (SELECT 1 FROM Child AS C WHERE "
                "C.ParentID = P.ParentID AND C.Active <> 0) ORDER BY ParentID",
                {});
  // AddEmails draws a random index into this list, which needs at least one entry.
  if (active.empty()) {
    return;
  }
  // At least 2 even when the table is empty, so the new groups stay clear of ID 1, which kEmails
  // uses.
  const int64_t firstGroupID =
      ScalarInt(db, "SELECT IFNULL(Max(CustomerGroupID), 1) + 1 FROM CustomerGroups");
  AddGroups(demo, firstGroupID, active);
  AddEmails(demo, firstGroupID, active);
}

}  // namespace qb
