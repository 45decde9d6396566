// The Service Details page hosted as the main form hosts it, against a live
// data server: the change reasons each status allows, the service records
// with their pending changes, the tree and its sub-frames, "Query
// Service", "Save Changes" and leaving with unsent profiles.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <memory>
#include <string>
#include <vector>

#include "approvals_page_fixture.h"
#include "ccms/service/change_reasons.h"
#include "ccms/service/services_list.h"
#include "ccms/service/ui/approvals_frame.h"
#include "ccms/service/ui/service_frame.h"
#include "core/day_numbers.h"
#include "dataserver/ccms_sim.h"
#include "shell/controls/ta_edit.h"

namespace qb::test {
namespace {

// Two sites: long day care (4) at North with its record, after school care
// (1) at North never queried, long day care at South with a record and no
// accreditation.
class ServiceDetailsPageTest : public ApprovalsPageTest {
 protected:
  // Seeds the database directly, without going through the page. The record that site 1 lacks for
  // care type 1, and the rows for site 9, which has no service, are as deliberate as the complete
  // ones: the tests rely on these gaps.
  void SetUp() override {
    ApprovalsPageTest::SetUp();
    Run("INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType, PostCode) VALUES (1, "
        "'North', 'NTH', 1, '2999'), (2, 'South', 'STH', 2, '2998')");
    // The last row, care type 0 without an approval id, is no approval. The tree must leave it
    // out, so four Funding rows give three top-level nodes.
    Run("INSERT INTO Funding (LocationID, CareType, CCBApprovalId, ApprovalDate, Places, "
        "CCMSLoginName, CCMSPassword, EndDate) VALUES (1, 4, '4001', 45000, 10, 'svc', 'pw', 0), "
        "(1, 1, '1001', 45000, 6, 'svc', 'pw', 0), (2, 4, '4002', 45100, 8, 'svc', 'pw', 0), (1, "
        "0, NULL, 0, 0, NULL, NULL, 0)");
    // South's NULL columns check that a missing value loads as an empty string, and its end date
    // gives the end date row something to show, where North's 0 must show as blank.
    Run("INSERT INTO ServiceDetails (LocationID, CareType, ServiceType, CCBStartDate, CCBEndDate, "
        "CCBApprovalStatus, CCBPendingClosureDate, ServiceName, ServiceStreet, ServiceSuburb, "
        "ServiceState, ServicePostcode, PostalStreet, ServiceABN, ServicePhoneNumber, "
        "ServiceFaxNumber, ServiceEmail, OperatorName) VALUES (1, 4, 'LDC', 45000, 0, "
        "'Approved', 0, 'North', '1 Main St', 'Sunnyside', 'NSW', '2999', 'PO Box 1', "
        "'12345678901', '02 5550 1234', '02 5550 9999', 'north@example.org', 'Sunny Care'), (2, "
        "4, 'LDC', 45100, 46100, 'Approved', 46100, 'South', '9 Side St', 'Shady', 'NSW', '2998', "
        "NULL, NULL, NULL, NULL, NULL, 'Sunny Care')");
    // The row for site 9 has no ServiceDetails row to belong to. Loading must drop it, not make a
    // record for it.
    Run("INSERT INTO ApprovalPlaces (LocationID, CareType, AgeGroupID, NumberOfPlaces) VALUES (1, "
        "4, 1, 4), (1, 4, 2, 6), (9, 4, 1, 5)");
    // The long accreditation name is there for the column width check in the tree test, so
    // shortening it would leave that check without meaning.
    Run("INSERT INTO Accreditations (LocationID, CareType, AccreditationNumber, "
        "AccreditationType, AccreditationName, Status, IssuedBy, IssuedDate) VALUES (1, 4, "
        "'SA-4001', 'Service Approval', 'National Quality Framework for early childhood "
        "education and care services', 'Current', 'NSW Regulatory Authority', 45000), (9, 4, "
        "'SA-9', 'X', 'Y', 'Z', 'W', 0)");
  }

  // Joins each top-level caption to its number of children, so one comparison covers order,
  // duplicates and sub-nodes: "NTH - LDC(2)" is an approval with two nodes below it.
  std::vector<std::string> TreeCaptions() {
    std::vector<std::string> captions;
    for (int i = 0; i < frame_->tvwServices->topLevelItemCount(); ++i) {
      captions.push_back(Node(i)->text(0).toStdString() + "(" +
                         std::to_string(Node(i)->childCount()) + ")");
    }
    return captions;
  }
  // Reads the value column of the service frame's fixed list. A service frame must be showing and
  // the row must exist, since neither pointer is checked.
  std::string FixedRow(int row) {
    return frame_->ServiceFrame()->lvwServiceDetails->topLevelItem(row)->text(1).toStdString();
  }
  // Asks for three things together: the label is up, the service panel is hidden and no sub-frame
  // is left. isVisible is also false while a parent is hidden, so this can be true only while the
  // page itself is on show.
  bool NoDetailsShown() {
    return frame_->lblNoServiceDetails->isVisible() && !frame_->pnlService->isVisible() &&
           !frame_->SubFrame();
  }
};

TEST_F(ServiceDetailsPageTest, EachStatusAllowsItsOwnReasonsInReasonOrder) {
  // The rows go in out of order, so the ascending reasons expected below must come from sorting
  // and not from the order of insertion.
  Run("DELETE FROM AllowedChangeReasons; INSERT INTO AllowedChangeReasons VALUES (2, 5), (1, 2), "
      "(2, 3), (1, 1), (1, 9), (3, 4)");
  TChangeReasonsList reasons(true);
  // The allowed list is built on the reasons list, so the reasons are declared first and therefore
  // destroyed last.
  TAllowedReasonsList allowed(reasons);
  LoadChangeReasons(reasons, allowed, live_->Gateway());
  struct Case {
    int32_t status;
    std::string reasons;
  } const cases[] = {
      {1, "1 New service,2 Change of hours,"},  // 9 names no reason
      {2, "3 Temporary closure,5 Correction,"},
      {3, "4 Permanent closure,"},
      {4, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    // The caller owns the returned list but not the reasons in it. Destroying it at the end of
    // each pass must leave them alive, as the Find after the loop still reads one. Status 4 has no
    // rows and must give an empty list, not a null pointer, because the loop dereferences it.
    std::unique_ptr<TChangeReasonsList> forStatus = allowed.ReasonsForStatus(c.status);
    EXPECT_FALSE(forStatus->OwnsObjects());
    std::string text;
    for (const TChangeReason* reason : *forStatus) {
      text += std::to_string(reason->ChangeReasonID) + " " + reason->ChangeReason + ",";
    }
    EXPECT_EQ(text, c.reasons);
  }
  EXPECT_EQ(reasons.Find(4)->ChangeReason, "Permanent closure");
  EXPECT_EQ(reasons.Find(9), nullptr);
}

TEST_F(ServiceDetailsPageTest, PendingChangesShowUntilACurrentProfileCCMSProcessedOvertakesThem) {
  // Profiles 5 and 6 both wait for site 1's long day care. Profile 7 is for site 9, which has no
  // record, so its change must appear nowhere.
  Run("INSERT INTO OperationalProfiles (OperationalProfileID, LocationID, CareType, StatusID, "
      "IsCurrent) VALUES (5, 1, 4, 1, 0), (6, 1, 4, 1, 0), (7, 9, 4, 1, 0)");
  // The second column picks the field: 1 is the service name, 3 the street and 11 the postal
  // postcode. Profile 6 goes in before 5, yet its name must win because its id is higher. The NULL
  // for field 3 blanks the street instead of leaving the old one.
  Run("INSERT INTO NewServiceDetails VALUES (6, 1, 'North Two'), (5, 1, 'North One'), (5, 3, "
      "NULL), (5, 11, '2000'), (5, 12, 'ignored'), (7, 1, 'Nowhere')");
  // The cases build on each other, because the database keeps what earlier ones ran; reordering
  // them changes the results. "profile 5 current" sets just the status, as the case before it
  // already set IsCurrent. Profile 5's blank street and postcode then drop away, giving "North
  // Two|1 Main St|", while the name still comes from profile 6.
  struct Case {
    const char* name;
    const char* profiles;  // run before loading
    const char* shown;     // name, street, postal postcode of site 1's record
  } const cases[] = {
      {"waiting", "", "North Two||2000"},
      {"a lower current profile",
       "INSERT INTO OperationalProfiles (OperationalProfileID, "
       "LocationID, CareType, StatusID, IsCurrent) VALUES (4, 1, 4, "
       "3, 1)",
       "North Two||2000"},
      {"current but not processed",
       "UPDATE OperationalProfiles SET IsCurrent = 1, StatusID = 2 "
       "WHERE OperationalProfileID = 5",
       "North Two||2000"},
      {"profile 5 current",
       "UPDATE OperationalProfiles SET StatusID = 3 WHERE "
       "OperationalProfileID = 5",
       "North Two|1 Main St|"},
      {"profile 6 current",
       "UPDATE OperationalProfiles SET IsCurrent = 1, StatusID = 3 WHERE "
       "OperationalProfileID = 6",
       "North|1 Main St|"},
  };
  TServicesList services;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (*c.profiles) {
      Run(c.profiles);
    }
    // The same list is loaded again in each pass. A count that stays at 2 shows that loading
    // replaces the old records instead of adding to them.
    LoadServiceRecords(services, live_->Gateway());
    ASSERT_EQ(services.Count(), 2);
    // Looked up again after each load, so no pointer into the previous contents is used.
    const TServiceDetails* north = services.Find(1, 4);
    EXPECT_EQ(north->ServiceName + "|" + north->ServiceStreet + "|" + north->PostalPostcode,
              c.shown);
    EXPECT_EQ(services.Find(9, 4), nullptr);
  }
  const TServiceDetails* north = services.Find(1, 4);
  EXPECT_EQ(north->Places.Count(), 2);
  EXPECT_EQ(north->Accreditations.Count(), 1);
  EXPECT_EQ(north->Accreditations[0]->IssuedDate, 45000);
  // The phone number is NULL in the database and must arrive as an empty string.
  EXPECT_EQ(services.Find(2, 4)->ServicePhoneNumber, "");
  EXPECT_EQ(services.Find(2, 4)->CCBPendingClosureDate, 46100);
}

TEST_F(ServiceDetailsPageTest, TheTreeListsFundedApprovalsOnceAndShowsEachRecord) {
  Open();
  // Activating the page again after Open must not list the approvals a second time.
  frame_->Activate(WindowHandle(main_.get()));
  Idle();
  // The captions are in order although long day care was inserted before school care at North. The
  // Funding row with care type 0 does not appear.
  EXPECT_EQ(TreeCaptions(),
            (std::vector<std::string>{"NTH - ASC(2)", "NTH - LDC(2)", "STH - LDC(2)"}));
  EXPECT_EQ(Node(1, 0)->text(0), "Operational Profiles");
  EXPECT_EQ(Node(1, 1)->text(0), "Fee Sets");

  // The first approval was never queried: none of its nodes has a record.
  EXPECT_EQ(frame_->tvwServices->currentItem(), Node(0));
  // Here -1 stands for the approval's own node, and 0 and 1 for its Operational Profiles and Fee
  // Sets nodes.
  for (int child : {-1, 0, 1}) {
    Select(Node(0, child));
    EXPECT_TRUE(NoDetailsShown()) << child;
    EXPECT_EQ(frame_->ShownKind, TApprovalsFrame::skNone);
  }

  Select(Node(1));
  // Kept so that a later check can tell whether the page reused this frame or made another.
  TServiceFrame* shown = frame_->ServiceFrame();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->objectName(), "ServiceFrame1");
  EXPECT_EQ(frame_->ShownKind, TApprovalsFrame::skService);
  EXPECT_FALSE(frame_->lblNoServiceDetails->isVisible());
  EXPECT_EQ(shown->edtServiceName->text(), "North");
  EXPECT_EQ(shown->edtPostalStreet->text(), "PO Box 1");
  EXPECT_EQ(FixedRow(0), "LDC");
  EXPECT_EQ(FixedRow(1), DayNoToText(45000));
  EXPECT_EQ(FixedRow(2), "");  // no end date
  EXPECT_EQ(FixedRow(6), "Sunny Care");
  ASSERT_EQ(shown->lvwPlaces->topLevelItemCount(), 2);
  EXPECT_EQ(shown->lvwPlaces->topLevelItem(1)->text(0), "13 to 24 months");
  EXPECT_EQ(shown->lvwPlaces->topLevelItem(1)->text(1), "6");
  // Accreditation columns fit the long name.
  QTreeWidget* accreditations = shown->lvwAccreditations;
  // Measures just the start of the long name, in the list's own font, so the check does not depend
  // on the fonts of the machine running it.
  const int nameWidth =
      accreditations->fontMetrics().horizontalAdvance("National Quality Framework");
  EXPECT_GT(accreditations->columnWidth(2), nameWidth);

  // Another approval's record in the same frame; without accreditations the
  // columns of a fresh frame stay at their header widths.
  Select(Node(2));
  EXPECT_EQ(frame_->ServiceFrame(), shown);
  EXPECT_EQ(shown->edtServiceName->text(), "South");
  EXPECT_EQ(FixedRow(2), DayNoToText(46100));
  EXPECT_EQ(shown->lvwPlaces->topLevelItemCount(), 0);
  EXPECT_EQ(accreditations->topLevelItemCount(), 0);
  // A child node swaps the service frame for another sub-frame: ServiceFrame() becomes null while
  // the panel stays visible to hold the new one. From here on the pointers taken earlier must not
  // be used.
  Select(Node(2, 0));
  EXPECT_EQ(frame_->ServiceFrame(), nullptr);
  EXPECT_TRUE(frame_->pnlService->isVisible());
  // Returning to the approval makes a new service frame, so it is fetched from the page again.
  // South has no accreditations, so nothing has widened its columns.
  Select(Node(2));
  EXPECT_LT(frame_->ServiceFrame()->lvwAccreditations->columnWidth(2), nameWidth);
}

TEST_F(ServiceDetailsPageTest, QueryServiceMakesTheRecordOrReportsTheFailure) {
  Open();
  // Open selects the first approval, North's school care, which has no record yet. That is the one
  // both queries below ask about.
  EXPECT_TRUE(NoDetailsShown());
  {
    // The braces close this database handle before the click sends the server to work on the same
    // service.
    auto service = live_->Server().Services().Open(kLiveService);
    SetCCMSMode(service->Db(), TCCMSMode::Refuse);
  }
  std::vector<SeenModal> seen = Click(frame_->btnQueryService, {PressOk});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Failed");
  EXPECT_EQ(seen[0].text, "Query failed.");
  EXPECT_TRUE(NoDetailsShown());

  {
    auto service = live_->Server().Services().Open(kLiveService);
    SetCCMSMode(service->Db(), TCCMSMode::Answer);
  }
  seen = Click(frame_->btnQueryService, {PressOk});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Success");
  EXPECT_EQ(seen[0].text, "Query succeeded.");
  // The new record appears without the node being selected again.
  ASSERT_NE(frame_->ServiceFrame(), nullptr);
  EXPECT_EQ(frame_->ServiceFrame()->edtServiceName->text(), "North");
  EXPECT_EQ(FixedRow(0), "ASC");
  // The fixture holds no places for this approval, so both rows come from the simulated CCMS
  // answer.
  EXPECT_EQ(frame_->ServiceFrame()->lvwPlaces->topLevelItemCount(), 2);
}

TEST_F(ServiceDetailsPageTest, QueryServiceWithoutApprovalsOrSelectionAsksNothingOfCCMS) {
  // Leaves just the row with care type 0, so the tree is empty and the first click must do
  // nothing, not even show a message.
  Run("DELETE FROM Funding WHERE CareType <> 0");
  Open();
  EXPECT_EQ(frame_->tvwServices->topLevelItemCount(), 0);
  EXPECT_TRUE(Click(frame_->btnQueryService).empty());
  // The page is closed before the new approval goes in and opened again, so that the tree is built
  // from the changed table.
  frame_->Deactivate();
  Run("INSERT INTO Funding (LocationID, CareType, CCBApprovalId) VALUES (1, 4, '4001')");
  Open();
  // With an approval listed but no current node, the click must explain itself instead of
  // querying.
  frame_->tvwServices->setCurrentItem(nullptr);
  const std::vector<SeenModal> seen = Click(frame_->btnQueryService, {PressOk});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "No Funding Selected");
  EXPECT_EQ(seen[0].text, "Click on Funding Type to query.");
  // Covers both clicks: neither the empty tree nor the missing selection may reach the query call.
  EXPECT_EQ(CallsOf("QueryCCBApproval"), 0);
}

TEST_F(ServiceDetailsPageTest, SaveChangesSendsTheEditedRecordAndClearsModified) {
  Open();
  Select(Node(1));
  TServiceFrame* shown = frame_->ServiceFrame();
  EXPECT_FALSE(frame_->btnSaveChanges->isEnabled());
  // Typing through key events sets the edits' modified flags, which setText would clear. Save
  // Changes depends on those flags.
  QTest::keyClicks(shown->edtPhone, " 0");
  shown->edtFax->selectAll();
  QTest::keyClick(shown->edtFax, Qt::Key_Delete);
  shown->edtServiceName->selectAll();
  // The spaces around the name are typed on purpose. They must be gone from both the database and
  // the record after saving.
  QTest::keyClicks(shown->edtServiceName, "  North Early Learning ");
  QTest::keyClicks(shown->edtPostalState, "qld");
  // The field drops the letters as they are typed, so "4a0x01" leaves "4001". The state field
  // likewise turns "qld" into capitals.
  QTest::keyClicks(shown->edtPostalPostcode, "4a0x01");
  Idle();
  EXPECT_EQ(shown->edtPostalState->text(), "QLD");
  EXPECT_EQ(shown->edtPostalPostcode->text(), "4001");
  EXPECT_TRUE(frame_->btnSaveChanges->isEnabled());

  EXPECT_TRUE(Click(frame_->btnSaveChanges).empty());
  // The emptied fax number does not overwrite the stored one: the row keeps "02 5550 9999", while
  // the record behind the frame holds an empty string.
  EXPECT_EQ(Rows("SELECT ServicePhoneNumber, ServiceFaxNumber, ServiceEmail, ServiceName, "
                 "PostalState, PostalPostcode FROM ServiceDetails WHERE LocationID = 1 AND "
                 "CareType = 4"),
            "02 5550 1234 0|02 5550 9999|north@example.org|North Early Learning|QLD|4001");
  EXPECT_FALSE(shown->AnyModified());
  EXPECT_FALSE(frame_->btnSaveChanges->isEnabled());
  EXPECT_EQ(shown->Details->ServiceName, "North Early Learning");
  EXPECT_EQ(shown->Details->ServiceFaxNumber, "");

  // A failed save keeps the record and the edits as they were.
  QTest::keyClicks(shown->edtWebsite, "www.example.org");
  {
    auto service = live_->Server().Services().Open(kLiveService);
    SetCCMSMode(service->Db(), TCCMSMode::Refuse);
  }
  const std::vector<SeenModal> seen = Click(frame_->btnSaveChanges, {PressOk});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "CCMS refused the request");
  EXPECT_TRUE(shown->edtWebsite->isModified());
  EXPECT_EQ(shown->Details->ServiceWebAddress, "");
}

TEST_F(ServiceDetailsPageTest, LeavingWithUnsentProfilesAsksWhenPromptedAndStaysWhenNot) {
  Open();
  EXPECT_TRUE(frame_->CanLeave(true));
  Run("INSERT INTO OperationalProfiles (LocationID, CareType, StatusID) VALUES (1, 4, 1)");
  {
    // No answer is scripted because no message may appear. Unsent profiles alone must make
    // CanLeave return false when prompting is off.
    ModalScript script;
    EXPECT_FALSE(frame_->CanLeave(false));
    Idle();
    EXPECT_TRUE(script.Seen().empty());
  }
  struct Case {
    QMessageBox::StandardButton answer;
    bool leaves;
  } const cases[] = {{QMessageBox::No, false}, {QMessageBox::Yes, true}};
  for (const Case& c : cases) {
    ModalScript script;
    // The answer is queued before the call, since CanLeave does not return until its message box
    // is closed.
    script.Then(Press(c.answer));
    EXPECT_EQ(frame_->CanLeave(true), c.leaves);
    ASSERT_EQ(script.Seen().size(), 1u);
    EXPECT_EQ(script.Seen()[0].title, "Unsent Operational Profles");
    EXPECT_EQ(script.Seen()[0].text,
              "There are new Operational Profiles for NTH - LDC\nthat have not been "
              "sent.\n\nYou need to click the \"Send Profiles\" button for Funding\n"
              "Approvals with new profiles, or they will not be sent.\n\nAre you sure you "
              "want to exit this form now?");
  }
}

}  // namespace
}  // namespace qb::test
