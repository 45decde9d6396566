/*
 * Drives the child notes form through its widgets while the live server answers its calls, and
 * checks the list, the note text, the message boxes and the print preview. Calls go through a
 * handler that forwards them to the server; a gate in that handler can hold note texts back, which
 * lets a test fix the order of selections and answers. The form loads on background workers, so
 * tests run the event loop until both workers are idle and the expected note id is shown.
 */
#include "sessions/ui/session_child_notes_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "platform/report/qr_printer.h"
#include "server/gateway_fixture.h"
#include "session_children_fixture.h"
#include "shell/modal_script.h"
#include "shell/preview/background_worker.h"
#include "shell/preview/preview_form.h"

namespace qb {
namespace {

using test::ModalScript;

// The session's flagged notes: Jones, Bob (12, booked) 1 "Asthma" medical;
// Booked, Fay (16, booked with Status 2) 3 "Allergy" medical and priority,
// 4 "Custody" priority with an empty text.
class SessionChildNotesFormTest : public test::SessionChildrenTest {
 protected:
  // The base SetUp must come first: it logs on and inserts the children and note 1, which the rows
  // added here refer to.
  void SetUp() override {
    SessionChildrenTest::SetUp();
    Server()
        .Services()
        .Open(test::kLiveService)
        ->Db()
        .ExecScript(
            "INSERT INTO ChildNotes (NoteID, ChildID, NoteDate, Medical, PriorityNote, Topic) "
            "VALUES "
            "(3, 16, 45100, 1, 1, 'Allergy'), (4, 16, 45200, 0, 1, 'Custody');"
            "INSERT INTO ChildNoteTexts (NoteID, NoteText) VALUES (1, 'Uses a puffer'), "
            "(3, 'Nuts' || char(13, 10) || 'Carries an EpiPen'), (4, '');");
    // Every call goes to the live server; a note text waits while the gate is shut.
    gateway_ = std::make_unique<test::GatewayFixture>(
        [this](const test::SoapCall& call, const soap::Request&) {
          if (call.operation == "GetChildNoteText") {
            // A shut gate blocks the thread that makes the call, so the form must fetch texts off
            // the GUI thread or the test would hang. The lock ends with this block and is not held
            // during the server call.
            std::unique_lock lock(gateMutex_);
            gateChanged_.wait(lock, [this] { return gateOpen_; });
          }
          // A path such as /soap/IBookingServices is cut down to the service name that Handle
          // takes.
          return Server().Handle(call.path.substr(std::string("/soap/").size()), call.body).body;
        });
    // Reuses the session that the base fixture logged on, so both gateways work under one logon.
    gateway_->LogOn(Gateway().SessionID(), test::kLiveService);
    children_.LoadSessionChildren(Gateway(), kDate, kType);
  }
  void TearDown() override {
    // A worker held at the gate could not finish, so the gate opens before the form is destroyed.
    // The gateway goes after the windows, and the base TearDown comes last because the handler
    // forwards to its server.
    SetGate(true);
    form_.reset();
    // Collected first because deleting a window changes the set of top-level widgets. A QPointer
    // turns null if its preview dies along with an earlier one, and deleting null does nothing.
    std::vector<QPointer<TPreviewForm>> previews;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* preview = qobject_cast<TPreviewForm*>(w)) {
        previews.emplace_back(preview);
      }
    }
    for (const QPointer<TPreviewForm>& preview : previews) {
      delete preview.data();
    }
    gateway_.reset();
    SessionChildrenTest::TearDown();
  }

  void SetGate(bool open) {
    {
      // Changing the flag under the mutex keeps a waiting thread from missing the change between
      // its check and its wait.
      std::lock_guard lock(gateMutex_);
      gateOpen_ = open;
    }
    gateChanged_.notify_all();
  }
  // Replaces the form held in form_, so a reference from an earlier Open is no longer valid. Null
  // children means the list loaded in SetUp.
  TSessionChildNotesForm& Open(int32_t date = kDate, int32_t type = kType,
                               const TChildList* children = nullptr) {
    form_ =
        std::make_unique<TSessionChildNotesForm>(gateway_->Gateway(), nullptr, date, type,
                                                 "Before School", children ? *children : children_);
    form_->show();
    return *form_;
  }
  // Waits for the list and the first note's text.
  void WaitLoaded(TSessionChildNotesForm& form) {
    // qWaitFor runs the event loop, which the workers need to deliver their results. A failed
    // ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Idle(form) && form.ShownNoteID != 0; }));
  }
  // Idle workers do not tell which text is shown, so the waits pair this with ShownNoteID.
  static bool Idle(const TSessionChildNotesForm& form) {
    return !form.bgwChildNotes->IsRunning() && !form.bgwNoteText->IsRunning();
  }
  static std::vector<std::string> Rows(const TSessionChildNotesForm& form) {
    std::vector<std::string> rows;
    for (int i = 0; i < form.lvwChildNotes->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* item = form.lvwChildNotes->topLevelItem(i);
      rows.push_back(
          (item->text(0) + "|" + item->text(1) + "|" + item->text(2) + "|" + item->text(3))
              .toStdString());
    }
    return rows;
  }
  static int RowOf(const TSessionChildNotesForm& form, const QString& topic) {
    for (int i = 0; i < form.lvwChildNotes->topLevelItemCount(); ++i) {
      if (form.lvwChildNotes->topLevelItem(i)->text(1) == topic) {
        return i;
      }
    }
    // Records the failure without stopping the test, then falls back to row 0 so the caller has an
    // index to go on with.
    ADD_FAILURE() << topic.toStdString() << " is not listed";
    return 0;
  }
  static void Select(TSessionChildNotesForm& form, const QString& topic) {
    QTreeWidgetItem* item = form.lvwChildNotes->topLevelItem(RowOf(form, topic));
    // The click goes to the viewport because visualItemRect gives viewport coordinates.
    QTest::mouseClick(form.lvwChildNotes->viewport(), Qt::LeftButton, {},
                      form.lvwChildNotes->visualItemRect(item).center());
  }
  std::vector<std::string> TextCalls() const {
    std::vector<std::string> bodies;
    for (const test::SoapCall& call : gateway_->Calls()) {
      if (call.operation == "GetChildNoteText") {
        bodies.push_back(call.body);
      }
    }
    return bodies;
  }

  std::unique_ptr<test::GatewayFixture> gateway_;
  std::mutex gateMutex_;
  std::condition_variable gateChanged_;
  bool gateOpen_ = true;
  TChildList children_;
  std::unique_ptr<TSessionChildNotesForm> form_;
};

TEST_F(SessionChildNotesFormTest, ListsEachFlaggedNoteOnceByChildAndShowsTheSelectedText) {
  TSessionChildNotesForm& form = Open();
  WaitLoaded(form);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Child Notes - Before School, Monday, 6 May 2024"));
  auto rows = Rows(form);
  // Fay's two notes may come in either order, so only the first two rows are sorted; that they
  // stand before Jones is still checked. Allergy is both medical and priority but is listed once,
  // as Medical.
  std::sort(rows.begin(), rows.begin() + 2);
  EXPECT_EQ(rows, (std::vector<std::string>{"Booked, Fay|Allergy|Medical|23/06/2023",
                                            "Booked, Fay|Custody|Priority|1/10/2023",
                                            "Jones, Bob|Asthma|Medical|15/03/2023"}));
  EXPECT_EQ(form.lvwChildNotes->currentItem(), form.lvwChildNotes->topLevelItem(0));

  Select(form, "Allergy");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Idle(form) && form.ShownNoteID == 3; }));
  EXPECT_EQ(form.Memo1->toPlainText(), QStringLiteral("Nuts\nCarries an EpiPen"));
  Select(form, "Custody");
  // An empty text looks the same as one that has not arrived; ShownNoteID tells them apart.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Idle(form) && form.ShownNoteID == 4; }));
  EXPECT_EQ(form.Memo1->toPlainText(), QString());
}

TEST_F(SessionChildNotesFormTest, ANoteOfAChildMissingFromTheCallersListIsShownByItsId) {
  // Fay's notes belong to the session and are still listed, but the list handed to the form has no
  // name for her.
  TChildList onlyBob;
  onlyBob.LoadChild(Gateway(), 12);
  TSessionChildNotesForm& form = Open(kDate, kType, &onlyBob);
  WaitLoaded(form);
  const auto rows = Rows(form);
  EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                          [](const std::string& r) { return r.starts_with("(child 16)|"); }),
            2);
  Select(form, "Allergy");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Idle(form) && form.ShownNoteID == 3; }));
}

TEST_F(SessionChildNotesFormTest, WithoutFlaggedNotesTheFormSaysSoAndCloses) {
  ModalScript script;
  // Queued before the form opens, because the message box appears while the wait below runs the
  // event loop.
  script.Then(test::PressOk);
  // Type 4 has a session on 45419 but no bookings, so there are no notes to list.
  TSessionChildNotesForm& form = Open(45419, 4);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }));
  ASSERT_EQ(script.Seen().size(), 1u);
  EXPECT_EQ(script.Seen()[0].title, "No Child Notes");
  EXPECT_EQ(script.Seen()[0].text,
            "No children at this session have Child Notes marked as Medical or Priority.");
  EXPECT_EQ(form.result(), QDialog::Rejected);
  EXPECT_TRUE(TextCalls().empty());
}

TEST_F(SessionChildNotesFormTest, QuickSelectionsFetchTheFirstTextAndThenTheLast) {
  // Holds the first text back so that both later clicks arrive while its fetch is still running.
  SetGate(false);
  TSessionChildNotesForm& form = Open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return TextCalls().size() == 1; }));
  const int32_t first = form.SelectedNoteID;
  const QString firstTopic = form.lvwChildNotes->currentItem()->text(1);
  // The two other notes, the last one clicked being Asthma (note 1) or Allergy.
  QString middle, last;
  for (const QString& topic :
       {QStringLiteral("Allergy"), QStringLiteral("Custody"), QStringLiteral("Asthma")}) {
    // With Allergy selected first, middle becomes Custody and last becomes Asthma.
    if (topic != firstTopic) {
      (middle.isEmpty() ? middle : last) = topic;
    }
  }
  Select(form, middle);
  Select(form, last);
  const int32_t lastID = form.SelectedNoteID;
  SetGate(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Idle(form) && form.ShownNoteID == lastID; }));
  const auto calls = TextCalls();
  ASSERT_EQ(calls.size(), 2u) << "the middle selection's text is never fetched";
  // The id is matched together with the tag brackets around it, so 1 is not found inside 16.
  EXPECT_NE(calls[0].find(">" + std::to_string(first) + "<"), std::string::npos) << calls[0];
  EXPECT_NE(calls[1].find(">" + std::to_string(lastID) + "<"), std::string::npos) << calls[1];
  EXPECT_EQ(form.Memo1->toPlainText().isEmpty(), last == QStringLiteral("Custody"));
}

TEST_F(SessionChildNotesFormTest, PrintingTakesOnlyStatusOneBookings) {
  // Now neither flagged child has a Status 1 booking: the form still lists their notes, but the
  // report finds none.
  ExecuteSQL("UPDATE Bookings SET Status = 2 WHERE ChildID = 12;");
  TSessionChildNotesForm& form = Open();
  WaitLoaded(form);
  ModalScript script;
  // The box opens during click(), which returns only once it is answered, so the answer is
  // scripted first.
  script.Then(test::PressOk);
  form.btnPrint->click();
  ASSERT_EQ(script.Seen().size(), 1u);
  EXPECT_EQ(script.Seen()[0].title, "Nothing to Report");
  EXPECT_EQ(script.Seen()[0].text, "There are no children with Medical or Priority notes.");
  EXPECT_TRUE(form.isVisible());
}

TEST_F(SessionChildNotesFormTest, PrintingPreviewsTheReportWhichOutlivesTheForm) {
  TSessionChildNotesForm& form = Open();
  WaitLoaded(form);
  form.btnPrint->click();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  // The form is destroyed before the preview is looked up, which proves that the preview is not
  // owned by it.
  form_.reset();
  TPreviewForm* preview = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* p = qobject_cast<TPreviewForm*>(w)) {
      preview = p;
    }
  }
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->isVisible());
  TQRPrinter pages;
  pages.Load(preview->PageFileName);
  std::vector<std::string> texts;
  // Pages are numbered from 1, so the loop includes PageCount().
  for (int i = 1; i <= pages.PageCount(); ++i) {
    for (const TQRPageItem& item : pages.Pages().GetPage(i).Items) {
      if (const auto* t = std::get_if<TQRTextItem>(&item)) {
        texts.push_back(t->Text);
      }
    }
  }
  auto has = [&](const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  };
  EXPECT_TRUE(has("Child Notes - Before School, Monday, 6 May 2024"));
  EXPECT_TRUE(has("Bob Jones"));
  EXPECT_TRUE(has("Asthma"));
  EXPECT_TRUE(has("Uses a puffer"));
  EXPECT_FALSE(has("Fay Booked")) << "her booking's Status is 2";
}

}  // namespace
}  // namespace qb
