// The data server's customer groups and stored e-mails through the
// gateway: what each operation writes and answers, and that a refusal
// writes nothing.

#include <gtest/gtest.h>

#include <string>

#include "core/char_buffers.h"
#include "core/integer_list.h"
#include "core/wide_string_list.h"
#include "server/vy_data_module.h"
#include "support/gateway_rows_test.h"
#include "support/soap_fault.h"

namespace qb::test {
namespace {

// Families 1, 2, 3 and 5; 1 and 3 have an active child, 2 an inactive one.
class EmailOpsTest : public GatewayRowsTest {
 protected:
  // There is no family 4, which gives the tests a gap inside the range 3..5. Family 3 has two
  // active children but must appear once in group 1, and family 5 has no child at all.
  void SetUp() override {
    GatewayRowsTest::SetUp();
    LogOn();
    Run("INSERT INTO Parents (ParentID, FamilyName) VALUES (1, 'A'), (2, 'B'), (3, 'C'), (5, "
        "'E')");
    Run("INSERT INTO Child (ChildID, ParentID, FirstName, LastName, Active) VALUES (10, 1, 'a', "
        "'A', 1), (20, 2, 'b', 'B', 0), (30, 3, 'c', 'C', 1), (31, 3, 'd', 'C', 1)");
  }

  // Writes each group as "id=name;" in the order the server gives them.
  std::string Groups() {
    std::string text;
    const auto groups = Gateway().GetCustomerGroups();
    for (int i = 0; i < groups->Count(); ++i) {
      text += std::to_string(groups->GetData(i)) + "=" + WideToUtf8(groups->GetString(i)) + ";";
    }
    return text;
  }
  std::string Members(int32_t groupID) {
    return Gateway().GetCustomerGroupMembers(groupID)->GetCommaText();
  }
  std::string Attachments(int32_t emailID) {
    std::string text;
    const auto names = Gateway().GetEmailAttachments(emailID);
    for (int i = 0; i < names->Count(); ++i) {
      text += WideToUtf8(names->GetString(i)) + ";";
    }
    return text;
  }
};

TEST_F(EmailOpsTest, GroupsAndTheirMembers) {
  // Group 1 is there before any group is added, so the first added one gets id 2.
  EXPECT_EQ(Groups(), "1=All Active Parents;");
  EXPECT_EQ(Members(1), "1, 3") << "the families with an active child";
  // The name is stored without its outer spaces, as the list two lines below shows.
  EXPECT_EQ(Gateway().AddCustomerGroup("  Swim club "), 2);
  EXPECT_EQ(Gateway().AddCustomerGroup("Choir"), 3);
  EXPECT_EQ(Groups(), "1=All Active Parents;2=Swim club;3=Choir;");
  // A list may mix ranges and single ids: "1..3, 5" stores the four families 1, 2, 3 and 5.
  Gateway().SetCustomerGroupMembers(2, "1..3, 5");
  EXPECT_EQ(Members(2), "1, 2, 3, 5");
  Run("INSERT INTO CustomerGroupParents (CustomerGroupID, ParentID) VALUES (1, 5);");
  EXPECT_EQ(Members(1), "1, 3") << "group 1 ignores what is stored for it";

  // The calls are kept as functions and run in the loop below. A blank name trims to length 0 and
  // 31 characters are one over the limit; "SWIM CLUB" clashes because names are compared without
  // case. For "1, 3..5" the message names only the part that fails, 3..5, since 4 is no family.
  struct Refusal {
    std::function<void()> call;
    const char* fault;
  } refusals[] = {
      {[&] { Gateway().AddCustomerGroup("   "); },
       "A customer group's name must have 1 to 30 characters."},
      {[&] { Gateway().AddCustomerGroup(std::string(31, 'x')); },
       "A customer group's name must have 1 to 30 characters."},
      {[&] { Gateway().AddCustomerGroup("SWIM CLUB"); },
       "There is already a customer group named \"SWIM CLUB\"."},
      {[&] { Gateway().SetCustomerGroupMembers(1, "1"); },
       "The group \"All Active Parents\" cannot be changed or deleted."},
      {[&] { Gateway().SetCustomerGroupMembers(9, "1"); }, "There is no customer group 9."},
      {[&] { Gateway().SetCustomerGroupMembers(2, "1..x"); },
       "The family list \"1..x\" cannot be read."},
      {[&] { Gateway().SetCustomerGroupMembers(2, "3..1"); },
       "The family list \"3..1\" cannot be read."},
      {[&] { Gateway().SetCustomerGroupMembers(2, "1, 3..5"); },
       "The family list names ParentIDs that are no family (3..5)."},
      {[&] { Gateway().SetCustomerGroupMembers(2, "1..2000000000"); },
       "The family list names ParentIDs that are no family (1..2000000000)."},
  };
  for (const Refusal& r : refusals) {
    EXPECT_EQ(FaultOf(r.call), r.fault);
  }
  // Groups and members are as before, so a list with one bad part does not store its good part:
  // "1, 3..5" has not reduced group 2 to family 1.
  EXPECT_EQ(Groups(), "1=All Active Parents;2=Swim club;3=Choir;");
  EXPECT_EQ(Members(2), "1, 2, 3, 5");
  // An empty list is accepted and takes out all members, unlike one that cannot be read.
  Gateway().SetCustomerGroupMembers(2, "");
  EXPECT_EQ(Members(2), "");
}

TEST_F(EmailOpsTest, DeletingAGroupTakesItsEmailsWithThem) {
  ASSERT_EQ(Gateway().AddCustomerGroup("Swim"), 2);
  Gateway().SetCustomerGroupMembers(2, "1, 3");
  // Both e-mails get recipient number 2, once as a group and once as a family. Deleting group 2
  // must therefore go by the type as well as the number, or the family's e-mail would be lost with
  // it.
  const int32_t toGroup = Gateway().CreateEmail("Swim news", 2, 1);
  const int32_t toFamily = Gateway().CreateEmail("Your account", 2, 0);
  Gateway().SetEmailBody(toGroup, 1, "{\\rtf1 Hello}");
  Gateway().AddEmailAttachment(toGroup, u"/tmp/timetable.pdf");
  Gateway().AddEmailAttachment(toFamily, u"/tmp/account.pdf");

  // This operation answers with the reason for a refusal as its result instead of raising a fault;
  // an empty string means that the group was deleted.
  EXPECT_EQ(Gateway().DeleteCustomerGroup(1),
            "The group \"All Active Parents\" cannot be changed or deleted.");
  EXPECT_EQ(Gateway().DeleteCustomerGroup(7), "There is no customer group 7.");
  EXPECT_EQ(Gateway().DeleteCustomerGroup(2), "");
  EXPECT_EQ(Groups(), "1=All Active Parents;");
  EXPECT_EQ(Rows("SELECT Count(*) FROM CustomerGroupParents"), "0\n");
  EXPECT_EQ(Rows("SELECT EmailID FROM Emails"), std::to_string(toFamily) + "\n");
  EXPECT_EQ(Rows("SELECT EmailID FROM EmailAttachments"), std::to_string(toFamily) + "\n");
  // Only the e-mail to the group had a body, so none may be left.
  EXPECT_EQ(Rows("SELECT Count(*) FROM EmailBodies"), "0\n");
}

TEST_F(EmailOpsTest, DraftsTakeBodiesAndAttachmentsAndSentEmailsNothing) {
  // A draft may have neither subject nor recipient yet: the empty subject is stored as null and
  // recipient 0 is accepted.
  EXPECT_EQ(Gateway().CreateEmail("", 0, 0), 1);
  // A subject that is too long is cut without a fault, here from 60 characters to 50.
  EXPECT_EQ(Gateway().CreateEmail(std::string(60, 's'), 3, 0), 2);
  EXPECT_EQ(Rows("SELECT EmailID, SentLT, RecipientTypeID, RecipientID, Subject FROM Emails"),
            "1|0|0|0|null\n2|0|0|3|" + std::string(50, 's') + "\n");

  const std::string big(64 * 1024, 'b');
  Gateway().SetEmailBody(2, 1, "{\\rtf1 Hi}");
  Gateway().SetEmailBody(2, 2, big);
  EXPECT_EQ(Gateway().GetEmailBody(2, 1), "{\\rtf1 Hi}");
  EXPECT_EQ(Gateway().GetEmailBody(2, 2), big);
  // A format that was never stored reads as empty text, the same as one stored empty.
  EXPECT_EQ(Gateway().GetEmailBody(2, 0), "");
  Gateway().SetEmailBody(2, 2, "");
  EXPECT_EQ(Gateway().GetEmailBody(2, 2), "");

  Gateway().AddEmailAttachment(2, u"/home/a/Term 1.pdf");
  // Paths are compared without case, so this is the same file as the line before; the first
  // spelling is kept and no second row appears.
  Gateway().AddEmailAttachment(2, u"/HOME/A/TERM 1.PDF");
  Gateway().AddEmailAttachment(2, u"/home/a/b.pdf");
  EXPECT_EQ(Attachments(2), "/home/a/b.pdf;/home/a/Term 1.pdf;");
  Gateway().DeleteEmailAttachment(2, u"/home/a/B.PDF");
  EXPECT_EQ(Attachments(2), "/home/a/Term 1.pdf;");

  // The client stamps a draft when the transport has taken it.
  EXPECT_EQ(Gateway().ExecuteSQL("UPDATE Emails SET SentLT = 123 WHERE EmailID = 2;"), 1);

  // E-mail 2 counts as sent from here on, while e-mail 1 is still a draft for the checks on format
  // and file name. Group 2 is unknown in this test, as none has been added, and 256 characters are
  // one over the limit.
  struct Refusal {
    std::function<void()> call;
    const char* fault;
  } refusals[] = {
      {[&] { Gateway().CreateEmail("x", 0, 2); },
       "The recipient type must be 0 (a family) or 1 (a customer group), not 2."},
      {[&] { Gateway().CreateEmail("x", 4, 0); }, "The recipient 4 does not exist."},
      {[&] { Gateway().CreateEmail("x", 2, 1); }, "The recipient 2 does not exist."},
      {[&] { Gateway().SetEmailBody(2, 1, "changed"); },
       "E-mail 2 has been sent and cannot be changed."},
      {[&] { Gateway().AddEmailAttachment(2, u"/c.pdf"); },
       "E-mail 2 has been sent and cannot be changed."},
      {[&] { Gateway().DeleteEmailAttachment(2, u"/home/a/Term 1.pdf"); },
       "E-mail 2 has been sent and cannot be changed."},
      {[&] { Gateway().ExecuteSQL("UPDATE Emails SET Subject = 'x' WHERE EmailID = 2;"); },
       "A sent e-mail cannot be changed."},
      {[&] { Gateway().SetEmailBody(1, 3, "x"); }, "The body format must be 0, 1 or 2, not 3."},
      {[&] { Gateway().AddEmailAttachment(1, u""); },
       "An attachment's file name must have 1 to 255 characters."},
      {[&] { Gateway().AddEmailAttachment(1, std::u16string(256, u'f')); },
       "An attachment's file name must have 1 to 255 characters."},
      {[&] { Gateway().GetEmailBody(9, 1); }, "There is no e-mail 9."},
      {[&] { Gateway().DeleteEmail(9); }, "There is no e-mail 9."},
  };
  for (const Refusal& r : refusals) {
    // Looks for the message inside the fault, so further text around it does not matter.
    EXPECT_NE(FaultOf(r.call).find(r.fault), std::string::npos) << r.fault;
  }
  EXPECT_EQ(Rows("SELECT EmailID, SentLT, Subject FROM Emails"),
            "1|0|null\n2|123|" + std::string(50, 's') + "\n");
  EXPECT_EQ(Gateway().GetEmailBody(2, 1), "{\\rtf1 Hi}");
  EXPECT_EQ(Attachments(2), "/home/a/Term 1.pdf;");
  EXPECT_EQ(Attachments(1), "");

  // Being sent protects an e-mail from changes but not from deletion, which takes its bodies and
  // attachments along.
  Gateway().DeleteEmail(2);
  EXPECT_EQ(Rows("SELECT EmailID FROM Emails"), "1\n");
  EXPECT_EQ(Rows("SELECT Count(*) FROM EmailAttachments"), "0\n");
  EXPECT_EQ(Rows("SELECT Count(*) FROM EmailBodies"), "0\n");
}

}  // namespace
}  // namespace qb::test
