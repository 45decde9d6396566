// Every form and dialog of the program, offscreen in the forms' font at
// 100 % and at 125 % (the forms' 8 pt as a desktop at 120 dpi shows it):
// no label, button, group title or tab is cut. A new form adds one row to
// FormsToWalk.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <memory>

#include "ccms/iscases/ui/inno_cases_frame.h"
#include "ccms/iscases/ui/is_cases_frame.h"
#include "ccms/service/ui/age_group_fees_dlg.h"
#include "ccms/service/ui/approvals_frame.h"
#include "ccms/service/ui/op_days_times_dlg.h"
#include "ccms/service/ui/personnel_frame.h"
#include "ccms/service/ui/service_frame.h"
#include "ccms/ui/ccms_errors_frame.h"
#include "ccms/ui/ccms_pages.h"
#include "ccms/ui/remittance_criteria_dlg.h"
#include "ccms/ui/remittances_form.h"
#include "ccms/ui/update_vacancies_form.h"
#include "ccms/ui/vacancy_reports_frame.h"
#include "core/day_numbers.h"
#include "core/settings_file.h"
#include "families/ui/customer_frame.h"
#include "families/ui/find_family_dlg.h"
#include "families/ui/parent_note_dlg.h"
#include "families/ui/sort_order_dlg.h"
#include "modal_script.h"
#include "platform/fonts/forms_font.h"
#include "server/gateway_callbacks.h"
#include "sessions/activities.h"
#include "sessions/child_list.h"
#include "sessions/locations.h"
#include "sessions/terms_list.h"
#include "sessions/ui/activity_bkgs_dlg.h"
#include "sessions/ui/booking_timings_dlg.h"
#include "sessions/ui/bookings_frame.h"
#include "sessions/ui/fee_scales_frame.h"
#include "sessions/ui/fee_schedule_dlgs.h"
#include "sessions/ui/first_term_dlg.h"
#include "sessions/ui/group_lists_form.h"
#include "sessions/ui/new_sess_type_dlg.h"
#include "sessions/ui/new_sess_type_wizard.h"
#include "sessions/ui/print_activity_dlg.h"
#include "sessions/ui/pub_hols_dlg.h"
#include "sessions/ui/session_activities_dlg.h"
#include "sessions/ui/session_props_dlg.h"
#include "sessions/ui/sessions_frame.h"
#include "sessions/ui/sessions_pages.h"
#include "sessions/ui/term_dates_dlg.h"
#include "sessions/ui/term_dates_form.h"
#include "settings_test_support.h"
#include "shell/about_box.h"
#include "shell/add_funding_dlg.h"
#include "shell/backdate_pass_dlg.h"
#include "shell/connection_dialogs.h"
#include "shell/controls/date_range_dlg.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/select_item_dlg.h"
#include "shell/location_props_dlg.h"
#include "shell/logon_dlg.h"
#include "shell/mail/email_dlg_form.h"
#include "shell/main_form.h"
#include "shell/main_menu_form.h"
#include "shell/options/service_options.h"
#include "shell/page_registry.h"
#include "shell/preview/page_option_dlg.h"
#include "shell/preview/preview_form.h"
#include "shell/preview/preview_test_helpers.h"
#include "shell/preview/select_printer.h"
#include "shell/preview/wait_report_dlg.h"
#include "support/clipped_text.h"
#include "support/event_loop.h"

namespace qb::test {
namespace {

// The name goes into the failure trace. The walk is a function so that a form is built, measured
// and torn down when its turn comes, with the font already applied.
struct FormToWalk {
  const char* name;
  std::function<std::vector<TClippedText>()> walk;
};

// A window shown as the program shows it, walked and then closed.
std::vector<TClippedText> WalkShown(QWidget& window) {
  // Qt gives the layouts their sizes at show, so the measuring comes after it and before the
  // window is hidden again.
  window.show();
  std::vector<TClippedText> clipped = ClippedTexts(&window);
  window.hide();
  return clipped;
}

// The main menu in the main window of a 1024 x 618 work area, laid out, with
// the pages of its registry one link away.
struct MenuInArea {
  // Builds the menu inside the area and returns once the menu has laid itself out, which takes
  // turns of the event loop. Measuring earlier would meet sizes that still change. Gateway and
  // registry belong to the caller and must outlive this object, so the walks declare their
  // registry first.
  MenuInArea(TVyDataModule& gateway, const TPageRegistry& registry)
      : menu(gateway, &area, registry) {
    area.resize(1020, 560);
    menu.resize(area.size());
    menu.show();
    EXPECT_TRUE(RunLoopUntil([&] { return menu.IsLaidOut(); }));
  }

  // Opens the page of that class as its link does.
  template <typename Page>
  Page* Open(const char* className) {
    // The name picks the page in the registry and the template argument finds the frame that came
    // of it, so the two must mean the same class. A page that is not found is reported here and
    // returned as null; walks that go on to use the page test the pointer first.
    menu.OpenPage(className);
    auto* page = menu.findChild<Page*>();
    EXPECT_NE(page, nullptr) << className;
    return page;
  }

  // The menu is built with a pointer to the area, so the area has to be declared first. Members
  // are destroyed in reverse order, which takes the menu down while its area still exists.
  QMdiArea area;
  TMainMenuForm menu;
};

// The parameter is the text scale, so the whole walk runs once for each value given near the end
// of the file, with its own SetUp and TearDown. The base class supplies the gateway, the SQL
// helper and the settings form.
class ClippedTextTest : public SettingsFormTest, public testing::WithParamInterface<double> {
 protected:
  void SetUp() override {
    SettingsFormTest::SetUp();
    ApplyFormsFont(GetParam());
  }
  void TearDown() override {
    // Back to the default scale, since the font is not tied to this fixture and would carry over
    // to later tests in the same process.
    ApplyFormsFont();
    SettingsFormTest::TearDown();
  }

  // Gives one row per form or variant, in the order they are walked. Building the list opens
  // nothing: each lambda runs when the test calls it, and those that need the gateway capture
  // this. The walks of one run share the database and the gateway, so rows inserted by one are
  // still there for the next, and new rows need keys that no earlier walk has used. Session types,
  // for example, take 1, 3, 4 and 5. Data goes in before the form opens, because the form reads it
  // then.
  std::vector<FormToWalk> FormsToWalk() {
    return {
        {"TMainForm",
         [this] {
           // As the program starts: the logon, the stored service, the main
           // menu maximised in the frame.
           Gateway().CloseSessionID();
           // The last user fills in the name in the logon dialog, so the script types just the
           // password. The stored service spares a second dialog to choose one.
           WriteSettingString("Server", "LastUser", kLiveUser, "");
           WriteSettingString("DataID", kLiveUser, kLiveService, "");
           ModalScript script;
           // The step is queued before the form exists, because the logon dialog blocks the code
           // that opens it. ASSERT_NE in here ends this step alone, not the walk.
           script.Then([](QWidget* modal) {
             auto* dlg = qobject_cast<TLogonDlg*>(modal);
             ASSERT_NE(dlg, nullptr) << modal->metaObject()->className();
             dlg->PasswordEdit()->setText(QString::fromUtf8(kLivePassword));
             GetDlgItem<QPushButton>(dlg, 1)->click();
           });
           TMainForm form(Gateway(), MakeMainMenu);
           form.show();
           // Logon and service loading go on in the event loop, so measuring waits until the form
           // reports the service as ready.
           EXPECT_TRUE(RunLoopUntil([&] { return form.ServiceOK; }, 20000));
           EXPECT_EQ(script.Unexpected(), 0);
           return ClippedTexts(&form);
         }},
        {"TMainMenuForm",
         [this] {
           // In the main window of a 1024 x 618 work area.
           MenuInArea shown(Gateway(), TPageRegistry::Global());
           return ClippedTexts(&shown.menu);
         }},
        {"TSessionsFrame",
         [this] {
           // Opened from its link, with its terms and holidays loaded.
           ExecuteSQL(
               "INSERT INTO SessionTypes (SessTypeID, SessionType, LocationID, CareType) VALUES "
               "(1, 'After School Care', 1, 1);");
           TPageRegistry registry;
           RegisterSessionsPages(registry, Gateway());
           MenuInArea shown(Gateway(), registry);
           auto* page = shown.Open<TSessionsFrame>("TSessionsFrame");
           // The end of loading is not enough: a refresh may still be posted, and it could change
           // the texts after they were measured. A page that did not open keeps the condition
           // false, so the wait fails instead of using a null pointer.
           EXPECT_TRUE(RunLoopUntil(
               [&] { return page && !page->IsLoading() && !page->RefreshPosted; }, 20000));
           return ClippedTexts(&shown.menu);
         }},
        {"TfrmTermDates",
         [this] {
           TfrmTermDates form(nullptr, Gateway(), 10);
           form.FormShow();
           return WalkShown(form);
         }},
        {"FIRSTTERMDLG",
         [] {
           TFirstTermDlg dlg(nullptr, 'P', EncodeDayNo(2025, 12, 1));
           return WalkShown(dlg);
         }},
        {"TERMDATESDLG",
         [] {
           TTermDatesRec rec{2025, 2, 'B', EncodeDayNo(2025, 4, 5), EncodeDayNo(2025, 4, 21)};
           TTermDatesDlg dlg(nullptr, rec);
           return WalkShown(dlg);
         }},
        {"PUBHOLSDLG",
         [this] {
           // The parameters carry plain callbacks without a gateway of their own, so the one they
           // use is set before InitDialog can query it. It is cleared at the end, or later code
           // would be left with a pointer to this fixture's gateway.
           SetCallbackGateway(&Gateway());
           TPubHolsParams params{EncodeDayNo(2025, 4, 25), 0, GetRecordsetCallback,
                                 ExecuteSQLCallback, AddPublicHolidayCallback};
           TPubHolsDlg dlg(nullptr, params);
           dlg.InitDialog();
           std::vector<TClippedText> clipped = WalkShown(dlg);
           SetCallbackGateway(nullptr);
           return clipped;
         }},
        {"TCustomerFrame",
         [this] {
           // Opened from its link on a family with children and notes.
           ExecuteSQL(
               "INSERT INTO Parents (ParentID, FamilyName, AccountName, HomePhone) VALUES (1, "
               "'PAPADOPOULOS', 'Alexandra Papadopoulos', '02 9999 0000');");
           ExecuteSQL(
               "INSERT INTO Child (ChildID, ParentID, FirstName, Active, Birthdate, Grade) "
               "VALUES (1, 1, 'Charlotte', 1, 44000, 'Year 3');");
           ExecuteSQL(
               "INSERT INTO ParentNotes (NoteID, ParentID, NoteDate, PriorityNote, Notes) "
               "VALUES (1, 1, 45000, 1, 'Grandmother collects on Thursdays.');");
           TPageRegistry registry;
           registry.RegisterPage(CustomerFramePageClass(Gateway()));
           MenuInArea shown(Gateway(), registry);
           auto* page = shown.Open<TCustomerFrame>("TCustomerFrame");
           EXPECT_TRUE(RunLoopUntil(
               [&] {
                 // Three things must hold: no load outstanding, the page on family 1 and the
                 // summary shown for that same family. With the first two alone the summary could
                 // still be blank and its texts would go unmeasured.
                 return page && !page->LoadsPending() && page->ParentID == 1 &&
                        page->SummaryShownFor == 1;
               },
               20000));
           return ClippedTexts(&shown.menu);
         }},
        {"TCCMSErrorsFrame",
         [this] {
           // Opened from its link: the charges run, then the (empty) job list.
           TPageRegistry registry;
           RegisterCCMSPages(registry, Gateway());
           MenuInArea shown(Gateway(), registry);
           auto* page = shown.Open<TCCMSErrorsFrame>("TCCMSErrorsFrame");
           EXPECT_TRUE(RunLoopUntil(
               [&] { return page && !page->CreatingCharges && !page->LoadingJobs; }, 20000));
           return ClippedTexts(&shown.menu);
         }},
        {"TBookingsFrame",
         [this] {
           // Opened from its link on a child who may go to every site, with a
           // session to book.
           ExecuteSQL("INSERT INTO Sessions (SessionDate, SessTypeID) VALUES (" +
                      std::to_string(EncodeDayNo(2025, 3, 3)) + ", 1);");
           // The session inserted above is of type 1, the row that the TSessionsFrame walk added,
           // so this walk counts on that one having run first. Parent and child get the id 7, as
           // the TCustomerFrame walk has used 1.
           ExecuteSQL(
               "INSERT INTO Parents (ParentID, FamilyName, FirstName) VALUES (7, "
               "'Papadopoulos', 'Alexandra');");
           ExecuteSQL(
               "INSERT INTO Child (ChildID, ParentID, FirstName, LastName, Active) VALUES (7, 7, "
               "'Charlotte', 'Papadopoulos', 1);");
           // The page takes its child from the gateway, so the current child is set before the
           // page is opened.
           Gateway().CurrChild.store(7);
           TPageRegistry registry;
           RegisterSessionsPages(registry, Gateway());
           MenuInArea shown(Gateway(), registry);
           auto* page = shown.Open<TBookingsFrame>("TBookingsFrame");
           EXPECT_TRUE(RunLoopUntil(
               [&] {
                 return page && page->ChildID == 7 && !page->IsBusy() && !page->RefreshPosted &&
                        !page->FillSessTypesPosted;
               },
               20000));
           return ClippedTexts(&shown.menu);
         }},
        {"BKGTIMINGSDLG",
         [] {
           // The Show function does not return until its dialog is closed, so the dialog cannot be
           // measured after the call. ClippedTextsOfModal is handed the call instead and gives
           // back the texts found while the dialog was up. The other blocking dialogs below go the
           // same way.
           return ClippedTextsOfModal([] {
             // Times are fractions of a day: 7 / 24.0 is about 0.292, 7 in the morning, and 18 /
             // 24.0 is 0.75, 6 in the evening. The divisor must stay a floating-point number, as 7
             // / 24 would be 0.
             TBkgTimings timings{7 / 24.0, 18 / 24.0, 2, {5 / 24.0f, 6.5f / 24.0f}};
             ShowBkgTimingsDlg(nullptr, false, timings);
           });
         }},
        {"BKGTIMINGSDLG13",
         [] {
           return ClippedTextsOfModal([] {
             // The same values with the flag set, which gives the dialog's other variant. Each
             // variant has its own row so that a failure names the right one.
             TBkgTimings timings{7 / 24.0, 18 / 24.0, 2, {5 / 24.0f, 6.5f / 24.0f}};
             ShowBkgTimingsDlg(nullptr, true, timings);
           });
         }},
        {"FINDFAMILYDLG",
         [] {
           return ClippedTextsOfModal([] {
             TFindFamilyParams params;
             TFindFamilyDlg(nullptr, false, params).Execute();
           });
         }},
        {"FINDFAMILYDLG13",
         [] {
           return ClippedTextsOfModal([] {
             TFindFamilyParams params;
             TFindFamilyDlg(nullptr, true, params).Execute();
           });
         }},
        {"CUSTNAVSORTORDERDLG",
         [] { return ClippedTextsOfModal([] { ShowSortOrderDlg(nullptr, soOrderAdded); }); }},
        {"PARENTNOTEDLG",
         [] {
           return ClippedTextsOfModal([] {
             TParentNoteParams params;
             params.NoteDate = 45000;
             params.Text = "Grandmother collects on Thursdays.";
             ShowParentNoteDlg(nullptr, params);
           });
         }},
        {"TSettingsForm",
         [this] {
           auto form = OpenForm();
           EXPECT_TRUE(form->Loaded());
           std::vector<TClippedText> clipped = ClippedTexts(form.get());
           form->close();
           return clipped;
         }},
        {"TAboutBox",
         [this] {
           TAboutBox box(Gateway(), nullptr);
           return WalkShown(box);
         }},
        {"PASSWORDDLG",
         [] {
           return ClippedTextsOfModal([] {
             std::string user = "anna", password;
             ShowLogonDlg(nullptr, "Quillaby Logon", user, password);
           });
         }},
        {"Connection Properties",
         [] {
           return ClippedTextsOfModal([] {
             TConnectionParams params;
             ShowConnectionPropsDlg(nullptr, params);
           });
         }},
        {"Proxy Settings",
         [] {
           return ClippedTextsOfModal([] {
             TProxyParams params;
             ShowProxySettingsDlg(nullptr, params);
           });
         }},
        {"Backdate Pass",
         [] {
           return ClippedTextsOfModal([] {
             int32_t day = 0;
             ShowBackdatePassDlg(nullptr, day);
           });
         }},
        {"LOCATIONPROPSDLG",
         [] {
           return ClippedTextsOfModal([] {
             TLocationDlgParams params;
             ShowLocationPropsDlg(nullptr, params);
           });
         }},
        {"ADDFUNDINGDLG",
         [this] {
           // The list is loaded outside the modal call and captured by reference. The parameters
           // hold a bare pointer to it, so it has to outlive the dialog.
           std::unique_ptr<TLocations> sites = LoadLocations(Gateway());
           return ClippedTextsOfModal([&] {
             TFundingDlgParams params;
             params.Locations = sites.get();
             ShowAddFundingDlg(nullptr, params);
           });
         }},
        {"Select Item",
         [] {
           return ClippedTextsOfModal([] {
             TSelectItemParams params;
             params.Caption = "Select Service";
             params.Items = {{"Alpha Care", 0}, {"Beta Care", 1}};
             ShowSelectItemDlg(nullptr, params);
           });
         }},
        {"Date Range",
         [this] {
           return ClippedTextsOfModal([this] {
             TDateRange range;
             ShowDateRangeDlg(nullptr, range, GatewayRecordsetSource(Gateway()));
           });
         }},
        {"E-mail Report",
         [] { return ClippedTextsOfModal([] { ShowEmailReportDlg(nullptr, "Report.pdf"); }); }},
        {"Page Options", [] { return ClippedTextsOfModal([] { ShowPageOptionDlg(nullptr); }); }},
        {"TfrmSelectPrinter",
         [] {
           TfrmSelectPrinter dlg;
           return WalkShown(dlg);
         }},
        {"TPreviewForm",
         [] {
           // The folder is declared first and so removed last, after the preview form opened on
           // its file is gone.
           PrivateTempFolder temp;
           const std::string file = temp.Path() + "/pages.qrp";
           WritePageFile(file, 3);
           // CreateFromFile hands back a bare pointer, which the unique_ptr takes over so that the
           // form is deleted when the walk ends.
           std::unique_ptr<TPreviewForm> form(TPreviewForm::CreateFromFile(nullptr, file));
           return WalkShown(*form);
         }},
        {"TWaitReportDlg",
         [] {
           TWaitReportDlg dlg;
           return WalkShown(dlg);
         }},
        {"TSessionActivitiesDlgForm",
         [this] {
           // The dialog is given the address of this list and does not own it, so the list is
           // declared ahead of the dialog. The address is set before FormShow, which needs it to
           // show the activities.
           TActivitiesList activities;
           activities.Add(std::make_unique<TActivity>(TActivity{1, "Music & Movement", true}));
           TSessionActivitiesDlgForm dlg(Gateway(), nullptr);
           dlg.Activities = &activities;
           dlg.FormShow();
           return WalkShown(dlg);
         }},
        {"PRINTACTIVITYDLG",
         [] {
           return ClippedTextsOfModal([] {
             TPrintActivityRequest request;
             ShowPrintActivityDlg(nullptr, request);
           });
         }},
        {"TActivityBkgsDlg",
         [this] {
           ExecuteSQL(
               "INSERT INTO SessionTypes (SessTypeID, SessionType, LocationID, CareType) VALUES "
               "(3, 'Vacation Care', 1, 3);");
           TActivityBkgsDlg dlg(Gateway(), nullptr);
           // Type and date are members and not constructor arguments, so both are set before
           // FormShow. The type must be the one inserted above.
           dlg.SessTypeID = 3;
           dlg.SessionDate = EncodeDayNo(2025, 1, 6);
           dlg.FormShow();
           return WalkShown(dlg);
         }},
        {"TGroupListsForm",
         [this] {
           ExecuteSQL(
               "INSERT INTO SessionTypes (SessTypeID, SessionType, LocationID, CareType) VALUES "
               "(4, 'After School Care', 1, 1);");
           TGroupListsForm form(Gateway(), nullptr);
           form.SessTypeID = 4;
           form.SessionDate = EncodeDayNo(2025, 1, 6);
           form.Children = std::make_unique<TChildList>();
           form.SetScale(10);
           form.LoadChildren();
           form.FormShow();
           return WalkShown(form);
         }},
        {"SESSPROPSDLG",
         [this] {
           std::unique_ptr<TLocations> sites = LoadLocations(Gateway());
           TSessionProps props;
           props.LocationID = 1;
           props.SessionType = "After School Care";
           props.CareType = 1;
           props.StartTime = 54000;
           props.EndTime = 64800;
           TSessionPropsDlg dlg(nullptr, 10, props, *sites, 0);
           return WalkShown(dlg);
         }},
        {"NEWSESSTYPEDLG",
         [this] {
           TNewSessTypeDlgRec rec;
           // Here the record takes over the list, while the session properties dialog is passed a
           // reference to one. The record is therefore what has to outlive this dialog.
           rec.Sites = LoadLocations(Gateway());
           TNewSessTypeDlg dlg(nullptr, 10, rec);
           return WalkShown(dlg);
         }},
        {"CHOOSEFUNDINGTYPEDLG",
         [] { return ClippedTextsOfModal([] { ChooseFundingType(nullptr); }); }},
        {"New Session Type wizard",
         [this] {
           TWizardRec rec;
           rec.Sites = LoadLocations(Gateway());
           rec.MultiSite = true;
           TNewSessTypeWizard wizard(nullptr, rec);
           wizard.Start();
           wizard.show();
           std::vector<TClippedText> clipped;
           // These stand for the user's answers. As in any QWizard, next() leaves a page only when
           // the page accepts it, so location, care type and name are filled in before the first
           // step. Without them the wizard could stay where it is and the later pages would go
           // unmeasured.
           rec.LocationID = 1;
           rec.CareTypeChosen = true;
           GetDlgItem<QLineEdit>(wizard.page(TNewSessTypeWizard::SESSNAMEPAGE), 111)
               ->setText(QStringLiteral("Pupil Free Day"));
           // The loop counts page ids, which run in sequence, but measures whatever page is
           // current, and does so before moving on. After the last page it takes no further step.
           for (int page = TNewSessTypeWizard::LOCATIONPAGE;
                page <= TNewSessTypeWizard::ABBREVNAMEPAGE; ++page) {
             const std::vector<TClippedText> found = ClippedTexts(wizard.currentPage());
             clipped.insert(clipped.end(), found.begin(), found.end());
             if (page < TNewSessTypeWizard::ABBREVNAMEPAGE) {
               wizard.next();
             }
           }
           wizard.hide();
           return clipped;
         }},
        {"TFeeScalesFrame",
         [this] {
           // Opened from its link, showing a schedule with a short stay and a
           // weekly fee.
           ExecuteSQL(
               "INSERT INTO SessionTypes (SessTypeID, SessionType, LocationID, CareType, "
               "StartTime, EndTime) VALUES (5, 'After School Care', 1, 1, 54000, 64800);");
           // The schedule is found by session type 5 and effective date 46000. The short stay and
           // the weekly fee below repeat both values, which ties them to it.
           ExecuteSQL(
               "INSERT INTO FeeScales (SessTypeID, EffectiveDate, CareType, StartTime, EndTime, "
               "SessionChgBasis, SessStdHours, AbsenceChgBasis, LateCancChgBasis, SickChgBasis, "
               "ChildCountBasis, PermChild1, PermChild2, CasChild1) VALUES (5, 46000, 1, 54000, "
               "64800, 1, 3, 2, 2, 2, 1, 126.5, 120, 130);");
           ExecuteSQL(
               "INSERT INTO ShortStays (SessTypeID, EffectiveDate, Duration, BkgType, Child1) "
               "VALUES (5, 46000, 1.333, 1, 100);");
           ExecuteSQL(
               "INSERT INTO MultiSessionFees (SessTypeID, EffectiveDate, SpanType, TargetCount, "
               "ChildCountBasis, ShortWeekOnly, Child1) VALUES (5, 46000, 1, 3, 2, False, 110);");
           TPageRegistry registry;
           RegisterSessionsPages(registry, Gateway());
           MenuInArea shown(Gateway(), registry);
           auto* page = shown.Open<TFeeScalesFrame>("TFeeScalesFrame");
           std::vector<TClippedText> clipped;
           if (page) {
             // Both arguments must match the inserted schedule. Selecting its node makes the page
             // show it, so that the fee texts are there to measure.
             page->TreeView1->setCurrentItem(page->FindSchedule(5, 46000)->Node);
             clipped = ClippedTexts(&shown.menu);
             // The weekly fees have a tab of their own, and a tab page is visible only while it is
             // current. The rest of the window was measured just before, so this time the tab page
             // alone is walked.
             page->pcFees->setCurrentWidget(page->tabshtWeekly);
             const std::vector<TClippedText> weekly = ClippedTexts(page->tabshtWeekly);
             clipped.insert(clipped.end(), weekly.begin(), weekly.end());
           }
           return clipped;
         }},
        {"SHORTSTAYDLG",
         [] {
           TShortStayDlgData data;
           TShortStayDlg dlg(nullptr, data, false);
           return WalkShown(dlg);
         }},
        {"SHORTSTAYDLG13",
         [] {
           TShortStayDlgData data;
           TShortStayDlg dlg(nullptr, data, true);
           return WalkShown(dlg);
         }},
        {"ADDWEEKLYFEESDLG",
         [] {
           TWeeklyFeeDlgData data;
           TAddWeeklyFeesDlg dlg(nullptr, data);
           return WalkShown(dlg);
         }},
        {"NEWFEESCALEDLG",
         [this] {
           std::unique_ptr<TLocations> sites = LoadLocations(Gateway());
           TNewFeeScaleData data;
           data.Locations = sites.get();
           data.LocationID = 1;
           TNewFeeScaleDlg dlg(nullptr, Gateway(), data, false);
           return WalkShown(dlg);
         }},
        {"NEWFEESCALEDLG13",
         [this] {
           std::unique_ptr<TLocations> sites = LoadLocations(Gateway());
           TNewFeeScaleData data;
           data.Locations = sites.get();
           data.LocationID = 1;
           TNewFeeScaleDlg dlg(nullptr, Gateway(), data, true);
           return WalkShown(dlg);
         }},
        {"SELECTPARENTCATDLG",
         [] {
           TShortStringList categories;
           categories.AddWithData("Health Care Card", 1);
           // No button is pressed during the walk, so the callback can simply answer false.
           TSelectParentCatDlg dlg(nullptr, categories,
                                   [](QWidget*, std::string&) { return false; });
           return WalkShown(dlg);
         }},
        {"New parent category",
         [] {
           std::string description;
           TNewParentCatDlg dlg(nullptr, description);
           return WalkShown(dlg);
         }},
        {"TApprovalsFrame",
         [this] {
           // Opened from its link on an approval CCMS gave a record, both of
           // the record's tabs.
           ExecuteSQL(
               "INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType, PostCode) "
               "VALUES (1, 'North', 'NTH', 1, '2999');");
           // Location 1 with care type 4 is the key that joins the rows of this walk: the
           // approval, its service record, one operational profile and one fee header. Without one
           // of them the matching part of the page would have nothing stored to show.
           ExecuteSQL(
               "INSERT INTO Funding (LocationID, CareType, CCBApprovalId) VALUES (1, 4, "
               "'4001');");
           ExecuteSQL(
               "INSERT INTO ServiceDetails (LocationID, CareType, ServiceType, "
               "ServiceName) VALUES (1, 4, 'LDC', 'North');");
           ExecuteSQL(
               "INSERT INTO OperationalProfiles (LocationID, CareType, DateOfEffect, StatusID) "
               "VALUES (1, 4, 45000, 1);");
           ExecuteSQL("INSERT INTO FeeHeaders (LocationID, CareType, DoE) VALUES (1, 4, 45000);");
           TPageRegistry registry;
           RegisterCCMSPages(registry, Gateway());
           MenuInArea shown(Gateway(), registry);
           shown.Open<TApprovalsFrame>("TApprovalsFrame");
           auto* record = shown.menu.findChild<TServiceFrame*>();
           EXPECT_NE(record, nullptr);
           if (!record) {
             // The type is spelled out because the returns of a lambda without a declared return
             // type must all agree.
             return std::vector<TClippedText>();
           }
           std::vector<TClippedText> clipped = ClippedTexts(&shown.menu);
           record->PageControl1->setCurrentIndex(1);
           EXPECT_TRUE(RunLoopUntil([&] { return record->TabSheet2->isVisible(); }));
           const std::vector<TClippedText> places = ClippedTexts(&shown.menu);
           // Texts outside the tab are measured again in each round and can be reported more than
           // once. That does no harm, as the test asks only whether the result is empty.
           clipped.insert(clipped.end(), places.begin(), places.end());
           // Its profiles and fee sets, each showing its stored one.
           auto* tree = shown.menu.findChild<QTreeWidget*>(QStringLiteral("tvwServices"));
           for (int node : {0, 1}) {
             tree->setCurrentItem(tree->topLevelItem(0)->child(node));
             const std::vector<TClippedText> shownSet = ClippedTexts(&shown.menu);
             clipped.insert(clipped.end(), shownSet.begin(), shownSet.end());
           }
           return clipped;
         }},
        {"Add Operating Days & Hours",
         [] {
           TOpDaysTimesDlg dlg(nullptr);
           return WalkShown(dlg);
         }},
        {"Add Age Group Fees",
         [] {
           TAgeGroupFeesDlg dlg(nullptr);
           return WalkShown(dlg);
         }},
        {"TVacancyReportsFrame",
         [this] {
           // Opened from its link with a report, then its form.
           ExecuteSQL(
               "INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType) VALUES (5, "
               "'East', 'EST', 1), (6, 'West', 'WST', 2);");
           // Approval 4006 belongs to location 6 with care type 4, and the report below carries
           // the same number. Approval 1005 gets no report in this walk.
           ExecuteSQL(
               "INSERT INTO Funding (LocationID, CareType, CCBApprovalId) VALUES (5, 1, '1005'), "
               "(6, 4, '4006');");
           // There is no column list, so the values must follow the table's own column order.
           ExecuteSQL(
               "INSERT INTO VacanciesReports VALUES ('4006', 46005, #12/10/2025 9:0:0#, "
               "'VR000000001');");
           TPageRegistry registry;
           RegisterCCMSPages(registry, Gateway());
           MenuInArea shown(Gateway(), registry);
           shown.Open<TVacancyReportsFrame>("TVacancyReportsFrame");
           std::vector<TClippedText> clipped = ClippedTexts(&shown.menu);
           TUpdateVacanciesForm form(nullptr, Gateway());
           // In the numbering where 45418 is 6 May 2024, 46005 is Sunday, 14 December 2025. The
           // report inserted above holds the same number.
           form.FillWeekEnds(46005);
           const std::vector<TClippedText> formTexts = WalkShown(form);
           clipped.insert(clipped.end(), formTexts.begin(), formTexts.end());
           return clipped;
         }},
        {"TRemittancesForm",
         [this] {
           // The window, then its criteria dialog with an approval listed.
           ExecuteSQL(
               "INSERT INTO Funding (LocationID, CareType, CCBApprovalId) VALUES (9, 5, "
               "'5009');");
           TRemittancesForm form(nullptr, Gateway());
           std::vector<TClippedText> clipped = WalkShown(form);
           TRemittanceCriteriaDlg dlg(Gateway());
           const std::vector<TClippedText> dlgTexts = WalkShown(dlg);
           clipped.insert(clipped.end(), dlgTexts.begin(), dlgTexts.end());
           return clipped;
         }},
        {"TPersonnelFrame",
         [this] {
           // A person with a service and its updates chosen.
           ExecuteSQL(
               "INSERT INTO Funding (LocationID, CareType, CCBApprovalId) VALUES (1, 1, "
               "'1001');");
           ExecuteSQL(
               "INSERT INTO Personnel (PersonID, FirstName, LastName, Title, StartDate, "
               "Relationship, Qualification1) VALUES (1, 'Jo', 'Smith', 'Ms', 46000, 'Staff', "
               "'Bach Degree');");
           // This ties person 1 to the service at location 1 with care type 1, and the next insert
           // adds an update for the same three keys. They have to agree with the rows above.
           ExecuteSQL(
               "INSERT INTO ServicePersonnel (LocationID, CareType, PersonID, CCMSPersonnelId, "
               "CCMSHasSPID) VALUES (1, 1, 1, 'PE1', 1);");
           ExecuteSQL(
               "INSERT INTO PersonnelUpdates (LocationID, CareType, PersonID, DoE, "
               "PersonnelRowId, Status, RoleID) VALUES (1, 1, 1, 46000, 'PR1', 'Accepted', 1);");
           TPageRegistry registry;
           RegisterCCMSPages(registry, Gateway());
           MenuInArea shown(Gateway(), registry);
           auto* page = shown.Open<TPersonnelFrame>("TPersonnelFrame");
           if (page) {
             page->cboSelectPerson->setCurrentIndex(0);
             // Setting the index from code does not emit activated, which Qt keeps for a choice
             // made by the user. The signal is sent by hand so that the page reacts as it would to
             // that choice.
             Q_EMIT page->cboSelectPerson->activated(0);
           }
           return ClippedTexts(&shown.menu);
         }},
        {"TISCasesFrame",
         [this] {
           // A case selected, each of the three tabs shown.
           ExecuteSQL(
               "INSERT INTO ISCases (ISCaseDBID, ISCaseId, ISCaseTypeID, StartDate, EndDate, "
               "NonFaceToFaceHoursAllowed, NonFaceToFaceHoursBalance) VALUES (1, 'IS-1', 1, "
               "45000, 0, 7, 7);");
           ExecuteSQL(
               "INSERT INTO ISCaseFundings (ISCaseDBID, LocationID, CareType) VALUES (1, 1, "
               "4);");
           TPageRegistry registry;
           RegisterCCMSPages(registry, Gateway());
           MenuInArea shown(Gateway(), registry);
           auto* page = shown.Open<TISCasesFrame>("TISCasesFrame");
           std::vector<TClippedText> clipped;
           // The pointer is part of the loop condition: without a page there are no rounds and the
           // result is empty, Open having reported the failure. The number of tabs is read from
           // the control, so a new tab is walked without a change here.
           for (int tab = 0; page && tab < page->PageControl1->count(); ++tab) {
             page->PageControl1->setCurrentIndex(tab);
             EXPECT_TRUE(
                 RunLoopUntil([&] { return page->PageControl1->currentWidget()->isVisible(); }));
             const std::vector<TClippedText> shownTab = ClippedTexts(&shown.menu);
             clipped.insert(clipped.end(), shownTab.begin(), shownTab.end());
           }
           return clipped;
         }},
        {"TInnoCasesFrame",
         [this] {
           // A case with its details and a claim.
           ExecuteSQL(
               "INSERT INTO ISInnoCases (InnoCaseDBID, InnoCaseId, LocationID, CareType, "
               "StartDate, EndDate, ISCaseTypeID, ApprovedFundingAmount, Executed, "
               "ShortDescription) VALUES (1, 'IN-1', 1, 4, 45000, 0, 5, 1500, 1, 'Ramp');");
           ExecuteSQL(
               "INSERT INTO ISInnoCaseClaims (InnoCaseClaimDBID, InnoCaseClaimId, InnoCaseDBID, "
               "ISPaymentTypeID, ApprovedPaymentAmount, ISCaseClaimStatusID, CreatedLT, "
               "CancelLT) VALUES (1, 'ICC-1', 1, 1, 750, 4, 820000000, 0);");
           TPageRegistry registry;
           RegisterCCMSPages(registry, Gateway());
           MenuInArea shown(Gateway(), registry);
           shown.Open<TInnoCasesFrame>("TInnoCasesFrame");
           return ClippedTexts(&shown.menu);
         }},
    };
  }
};

TEST_P(ClippedTextTest, NoFormCutsItsTexts) {
  // The range loop keeps the returned list alive until it ends. The check below is an EXPECT and
  // not an ASSERT, so a cut text in one form does not stop the walk and one run lists them all.
  for (const FormToWalk& form : FormsToWalk()) {
    // The trace also covers the walk itself, so a wait or a page that fails inside it is reported
    // under the form's name.
    SCOPED_TRACE(form.name);
    const std::vector<TClippedText> clipped = form.walk();
    EXPECT_TRUE(clipped.empty()) << Describe(clipped);
  }
}

// GoogleTest allows only letters, digits and underscores in these names, so 1.0 becomes At100 and
// 1.25 becomes At125. The names must also be unique, so a third scale needs its own branch here.
INSTANTIATE_TEST_SUITE_P(TextScale, ClippedTextTest, testing::Values(1.0, 1.25),
                         [](const testing::TestParamInfo<double>& info) {
                           return info.param == 1.0 ? std::string("At100") : std::string("At125");
                         });

// The walk itself finds what it is there to find.
TEST(ClippedTextWalk, FindsACutLabelButtonTabAndBarItem) {
  // No layout is used, because a layout would overrule the fixed sizes below that are meant to be
  // too small. The widgets have the window as their parent, which deletes them.
  QWidget window;
  auto* label = new QLabel(QStringLiteral("Service Abbreviation (optional):"), &window);
  label->setGeometry(0, 0, 40, 20);
  auto* button = new QPushButton(QStringLiteral("Review Session Places"), &window);
  button->setGeometry(0, 30, 40, 24);
  auto* tabs = new QTabWidget(&window);
  // The three captions need more than 120 pixels, so the last one cannot be seen in full.
  tabs->setGeometry(0, 60, 120, 80);
  for (const char* caption : {"Service Details", "Locations", "Funding Approvals"}) {
    tabs->addTab(new QWidget, QString::fromUtf8(caption));
  }
  auto* fits = new QLabel(QStringLiteral("OK"), &window);
  fits->setGeometry(0, 150, 100, 20);
  auto* menuBar = new QMenuBar(&window);
  menuBar->addMenu(QStringLiteral("File"));
  menuBar->addMenu(QStringLiteral("Administration"));
  // A menu bar moves what does not fit behind an extension button instead of cutting it. At 60
  // pixels File stays and Administration goes, and the walk has to report that too. The tool bar
  // below does the same with Export.
  menuBar->setGeometry(0, 180, 60, 24);
  auto* toolBar = new QToolBar(&window);
  toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  toolBar->addAction(QStringLiteral("Print"));
  toolBar->addAction(QStringLiteral("Export"));
  toolBar->setGeometry(0, 210, 60, 30);
  window.resize(200, 250);
  window.show();
  std::vector<std::string> found;
  for (const TClippedText& c : ClippedTexts(&window)) {
    found.push_back(c.text);
  }
  // The five texts without room must be found, and the two that fit must not be. The first two tab
  // captions and Print are left unchecked.
  EXPECT_NE(std::find(found.begin(), found.end(), "Service Abbreviation (optional):"), found.end());
  EXPECT_NE(std::find(found.begin(), found.end(), "Review Session Places"), found.end());
  EXPECT_NE(std::find(found.begin(), found.end(), "Funding Approvals"), found.end());
  EXPECT_NE(std::find(found.begin(), found.end(), "Administration"), found.end());
  EXPECT_NE(std::find(found.begin(), found.end(), "Export"), found.end());
  EXPECT_EQ(std::find(found.begin(), found.end(), "OK"), found.end());
  EXPECT_EQ(std::find(found.begin(), found.end(), "File"), found.end());
}

}  // namespace
}  // namespace qb::test
