// The e-mail editor offscreen against a live data server, as the staff use
// it: choosing the recipient, attaching PDF files, sending and closing, and
// what each of these stores on the server.

#include "reports/email/email_message_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest/QTest>

#include <fstream>
#include <memory>
#include <string>

#include "core/char_buffers.h"
#include "core/wide_string_list.h"
#include "shell/modal_script.h"
#include "support/event_loop.h"
#include "support/gateway_rows_test.h"

namespace qb::test {
namespace {

// Drives one TEmailMessageForm per scenario through its widgets and compares what the form then
// holds with what the server has stored. New builds a blank form and Open one filled like a stored
// e-mail; Show must follow before the widgets are read or worked. Modal dialogs are answered by
// steps queued in script_, so a step is queued before the click or reject that brings its dialog
// up, and ScriptDone then waits for the queue to empty. The name lists and stored_ belong to the
// fixture and are lent to the form by pointer.
constexpr const char* kRtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Dear parents}";

// Families 1 (two addresses) and 2; groups 1 and 2 "Swim club" with
// family 1; e-mail 1 a draft to group 2 with a.pdf, e-mail 2 sent to
// family 2 with a.pdf.
class EmailMessageFormTest : public GatewayRowsTest {
 protected:
  void SetUp() override {
    GatewayRowsTest::SetUp();
    LogOn();
    Run("INSERT INTO Parents (ParentID, FamilyName, AccountName, EmailAddresses) VALUES (1, "
        "'Ames', 'Ann Ames', 'ann@x.test; bob@x.test'), (2, 'Bell', 'Cy Bell', 'cy@x.test')");
    // Only group 2 is inserted, because group 1 is on the server from the start. Its name is put
    // in groups_ below all the same, since the form shows the lists it is given.
    Run("INSERT INTO CustomerGroups (CustomerGroupID, CustomerGroupName) VALUES (2, 'Swim club')");
    Run("INSERT INTO CustomerGroupParents (CustomerGroupID, ParentID) VALUES (2, 1)");
    // The file is written before the attachment rows, whose SQL text contains its path.
    pdf_ = WritePdf("a.pdf");
    // A SentLT of 0 marks a draft. Recipient type 1 means a group and 0 a family, so both e-mails
    // have RecipientID 2 but the first goes to Swim club and the second to the Bells.
    Run("INSERT INTO Emails (EmailID, SentLT, RecipientTypeID, RecipientID, Subject) VALUES (1, "
        "0, 1, 2, 'Swim day'), (2, 500, 0, 2, 'Fees')");
    Run("INSERT INTO EmailAttachments (EmailID, FileName) VALUES (1, '" + pdf_ + "'), (2, '" +
        pdf_ + "')");
    // The number beside each name is the id the form reports in CurrentRecipient. It has to match
    // the rows above, so that choosing "Swim club" gives 2.
    groups_.AddWithData(u"All Active Parents", 1);
    groups_.AddWithData(u"Swim club", 2);
    families_.AddWithData(u"Ames, Ann Ames", 1);
    families_.AddWithData(u"Bell, Cy Bell", 2);
  }
  // The form works on the gateway and on lists of this fixture, so it goes before the base class
  // takes down what it set up.
  void TearDown() override {
    form_.reset();
    GatewayRowsTest::TearDown();
  }

  // Writes a file of any name; only the head decides whether it passes for a PDF. A name with
  // subfolders needs those folders to exist already. The stream is a temporary that closes at the
  // end of its statement, so the file is complete on disk when the path is returned.
  std::string WritePdf(const std::string& name, const std::string& head = "%PDF-1.4\n") {
    const std::string path = dir_.path().toStdString() + "/" + name;
    std::ofstream(path, std::ios::binary) << head << std::string(600, 'x');
    return path;
  }

  // Replaces form_ and so destroys the form of the previous call. A reference from an earlier New
  // or Open must not be used after this one.
  TEmailMessageForm& New() {
    form_ = std::make_unique<TEmailMessageForm>(nullptr, Gateway());
    form_->GroupNames = &groups_;
    form_->CustomerNames = &families_;
    return *form_;
  }
  // The stored e-mail as the page opens it.
  TEmailMessageForm& Open(int32_t emailID, int32_t kind, int32_t recipient, int32_t sentLT,
                          const std::u16string& subject) {
    TEmailMessageForm& form = New();
    form.EmailID = emailID;
    form.RecipientKind = kind;
    form.RecipientID = recipient;
    form.SentLT = sentLT;
    form.Subject = subject;
    form.BodyRTF = kRtf;
    // All forms opened in a test share this one list, so it is emptied first; otherwise a second
    // Open would hand over a.pdf twice. The list holds a.pdf whatever rows the server has for the
    // e-mail.
    stored_.Clear();
    stored_.Add(Utf8ToWide(pdf_));
    form.AttachmentsIn = &stored_;
    return form;
  }
  // Handling the pending events once lets the form finish what showing it has set off before a
  // test looks at the widgets.
  void Show() {
    form_->show();
    QApplication::processEvents();
  }
  // The name must match an entry exactly. Qt emits activated only when a user picks an entry, not
  // for setCurrentIndex, so the signal is raised by hand to make the form take the choice.
  void Choose(const char* name) {
    QComboBox* combo = form_->cboRecipient;
    const int index = combo->findText(QString::fromLatin1(name));
    combo->setCurrentIndex(index);
    combo->activated(index);
  }
  void Type(const QString& text) { QTest::keyClicks(form_->Editor, text); }
  // Attaches the file through the open-file dialog; then answers the box
  // that follows with the step given.
  void Attach(const std::string& path, ModalScript::Step then = {}) {
    // The path is captured by value because the step runs later, while the file dialog is open.
    script_.Then([path](QWidget* modal) {
      auto* dlg = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(dlg, nullptr);
      EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Attachment"));
      dlg->selectFile(QString::fromStdString(path));
      // QFileDialog keeps its accept protected, so it is reached by name as a slot.
      QMetaObject::invokeMethod(dlg, "accept");
    });
    // With the default empty step nothing more is queued, which is right for a file that is
    // accepted without a message. A queued step that no box used would keep ScriptDone from
    // succeeding.
    if (then) {
      script_.Then(std::move(then));
    }
    form_->bbtnAddAttachment->click();
  }
  // Queues the press of one button of a message box, so it comes before the action that asks. The
  // box must have that button, as button() returns null for one it lacks.
  void Answer(QMessageBox::StandardButton button) {
    script_.Then([button](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      box->button(button)->click();
    });
  }
  // An empty queue is not enough: the last step may have pressed its button while the dialog is
  // still closing. Both conditions together mean that the next action starts with no modal window
  // in the way.
  bool ScriptDone() {
    return RunLoopUntil([&] { return script_.Done() && !QApplication::activeModalWidget(); });
  }
  // Reads the visible list in its own order with ";" after each name, so two files give
  // "C.pdf;a.pdf;" and an empty list gives "".
  std::string ListText() {
    std::string text;
    for (int i = 0; i < form_->lbxAttachments->count(); ++i) {
      text += form_->lbxAttachments->item(i)->text().toStdString() + ";";
    }
    return text;
  }
  // Gives the stored length of formats 0, 1 and 2, which are plain text, RTF and HTML. An e-mail
  // whose only body is the plain text "old" would read "3;0;0;".
  std::string Bodies(int32_t emailID) {
    std::string text;
    for (int32_t format = 0; format <= 2; ++format) {
      text += std::to_string(Gateway().GetEmailBody(emailID, format).size()) + ";";
    }
    return text;
  }

  // The folder and every file written in it are deleted when the fixture object is destroyed.
  QTemporaryDir dir_;
  std::string pdf_;
  // The three lists are declared before form_, so they are destroyed after the form that points to
  // them.
  TORVWideStringList groups_;
  TORVWideStringList families_;
  TORVWideStringList stored_;
  std::unique_ptr<TEmailMessageForm> form_;
  ModalScript script_;
};

TEST_F(EmailMessageFormTest, ShowsTheStoredEmailWithItsRecipientSubjectBodyAndAttachments) {
  TEmailMessageForm& form = Open(1, 1, 2, 0, u"Swim day");
  Show();
  // The title is "New Email" for a stored draft as well.
  EXPECT_EQ(form.windowTitle(), QStringLiteral("New Email"));
  EXPECT_TRUE(form.spbtnGroup->isChecked());
  EXPECT_EQ(form.cboRecipient->currentText(), QStringLiteral("Swim club"));
  EXPECT_EQ(form.CurrentRecipient, 2);
  EXPECT_EQ(form.edtSubject->text(), QStringLiteral("Swim day"));
  EXPECT_EQ(form.Editor->toPlainText(), QStringLiteral("Dear parents"));
  // The list shows the file name alone, although the path handed over in AttachmentsIn has the
  // whole folder.
  EXPECT_EQ(ListText(), "a.pdf;");
  // Loading the stored text does not count as an edit, so there is nothing to save yet.
  EXPECT_FALSE(form.tbtnSave->isEnabled());
  EXPECT_GT(form.FontName->count(), 0);

  // A family e-mail lists the families.
  TEmailMessageForm& family = Open(2, 0, 2, 500, u"Fees");
  Show();
  // This Open has destroyed the first form, so from here on only the reference family is valid.
  EXPECT_TRUE(family.spbtnIndividual->isChecked());
  EXPECT_EQ(family.cboRecipient->currentText(), QStringLiteral("Bell, Cy Bell"));
}

TEST_F(EmailMessageFormTest, RecipientChoices) {
  struct Case {
    const char* name;
    std::function<void(TEmailMessageForm&)> act;
    int32_t kind;
    int32_t recipient;
    const char* shown;
  };
  // The columns after the action are the expected kind, recipient id and combo text. A recipient
  // of 0 means that none is chosen.
  const Case cases[] = {
      {"a new e-mail starts with the groups and none chosen", [](TEmailMessageForm&) {}, 1, 0, ""},
      {"choosing a group", [this](TEmailMessageForm&) { Choose("Swim club"); }, 1, 2, "Swim club"},
      {"Individual then Group drops the chosen recipient",
       [this](TEmailMessageForm& f) {
         Choose("Swim club");
         f.spbtnIndividual->click();
         // Individual refills the combo with the two families, so the group picked before is no
         // longer among its entries.
         EXPECT_EQ(f.cboRecipient->count(), 2);
         EXPECT_EQ(f.cboRecipient->itemText(0), QStringLiteral("Ames, Ann Ames"));
         f.spbtnGroup->click();
       },
       1, 0, ""},
      {"typing in the combo drops the chosen recipient",
       [this](TEmailMessageForm& f) {
         Choose("Swim club");
         // The keys land after "Swim club" in the editable combo and leave "Swim clubx" there.
         // Text that was typed does not name a recipient, so the id falls back to 0.
         QTest::keyClicks(f.cboRecipient->lineEdit(), QStringLiteral("x"));
       },
       1, 0, "Swim clubx"},
      {"choosing a family",
       [this](TEmailMessageForm& f) {
         f.spbtnIndividual->click();
         Choose("Bell, Cy Bell");
       },
       0, 2, "Bell, Cy Bell"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh form, so a choice made in one cannot carry over to the next.
    TEmailMessageForm& form = New();
    Show();
    c.act(form);
    EXPECT_EQ(form.CurrentKind, c.kind);
    EXPECT_EQ(form.CurrentRecipient, c.recipient);
    EXPECT_EQ(form.cboRecipient->currentText(), QString::fromLatin1(c.shown));
  }

  // A stored e-mail's recipient comes back with its kind.
  TEmailMessageForm& stored = Open(1, 1, 2, 0, u"Swim day");
  Show();
  // Switching away drops the recipient here too, but switching back restores id 2, because kind 1
  // is the kind the e-mail was opened with. In the table above the new e-mail had no such
  // recipient to return to.
  stored.spbtnIndividual->click();
  EXPECT_EQ(stored.CurrentRecipient, 0);
  stored.spbtnGroup->click();
  EXPECT_EQ(stored.CurrentRecipient, 2);
  EXPECT_EQ(stored.cboRecipient->currentText(), QStringLiteral("Swim club"));
}

TEST_F(EmailMessageFormTest, OnlyGenuinePdfFilesOfShortPathsAreAttached) {
  QDir deep(dir_.path());
  std::string longFolder;
  // Each turn adds 41 characters, a slash and 40 letters, until folder and base path reach at
  // least 250. From a base path of 20 characters that takes six turns: five give 225 and the sixth
  // gives 266.
  while (dir_.path().size() + static_cast<int>(longFolder.size()) < 250) {
    longFolder += "/" + std::string(40, 'd');
  }
  // The leading slash is cut off because mkpath takes a path relative to the temporary folder.
  ASSERT_TRUE(deep.mkpath(QString::fromStdString(longFolder.substr(1))));
  struct Case {
    std::string path;
    const char* caption;
    const char* text;
  };
  // Building the table also writes the files. Each breaks one rule only: b.pdf is a real PDF too
  // deep down, notes.txt has a PDF's content under the wrong ending, and renamed.pdf has the right
  // ending but starts with "MZ" instead of "%PDF-".
  const Case cases[] = {
      {WritePdf(longFolder.substr(1) + "/b.pdf"), "Document Path Too Long",
       "Document is too deep in subfolders.\nMove it to a parent folder."},
      {WritePdf("notes.txt"), "Selected File Is Not a PDF file",
       "Only PDF files can be attached to invoice emails.\n\nIf possible, please use \"Save "
       "as PDF\" with your document first."},
      {WritePdf("renamed.pdf", "MZ"), "Selected File Is Not a PDF file",
       "The selected file is not a genuine PDF file.\n\nPossibly it is another file type "
       "that has been renamed to PDF."},
  };
  New();
  Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Attach(c.path, [&c](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->windowTitle().toStdString(), c.caption);
      EXPECT_EQ(box->text().toStdString(), c.text);
      EXPECT_EQ(box->icon(), QMessageBox::Warning);
      box->accept();
    });
    // The step refers to the loop's case, so it has to be finished before the loop moves on.
    ASSERT_TRUE(ScriptDone());
  }
  // A refused file leaves no trace, neither in the visible list nor among the paths.
  EXPECT_EQ(ListText(), "");
  EXPECT_EQ(form_->AttachmentPaths.Count(), 0);

  // A genuine PDF is listed once, however often it is chosen; the paths
  // stay sorted while the list shows the order they were added in.
  const std::string c = WritePdf("C.pdf");
  Attach(c);
  Attach(pdf_);
  Attach(c);
  ASSERT_TRUE(ScriptDone());
  EXPECT_EQ(ListText(), "C.pdf;a.pdf;");
  ASSERT_EQ(form_->AttachmentPaths.Count(), 2);
  // The sorting ignores case: by character codes "C.pdf" would come before "a.pdf", yet a.pdf is
  // at index 0.
  EXPECT_EQ(WideToUtf8(form_->AttachmentPaths.GetString(0)), pdf_);
}

TEST_F(EmailMessageFormTest, DeletingAnAttachmentWritesOnlyForAStoredDraft) {
  struct Case {
    const char* name;
    int32_t emailID;
    int32_t sentLT;
    const char* stored;  // the attachments of e-mails 1 and 2 afterwards
  };
  for (const Case& c : {Case{"a stored draft's row goes at once", 1, 0, "2"},
                        Case{"a sent e-mail is changed by no one", 2, 500, "1|2"},
                        Case{"a new e-mail has nothing stored", 0, 0, "1|2"}}) {
    SCOPED_TRACE(c.name);
    // The rows are put back for every case, since the first one deletes the row of e-mail 1.
    Run("DELETE FROM EmailAttachments");
    Run("INSERT INTO EmailAttachments (EmailID, FileName) VALUES (1, '" + pdf_ + "'), (2, '" +
        pdf_ + "')");
    TEmailMessageForm& form = Open(c.emailID, 1, 2, c.sentLT, u"Swim day");
    Show();
    // The delete button works on the selected row, so one is selected first.
    form.lbxAttachments->setCurrentRow(0);
    form.bbtnDeleteAttachment->click();
    // The file leaves the form in all three cases; they differ only in what happens on the server.
    EXPECT_EQ(ListText(), "");
    EXPECT_EQ(form.AttachmentPaths.Count(), 0);
    std::string ids;
    // Rows ends each record with a newline, so the ids 1 and 2 come as "1\n2\n" and are turned
    // into "1|2|". The expected text gets its last bar added below.
    for (const char ch : Rows("SELECT EmailID FROM EmailAttachments ORDER BY EmailID")) {
      ids += ch == '\n' ? '|' : ch;
    }
    EXPECT_EQ(ids, std::string(c.stored) + "|");
  }
}

TEST_F(EmailMessageFormTest, SendChecksBeforeItSavesAndCloses) {
  struct Case {
    const char* name;
    std::function<void(TEmailMessageForm&)> act;
    const char* caption;
    const char* text;
  };
  // Each case meets the conditions checked before its own, so only the intended message can
  // appear. A null caption stands for the path of the missing file, which is known only at run
  // time.
  const Case refusals[] = {
      {"no recipient", [](TEmailMessageForm& f) { f.edtSubject->setText(QStringLiteral("Hi")); },
       "No Recipient Selected", "Cannot send email without a recipient."},
      {"a blank subject",
       [this](TEmailMessageForm& f) {
         Choose("Swim club");
         f.edtSubject->setText(QStringLiteral("   "));
       },
       "No Subject", "Cannot send email without a Subject."},
      {"a missing attachment",
       [this](TEmailMessageForm& f) {
         Choose("Swim club");
         f.edtSubject->setText(QStringLiteral("Hi"));
         // The file has to exist to be attached at all, so it is removed only after the file
         // dialog has closed.
         Attach(WritePdf("gone.pdf"));
         ASSERT_TRUE(ScriptDone());
         QFile::remove(dir_.path() + "/gone.pdf");
       },
       nullptr, "Attachment Missing"},
  };
  for (const Case& c : refusals) {
    SCOPED_TRACE(c.name);
    TEmailMessageForm& form = New();
    Show();
    c.act(form);
    const std::string caption = c.caption ? c.caption : dir_.path().toStdString() + "/gone.pdf";
    script_.Then([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->windowTitle().toStdString(), caption);
      EXPECT_EQ(box->text().toStdString(), c.text);
      box->accept();
    });
    form.bbtnSend->click();
    ASSERT_TRUE(ScriptDone());
    // A refusal leaves the form open with EmailID 0, so the user can correct the entry and send
    // again.
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.EmailID, 0);
    EXPECT_FALSE(form.SendRequested);
  }
  EXPECT_EQ(Rows("SELECT Count(*) FROM Emails"), "2\n");

  TEmailMessageForm& form = New();
  Show();
  // The refusals above already showed dialogs, so the count is taken here and only the increase is
  // compared.
  const size_t seen = script_.Seen().size();
  Choose("Swim club");
  form.edtSubject->setText(QStringLiteral("  Gala night  "));
  Attach(pdf_);
  ASSERT_TRUE(ScriptDone());
  Type(QStringLiteral("See www.swim.com.au"));
  form.bbtnSend->click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_TRUE(form.SendRequested);
  EXPECT_EQ(form.EmailID, 3);
  EXPECT_EQ(script_.Seen().size(), seen + 1) << "only the file dialog was shown";
  // Send stores the e-mail with SentLT still 0 and only sets SendRequested on the form. The
  // subject is stored without its outer spaces.
  EXPECT_EQ(Rows("SELECT SentLT, RecipientTypeID, RecipientID, Subject FROM Emails WHERE EmailID "
                 "= 3"),
            "0|1|2|Gala night\n");
  EXPECT_EQ(Rows("SELECT FileName FROM EmailAttachments WHERE EmailID = 3"), pdf_ + "\n");
  EXPECT_EQ(Gateway().GetEmailBody(3, 0), "See www.swim.com.au");
  EXPECT_EQ(Gateway().GetEmailBody(3, 1).rfind("{\\rtf1", 0), 0u);
  EXPECT_NE(Gateway().GetEmailBody(3, 2).find("href=\"http://www.swim.com.au\""),
            std::string::npos);
}

TEST_F(EmailMessageFormTest, SavingAStoredDraftUpdatesItAndASentOneBecomesANewDraft) {
  // A draft: the row is updated; the unchanged attachments stay as they
  // are; an emptied body stores three empty bodies.
  Gateway().SetEmailBody(1, 0, "old");
  TEmailMessageForm& draft = Open(1, 1, 2, 0, u"Swim day");
  Show();
  draft.spbtnIndividual->click();
  // Family 1 becomes the recipient, so the row should change from type 1, id 2 to type 0, id 1.
  Choose("Ames, Ann Ames");
  draft.Editor->selectAll();
  QTest::keyClick(draft.Editor, Qt::Key_Delete);
  Answer(QMessageBox::Yes);
  draft.reject();
  ASSERT_TRUE(ScriptDone());
  EXPECT_FALSE(draft.isVisible());
  EXPECT_EQ(draft.EmailID, 1);
  EXPECT_EQ(Rows("SELECT SentLT, RecipientTypeID, RecipientID, Subject FROM Emails WHERE EmailID "
                 "= 1"),
            "0|0|1|Swim day\n");
  // The plain body "old" stored before the form was opened is overwritten as well, otherwise this
  // would start with 3.
  EXPECT_EQ(Bodies(1), "0;0;0;");
  EXPECT_EQ(Rows("SELECT FileName FROM EmailAttachments WHERE EmailID = 1"), pdf_ + "\n");

  // A changed attachment list replaces the stored one.
  TEmailMessageForm& again = Open(1, 0, 1, 0, u"Swim day");
  Show();
  const std::string b = WritePdf("b.pdf");
  Attach(b);
  ASSERT_TRUE(ScriptDone());
  // Emptying the subject does two things. It is stored as null, and it makes the form ask on
  // closing; an added attachment alone would not, and the queued Yes would never be used.
  again.edtSubject->setText(QString());
  Answer(QMessageBox::Yes);
  again.reject();
  ASSERT_TRUE(ScriptDone());
  EXPECT_EQ(Rows("SELECT FileName FROM EmailAttachments WHERE EmailID = 1 ORDER BY FileName"),
            pdf_ + "\n" + b + "\n");
  EXPECT_EQ(Rows("SELECT Subject FROM Emails WHERE EmailID = 1"), "null\n");

  // A sent e-mail edited and saved: a new draft with its attachments; the
  // sent one unchanged.
  TEmailMessageForm& sent = Open(2, 0, 2, 500, u"Fees");
  Show();
  sent.edtSubject->setText(QStringLiteral("Fees again"));
  Answer(QMessageBox::Yes);
  sent.reject();
  ASSERT_TRUE(ScriptDone());
  // The form takes over the id of the new draft, so it no longer stands for the sent e-mail it was
  // opened with.
  EXPECT_EQ(sent.EmailID, 3);
  EXPECT_EQ(Rows("SELECT EmailID, SentLT, RecipientTypeID, RecipientID, Subject FROM Emails WHERE "
                 "EmailID >= 2 ORDER BY EmailID"),
            "2|500|0|2|Fees\n3|0|0|2|Fees again\n");
  // E-mail 3 gets an attachment row of its own, while that of e-mail 2 stays.
  EXPECT_EQ(Rows("SELECT EmailID FROM EmailAttachments WHERE EmailID >= 2 ORDER BY EmailID"),
            "2\n3\n");
  EXPECT_EQ(Gateway().GetEmailBody(3, 0), "Dear parents");
}

TEST_F(EmailMessageFormTest, TheCloseQuestion) {
  struct Change {
    const char* name;
    std::function<void(TEmailMessageForm&)> act;
    bool asks;
  };
  // The flag tells whether closing should ask. Subjects are compared after trimming, so " Fees "
  // equals "Fees", and a change to the attachments does not count.
  const Change changes[] = {
      {"nothing changed", [](TEmailMessageForm&) {}, false},
      {"the subject only trimmed",
       [](TEmailMessageForm& f) { f.edtSubject->setText(QStringLiteral(" Fees ")); }, false},
      {"an attachment added only",
       [this](TEmailMessageForm&) {
         Attach(WritePdf("c.pdf"));
         ASSERT_TRUE(ScriptDone());
       },
       false},
      {"the text typed", [this](TEmailMessageForm&) { Type(QStringLiteral("!")); }, true},
      {"the text kept in memory",
       [this](TEmailMessageForm& f) {
         Type(QStringLiteral("!"));
         f.tbtnSave->click();
         // Save in the toolbar clears the document's modified flag without writing to the server.
         // The question must still come, so that flag alone cannot decide it.
         EXPECT_FALSE(f.Editor->document()->isModified());
       },
       true},
      {"the subject",
       [](TEmailMessageForm& f) { f.edtSubject->setText(QStringLiteral("Fee rise")); }, true},
      {"the recipient", [this](TEmailMessageForm&) { Choose("Ames, Ann Ames"); }, true},
      {"the kind", [](TEmailMessageForm& f) { f.spbtnGroup->click(); }, true},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    TEmailMessageForm& form = Open(2, 0, 2, 500, u"Fees");
    Show();
    c.act(form);
    // Counted after the change, because adding an attachment shows a file dialog of its own.
    const size_t seen = script_.Seen().size();
    if (c.asks) {
      script_.Then([](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Editor Modified"));
        EXPECT_EQ(box->text(), QStringLiteral("Do you want to save the changes?"));
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        box->button(QMessageBox::No)->click();
      });
    }
    form.reject();
    ASSERT_TRUE(ScriptDone());
    EXPECT_EQ(script_.Seen().size(), seen + (c.asks ? 1 : 0));
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.EmailID, 2) << "No saves nothing";
  }

  // Cancel keeps the form open and saves nothing.
  TEmailMessageForm& form = Open(1, 1, 2, 0, u"Swim day");
  Show();
  Type(QStringLiteral("!"));
  Answer(QMessageBox::Cancel);
  form.reject();
  ASSERT_TRUE(ScriptDone());
  EXPECT_TRUE(form.isVisible());
  // The set-up stores no bodies, so a single row here would mean that Cancel had saved the text.
  EXPECT_EQ(Rows("SELECT Count(*) FROM EmailBodies"), "0\n");
  EXPECT_EQ(Rows("SELECT Count(*) FROM Emails"), "2\n");
}

}  // namespace
}  // namespace qb::test
