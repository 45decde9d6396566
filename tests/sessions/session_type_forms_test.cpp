// The session type forms against the stand-in data server: the properties
// dialog (with a recording relay in front of the server where the exact
// statements matter), the new session type wizard and dialog, the funding
// type chooser, and the Sessions page's routes to them.

#include <gtest/gtest.h>

#include <httplib.h>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBrowser>
#include <mutex>

#include "core/settings_file.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/message_box_flags.h"
#include "platform/soap/envelope_reader.h"
#include "platform/ui/help_topics.h"
#include "server/contracts/vy_data_server.h"
#include "server/vy_data_module_indy.h"
#include "sessions/ui/new_sess_type_dlg.h"
#include "sessions/ui/new_sess_type_wizard.h"
#include "sessions/ui/session_props_dlg.h"
#include "sessions/ui/sessions_frame.h"
#include "sessions/ui/up_down.h"
#include "shell/controls/arrow_button.h"
#include "shell/controls/dialog_items.h"
#include "shell/message_window.h"
#include "shell/modal_script.h"
#include "support/event_loop.h"
#include "support/live_server_fixture.h"
#include "support/scripted_server.h"

namespace qb {
namespace {

// Runs the session type dialogs, wizard and chooser with scripted answers and checks the rows,
// records or SQL they produce. A ModalScript step receives each modal as it opens. A step whose
// work opens further boxes passes that work to Later, so the step returns first and the following
// steps can answer those boxes. The properties tests use a second gateway that talks to a relay,
// which notes each ExecuteSQL statement and passes the call on; the remaining tests use the
// fixture's own gateway.
enum : int32_t { kASC = 10, kLDC = 12 };

// Passes every call on to the server, after an optional change to its
// text, and keeps the statements sent through ExecuteSQL.
class TRecordingRelay {
 public:
  // Applied after the statement has been noted, so Statements() holds what the gateway sent, not
  // the changed text. It is read without the mutex and should be set only while no call is under
  // way.
  std::function<void(std::string& body)> Rewrite;

  explicit TRecordingRelay(int target)
      : target_(target), server_([this](const test::RecordedRequest& r) { return Forward(r); }) {}

  int Port() const { return server_.Port(); }
  // Returns a copy made under the lock, so a request being handled meanwhile cannot change the
  // list in the caller's hands.
  std::vector<std::string> Statements() {
    std::lock_guard<std::mutex> lock(mutex_);
    return statements_;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    statements_.clear();
  }

 private:
  test::ScriptedReply Forward(const test::RecordedRequest& request) {
    const soap::Request call = soap::ReadRequest(request.body);
    if (call.Operation() == "ExecuteSQL") {
      const auto& op = contracts::IVyDataServer::Get().ExecuteSQL;
      // The lock ends with this block, before the call is forwarded, so reading the statements
      // never waits for the server behind.
      std::lock_guard<std::mutex> lock(mutex_);
      // The first argument of the operation is the SQL text.
      statements_.push_back(std::get<0>(op.ReadArguments(call)));
    }
    std::string body = request.body;
    if (Rewrite) {
      Rewrite(body);
    }
    httplib::Client client("127.0.0.1", target_);
    httplib::Headers headers;
    for (const auto& [name, value] : request.headers) {
      // Other headers are left for the client to make anew: a copied length, for one, would no
      // longer fit a body that Rewrite has changed. The content type is handed to Post separately.
      if (name == "SOAPAction") {
        headers.emplace(name, value);
      }
    }
    auto reply = client.Post(request.path, headers, body, request.Header("Content-Type"));
    // When the server behind cannot be reached the gateway gets status 502 with an empty body.
    if (!reply) {
      return {502, {}};
    }
    return {reply->status, reply->body, reply->get_header_value("Content-Type")};
  }

  int target_;
  test::ScriptedServer server_;
  std::mutex mutex_;
  std::vector<std::string> statements_;
};

template <class T = QWidget>
T* Item(QWidget* dlg, int id) {
  // A wrong id or widget type gives null. The expectation records the id but does not stop,
  // because a function that returns a value cannot use ASSERT.
  T* item = GetDlgItem<T>(dlg, id);
  EXPECT_NE(item, nullptr) << id;
  return item;
}

void SetText(QWidget* dlg, int id, const char* text) {
  Item<QLineEdit>(dlg, id)->setText(QString::fromUtf8(text));
}

std::string TextOf(QWidget* dlg, int id) {
  return Item<QLineEdit>(dlg, id)->text().toStdString();
}

// The caption of each box the script saw, in order, joined by "|".
std::string Captions(const test::ModalScript& script) {
  std::string all;
  // Each caption is followed by the bar, the last one included, so expected texts end with "|"
  // too.
  for (const test::SeenModal& seen : script.Seen()) {
    all += seen.title + "|";
  }
  return all;
}

// Runs the action from the event loop once the current script step has
// returned: a script step cannot answer the modals its own action opens.
void Later(QWidget* modal, std::function<void()> action) {
  // The modal is the timer's context, so the action is dropped if the modal is destroyed first.
  QTimer::singleShot(0, modal, std::move(action));
}

void PressButton(QWidget* modal, QMessageBox::StandardButton which) {
  // A modal that is not a message box is left alone.
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    box->button(which)->click();
  }
}

class SessionTypeFormsTest : public test::LiveServerTest {
 protected:
  void SetUp() override {
    LiveServerTest::SetUp();
    LogOn();
    ExecuteSQL(
        "INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType) VALUES (1, 'North', "
        "'NTH', 1), (2, 'Day Care', 'DAY', 2);");
    // Site 1 is approved for care types 1 and 2 with 20 places each. Site 2's care type 4 has 0
    // places, which the tests on the maximum rely on.
    ExecuteSQL(
        "INSERT INTO Funding (LocationID, CareType, Places) VALUES (1, 1, 20), (1, 2, 20), (2, 4, "
        "0), (2, 5, 10);");
    // The highest id is 13, so a type created by a form is expected to get 14.
    ExecuteSQL(
        "INSERT INTO SessionTypes (SessTypeID, SessionType, AbbrevName, LocationID, CareType, "
        "MaxAttend, StartTime, EndTime, SessionColor, SchoolAgeIncl, Child02Incl, RollType, "
        "PreschoolIndicator) VALUES (10, 'ASC', 'ASC', 1, 1, 15, 54000, 64800, 12640511, True, "
        "False, 0, 0), (12, 'LDC Morning', 'LDCAM', 2, 4, 30, 27000, 39600, 16777215, False, "
        "True, 3, 0), (13, 'VACATION care', 'VAC', 1, 0, 0, 27000, 64800, 0, True, False, 0, "
        "0);");
  }

  // A gateway whose calls pass through the relay.
  TVyDataModuleIndy& Relayed() {
    // Built on first use and kept for the test. Code that touches relay_ directly must have called
    // this before, or the pointer is still null.
    if (!relayed_) {
      relay_ = std::make_unique<TRecordingRelay>(Server().Port());
      // The relay's port is stored before the gateway is made, which is how its calls come to the
      // relay instead of the server.
      WriteSettingString("Server", "Port", std::to_string(relay_->Port()), "1024");
      relayed_ = std::make_unique<TVyDataModuleIndy>();
      // Both gateways share one session, so the relayed one needs no logon of its own.
      relayed_->SetSessionID(Gateway().SessionID());
      relayed_->SelectService(test::kLiveService);
    }
    return *relayed_;
  }

  // Opens the type's properties through the relay; edit runs on the dialog
  // and then closes it, answering boxes with the further steps.
  void EditProps(int32_t id, std::function<void(QWidget*)> edit, test::ModalScript& script) {
    script.Then([edit = std::move(edit)](QWidget* dlg) {
      // The edit is copied into the delayed action, which runs after this step has returned.
      Later(dlg, [edit, dlg] {
        edit(dlg);
        // Closing is what saves: the dialog has no separate step here, and its checks and its
        // statement follow from this call.
        dlg->close();
      });
    });
    // Does not return until the dialog has closed, so the statements can be read straight
    // afterwards. The last argument picks the layout: 10 opens SESSPROPSDLG and 13 opens
    // SESSPROPSDLG13.
    ShowSessionPropsDlg(nullptr, Relayed(), id, 10);
  }

  std::string Column(const char* column, int32_t id) {
    auto rs =
        Gateway().GetRecordset(std::string("SELECT ") + column +
                               " FROM SessionTypes WHERE SessTypeID = " + std::to_string(id) + ";");
    const Field& f = rs->Fields()[0];
    // Null is spelled out so that a test can tell it from an empty text.
    return f.IsNull() ? "null" : f.AsString();
  }

  std::unique_ptr<TRecordingRelay> relay_;
  std::unique_ptr<TVyDataModuleIndy> relayed_;
};

TEST_F(SessionTypeFormsTest, PropsClosingUnchangedSendsNothingAndANewColourOneAssignment) {
  {
    // The block ends this script before the next one is set up.
    test::ModalScript script;
    EditProps(
        kASC,
        [](QWidget* dlg) {
          EXPECT_EQ(dlg->objectName(), QStringLiteral("SESSPROPSDLG"));
          EXPECT_EQ(TextOf(dlg, TSessionPropsDlg::kName), "ASC");
          // 54000 seconds after midnight is 15:00. The hour is padded with a blank, which belongs
          // to the expected text.
          EXPECT_EQ(TextOf(dlg, TSessionPropsDlg::kStartTime), " 3:00 PM");
          EXPECT_EQ(TextOf(dlg, TSessionPropsDlg::kFunding), "NTH - ASC");
          EXPECT_FALSE(Item(dlg, TSessionPropsDlg::kPreschoolHrs)->isEnabled());
        },
        script);
    EXPECT_EQ(script.Unexpected(), 0);
  }
  EXPECT_TRUE(relay_->Statements().empty());

  test::ModalScript script;
  script.Then([](QWidget* dlg) {
    EXPECT_EQ(dlg->objectName(), QStringLiteral("SESSPROPSDLG13"));
    // The colour button opens a modal picker, which the next step answers; only after that does
    // this action go on to close the dialog.
    Later(dlg, [dlg] {
      Item<QPushButton>(dlg, TSessionPropsDlg::kChangeColour)->click();
      dlg->close();
    });
  });
  script.Then([](QWidget* modal) {
    auto* picker = qobject_cast<QColorDialog*>(modal);
    ASSERT_NE(picker, nullptr);
    // Pure red is stored as 255, as the colour number keeps red in its lowest byte.
    picker->setCurrentColor(QColor(255, 0, 0));
    picker->accept();
  });
  ShowSessionPropsDlg(nullptr, Relayed(), kASC, 13);
  EXPECT_TRUE(script.Done());
  // The statement assigns only the changed column, so the values the user left alone are not
  // written again.
  EXPECT_EQ(
      relay_->Statements(),
      std::vector<std::string>{
          "UPDATE SessionTypes SET SessionColor = 255 WHERE ((SessionTypes.SessTypeID)=10);"});
  EXPECT_EQ(Column("SessionColor", kASC), "255");
}

TEST_F(SessionTypeFormsTest, PropsMaximumAbovePlacesOrSixteenBitsIsRefusedAndPlacesZeroAllowAny) {
  {
    test::ModalScript script;
    script.Then([](QWidget* dlg) {
      Later(dlg, [dlg] {
        // The approval of this type has 20 places, so 25 is refused, the old 15 comes back and the
        // dialog stays open for the next try.
        SetText(dlg, TSessionPropsDlg::kMaxPlaces, "25");
        dlg->close();
        EXPECT_EQ(TextOf(dlg, TSessionPropsDlg::kMaxPlaces), "15") << "the edit is undone";
        // 40000 exceeds the 20 places as well, but the box shown is the one about size, so that
        // check comes first.
        SetText(dlg, TSessionPropsDlg::kMaxPlaces, "40000");
        dlg->close();
        // A maximum equal to the approved places is accepted.
        SetText(dlg, TSessionPropsDlg::kMaxPlaces, "20");
        dlg->close();
      });
    });
    script.Then(test::PressOk);
    script.Then(test::PressOk);
    ShowSessionPropsDlg(nullptr, Relayed(), kASC, 10);
    EXPECT_EQ(Captions(script),
              "Session Properties|Maximum Attendees exceeds Funding Places|Maximum Attendees Too "
              "Large|");
  }
  test::ModalScript dayCare;
  // This type's approval has 0 places, which sets no limit, so 99 is saved without a box.
  EditProps(
      kLDC, [](QWidget* dlg) { SetText(dlg, TSessionPropsDlg::kMaxPlaces, "99"); }, dayCare);
  EXPECT_EQ(dayCare.Unexpected(), 0);
  // The relay has kept statements from both dialogs; the two refused numbers do not appear among
  // them.
  EXPECT_EQ(relay_->Statements(),
            (std::vector<std::string>{
                "UPDATE SessionTypes SET MaxAttend = 20 WHERE ((SessionTypes.SessTypeID)=10);",
                "UPDATE SessionTypes SET MaxAttend = 99 WHERE ((SessionTypes.SessTypeID)=12);"}));
}

TEST_F(SessionTypeFormsTest, PropsPreschoolChecksAndItsHoursWithADecimalPoint) {
  // A locale whose decimal separator is a comma changes nothing in the SQL.
  const QLocale before;
  // Set before the dialog opens and put back as soon as it has closed, since the default locale
  // applies to the whole program and would reach other tests.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  {
    test::ModalScript script;
    script.Then([](QWidget* dlg) {
      Later(dlg, [dlg] {
        auto* kind = Item<QComboBox>(dlg, TSessionPropsDlg::kPreschool);
        kind->setCurrentIndex(1);
        // Setting the index from code does not emit activated, so the signal is sent by hand to
        // act as the user's choice, which enables the hours.
        Q_EMIT kind->activated(1);
        EXPECT_TRUE(Item(dlg, TSessionPropsDlg::kPreschoolHrs)->isEnabled());
        // The first close has no duration and is refused. The second asks for 4 hours in a session
        // that runs from 27000 to 39600 seconds, which is 3.5 hours, and is refused too.
        dlg->close();
        SetText(dlg, TSessionPropsDlg::kPreschoolHrs, "4");
        SetText(dlg, TSessionPropsDlg::kPreschoolMins, "0");
        dlg->close();
        // 2 hours 30 minutes become 2.5, which must be written with a point: under this locale a
        // comma would split the value in the SQL.
        SetText(dlg, TSessionPropsDlg::kPreschoolHrs, "2");
        SetText(dlg, TSessionPropsDlg::kPreschoolMins, "30");
        dlg->close();
      });
    });
    script.Then(test::PressOk);
    script.Then(test::PressOk);
    ShowSessionPropsDlg(nullptr, Relayed(), kLDC, 10);
    QLocale::setDefault(before);
    EXPECT_EQ(Captions(script), "Session Properties|Preschool Duration Needed|Preschool Too Long|");
  }
  EXPECT_EQ(relay_->Statements(),
            std::vector<std::string>{"UPDATE SessionTypes SET PreschoolIndicator = 1, "
                                     "PreschoolHours = 2.5 WHERE ((SessionTypes.SessTypeID)=12);"});
  EXPECT_EQ(Column("PreschoolHours", kLDC), "2.5");

  // Shown again as hours and minutes; on an after-school type a choice is
  // dropped without a word.
  relay_->Clear();
  test::ModalScript again;
  EditProps(
      kLDC,
      [](QWidget* dlg) {
        EXPECT_EQ(TextOf(dlg, TSessionPropsDlg::kPreschoolHrs), "2");
        EXPECT_EQ(TextOf(dlg, TSessionPropsDlg::kPreschoolMins), "30");
      },
      again);
  EditProps(
      kASC,
      [](QWidget* dlg) {
        auto* kind = Item<QComboBox>(dlg, TSessionPropsDlg::kPreschool);
        kind->setCurrentIndex(2);
        // The choice is made as a user would make it, yet no statement may follow for this type.
        Q_EMIT kind->activated(2);
      },
      again);
  EXPECT_EQ(again.Unexpected(), 0);
  // Two modals were seen, which are the two dialogs themselves, so the dropped choice brought up
  // no box.
  EXPECT_EQ(again.Seen().size(), 2u);
  EXPECT_TRUE(relay_->Statements().empty());
}

TEST_F(SessionTypeFormsTest, PropsOnAServerWithoutPublicHolidayColumnSendNoAssignmentOfIt) {
  // An older server's table, without the column.
  Relayed();
  // The star query is replaced by a list of columns that lacks AllowPubHolSessions. Requests
  // without that text pass unchanged.
  relay_->Rewrite = [](std::string& body) {
    const std::string all = "SELECT * FROM SessionTypes";
    if (const size_t at = body.find(all); at != std::string::npos) {
      body.replace(at, all.size(),
                   "SELECT SessTypeID, SessionType, AbbrevName, LocationID, CareType, MaxAttend, "
                   "PromptShortStay, StartTime, EndTime, PrintStartTime, PrintEndTime, "
                   "SessionColor, Child02Incl, Child2Only, Child3Up, SchoolAgeIncl, RollType, "
                   "PreschoolIndicator, PreschoolHours FROM SessionTypes");
    }
  };
  test::ModalScript script;
  script.Then([](QWidget* dlg) {
    Later(dlg, [dlg] {
      auto* allow = Item<QCheckBox>(dlg, TSessionPropsDlg::kAllowPubHol);
      EXPECT_TRUE(allow->isVisible());
      EXPECT_TRUE(allow->isChecked()) << "day care allows them";
      // The change is made on purpose: the box can be cleared, but the statement must not name a
      // column the table did not show.
      allow->setChecked(false);
      SetText(dlg, TSessionPropsDlg::kName, "LDC AM");
      // No layout preview is installed, and roll type 8 has none at all.
      for (int rollType : {8, 3}) {
        // Each round presses the preview button and opens one box, answered by the two steps added
        // below.
        Item<QComboBox>(dlg, TSessionPropsDlg::kRollType)->setCurrentIndex(rollType);
        Item<QPushButton>(dlg, TSessionPropsDlg::kView)->click();
      }
      dlg->close();
    });
  });
  script.Then(test::PressOk);
  script.Then(test::PressOk);
  ShowSessionPropsDlg(nullptr, Relayed(), kLDC, 10);
  EXPECT_EQ(Captions(script), "Session Properties|No Preview Available|No Preview Available|");
  // Only the new name is sent; neither the cleared box nor the roll type, which ends at its old
  // value 3, appears.
  EXPECT_EQ(relay_->Statements(),
            std::vector<std::string>{"UPDATE SessionTypes SET SessionType = 'LDC AM' WHERE "
                                     "((SessionTypes.SessTypeID)=12);"});
}

TSessTypeNames NamesOf(std::vector<std::string> existing) {
  TSessTypeNames names;
  // The callbacks hold their own copies of the names, so they stay valid after this function has
  // returned.
  names.ListSessTypeNames = [existing](std::vector<std::string>& list) {
    list.insert(list.end(), existing.begin(), existing.end());
  };
  names.NameExists = [existing](const std::string& name) {
    return std::any_of(existing.begin(), existing.end(), [&name](const std::string& e) {
      // Case does not matter, so "Vacation Care" is found when the list holds "VACATION care".
      return QString::fromStdString(e).compare(QString::fromStdString(name), Qt::CaseInsensitive) ==
             0;
    });
  };
  return names;
}

void Next(QWizard* wizard) {
  // The last page has Finish in the place of Next, so the button is chosen by the current page.
  wizard
      ->button(wizard->currentId() == TNewSessTypeWizard::ABBREVNAMEPAGE ? QWizard::FinishButton
                                                                         : QWizard::NextButton)
      ->click();
}

TEST_F(SessionTypeFormsTest, WizardFromTheNamePageCreatesTheRowThePagesShow) {
  test::ModalScript script;
  script.Then([](QWidget* modal) {
    auto* wizard = qobject_cast<QWizard*>(modal);
    ASSERT_NE(wizard, nullptr);
    Later(wizard, [wizard] {
      EXPECT_EQ(wizard->currentId(), TNewSessTypeWizard::SESSNAMEPAGE);
      // The wizard opens on the name page with a site already chosen; going back shows which one.
      wizard->button(QWizard::BackButton)->click();
      ASSERT_EQ(wizard->currentId(), TNewSessTypeWizard::LOCATIONPAGE);
      auto* sites = Item<QListWidget>(wizard->currentPage(), 102);
      ASSERT_NE(sites->currentItem(), nullptr);
      EXPECT_EQ(sites->currentItem()->text(), QStringLiteral("North"));
      // The service has two sites, but Day Care is not offered here.
      EXPECT_EQ(sites->count(), 1) << "school-age sites only";
      Next(wizard);
      Item<QRadioButton>(wizard->currentPage(), 108)->click();
      Next(wizard);
      // The suggested times follow from the name chosen. 2:30 PM and 6:00 PM are the 52200 and
      // 64800 seconds found in the row at the end.
      EXPECT_EQ(TextOf(wizard->currentPage(), 105), "2:30 PM");
      EXPECT_EQ(TextOf(wizard->currentPage(), 108), "6:00 PM");
      Next(wizard);
      EXPECT_TRUE(Item<QRadioButton>(wizard->currentPage(), 104)->isChecked());
      // Site 1 has approvals for care types 1 and 2 only.
      EXPECT_FALSE(Item(wizard->currentPage(), 106)->isEnabled()) << "no vacation approval";
      Next(wizard);
      // An empty maximum is accepted by the wizard and stored as 0, unlike in the dialog, which
      // refuses it.
      SetText(wizard->currentPage(), 105, "");
      Next(wizard);
      EXPECT_EQ(TextOf(wizard->currentPage(), 104), "ASC-E");
      Next(wizard);
    });
  });
  // Returns when the wizard closes, with the new type's id: 14, one above the highest id in the
  // fixture.
  const int32_t id =
      RunNewSessTypeWizard(nullptr, Gateway(), NamesOf({"ASC", "LDC Morning", "VACATION care"}));
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(id, 14);
  for (const auto& [column, value] :
       std::vector<std::pair<const char*, const char*>>{{"SessionType", "End of Term ASC"},
                                                        {"AbbrevName", "ASC-E"},
                                                        {"LocationID", "1"},
                                                        {"CareType", "1"},
                                                        {"StartTime", "52200"},
                                                        {"EndTime", "64800"},
                                                        {"MaxAttend", "0"},
                                                        {"PrintStartTime", "True"},
                                                        {"PrintEndTime", "False"},
                                                        {"SchoolAgeIncl", "True"},
                                                        {"Child02Incl", "False"}}) {
    EXPECT_EQ(Column(column, id), value) << column;
  }
}

TEST_F(SessionTypeFormsTest, WizardSamplesNamesArrowsAndFundingRefusals) {
  TWizardRec rec;
  rec.Names = NamesOf({"ASC", "VACATION care"});
  rec.Sites = LoadLocations(Gateway());
  rec.LocationID = 1;
  // The wizard writes into rec while it runs, so the test can read the record between pages; rec
  // has to outlive it.
  TNewSessTypeWizard wizard(nullptr, rec);
  wizard.Start();
  // Shown without a modal loop, so the test presses the buttons itself and the script is needed
  // only for the two refusal boxes.
  wizard.show();
  QWidget* page = wizard.currentPage();
  EXPECT_FALSE(Item(page, 107)->isEnabled()) << "Vacation Care exists";
  EXPECT_TRUE(Item(page, 103)->isEnabled());

  test::ModalScript script;
  script.Then(test::PressOk);
  script.Then(test::PressOk);
  // The name is trimmed before it is compared, as the caption shows "asc" without blanks, and the
  // wizard stays on its page.
  SetText(page, 111, "  asc ");
  Next(&wizard);
  EXPECT_EQ(wizard.currentId(), TNewSessTypeWizard::SESSNAMEPAGE);
  Item<QRadioButton>(page, 104)->click();
  Next(&wizard);
  ASSERT_EQ(wizard.currentId(), TNewSessTypeWizard::SESSTIMINGSPAGE);

  auto* start = Item<QLineEdit>(wizard.currentPage(), 105);
  // The whole text is selected first so that typing replaces the suggested time instead of adding
  // to it.
  start->selectAll();
  QTest::keyClicks(start, QStringLiteral("11:45 PM"));
  // One press adds 15 minutes. From 11:45 PM that passes midnight and gives 12:00 AM, held in the
  // record as 0 and not as a further day.
  wizard.currentPage()->findChild<TUpDown*>(QStringLiteral("udn105"))->btnUp->click();
  EXPECT_EQ(start->text(), QStringLiteral("12:00 AM"));
  EXPECT_EQ(rec.StartTime, 0.0);
  Next(&wizard);

  ASSERT_EQ(wizard.currentId(), TNewSessTypeWizard::FUNDINGPAGE);
  EXPECT_TRUE(Item<QRadioButton>(wizard.currentPage(), 105)->isChecked());
  // Without an approval to match, the choice leaves no care type in the record and the Next button
  // is disabled.
  Item<QRadioButton>(wizard.currentPage(), 104)->click();
  EXPECT_FALSE(rec.CareTypeChosen);
  EXPECT_FALSE(wizard.button(QWizard::NextButton)->isEnabled());
  EXPECT_EQ(Captions(script), "Session \"asc\" Already Exists|Before School Funding Needed|");
}

// A new session type dialog over the service's sites, with everything but
// the times filled in.
struct TFilledDlg {
  // The dialog works on rec, which is declared before dlg and so is destroyed after it.
  explicit TFilledDlg(TVyDataModule& gateway) {
    rec.Sites = LoadLocations(gateway);
    dlg = std::make_unique<TNewSessTypeDlg>(nullptr, 10, rec);
    SetText(dlg.get(), TNewSessTypeDlg::kName, "Night");
    SetText(dlg.get(), TNewSessTypeDlg::kAbbrev, "NT");
    SetText(dlg.get(), TNewSessTypeDlg::kMaxAttend, "10");
    Item<QCheckBox>(dlg.get(), TNewSessTypeDlg::kChild3Up)->setChecked(true);
  }
  void ChooseApproval(int site, int approval) {
    auto* sites = Item<QComboBox>(dlg.get(), TNewSessTypeDlg::kLocation);
    sites->setCurrentIndex(site);
    // The approvals depend on the site, so its choice has to be announced before an approval can
    // be picked; setting the index alone sends no signal.
    Q_EMIT sites->activated(site);
    Item<QComboBox>(dlg.get(), TNewSessTypeDlg::kFunding)->setCurrentIndex(approval);
  }
  TNewSessTypeDlgRec rec;
  std::unique_ptr<TNewSessTypeDlg> dlg;
};

TEST_F(SessionTypeFormsTest, DialogTimesAcrossMidnight) {
  const struct {
    const char* start;
    const char* finish;
    bool nextDay;
    const char* refusal;  // caption, or empty when saved
    int32_t endTime;
  } cases[] = {
      {"7:00 PM", "7:00 AM", true, "", 25200 + 86400},
      {"7:00 AM", "6:00 PM", true, "Session Longer than 1 Day", 0},
      {"9:00 AM", "9:00 AM", false, "Invalid Timings", 0},
      {"9:00 AM", "9:00 AM", true, "", 32400 + 86400},
      {"7:00 AM", "6:00 PM", false, "", 64800},
  };
  for (const auto& c : cases) {
    TFilledDlg filled(Gateway());
    filled.ChooseApproval(0, 0);
    SetText(filled.dlg.get(), TNewSessTypeDlg::kStartTime, c.start);
    SetText(filled.dlg.get(), TNewSessTypeDlg::kFinishTime, c.finish);
    Item<QCheckBox>(filled.dlg.get(), TNewSessTypeDlg::kEndsNextDay)->setChecked(c.nextDay);
    test::ModalScript script;
    // This step is used only by the refused cases; a saved one opens no box and leaves the list of
    // seen modals empty.
    script.Then(test::PressOk);
    filled.dlg->SaveClick();
    const std::string shown = script.Seen().empty() ? "" : script.Seen().front().title;
    EXPECT_EQ(shown, c.refusal) << c.start << " " << c.finish;
    // The end time is compared only for saved cases, so the 0 of the refused ones has no meaning.
    if (*c.refusal == '\0') {
      EXPECT_EQ(filled.dlg->result(), IDOK);
      EXPECT_EQ(filled.rec.EndTime, c.endTime) << c.start << " " << c.finish;
    }
  }
}

TEST_F(SessionTypeFormsTest, DialogChecksInOrderAndArrowsWrapWithinADay) {
  TFilledDlg filled(Gateway());
  test::ModalScript script;
  for (int i = 0; i < 4; ++i) {
    script.Then(test::PressOk);
  }
  // Each save stops at its first failing check, so one box appears per click and the captions give
  // the order of the checks.
  filled.dlg->SaveClick();  // no site yet
  filled.ChooseApproval(0, -1);
  filled.dlg->SaveClick();  // no approval
  filled.ChooseApproval(0, 1);
  // The second approval of the first site is care type 5, which only Day Care has, so North is not
  // in this dialog's list.
  EXPECT_EQ(filled.rec.CareType, 5);
  SetText(filled.dlg.get(), TNewSessTypeDlg::kMaxAttend, "");
  filled.dlg->SaveClick();
  // 32768 is the first number too large for a signed 16-bit value.
  SetText(filled.dlg.get(), TNewSessTypeDlg::kMaxAttend, "32768");
  filled.dlg->SaveClick();
  EXPECT_EQ(Captions(script),
            "No Location Selected|No Funding Type Selected|Maximum Attendees Not Entered|Maximum "
            "Attendees Too Large|");

  SetText(filled.dlg.get(), TNewSessTypeDlg::kFinishTime, "11:45 PM");
  auto* arrows = filled.dlg->findChild<TUpDown*>(QString::number(TNewSessTypeDlg::kFinishArrows));
  // Two steps of 15 minutes go from 11:45 PM over midnight to 12:15 AM. The start, still at its
  // suggested 7:00 AM, goes down one step to 6:45.
  arrows->btnUp->click();
  arrows->btnUp->click();
  EXPECT_EQ(TextOf(filled.dlg.get(), TNewSessTypeDlg::kFinishTime), "12:15 AM");
  filled.dlg->findChild<TUpDown*>(QString::number(TNewSessTypeDlg::kStartArrows))->btnDown->click();
  EXPECT_EQ(TextOf(filled.dlg.get(), TNewSessTypeDlg::kStartTime), "6:45 AM");
}

TEST_F(SessionTypeFormsTest, DialogWithOneSiteOpensOnItsApprovalsAndCreatesTheType) {
  // The approvals are deleted before their site, leaving Day Care as the only one.
  ExecuteSQL("DELETE FROM Funding WHERE LocationID = 1;");
  ExecuteSQL("DELETE FROM Locations WHERE LocationID = 1;");
  test::ModalScript script;
  script.Then([](QWidget* dlg) {
    Later(dlg, [dlg] {
      auto* sites = Item<QComboBox>(dlg, TNewSessTypeDlg::kLocation);
      // With a single site there is nothing to choose: it is selected and its approvals are listed
      // without a signal from the test.
      EXPECT_FALSE(sites->isEnabled());
      EXPECT_EQ(sites->currentText(), QStringLiteral("Day Care"));
      auto* approvals = Item<QComboBox>(dlg, TNewSessTypeDlg::kFunding);
      ASSERT_EQ(approvals->count(), 2);
      EXPECT_EQ(approvals->itemText(0), QStringLiteral("LDC"));
      approvals->setCurrentIndex(1);
      // The blanks around the name are gone in the stored row.
      SetText(dlg, TNewSessTypeDlg::kName, " Occasional ");
      SetText(dlg, TNewSessTypeDlg::kAbbrev, "OCC");
      SetText(dlg, TNewSessTypeDlg::kMaxAttend, "8");
      Item<QCheckBox>(dlg, TNewSessTypeDlg::kChild02)->setChecked(true);
      Item<QCheckBox>(dlg, TNewSessTypeDlg::kChild2)->setChecked(true);
      Item<QPushButton>(dlg, TNewSessTypeDlg::kSave)->click();
    });
  });
  const int32_t id = RunNewSessTypeDlg(nullptr, Gateway(), 13);
  EXPECT_EQ(script.Seen().at(0).className, "qb::TNewSessTypeDlg");
  EXPECT_EQ(id, 14);
  auto rs = Gateway().GetRecordset(
      "SELECT SessionType, LocationID, CareType, MaxAttend, StartTime, EndTime, PrintStartTime, "
      "PrintEndTime, Child02Incl, Child2Only, Child3Up, SchoolAgeIncl FROM SessionTypes WHERE "
      "SessTypeID = 14;");
  std::string row;
  for (int i = 0; i < rs->Fields().Count(); ++i) {
    row += rs->Fields()[i].AsString() + " ";
  }
  // The times were not touched, so the row holds the suggested 7:00 AM and 6:00 PM as 25200 and
  // 64800. Care type 5 comes from the second approval in the list.
  EXPECT_EQ(row, "Occasional 2 5 8 25200 64800 False False True True False False ");
}

TEST_F(SessionTypeFormsTest, ChooserAnswersByTheKindChecked) {
  const struct {
    int radio;  // 0: none
    int button;
    // Continue without a choice gives 1, the same as choosing button 102. Cancel gives 0 even when
    // a kind is checked.
    int answer;
  } cases[] = {{0, IDOK, 1}, {103, IDOK, 2}, {102, IDOK, 1}, {103, IDCANCEL, 0}};
  for (const auto& c : cases) {
    test::ModalScript script;
    script.Then([&c](QWidget* dlg) {
      EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Both Funding Types Found"));
      if (c.radio != 0) {
        Item<QRadioButton>(dlg, c.radio)->setChecked(true);
      }
      Item<QPushButton>(dlg, c.button)->click();
    });
    EXPECT_EQ(ChooseFundingType(nullptr), c.answer) << c.radio << " " << c.button;
  }
}

class SessionTypeRoutesTest : public SessionTypeFormsTest {
 protected:
  void SetUp() override {
    SessionTypeFormsTest::SetUp();
    host_ = std::make_unique<test::TMessageWindow>();
    page_ = new TSessionsFrame(host_.get(), Gateway());
    // The window takes ownership of the page, so page_ is a plain pointer that is valid only as
    // long as host_ lives.
    host_->setCentralWidget(page_);
    host_->show();
  }

  std::unique_ptr<test::TMessageWindow> host_;
  TSessionsFrame* page_ = nullptr;
};

TEST_F(SessionTypeRoutesTest, NewSessionTypeRunsTheFormOfTheServicesCare) {
  const struct {
    const char* what;
    const char* approvals;  // Funding rows (LocationID, CareType)
    // Holds either a class name or a window title, because the forms are told apart by class and
    // the boxes by caption.
    std::string firstModal;
  } cases[] = {
      {"day care only", "(2, 4)", "qb::TNewSessTypeDlg"},
      {"school age only", "(1, 1), (1, 3)", "qb::TNewSessTypeWizard"},
      {"registered care only", "(1, 0)", "qb::TNewSessTypeWizard"},
      {"both, the chooser's Continue without a choice", "(1, 2), (2, 5)",
       "Both Funding Types Found"},
      {"none", "", "No Funding Approvals Found"},
  };
  for (const auto& c : cases) {
    // Each case defines the approvals from nothing; rows left from the one before could lead to
    // another form.
    ExecuteSQL("DELETE FROM Funding;");
    if (*c.approvals != '\0') {
      ExecuteSQL(std::string("INSERT INTO Funding (LocationID, CareType) VALUES ") + c.approvals +
                 ";");
    }
    test::ModalScript script;
    // One step serves every case: the chooser is continued, a box is confirmed, and a form is
    // rejected so that no type is created.
    script.Then([](QWidget* modal) {
      if (modal->windowTitle() == QStringLiteral("Both Funding Types Found")) {
        Item<QPushButton>(modal, IDOK)->click();
      } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        test::PressOk(box);
      } else {
        qobject_cast<QDialog*>(modal)->reject();
      }
    });
    // Needed only after the chooser, when the form it leads to opens as a second modal.
    script.Then([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    // The result is 0 because no form is completed in any of the cases.
    EXPECT_EQ(page_->NewSessionType(WindowHandle(host_.get())), 0) << c.what;
    ASSERT_FALSE(script.Seen().empty()) << c.what;
    const test::SeenModal& first = script.Seen().front();
    EXPECT_TRUE(first.className == c.firstModal || first.title == c.firstModal)
        << c.what << ": " << first.className << " " << first.title;
    if (std::string(c.what).starts_with("both")) {
      ASSERT_EQ(script.Seen().size(), 2u);
      // Continuing without a choice answers as for school-age care, so the wizard follows.
      EXPECT_EQ(script.Seen()[1].className, "qb::TNewSessTypeWizard");
    }
  }
}

TEST_F(SessionTypeRoutesTest, CanOpenWithoutSessionTypesRunsTheWizardUntilTheUserStops) {
  ExecuteSQL("DELETE FROM SessionTypes;");
  test::ModalScript script;
  script.Then([](QWidget* box) {
    Later(box, [box] {
      // Help leaves the box open, so Ok is pressed in a later turn of the event loop; the help
      // window is checked at the end.
      qobject_cast<QMessageBox*>(box)->button(QMessageBox::Help)->click();
      Later(box, [box] { test::PressOk(box); });
    });
  });
  // The fixture has approvals of both kinds, so the chooser comes before the form, and continuing
  // leads to the wizard.
  script.Then([](QWidget* chooser) { Item<QPushButton>(chooser, IDOK)->click(); });
  script.Then([](QWidget* modal) {
    auto* wizard = qobject_cast<QWizard*>(modal);
    ASSERT_NE(wizard, nullptr);
    Later(wizard, [wizard] {
      Item<QRadioButton>(wizard->currentPage(), 103)->click();
      // Accepts each page as suggested until Finish closes the wizard. If a page refuses, the id
      // stays the same; the test then fails and rejects the wizard, as the loop would otherwise
      // not end.
      while (wizard->isVisible()) {
        const int before = wizard->currentId();
        Next(wizard);
        if (wizard->isVisible() && wizard->currentId() == before) {
          ADD_FAILURE() << "stuck on page " << before;
          wizard->reject();
        }
      }
    });
  });
  // The box after saving is answered with No, which ends the round of new types; Yes is not tried
  // here.
  script.Then([](QWidget* box) { PressButton(box, QMessageBox::No); });
  script.Then(test::PressOk);
  EXPECT_TRUE(page_->CanOpen(WindowHandle(host_.get())));
  EXPECT_EQ(Captions(script),
            "Defining Session Types|Both Funding Types Found|New Session Type|New Session Type "
            "Saved|Adding New Session Types|");
  ASSERT_NE(HelpBrowser(), nullptr);
  // With the table emptied first, numbering starts at 1.
  EXPECT_EQ(Column("SessionType", 1), "After School Care");
  // The page's own list already holds the new type when CanOpen returns.
  EXPECT_EQ(page_->SessTypes.Count(), 1);
}

}  // namespace
}  // namespace qb
