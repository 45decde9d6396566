// The Emails page against a live server: the groups, the families ticked
// for the chosen group, saving and deleting groups, and the stored e-mails
// with their preview.

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest/QTest>

#include "core/day_numbers.h"
#include "core/integer_list.h"
#include "platform/rtl/format.h"
#include "platform/ui/post_message.h"
#include "reports/email/email_message_form.h"
#include "reports/email/emails_page_frame.h"
#include "reports/email/mail_merge_dlg.h"
#include "reports/email/new_customer_group_dlg.h"
#include "reports/reports_fixture.h"
#include "server/vy_data_module.h"
#include "shell/controls/dialog_items.h"
#include "shell/page_control.h"
#include "support/event_loop.h"

namespace qb::test {
namespace {

// Runs the Emails page inside a real window against the fixture's server. Activating the page or
// clicking a row starts loads whose answers arrive through the event loop, so a test must call
// Settle before it reads what they show. Gate() can hold back one kind of server call to test what
// happens while it is pending, and Modals() answers dialogs from steps queued beforehand. The
// helpers turn the page's lists into text, while StoredGroups and StoredMembers read the server
// itself, so a change on the page can be told from one that was saved.
constexpr int32_t kSentLT = 790000000;
constexpr const char* kFeesRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\b Fees\\b0  are due on Friday.\\par}";

// Beyond the reports service: family 5 (Adams) has only an inactive child;
// groups 2 "Swim club" (families 1 and 3) and 3 "Choir" (family 2); e-mails
// 1-3 sent to Swim club, 4 a draft to family 1 with a body and an
// attachment.
class EmailsPageTest : public ReportsPageTest {
 protected:
  void SetUp() override {
    ReportsPageTest::SetUp();
    Script(
        "INSERT INTO Parents (ParentID, FamilyName, AccountName) VALUES (5, 'Adams', 'Adams');"
        "INSERT INTO Child (ChildID, ParentID, FirstName, LastName, Active) VALUES (18, 5, 'Al', "
        "'Adams', 0);"
        "UPDATE Parents SET EmailAddresses = 'mia@lee.com.au' WHERE ParentID = 1;");
    // The ids are asserted because the tests below rely on Swim club being 2 and Choir being 3.
    ASSERT_EQ(Gateway().AddCustomerGroup("Swim club"), 2);
    ASSERT_EQ(Gateway().AddCustomerGroup("Choir"), 3);
    Gateway().SetCustomerGroupMembers(2, "1, 3");
    Gateway().SetCustomerGroupMembers(3, "2");
    // Created one after another before the draft, these get the ids 1 to 3, so "Pool open" is
    // e-mail 3.
    for (const char* subject : {"Swim dates", "Pool closed", "Pool open"}) {
      Gateway().CreateEmail(subject, 2, 1);
    }
    ASSERT_EQ(Gateway().CreateEmail("Fees", 1, 0), 4);
    Gateway().SetEmailBody(4, 1, kFeesRtf);
    Gateway().AddEmailAttachment(4, u"/home/office/docs/fees.pdf");
    // CreateEmail makes drafts, so the sent time is set by SQL. The draft with id 4 stays outside
    // the condition.
    Script(Format("UPDATE Emails SET SentLT = %d WHERE EmailID <= 3;", kSentLT));

    host_ = std::make_unique<QMainWindow>();
    host_->resize(1000, 700);
    auto* pages = new TPageControl(host_.get(), host_.get());
    auto* tab = new TTabSheet();
    pages->AddSheet(tab, QStringLiteral("Emails"));
    page_ = new TEmailsPageFrame(tab, Gateway());
    page_->SetScale(10);
    tab->SetFrame(page_);
    host_->setCentralWidget(pages);
    host_->show();
  }
  // The gate is opened first: a test that stopped early may have left a call held, and it must not
  // stay stuck while the window and its page are destroyed.
  void TearDown() override {
    Gate().Release();
    host_.reset();
    ReportsPageTest::TearDown();
  }

  void Activate() {
    page_->Activate(WindowHandle(host_.get()));
    Settle();
  }
  // Until no load runs and what they posted has been shown.
  void Settle() {
    // The loading flags are also clear before the first load has begun, so the group list must
    // have entries as well.
    const auto idle = [this] {
      return !page_->ListsLoading() && !page_->MembersLoading && !page_->EmailDataLoading &&
             page_->lbxGroups->count() > 0;
    };
    // A load's end posts what starts the next one: idle three times over.
    for (int round = 0; round < 3; ++round) {
      ASSERT_TRUE(RunLoopUntil(idle));
      // Gives the messages posted by a finished load time to start the next one, which the next
      // round then waits for.
      RunLoopFor(50);
    }
    ASSERT_TRUE(idle());
  }

  // Sends a real mouse click to the middle of the row, so the page reacts as it does for a user;
  // setting the current row in code would skip the click.
  void ClickGroup(int row) {
    QListWidget* list = page_->lbxGroups;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(row)).center());
  }
  void Press(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

  // Puts "*" before the current row and the group's id after "=". The entry for a new group has id
  // 0.
  std::string Groups() const {
    std::string text;
    for (int row = 0; row < page_->lbxGroups->count(); ++row) {
      const QListWidgetItem* item = page_->lbxGroups->item(row);
      text += (row == page_->lbxGroups->currentRow() ? "*" : "") + item->text().toStdString() +
              "=" + std::to_string(item->data(Qt::UserRole).toInt()) + ";";
    }
    return text;
  }
  // "x" before each ticked family.
  std::string Families() const {
    std::string text;
    for (int i = 0; i < page_->lvwCustomers->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* item = page_->lvwCustomers->topLevelItem(i);
      text += (item->checkState(0) == Qt::Checked ? "x " : "") + item->text(0).toStdString() + "|" +
              item->text(1).toStdString() + ";";
    }
    return text;
  }
  // Gives the ids in the order of the list, which goes by name: Swim club's families 1 and 3 come
  // out as "3,1".
  std::string Ticked() const {
    std::string text;
    for (int i = 0; i < page_->lvwCustomers->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* item = page_->lvwCustomers->topLevelItem(i);
      if (item->checkState(0) == Qt::Checked) {
        text += (text.empty() ? "" : ",") + std::to_string(item->data(0, Qt::UserRole).toInt());
      }
    }
    return text;
  }
  // Sets the tick by family id, so a test does not depend on the row. An id that is not listed
  // changes nothing.
  void Tick(int32_t parentID) {
    for (int i = 0; i < page_->lvwCustomers->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = page_->lvwCustomers->topLevelItem(i);
      if (item->data(0, Qt::UserRole).toInt() == parentID) {
        item->setCheckState(0, Qt::Checked);
      }
    }
  }
  // "*" before the selected e-mail.
  std::string Emails() const {
    std::string text;
    for (int i = 0; i < page_->lvwEmails->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* item = page_->lvwEmails->topLevelItem(i);
      text += (item->isSelected() ? "*" : "") + item->text(0).toStdString() + "|" +
              item->text(1).toStdString() + "|" + item->text(2).toStdString() + ";";
    }
    return text;
  }
  // Asks the server, not the page, and leaves out the entry for a new group, which exists only in
  // the page's list.
  std::string StoredGroups() {
    std::string text;
    const auto groups = Gateway().GetCustomerGroups();
    for (int i = 0; i < groups->Count(); ++i) {
      text += std::to_string(groups->GetData(i)) + "=" + WideToUtf8(groups->GetString(i)) + ";";
    }
    return text;
  }
  std::string StoredMembers(int32_t groupID) {
    return Gateway().GetCustomerGroupMembers(groupID)->GetCommaText();
  }

  std::unique_ptr<QMainWindow> host_;
  TEmailsPageFrame* page_ = nullptr;
};

// Makes a step that fills in the name and accepts. The name moves into the step, so it is still
// there when the dialog opens later.
ModalScript::Step NameGroup(std::string name) {
  return [name = std::move(name)](QWidget* modal) {
    auto* dlg = qobject_cast<TNewCustomerGroupDlg*>(modal);
    ASSERT_NE(dlg, nullptr);
    dlg->edtNewCustomerGroupName->setText(QString::fromStdString(name));
    dlg->accept();
  };
}

void PressCancel(QWidget* modal) {
  auto* box = qobject_cast<QMessageBox*>(modal);
  ASSERT_NE(box, nullptr);
  box->button(QMessageBox::Cancel)->click();
}

TEST_F(EmailsPageTest, FirstActivationTicksEveryActiveFamilyAndShowsTheNewestEmail) {
  Activate();
  EXPECT_EQ(Groups(), "*All Active Parents=1;Swim club=2;Choir=3;<New Customer Group>=0;");
  EXPECT_EQ(page_->CurrentGroupID, 1);
  EXPECT_EQ(Families(),
            "x Brown, Brown|;x Brown, K Brown|;x Featherstonehaugh-Cholmon, Green|;"
            "x Lee, Lee, Mia & Tom|mia@lee.com.au;")
      << "family 5 has no active child";
  EXPECT_EQ(page_->lblNumSelected->text().toStdString(), "4 selected");
  const std::string sent = LongTimeToText(kSentLT);
  // The order is by falling e-mail id, 4 to 1, so the draft is on top as the newest. A draft shows
  // "<Draft>" where a sent e-mail shows its time.
  EXPECT_EQ(Emails(), "*<Draft>|Fees|Lee, Lee, Mia & Tom;" + sent + "|Pool open|Swim club;" + sent +
                          "|Pool closed|Swim club;" + sent + "|Swim dates|Swim club;");
  EXPECT_EQ(page_->CurrentEmailID, 4);
  // The page shows the file name only, without the stored folder.
  EXPECT_EQ(page_->lblAttachments->text().toStdString(), "fees.pdf");
  EXPECT_EQ(page_->RichEdit1->toPlainText().toStdString(), "Fees are due on Friday.");

  // Unticking a family recounts.
  page_->lvwCustomers->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
  // The count follows through the event loop and not within setCheckState, so the test waits for
  // it.
  ASSERT_TRUE(RunLoopUntil([&] { return page_->lblNumSelected->text() == "3 selected"; }));

  // Another e-mail shows its own data.
  page_->lvwEmails->setCurrentItem(page_->lvwEmails->topLevelItem(1));
  Settle();
  EXPECT_EQ(page_->CurrentEmailID, 3);
  // E-mail 3 has neither attachment nor body, so the draft's file name and text must have been
  // cleared from the preview.
  EXPECT_EQ(page_->lblAttachments->text().toStdString(), "<none>");
  EXPECT_EQ(page_->RichEdit1->toPlainText().toStdString(), "");
}

TEST_F(EmailsPageTest, AGroupChosenWhileAnotherLoadsShowsOnlyItsOwnMembers) {
  Activate();
  // Held before the click, so that the request for Swim club is surely still open when the second
  // group is clicked.
  Gate().Hold(OperationNamed("GetCustomerGroupMembers"));
  ClickGroup(1);
  ASSERT_TRUE(RunLoopUntil([&] { return Gate().Held() == 1; }));
  ClickGroup(2);
  // The current group changes with the click, before any members have arrived.
  EXPECT_EQ(page_->CurrentGroupID, 3);
  Gate().Release();
  Settle();
  // Swim club's late answer must be dropped. If it were shown, families 1 and 3 would be ticked
  // under Choir.
  EXPECT_EQ(Ticked(), "2") << "Choir's member only";
  EXPECT_EQ(page_->lblNumSelected->text().toStdString(), "1 selected");
}

TEST_F(EmailsPageTest, AutoSelectTicksTheCriteriasFamiliesWithoutSaving) {
  // One booking of child 12 on 6 January 2025 is all that the criteria below can find.
  Script(
      "INSERT INTO SessionTypes (SessTypeID, SessionType, LocationID, CareType) VALUES (1, 'T01', "
      "1, 1);" +
      Format("INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status) VALUES (%d, 1, 12, "
             "1);",
             EncodeDayNo(2025, 1, 6)));
  Activate();
  ClickGroup(1);
  Settle();
  EXPECT_EQ(Ticked(), "3,1");
  // Asks for attendance on or after 1 January 2025, which the booking of 6 January meets.
  Modals().Then([](QWidget* dlg) {
    GetDlgItem<QAbstractButton>(dlg, mail_merge_dlg::kAttended)->click();
    GetDlgItem<QAbstractButton>(dlg, mail_merge_dlg::kOnOrAfter)->click();
    GetDlgItem<QDateEdit>(dlg, mail_merge_dlg::kDate)->setDate(QDate(2025, 1, 1));
    GetDlgItem<QAbstractButton>(dlg, mail_merge_dlg::kOk)->click();
  });
  Press(page_->btnAutoSelect);
  Settle();
  EXPECT_EQ(Ticked(), "2") << "Cy Brown of family 2 attended";
  EXPECT_EQ(page_->lblNumSelected->text().toStdString(), "1 selected");
  // The ticks on the page now differ from the stored group, which keeps its members until the user
  // saves.
  EXPECT_EQ(StoredMembers(2), "1, 3") << "not saved";

  // A criterion no child meets ticks nobody.
  Modals().Then([](QWidget* dlg) {
    GetDlgItem<QAbstractButton>(dlg, mail_merge_dlg::kAttended)->click();
    GetDlgItem<QAbstractButton>(dlg, mail_merge_dlg::kOnOrAfter)->click();
    // 1 February is after the only booking, so no family matches.
    GetDlgItem<QDateEdit>(dlg, mail_merge_dlg::kDate)->setDate(QDate(2025, 2, 1));
    GetDlgItem<QAbstractButton>(dlg, mail_merge_dlg::kOk)->click();
  });
  Press(page_->btnAutoSelect);
  Settle();
  // An empty result clears the earlier tick of family 2 and does not leave the selection as it
  // was.
  EXPECT_EQ(Ticked(), "");
  EXPECT_EQ(Modals().Unexpected(), 0);
}

TEST_F(EmailsPageTest, SavingAndDeletingGroups) {
  Activate();
  // All Active Parents cannot be changed.
  Modals().Then(PressOk);
  Press(page_->btnSaveGroup);
  // SeenBoxes gives each box as its caption and text with "|" between them; back() is the latest
  // one.
  EXPECT_EQ(SeenBoxes().back(),
            "Cannot Change Group|You cannot make changes to the \"All Active Parents\" group.");

  // A new group: a blank name saves nothing, a name saves the ticked families.
  ClickGroup(3);
  Settle();
  // Row 3 is the entry for a new group, which starts with no family ticked.
  EXPECT_EQ(Ticked(), "");
  Tick(1);
  Tick(2);
  // Both ticks have to be counted before the group is saved.
  ASSERT_TRUE(RunLoopUntil([&] { return page_->lblNumSelected->text() == "2 selected"; }));
  Modals().Then(NameGroup("   "));
  Press(page_->btnSaveGroup);
  EXPECT_EQ(StoredGroups(), "1=All Active Parents;2=Swim club;3=Choir;");
  Modals().Then(NameGroup(" Tennis "));
  Press(page_->btnSaveGroup);
  EXPECT_EQ(StoredGroups(), "1=All Active Parents;2=Swim club;3=Choir;4=Tennis;");
  EXPECT_EQ(StoredMembers(4), "1, 2");
  // The new group goes in above the entry for a new group and becomes the current row. From here
  // on Tennis is row 3 and that entry is row 4.
  EXPECT_EQ(Groups(), "All Active Parents=1;Swim club=2;Choir=3;*Tennis=4;<New Customer Group>=0;");
  EXPECT_EQ(page_->CurrentGroupID, 4);

  // Nothing to delete on the new group's entry.
  ClickGroup(4);
  Settle();
  Modals().Then(PressOk);
  Press(page_->btnDeleteGroup);
  EXPECT_EQ(SeenBoxes().back(), "Nothing To Delete|You cannot delete an unsaved group.");

  // A group with no sent e-mails goes without a question.
  const size_t boxes = SeenBoxes().size();
  ClickGroup(3);
  Settle();
  Press(page_->btnDeleteGroup);
  // No step was queued and no box appeared, so the group was deleted at once.
  EXPECT_EQ(SeenBoxes().size(), boxes);
  EXPECT_EQ(StoredGroups(), "1=All Active Parents;2=Swim club;3=Choir;");
  // After the deletion the entry for a new group is selected, which is why no family is ticked
  // next.
  EXPECT_EQ(Groups(), "All Active Parents=1;Swim club=2;Choir=3;*<New Customer Group>=0;");
  Settle();
  EXPECT_EQ(page_->lblNumSelected->text().toStdString(), "0 selected");

  // Three sent e-mails: the question counts them; Cancel keeps everything.
  ClickGroup(1);
  Settle();
  const std::string question =
      "Delete Emails to Group?|This will also delete 3 emails sent to this group.\n\nDo you wish "
      "to continue?";
  // The box is answered twice, first with Cancel and then with OK, to show that only OK deletes.
  Modals().Then(PressCancel);
  Press(page_->btnDeleteGroup);
  EXPECT_EQ(SeenBoxes().back(), question);
  EXPECT_EQ(StoredGroups(), "1=All Active Parents;2=Swim club;3=Choir;");
  Modals().Then(PressOk);
  Press(page_->btnDeleteGroup);
  EXPECT_EQ(SeenBoxes().back(), question);
  EXPECT_EQ(StoredGroups(), "1=All Active Parents;3=Choir;");
  Settle();
  EXPECT_EQ(Groups(), "All Active Parents=1;Choir=3;*<New Customer Group>=0;");
  EXPECT_EQ(Emails(), "*<Draft>|Fees|Lee, Lee, Mia & Tom;") << "the e-mails to it went too";

  // The server refuses to delete All Active Parents.
  ClickGroup(0);
  Settle();
  Modals().Then(PressOk);
  Press(page_->btnDeleteGroup);
  // This text comes from the server's refusal, whereas saving the same group was stopped above
  // with the page's own message.
  EXPECT_EQ(SeenBoxes().back(),
            "Cannot Delete Group|The group \"All Active Parents\" cannot be changed or deleted.");
  EXPECT_EQ(StoredGroups(), "1=All Active Parents;3=Choir;");
  EXPECT_EQ(Modals().Unexpected(), 0);
}

TEST_F(EmailsPageTest, DeletingTheOnlyEmailEmptiesThePreview) {
  // Leaves the draft as the only e-mail, so that deleting it leaves no neighbour to select.
  Script("DELETE FROM Emails WHERE EmailID <> 4;");
  Activate();
  page_->pgctlEmails->setCurrentIndex(1);
  EXPECT_EQ(Emails(), "*<Draft>|Fees|Lee, Lee, Mia & Tom;");
  EXPECT_EQ(page_->lblAttachments->text().toStdString(), "fees.pdf");
  Press(page_->bbtnDeleteEmail);
  Settle();
  EXPECT_EQ(Emails(), "");
  // With no e-mail left the current id is 0, and the preview must not keep the deleted one's file
  // name and text.
  EXPECT_EQ(page_->CurrentEmailID, 0);
  EXPECT_EQ(page_->lblAttachments->text().toStdString(), "<none>");
  EXPECT_EQ(page_->RichEdit1->toPlainText().toStdString(), "");
  EXPECT_THROW(Gateway().GetEmailBody(4, 1), std::exception) << "gone from the server";
}

TEST_F(EmailsPageTest, ADoubleClickDuringTheDataLoadOpensOnceTheDataArrive) {
  Activate();
  page_->pgctlEmails->setCurrentIndex(1);
  QTreeWidget* list = page_->lvwEmails;
  Gate().Hold(OperationNamed("GetEmailBody"));
  // Row 1 is e-mail 3, because the draft with id 4 is in row 0.
  const QPoint second = list->visualItemRect(list->topLevelItem(1)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
  // The double-click must come while the body is still loading, so the test waits until the call
  // is held.
  ASSERT_TRUE(RunLoopUntil([&] { return Gate().Held() == 1; }));
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second);
  // The page only notes the id and opens the editor when the load has finished.
  EXPECT_EQ(page_->OpenWhenLoaded, 3);
  RunLoopFor(50);
  EXPECT_TRUE(Modals().Seen().empty()) << "nothing opens before the data";

  std::u16string subject;
  int32_t emailID = 0;
  Modals().Then([&](QWidget* modal) {
    auto* form = qobject_cast<TEmailMessageForm*>(modal);
    ASSERT_NE(form, nullptr);
    subject = form->Subject;
    emailID = form->EmailID;
    // Nothing was changed in the form, so it closes without asking and this one step is enough.
    form->reject();
  });
  Gate().Release();
  ASSERT_TRUE(RunLoopUntil([&] { return Modals().Done(); }));
  EXPECT_EQ(emailID, 3);
  EXPECT_EQ(subject, u"Pool open");
  // The note is cleared once used, so a later load does not open the editor again.
  EXPECT_EQ(page_->OpenWhenLoaded, 0);
  EXPECT_EQ(Modals().Unexpected(), 0);
}

TEST_F(EmailsPageTest, ANewEmailSavedInTheEditorBecomesTheCurrentEmail) {
  Activate();
  page_->pgctlEmails->setCurrentIndex(1);
  Modals().Then([](QWidget* modal) {
    auto* form = qobject_cast<TEmailMessageForm*>(modal);
    ASSERT_NE(form, nullptr);
    const int choir = form->cboRecipient->findText("Choir");
    form->cboRecipient->setCurrentIndex(choir);
    // setCurrentIndex does not emit activated, and without that signal the form would not take
    // Choir as the recipient.
    Q_EMIT form->cboRecipient->activated(choir);
    form->edtSubject->setText("Choir practice");
    form->Editor->setPlainText("Thursday at 4pm.");
    // Closed from the form's own loop, so the script can answer its question.
    QTimer::singleShot(0, form, [form] { form->reject(); });
  });
  // A second step, for the question that closing the changed form brings up while the form itself
  // is still open.
  Modals().Then([](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    box->button(QMessageBox::Yes)->click();
  });
  Press(page_->bbtnNewEmail);
  Settle();
  EXPECT_EQ(SeenBoxes().back(), "Editor Modified|Do you want to save the changes?");
  const std::string sent = LongTimeToText(kSentLT);
  EXPECT_EQ(Emails(), "*<Draft>|Choir practice|Choir;<Draft>|Fees|Lee, Lee, Mia & Tom;" + sent +
                          "|Pool open|Swim club;" + sent + "|Pool closed|Swim club;" + sent +
                          "|Swim dates|Swim club;");
  // The new draft gets the next id, 5, and is selected in place of the e-mail that was current
  // before.
  EXPECT_EQ(page_->CurrentEmailID, 5);
  EXPECT_EQ(page_->RichEdit1->toPlainText().toStdString(), "Thursday at 4pm.");
  EXPECT_EQ(Modals().Unexpected(), 0);
}

}  // namespace
}  // namespace qb::test
