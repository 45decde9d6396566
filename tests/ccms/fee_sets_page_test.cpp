// The Service Details page's fee sets: the dates list and the fee set
// shown, a new fee set's date and the header copied forward from the
// current one, its age group fees, and sending it.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "approvals_page_fixture.h"
#include "ccms/service/ui/age_group_fees_dlg.h"
#include "ccms/service/ui/fees_frame.h"
#include "shell/controls/rlist_box.h"

namespace qb::test {
namespace {

// Day 46000, shown as 9/12/2025, at 11:00; long times count seconds, so the hours are added as 11
// * 3600.
const int32_t kSentLT = DayNoToLongTime(46000) + 11 * 3600;

// Joins the items with commas and no spaces, so an empty result means that the box has no items.
std::string Items(const QComboBox* combo) {
  std::string items;
  for (int i = 0; i < combo->count(); ++i) {
    items += (i ? "," : "") + combo->itemText(i).toStdString();
  }
  return items;
}

// Rows are parted by semicolons and cells by bars. Empty cells keep their bar, so a row ending in
// a bar has nothing in its last column.
std::string ListRows(const QTreeWidget* list) {
  std::string rows;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* row = list->topLevelItem(i);
    rows += i ? ";" : "";
    for (int c = 0; c < list->columnCount(); ++c) {
      rows += (c ? "|" : "") + row->text(c).toStdString();
    }
  }
  return rows;
}

// The first three texts are what the user would choose or type; ticked holds the object names of
// the checkboxes, not their captions.
struct TFee {
  const char* ageGroup;
  const char* period;
  const char* amount;
  std::vector<const char*> ticked;
};

// Fills "Add Age Group Fees" as a user does and presses OK; what the
// dialog offered: age groups, periods, then the inclusions not offered.
ModalScript::Step AgeGroupFee(TFee fee, std::string* offered = nullptr) {
  // The fee is captured by value because the step runs later, when the dialog opens. The offered
  // string is captured by address and must still exist then.
  return [fee, offered](QWidget* modal) {
    auto* dlg = qobject_cast<TAgeGroupFeesDlg*>(modal);
    // A failed assertion leaves only this step, not the test that scripted it.
    ASSERT_NE(dlg, nullptr);
    // Recorded before any choice is made, so it shows the dialog as it first appears.
    if (offered) {
      *offered = Items(dlg->cboAgeGroup) + "/" + Items(dlg->cboPeriod) + "/";
      // A checkbox that is disabled is one the care type does not offer; only those captions are
      // added.
      for (QCheckBox* box : dlg->InclusionBoxes()) {
        *offered += box->isEnabled() ? "" : box->text().toStdString() + ",";
      }
    }
    for (auto [combo, text] :
         {std::pair{dlg->cboAgeGroup, fee.ageGroup}, {dlg->cboPeriod, fee.period}}) {
      // A text that is not in the box gives index -1, which clears the choice. A case with an
      // empty period uses this to leave the period unset.
      combo->setCurrentIndex(combo->findText(QLatin1String(text)));
    }
    // Typed key by key rather than set, so the amount passes through the same input handling as a
    // user's typing.
    QTest::keyClicks(dlg->edtAmount, QLatin1String(fee.amount));
    for (const char* name : fee.ticked) {
      dlg->findChild<QCheckBox*>(QLatin1String(name))->setChecked(true);
    }
    dlg->OKBtn->click();
  };
}

// North's long day care (4) with fee sets 1 (from 15/03/2023, ended), 2
// (from 9/12/2025, current) and 3 (from next Saturday, rejected); after
// school care (1) without any. Ruth Cole (7) is a current contact of long
// day care; Sam Lee (8) will be from next year; Ann Bell (9) is staff but
// no contact.
class FeeSetsPageTest : public ApprovalsPageTest {
 protected:
  void SetUp() override {
    ApprovalsPageTest::SetUp();
    AddNorthApprovals();
    Run("INSERT INTO ServiceDetails (LocationID, CareType, ServiceName) VALUES (1, 4, 'North'), "
        "(1, 1, 'North OSHC')");
    Run("INSERT INTO Personnel (PersonID, FirstName, LastName) VALUES (7, 'Ruth', 'Cole'), (8, "
        "'Sam', 'Lee'), (9, 'Ann', 'Bell')");
    Run("INSERT INTO ServicePersonnel (LocationID, CareType, PersonID) VALUES (1, 4, 7), (1, 4, "
        "8), (1, 4, 9)");
    // Three staff differ in one point each: Ruth is a current contact, Sam's record starts 20 days
    // from today and is not yet current, and Ann's is current without the contact mark.
    Run("INSERT INTO PersonnelUpdates (LocationID, CareType, PersonID, DoE, Status, IsCurrent, "
        "IsContact) VALUES (1, 4, 7, 45000, 'Accepted', 1, 1), (1, 4, 8, " +
        N(kToday + 20) + ", 'Accepted', 0, 1), (1, 4, 9, 45000, 'Accepted', 1, 0)");
    Run("INSERT INTO PublishedComments VALUES (5, 'Fees are due weekly')");
    // Set 1 expires on day 45999, the day before set 2 starts on 46000. An expiry of 0 means none.
    // The zeros and NULLs of set 3 test how an almost empty header is shown.
    Run("INSERT INTO FeeHeaders (FeeHeaderID, LocationID, CareType, DoE, IsCurrent, ExpiryDate, "
        "ContactPersonID, TransportServiceID, EducationProgramsID, ExcursionIncursionID, "
        "AdditionalLevy, LevyAmount, PublishedCommentsID, Email, Phone, Website) VALUES (1, 1, 4, "
        "45000, 0, 45999, 7, 1, 2, 3, 1, 12.5, 5, 'old@example.org', '02 5550 0000', NULL), (2, "
        "1, 4, 46000, 1, 0, 7, 2, 0, 3, 0, 0, 5, NULL, '02 5550 1234', 'www.example.org'), (3, "
        "1, 4, " +
        N(kToday + 3) + ", 0, 0, 0, 0, 0, 0, 0, 0, 0, NULL, NULL, NULL)");
    // Set 2 has a daily fee of 95.5 with all six inclusions and a weekly fee of 410 with none. The
    // other two sets have no fees, so their lists must come out empty.
    Run("INSERT INTO FeeDetails VALUES (2, 3, 1, 95.5, 1, 1, 1, 1, 1, 1), (2, 4, 5, 410, 0, 0, "
        "0, 0, 0, 0)");
    // The rejected update has a reason but no FH number, while the accepted ones have a number and
    // no reason.
    Run("INSERT INTO FeeUpdates VALUES (1, 0, 'FH000000003', 'Accepted', NULL), (2, " + N(kSentLT) +
        ", 'FH000000007', 'Accepted', NULL), (3, " + N(kSentLT) +
        ", NULL, 'Rejected', 'Age group not offered for this care type')");
  }

  // Approval 1 is long day care and 0 is after school care. The frame returned belongs to the node
  // selected here, so it has to be fetched again after another node is selected.
  TFeesFrame* OpenFees(int approval = 1) {
    Open();
    Select(Node(approval, 1));
    TFeesFrame* fees = frame_->FeesFrame();
    EXPECT_NE(fees, nullptr);
    return fees;
  }
  // The header shown: options, contact, levy, comment, e-mail, phone,
  // website.
  std::string Header(TFeesFrame* f) {
    std::string text;
    for (QComboBox* box :
         {f->cboTransport, f->cboEducation, f->cboExcursions, f->cboContactPerson}) {
      // A box without a choice adds only its bar, so the position in the text still tells which
      // box is empty.
      text += box->currentText().toStdString() + "|";
    }
    // The levy amount is included even when the levy is not ticked, which is why such headers read
    // "no levy $0.00".
    return text + (f->chkAdditionalLevy->isChecked() ? "levy " : "no levy ") +
           f->edtLevyAmount->text().toStdString() + "|" +
           f->mmoComment->toPlainText().toStdString() + "|" + f->edtEmail->text().toStdString() +
           "|" + f->edtPhone->text().toStdString() + "|" + f->edtWebsite->text().toStdString();
  }
  // True when no new set is being entered: the header is locked, the panel for adding fees is
  // hidden, and a new set can be started but not sent.
  bool Viewing(TFeesFrame* f) {
    return !f->NewFeeSet && !f->gbxFeeHeader->isEnabled() && !f->pnlAddInclusion->isVisible() &&
           f->btnAddFeeSet->isEnabled() && !f->btnSendFees->isEnabled();
  }
  // Starts a new fee set from the date typed; the boxes seen after the
  // date box.
  std::vector<std::string> AddFeeSet(TFeesFrame* f, const char* date) {
    // The second step presses OK on the box that follows the date, be it a refusal or the
    // instruction for the new set, so both outcomes can be checked in the same way.
    std::vector<std::string> boxes =
        Boxes(Click(f->btnAddFeeSet, {TypeLine(QLatin1String(date)), PressOk}));
    // The first box is the date prompt itself, which is the same each time.
    boxes.erase(boxes.begin());
    return boxes;
  }
};

// Walks through all three sets, going back to set 2 after set 1 to show that nothing of the
// earlier set stays on the page.
TEST_F(FeeSetsPageTest, TheDatesListSelectsTheFeeSetInForceAndEachDateShowsItsSet) {
  TFeesFrame* f = OpenFees();
  EXPECT_EQ(f->objectName(), "FeesFrame1");
  // Each entry is the date followed by the fee set's id, and the dates run from the oldest to the
  // newest.
  EXPECT_EQ(Dates(f->lbxFeeHeaderDoE),
            (std::vector<std::string>{"15/03/2023#1", "9/12/2025#2", "20/12/2025#3"}));
  // The second row is set 2, the current one, although a later date follows it.
  EXPECT_EQ(f->lbxFeeHeaderDoE->currentRow(), 1);
  EXPECT_TRUE(Viewing(f));
  EXPECT_EQ(f->lblFundingType->text(), "LDC");
  EXPECT_EQ(f->lblDateOfEffect->text(), "9/12/2025");
  // Transport option 2, education 0 and excursions 3 appear as "Included in Fee", nothing and
  // "Additional Charge".
  EXPECT_EQ(Header(f),
            "Included in Fee||Additional Charge|Ruth Cole|no levy $0.00|Fees are due "
            "weekly||02 5550 1234|www.example.org");
  // While a set is being viewed, an option of 0 leaves its box without items, not merely without a
  // choice.
  EXPECT_EQ(f->cboEducation->count(), 0);
  EXPECT_EQ(ListRows(f->lvwAgeGroupFees),
            "Under 12 months|Daily|$95.50|Nappies, Breakfast, Morning Tea, Lunch, Afternoon Tea, "
            "Other Meals;Preschool|Weekly|$410.00|");
  EXPECT_EQ(f->lblCurrent->text(), "YES");
  // An expiry of 0 has to appear as an empty text, not as a date.
  EXPECT_EQ(f->lblExpiryDate->text(), "");
  EXPECT_EQ(ListRows(f->lvwFeeUpdates), LongTimeToText(kSentLT) + "|FH000000007|Accepted|");

  ClickDate(f->lbxFeeHeaderDoE, 0);
  EXPECT_EQ(Header(f),
            "Not Provided|Included in Fee|Additional Charge|Ruth Cole|levy "
            "$12.50|Fees are due weekly|old@example.org|02 5550 0000|");
  EXPECT_EQ(f->lblCurrent->text(), "NO");
  // Day 45999, one day before the next set begins.
  EXPECT_EQ(f->lblExpiryDate->text(), "8/12/2025");
  EXPECT_EQ(ListRows(f->lvwAgeGroupFees), "");

  // A set without an e-mail after one with it.
  ClickDate(f->lbxFeeHeaderDoE, 1);
  // The NULL e-mail of set 2 must clear the address that set 1 had just put there.
  EXPECT_EQ(f->edtEmail->text(), "");

  ClickDate(f->lbxFeeHeaderDoE, 2);
  EXPECT_EQ(Header(f), "||||no levy $0.00||||");
  EXPECT_EQ(ListRows(f->lvwFeeUpdates),
            LongTimeToText(kSentLT) + "||Rejected|Age group not offered for this care type");
}

// Today is 17/12/2025 in these tests. The dates refused are today itself, 15 days ahead, and a
// text that is no date; 31/12/2025 is exactly 14 days ahead and is accepted.
TEST_F(FeeSetsPageTest, ANewFeeSetStartsTomorrowAtTheEarliestAndTwoWeeksAheadAtTheLatest) {
  TFeesFrame* f = OpenFees();
  struct Case {
    const char* typed;
    const char* box;
  } const cases[] = {
      {"17/12/2025", "Future Date Needed: Date of Effect must be tomorrow or later."},
      {"1/01/2026", "Date Too Future: Date of Effect cannot be more than 14 days in advance."},
      {"1/1/26x", "Invalid Date: Date needs to be in d/mm/yyyy format."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // A refused date leads to one box and leaves the page viewing, with no half-started entry.
    EXPECT_EQ(AddFeeSet(f, c.typed), std::vector<std::string>{c.box});
    EXPECT_TRUE(Viewing(f));
  }

  // From the current set: its header, its comment; only current contacts.
  const std::vector<std::string> boxes = AddFeeSet(f, "31/12/2025");
  ASSERT_EQ(boxes.size(), 1u);
  // Only the first line is compared in full, because the instructions below it depend on whether a
  // previous set was copied.
  EXPECT_EQ(boxes[0].substr(0, boxes[0].find('\n')),
            "Add Fees Instruction: This is a new Fee Set to start from 31/12/2025.");
  EXPECT_NE(boxes[0].find("have been copied forward from the\nprevious fee set."),
            std::string::npos);
  // Sam and Ann are left out, so the list for a new set holds only contacts who are current today.
  EXPECT_EQ(Items(f->cboContactPerson), "Ruth Cole");
  // All three options can be chosen during entry, whatever option was copied.
  EXPECT_EQ(Items(f->cboTransport), "Not Provided,Included in Fee,Additional Charge");
  EXPECT_EQ(Header(f),
            "Included in Fee||Additional Charge|Ruth Cole|no levy $0.00|Fees are due "
            "weekly||02 5550 1234|www.example.org");
  EXPECT_TRUE(f->gbxFeeHeader->isEnabled());
  // The amount stays locked because the copied set has no levy; ticking the checkbox unlocks it.
  EXPECT_FALSE(f->edtLevyAmount->isEnabled());
  EXPECT_TRUE(f->pnlAddInclusion->isVisible());
  EXPECT_FALSE(f->gbxFeeStatus->isVisible());
  // Only the header is copied forward. The age group fees of the current set are not, so they have
  // to be entered again.
  EXPECT_EQ(ListRows(f->lvwAgeGroupFees), "");
  EXPECT_FALSE(f->btnAddFeeSet->isEnabled());
  EXPECT_TRUE(f->btnSendFees->isEnabled());
  // The new date carries id 0 until the set is saved and gets its own id.
  EXPECT_EQ(Dates(f->lbxFeeHeaderDoE).back(), "31/12/2025#0");
  EXPECT_EQ(f->lbxFeeHeaderDoE->currentRow(), 3);
  ASSERT_NE(f->NewFeeSet, nullptr);
  // The copied values must be in the new set itself as well as in the boxes, as option 2 and
  // person 7 are here.
  EXPECT_EQ(f->NewFeeSet->TransportServiceOptionID, 2);
  EXPECT_EQ(f->NewFeeSet->ContactPersonID, 7);

  // Clicking a date while entering shows that set and ends the entry.
  ClickDate(f->lbxFeeHeaderDoE, 0);
  EXPECT_TRUE(Viewing(f));

  // Without a current set the header starts empty.
  Select(Node(0, 1));
  // Selecting another node calls for its own frame, so the pointer is fetched anew before use.
  f = frame_->FeesFrame();
  const std::vector<std::string> fresh = AddFeeSet(f, "18/12/2025");
  ASSERT_EQ(fresh.size(), 1u);
  EXPECT_NE(fresh[0].find("1) Select and enter values in the \"Fee Header\" section, then"),
            std::string::npos);
  EXPECT_EQ(Header(f), "||||no levy $0.00||||");
  // After school care has no staff in the test data, so there is no contact to offer.
  EXPECT_EQ(f->cboContactPerson->count(), 0);
}

// Sends two sets in turn: one with a negative levy, which is saved but rejected, and one with a
// valid levy, which is accepted.
TEST_F(FeeSetsPageTest, AgeGroupFeesAreAddedOneByOneAndTheSetIsSentWithItsLevy) {
  TFeesFrame* f = OpenFees();
  ASSERT_EQ(AddFeeSet(f, "24/12/2025").size(), 1u);

  std::string offered;
  EXPECT_EQ(
      Boxes(Click(f->btnAddAgeGroupFee,
                  {AgeGroupFee({"Under 12 months", "Daily", "$12.50", {"chkNappies", "chkLunch"}},
                               &offered)})),
      std::vector<std::string>{"Add Age Group Fees: "});
  // Nothing follows the last slash, so every inclusion is available for long day care.
  EXPECT_EQ(offered,
            "Under 12 months,13 to 24 months,25 to 35 months,36 months to preschool,Preschool/"
            "Hourly,Daily,Weekly/");
  // A decimal comma is not accepted as an amount. The last box is taken because the dialog itself
  // is the first.
  EXPECT_EQ(Boxes(Click(f->btnAddAgeGroupFee,
                        {AgeGroupFee({"Preschool", "Weekly", "12,50", {}}), PressOk}))
                .back(),
            "Invalid Amount: Cannot convert to currency.");
  // The failed attempt adds no row; only the first fee is listed.
  EXPECT_EQ(ListRows(f->lvwAgeGroupFees), "Under 12 months|Daily|$12.50|Nappies, Lunch");

  f->mmoComment->clear();
  f->mmoComment->setFocus();
  // Brackets, the equals sign, asterisks and the tilde are dropped as they are typed, but the
  // spaces around them stay, which leaves two double spaces in the comment.
  QTest::keyClicks(f->mmoComment, "Fees (incl. GST) = *fair* ~ [weekly]");
  EXPECT_EQ(f->mmoComment->toPlainText(), "Fees incl. GST  fair  weekly");

  // The levy ticked needs its amount; "(5.00)" is a negative levy, which
  // CCMS rejects.
  QTest::mouseClick(f->chkAdditionalLevy, Qt::LeftButton);
  EXPECT_TRUE(f->edtLevyAmount->isEnabled());
  f->edtLevyAmount->clear();
  EXPECT_EQ(Boxes(Click(f->btnSendFees, {PressOk})),
            std::vector<std::string>{"Invalid Levy Amount: Since the Additional Levy checkbox "
                                     "has been ticked,\nyou also need to provide the weekly Levy "
                                     "Amount."});
  // The refusal keeps the entry open, so the amount can be filled in and the same set sent again.
  ASSERT_NE(f->NewFeeSet, nullptr);
  QTest::keyClicks(f->edtLevyAmount, "(5.00)");
  EXPECT_TRUE(Click(f->btnSendFees).empty());
  // The set just saved has the highest id; the queries below use it to read that set back.
  const std::string id = Rows("SELECT Max(FeeHeaderID) FROM FeeHeaders");
  // The bracketed amount is stored as -5, and the contact, transport option and phone are those
  // copied from set 2.
  EXPECT_EQ(Rows("SELECT DoE, AdditionalLevy, LevyAmount, ContactPersonID, TransportServiceID, "
                 "Phone FROM FeeHeaders WHERE FeeHeaderID = " +
                 id),
            N(kToday + 7) + "|1|-5|7|2|02 5550 1234");
  // Age group 1 and period 3 are "Under 12 months" and "Daily", with only the two ticked
  // inclusions stored as 1.
  EXPECT_EQ(Rows("SELECT AgeGroupID, FeePeriodID, Rate, Nappies, Lunch, Breakfast FROM "
                 "FeeDetails WHERE FeeHeaderID = " +
                 id),
            "1|3|12.5|1|1|0");
  // The entry that had id 0 now carries the saved id and stays selected.
  EXPECT_EQ(Dates(f->lbxFeeHeaderDoE)[3], "24/12/2025#" + id);
  EXPECT_EQ(f->lbxFeeHeaderDoE->currentRow(), 3);
  EXPECT_TRUE(Viewing(f));
  EXPECT_EQ(f->mmoComment->toPlainText(), "Fees incl. GST  fair  weekly");
  // The sent time varies from run to run, so the text is compared from the first bar on. The gap
  // after it is the FH number, which a rejected set does not get.
  EXPECT_EQ(ListRows(f->lvwFeeUpdates).substr(ListRows(f->lvwFeeUpdates).find('|')),
            "||Rejected|The levy amount cannot be negative");

  // "$12.50" is the levy of the next one, which CCMS accepts.
  ASSERT_EQ(AddFeeSet(f, "25/12/2025").size(), 1u);
  Click(f->btnAddAgeGroupFee, {AgeGroupFee({"Preschool", "Weekly", "400", {}})});
  // One click ticks the levy, because the new set is copied from set 2, which has none, and not
  // from the rejected set with its levy.
  QTest::mouseClick(f->chkAdditionalLevy, Qt::LeftButton);
  f->edtLevyAmount->clear();
  QTest::keyClicks(f->edtLevyAmount, "$12.50");
  EXPECT_TRUE(Click(f->btnSendFees).empty());
  // The dollar sign is accepted in the typed amount and the stored value is the plain number.
  EXPECT_EQ(Rows("SELECT LevyAmount FROM FeeHeaders WHERE DoE = " + N(kToday + 8)), "12.5");
  EXPECT_EQ(ListRows(f->lvwFeeUpdates).substr(ListRows(f->lvwFeeUpdates).find('|')),
            "|FH000000001|Accepted|");
}

// Uses after school care, whose age groups, periods and inclusions differ from those of long day
// care.
TEST_F(FeeSetsPageTest, TheAgeGroupFeesDialogOffersWhatTheCareTypeAllows) {
  TFeesFrame* f = OpenFees(0);
  ASSERT_EQ(AddFeeSet(f, "18/12/2025").size(), 1u);
  std::string offered;
  // No period is chosen here, and the dialog still accepts the fee.
  Click(f->btnAddAgeGroupFee,
        {AgeGroupFee({"Kindergarten", "", "20", {"chkAfternoonTea"}}, &offered)});
  // Nappies is the only inclusion not offered for this care type.
  EXPECT_EQ(offered, "Kindergarten,Primary school/Session,Daily/Nappies,");
  // The missing period shows as an empty cell between two bars, and the typed 20 is displayed as
  // $20.00.
  EXPECT_EQ(ListRows(f->lvwAgeGroupFees), "Kindergarten||$20.00|Afternoon Tea");
  // An unchosen period is kept as 0.
  EXPECT_EQ(f->NewFeeSet->Rows.at(0).PeriodID, 0);
}

}  // namespace
}  // namespace qb::test
