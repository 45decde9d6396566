// The demo service's customer groups and stored e-mails, as the Emails
// page meets them.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>

#include "core/day_numbers.h"
#include "dataserver/demo_data.h"
#include "dataserver/server_clock.h"
#include "dataserver/service_database.h"
#include "dataserver/service_store.h"
#include "server/payloads.h"

namespace qb {
namespace {

// Fills a temporary store with 150 demo families, then checks the outcome with SQL counts and by
// decoding the stored e-mail bodies. Some queries count the rows that break a rule and expect
// zero; others expect an exact number or a range. The e-mail figures hang together: three unsent
// and five sent make eight, and three bodies for each give the 24 at the end.
TEST(DemoEmails, GroupsAndEmailsThePageShows) {
  // Declared first so that it is destroyed last: QTemporaryDir deletes its folder in its
  // destructor, after the store and database objects are gone.
  QTemporaryDir dir;
  ServiceStore store(dir.path().toStdString());
  DemoSummary summary;
  constexpr int kFamilies = 150;
  FillDemoService(store, "MAILD", "M", YearOfDayNo(ServerDayNo()), 42, kFamilies, summary);
  auto db = store.Open("MAILD");
  // Reads one number. A query without a row gives -1, which Count(*) cannot return.
  auto count = [&](const std::string& sql) {
    SqliteStatement statement = db->Db().Prepare(sql);
    return statement.Step() ? statement.Int(0) : -1;
  };

  const int64_t noAddress = count("SELECT Count(*) FROM Parents WHERE EmailAddresses IS NULL");
  // Scaled by 100 to stay in whole numbers: the bounds 600 and 1950 admit 6 to 19 families, around
  // the 12 that 8% gives.
  EXPECT_GE(noAddress * 100, kFamilies * 4) << "about 8% without an address";
  EXPECT_LE(noAddress * 100, kFamilies * 13);
  // The IS NULL test is needed because LIKE on NULL yields NULL, which would leave a family
  // without an address uncounted.
  EXPECT_EQ(count("SELECT Count(*) FROM Parents WHERE EmailInvoice <> 0 AND (EmailAddresses IS "
                  "NULL OR EmailAddresses LIKE '%;%' OR EmailAddresses LIKE '%,%')"),
            0)
      << "families whose invoices are e-mailed keep their one address";
  EXPECT_GE(count("SELECT Count(*) FROM Parents WHERE EmailAddresses LIKE '%@%;%@%'"), 1);
  EXPECT_GE(count("SELECT Count(*) FROM Parents WHERE EmailAddresses LIKE '%@%,%@%'"), 1);

  EXPECT_EQ(count("SELECT Count(*) FROM CustomerGroups"), 5);
  // A group without members has no row to group, so the empty group 1 drops out and four of the
  // five remain.
  EXPECT_EQ(count("SELECT Count(*) FROM (SELECT CustomerGroupID FROM CustomerGroupParents GROUP BY "
                  "CustomerGroupID HAVING Count(*) BETWEEN 5 AND 40)"),
            4);
  EXPECT_EQ(count("SELECT Count(*) FROM CustomerGroupParents AS M WHERE M.CustomerGroupID = 1 OR "
                  "NOT EXISTS (SELECT 1 FROM Child AS C WHERE C.ParentID = M.ParentID AND "
                  "C.Active <> 0)"),
            0)
      << "members are active families; group 1 stores none";

  EXPECT_EQ(count("SELECT Count(*) FROM Emails WHERE SentLT = 0"), 3);
  EXPECT_EQ(count("SELECT Count(*) FROM Emails WHERE SentLT > 0 AND SentLT < " +
                  std::to_string(DayNoToLongTime(ServerDayNo() + 1))),
            5);
  // RecipientTypeID decides which table RecipientID points into: 1 for CustomerGroups, 0 for
  // Parents.
  EXPECT_EQ(count("SELECT Count(*) FROM Emails AS E WHERE (E.RecipientTypeID = 1 AND NOT EXISTS "
                  "(SELECT 1 FROM CustomerGroups AS G WHERE G.CustomerGroupID = E.RecipientID)) "
                  "OR (E.RecipientTypeID = 0 AND NOT EXISTS (SELECT 1 FROM Parents AS P WHERE "
                  "P.ParentID = E.RecipientID))"),
            0);
  EXPECT_GE(count("SELECT Count(*) FROM Emails WHERE RecipientTypeID = 0"), 2);
  EXPECT_GE(count("SELECT Count(*) FROM Emails WHERE RecipientTypeID = 1"), 5);
  EXPECT_EQ(count("SELECT Count(*) FROM EmailAttachments AS A INNER JOIN Emails AS E ON "
                  "E.EmailID = A.EmailID WHERE E.SentLT > 0 AND A.FileName LIKE '%.pdf'"),
            1);

  // Every e-mail has its three bodies, stored as the client stores them.
  SqliteStatement bodies =
      db->Db().Prepare("SELECT FormatID, Body FROM EmailBodies ORDER BY EmailID, FormatID");
  int seen = 0;
  while (bodies.Step()) {
    const std::string text = DecodeTextBody(bodies.Text(1));
    const int64_t format = bodies.Int(0);
    EXPECT_NE(text.find(".com.au"), std::string::npos) << text;
    if (format == 1) {
      EXPECT_NE(text.find("\\b\\f0"), std::string::npos) << text;
      EXPECT_NE(text.find("\\pnlvlblt"), std::string::npos) << "bullets: " << text;
    } else if (format == 2) {
      EXPECT_NE(text.find("<B>"), std::string::npos) << text;
      EXPECT_NE(text.find("<LI>"), std::string::npos) << text;
      EXPECT_NE(text.find("href=\"http://www.sunnyside.com.au\""), std::string::npos) << text;
    }
    ++seen;
  }
  // Also keeps the loop above from passing on an empty table.
  EXPECT_EQ(seen, 24);
}

}  // namespace
}  // namespace qb
