/*
 * Runs the CCMS tasks page, from preparing booking charges to showing the unsent jobs, with errors
 * and messages on further tabs. Activate starts the charges run; its end message leads to
 * ChargesEnded, which starts the loading thread, and the thread's result is moved into Data and
 * announced by a posted message that ends in ShowJobs. CreatingCharges and LoadingJobs follow
 * these stages and keep the page from being left meanwhile. The jobs model holds only a row count
 * and reads its cells from Data, so the two have to be changed together. Error and message tabs
 * are loaded from the server each time they are switched to.
 */
#include "ccms/ui/ccms_errors_frame.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "billing/ui/progress_bar_form.h"
#include "ccms/ccms_error_loaders.h"
#include "ccms/ccms_messages.h"
#include "ccms/cut_off_weeks.h"
#include "ccms/get_ccms_jobs_thread.h"
#include "ccms/ui/auth_persons_dlg.h"
#include "ccms/ui/cached_cell_delegate.h"
#include "core/day_numbers.h"
#include "core/integer_list.h"
#include "core/settings_file.h"
#include "core/version_text.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "platform/rtl/message_box_flags.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/wait_cursor.h"
#include "platform/ui/window_messages.h"
#include "server/vy_data_module.h"
#include "shell/app_exception.h"

namespace qb {

namespace {

constexpr int kCCMSTasksTag = 7;
constexpr char kSettingsSection[] = "Settings";
constexpr char kWidthsKey[] = "CCMSJobListWidths";
// The lowest server version for which the Authorised Persons button is enabled.
constexpr char kAuthPersonsVersion[] = "5.0.0.0";
constexpr int kBackupPollMs = 1000;

struct TColumn {
  const char* Caption;
  int Width;
  Qt::Alignment Alignment;
};

// Indexed by the same numbers as TCCMSJobColumn, so the order must follow that enum. The widths
// are defaults, which SetScale replaces with saved ones if there are any.
const TColumn kJobColumns[kCCMSJobColumns] = {
    {"Action", 156, Qt::AlignLeft},         {"Funding", 78, Qt::AlignLeft},
    {"Date", 94, Qt::AlignRight},           {"Child/Name", 195, Qt::AlignLeft},
    {"Current Status", 117, Qt::AlignLeft},
};

const char kRollsNotMarkedText[] =
    "Attendance Records for week ended %s have not been\r\ncreated since the Roll Marked "
    "checkbox is unticked for some of\r\nthe sessions in that week.\r\n\r\nIf you want to submit "
    "Attendances for week ended %s\r\nensure all rolls for that week are marked before sending "
    "tasks.";
const char kSendingText[] =
    "Cannot close the CCMS Tasks page since it has\r\nindicated that is still sending items to "
    "CCMS.\r\n\r\n(If it has completed tasks, and refuses to close, \r\n please report this "
    "problem.)";
// The tabs' Tags.
constexpr int kJobsTag = 1;
constexpr int kEnrolErrorsTag = 2;
constexpr int kAttendErrorsTag = 3;
// Tags need not follow the order of the tabs: this one belongs to the last tab. None of them is 0,
// which is what a widget without the property reads as.
constexpr int kMessagesTag = 4;
constexpr int kVacanciesErrorsTag = 5;
constexpr int kISClaimErrorsTag = 6;
constexpr int kPersonnelErrorsTag = 7;
constexpr char kTagProperty[] = "Tag";

const char kBackingUpText[] = "The CCMS Tasks page indicates it is still backing up the data file.";

// The page's own cursor is the hourglass while a scope runs.
class TPageWaitCursor {
 public:
  explicit TPageWaitCursor(QWidget& page) : page_(page) { page_.setCursor(Qt::WaitCursor); }
  // Goes back to the cursor inherited from the parent, also when the scope is left by an
  // exception.
  ~TPageWaitCursor() { page_.unsetCursor(); }
  TPageWaitCursor(const TPageWaitCursor&) = delete;
  TPageWaitCursor& operator=(const TPageWaitCursor&) = delete;

 private:
  QWidget& page_;
};

QWidget* NewPanel(QWidget* parent, const char* name) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(QString::fromLatin1(name));
  return panel;
}

QPlainTextEdit* NewMemo(QWidget* parent, const char* name) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(QString::fromLatin1(name));
  memo->setReadOnly(true);
  return memo;
}

QSplitter* NewSplitter(QWidget* parent, const char* name) {
  auto* splitter = new QSplitter(Qt::Vertical, parent);
  splitter->setObjectName(QString::fromLatin1(name));
  return splitter;
}

// A tab holding one widget that fills it.
QWidget* NewTab(QTabWidget* pages, const char* name, const char* caption, QWidget* content) {
  // addTab takes the panel over and returns its index, through which the same panel is fetched
  // back.
  auto* tab = pages->widget(pages->addTab(NewPanel(pages, name), QString::fromLatin1(caption)));
  auto* layout = new QVBoxLayout(tab);
  layout->setContentsMargins(0, 0, 0, 0);
  // From here the tab owns the content, whatever parent it was made with.
  content->setParent(tab);
  layout->addWidget(content);
  return tab;
}

}  // namespace

// The page is still being constructed when it makes its model, so only the reference is stored
// here. The images are drawn once and then indexed by job state.
TCCMSJobsModel::TCCMSJobsModel(TCCMSErrorsFrame& page)
    : QAbstractTableModel(&page), page_(page), images_(DrawCCMSJobImages()) {}

// A table's cells have no children, hence 0 for a valid parent. The count is the one last
// announced through SetItemCount, not the current length of the job list.
int TCCMSJobsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : count_;
}

int TCCMSJobsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kCCMSJobColumns;
}

QVariant TCCMSJobsModel::data(const QModelIndex& index, int role) const {
  const TCCMSJobsList* jobs = page_.Data.Jobs.get();
  // Data can be replaced before the new count is announced. If 10 rows were shown and the new list
  // has 4, rows 4 to 9 give empty values until ShowJobs sets the count.
  if (!jobs || !index.isValid() || index.row() >= jobs->Count()) {
    return {};
  }
  const TCCMSJob& job = *jobs->Items(index.row());
  switch (role) {
    case Qt::DisplayRole:
      return QString::fromStdString(
          CCMSJobText(job, page_.Data, static_cast<TCCMSJobColumn>(index.column())));
    case Qt::DecorationRole:
      // Only the Action column has an image, and a state outside the image array shows none
      // instead of reading past it.
      return index.column() == kActionColumn && job.State >= 0 && job.State < kCCMSJobImages
                 ? QVariant(images_[static_cast<size_t>(job.State)])
                 : QVariant();
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(kJobColumns[index.column()].Alignment | Qt::AlignVCenter);
    default:
      return {};
  }
}

QVariant TCCMSJobsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kCCMSJobColumns) {
    return {};
  }
  if (role == Qt::DisplayRole) {
    return QString::fromLatin1(kJobColumns[section].Caption);
  }
  if (role == Qt::TextAlignmentRole) {
    return QVariant::fromValue(kJobColumns[section].Alignment | Qt::AlignVCenter);
  }
  return {};
}

// The reset makes the view drop its selection and current row and ask for everything again, so
// Data should already be in its new state.
void TCCMSJobsModel::SetItemCount(int count) {
  beginResetModel();
  count_ = count;
  endResetModel();
}

// Used when the jobs' contents may differ but their number does not. With no rows the last index
// would be invalid, so nothing is sent.
void TCCMSJobsModel::Repaint() {
  if (count_ > 0) {
    Q_EMIT dataChanged(index(0, 0), index(count_ - 1, kCCMSJobColumns - 1));
  }
}

// Both ends are included; a first row after the last stands for an empty range and is ignored.
void TCCMSJobsModel::RowsChanged(int first, int last) {
  if (first <= last) {
    Q_EMIT dataChanged(index(first, 0), index(last, kCCMSJobColumns - 1));
  }
}

// The widgets made here hang on the page through their Qt parents, so the destructor does not
// delete them one by one.
TCCMSErrorsFrame::TCCMSErrorsFrame(QWidget* owner, TVyDataModule& gateway)
    : TPageFrame(owner), gateway_(gateway), model_(new TCCMSJobsModel(*this)) {
  setObjectName(QStringLiteral("CCMSErrorsFrame"));
  Tag = kCCMSTasksTag;
  lblCaption->setText(QStringLiteral("CCMS Tasks List"));

  pgctlMsgsErrs = new QTabWidget(this);
  pgctlMsgsErrs->setObjectName(QStringLiteral("pgctlMsgsErrs"));

  // The job list above the send buttons.
  tabCCMSTasks = NewPanel(pgctlMsgsErrs, "tabCCMSTasks");
  pgctlMsgsErrs->addTab(tabCCMSTasks, QStringLiteral("CCMS Tasks"));
  lvwCCMSJobs = new QTreeView(tabCCMSTasks);
  lvwCCMSJobs->setObjectName(QStringLiteral("lvwCCMSJobs"));
  lvwCCMSJobs->setRootIsDecorated(false);
  // Lets the view measure one row and take that height for all, which matters for long lists
  // redrawn often.
  lvwCCMSJobs->setUniformRowHeights(true);
  lvwCCMSJobs->setItemsExpandable(false);
  lvwCCMSJobs->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvwCCMSJobs->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvwCCMSJobs->setSelectionMode(QAbstractItemView::SingleSelection);
  lvwCCMSJobs->setIconSize(QSize(16, 16));
  lvwCCMSJobs->header()->setStretchLastSection(false);
  lvwCCMSJobs->setModel(model_);
  // Redrawn every screen frame while sent: most of its cells repeat.
  lvwCCMSJobs->setItemDelegate(new TCachedCellDelegate(lvwCCMSJobs));
  for (int i = 0; i < kCCMSJobColumns; ++i) {
    lvwCCMSJobs->setColumnWidth(i, kJobColumns[i].Width);
  }
  Panel1 = NewPanel(tabCCMSTasks, "Panel1");
  btnSendNow = new QPushButton(QStringLiteral("Send Now"), Panel1);
  btnSendNow->setObjectName(QStringLiteral("btnSendNow"));
  // Stays off until ShowJobs has a list with at least one job.
  btnSendNow->setEnabled(false);
  btnAuthPersons = new QPushButton(QStringLiteral("Authorised Persons"), Panel1);
  btnAuthPersons->setObjectName(QStringLiteral("btnAuthPersons"));
  auto* buttons = new QHBoxLayout(Panel1);
  buttons->setContentsMargins(4, 4, 4, 4);
  buttons->addWidget(btnSendNow);
  buttons->addWidget(btnAuthPersons);
  buttons->addStretch();
  auto* tasks = new QVBoxLayout(tabCCMSTasks);
  tasks->setContentsMargins(0, 0, 0, 0);
  tasks->addWidget(lvwCCMSJobs, 1);
  tasks->addWidget(Panel1);

  // The error tabs, each a list above the selected error's message.
  constexpr Qt::Alignment kRight = Qt::AlignRight;
  constexpr Qt::Alignment kCentre = Qt::AlignHCenter;
  Splitter1 = NewSplitter(pgctlMsgsErrs, "Splitter1");
  // A column width of 0 makes NewDetailList size the column to its contents. The memo is added to
  // the list afterwards, and ShowRowDetail needs it there.
  enrolErrors_ = NewDetailList(Splitter1, "lvwEnrolErrors",
                               {{"Date/Time"},
                                {"Funding"},
                                {"Job Type", 80},
                                {"Child"},
                                {"Enrol Type"},
                                {"Start Date", 0, kRight},
                                {"Code", 0, kCentre},
                                {"Return Error"}},
                               false);
  enrolErrors_.Memo = mmoEnrolErrorMessage = NewMemo(Splitter1, "mmoEnrolErrorMessage");
  tabEnrolErrors = NewTab(pgctlMsgsErrs, "tabEnrolErrors", "Enrolment Errors", Splitter1);
  Splitter3 = NewSplitter(pgctlMsgsErrs, "Splitter3");
  attendErrors_ = NewDetailList(Splitter3, "lvwAttendErrors",
                                {{"Date/Time"},
                                 {"Funding"},
                                 {"Job Type", 80},
                                 {"Child"},
                                 {"Week End", 0, kRight},
                                 {"Code", 0, kCentre},
                                 {"Return Error"}},
                                false);
  attendErrors_.Memo = mmoAttendErrorMessage = NewMemo(Splitter3, "mmoAttendErrorMessage");
  tabAttendErrors = NewTab(pgctlMsgsErrs, "tabAttendErrors", "Attendance Errors", Splitter3);
  // Builds a tab's content with the list above its memo in a fixed ratio of 2 to 1, without a
  // splitter. The list is a member passed by reference, and it is filled before NewTab receives
  // the panel.
  auto listAndMemo = [this](TDetailList& list, const char* listName,
                            std::vector<TListColumn> columns, const char* memoName) {
    QWidget* content = NewPanel(pgctlMsgsErrs, "");
    list = NewDetailList(content, listName, std::move(columns), false);
    list.Memo = NewMemo(content, memoName);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list.View, 2);
    layout->addWidget(list.Memo, 1);
    return content;
  };
  tabVacanciesErrors = NewTab(pgctlMsgsErrs, "tabVacanciesErrors", "Vacancies Errors",
                              listAndMemo(vacanciesErrors_, "lvwVacanciesErrors",
                                          {{"Date/Time", 100},
                                           {"Week End", 80, kRight},
                                           {"Funding", 80},
                                           {"Code", 0, kCentre},
                                           {"Return Error", 150}},
                                          "mmoVacError"));
  tabISClaimErrors = NewTab(pgctlMsgsErrs, "tabISClaimErrors", "IS Claim Errors",
                            listAndMemo(isClaimErrors_, "lvwISClaimErrors",
                                        {{"Date/Time", 100},
                                         {"Week End", 80, kRight},
                                         {"Funding", 80},
                                         {"IS Case Id", 80},
                                         {"Payment Type", 100},
                                         {"Code", 0, kCentre},
                                         {"Return Error", 100}},
                                        "mmoISClaimErrors"));
  tabPersonnelErrors = NewTab(pgctlMsgsErrs, "tabPersonnelErrors", "Personnel Errors",
                              listAndMemo(personnelErrors_, "lvwPersonnelErrors",
                                          {{"Date/Time", 100},
                                           {"Funding", 80},
                                           {"Date of Effect", 100, kRight},
                                           {"Person", 200},
                                           {"Code", 0, kCentre},
                                           {"Return Error", 100}},
                                          "mmoPersonnelErrors"));
  // These pointers name the same widgets as the detail lists do. They can be taken only now that
  // the lists have been built.
  lvwEnrolErrors = enrolErrors_.View;
  lvwAttendErrors = attendErrors_.View;
  lvwVacanciesErrors = vacanciesErrors_.View;
  mmoVacError = vacanciesErrors_.Memo;
  lvwISClaimErrors = isClaimErrors_.View;
  mmoISClaimErrors = isClaimErrors_.Memo;
  lvwPersonnelErrors = personnelErrors_.View;
  mmoPersonnelErrors = personnelErrors_.Memo;

  // The messages CCMS sent, above the selected one's comments.
  Splitter2 = NewSplitter(pgctlMsgsErrs, "Splitter2");
  pnlMessagesList = NewPanel(Splitter2, "pnlMessagesList");
  messages_ = NewDetailList(pnlMessagesList, "lvwMessages",
                            {{"MessageId"},
                             {"Received"},
                             {"Funding"},
                             {"Source"},
                             {"SourceId"},
                             {"Message Type"},
                             {"Generated"},
                             {"Date of Effect"}},
                            true);
  lvwMessages = messages_.View;
  auto* listLayout = new QVBoxLayout(pnlMessagesList);
  listLayout->setContentsMargins(0, 0, 0, 0);
  listLayout->addWidget(lvwMessages);
  pnlMessagesBottom = NewPanel(Splitter2, "pnlMessagesBottom");
  messages_.Memo = mmoCCMSMessage = NewMemo(pnlMessagesBottom, "mmoCCMSMessage");
  pnlMsgButtons = NewPanel(pnlMessagesBottom, "pnlMsgButtons");
  btnGetNewMessages = new QPushButton(QStringLiteral("Get New Messages"), pnlMsgButtons);
  btnGetNewMessages->setObjectName(QStringLiteral("btnGetNewMessages"));
  auto* msgButtons = new QVBoxLayout(pnlMsgButtons);
  msgButtons->addWidget(btnGetNewMessages);
  msgButtons->addStretch();
  auto* bottom = new QHBoxLayout(pnlMessagesBottom);
  bottom->setContentsMargins(0, 0, 0, 0);
  bottom->addWidget(mmoCCMSMessage, 1);
  bottom->addWidget(pnlMsgButtons);
  tabMessages = NewTab(pgctlMsgsErrs, "tabMessages", "CCMS Messages", Splitter2);

  // Each tab's Tag names what it lists.
  const std::pair<QWidget*, int> tags[] = {{tabCCMSTasks, kJobsTag},
                                           {tabEnrolErrors, kEnrolErrorsTag},
                                           {tabAttendErrors, kAttendErrorsTag},
                                           {tabVacanciesErrors, kVacanciesErrorsTag},
                                           {tabISClaimErrors, kISClaimErrorsTag},
                                           {tabPersonnelErrors, kPersonnelErrorsTag},
                                           {tabMessages, kMessagesTag}};
  for (const auto& [tab, tag] : tags) {
    tab->setProperty(kTagProperty, tag);
  }
  // The lists need their models by now, because the handlers are connected to each view's
  // selection model. Giving a view another model later would bring a new selection model without
  // these connections.
  ConnectSelectItem(enrolErrors_, &TCCMSErrorsFrame::lvwEnrolErrorsSelectItem);
  ConnectSelectItem(attendErrors_, &TCCMSErrorsFrame::lvwAttendErrorsSelectItem);
  ConnectSelectItem(vacanciesErrors_, &TCCMSErrorsFrame::lvwVacanciesErrorsSelectItem);
  ConnectSelectItem(isClaimErrors_, &TCCMSErrorsFrame::lvwISClaimErrorsSelectItem);
  ConnectSelectItem(personnelErrors_, &TCCMSErrorsFrame::lvwPersonnelErrorsSelectItem);
  ConnectSelectItem(messages_, &TCCMSErrorsFrame::lvwMessagesSelectItem);
  connect(btnGetNewMessages, &QPushButton::clicked, this,
          [this] { Guarded([this] { btnGetNewMessagesClick(); }); });
  connect(btnSendNow, &QPushButton::clicked, this,
          [this] { Guarded([this] { btnSendNowClick(); }); });
  connect(btnAuthPersons, &QPushButton::clicked, this,
          [this] { Guarded([this] { btnAuthPersonsClick(); }); });
  // Only the interval is set here; the timer does not run until something starts it.
  tmrAsyncBackup = new QTimer(this);
  tmrAsyncBackup->setObjectName(QStringLiteral("tmrAsyncBackup"));
  tmrAsyncBackup->setInterval(kBackupPollMs);
  connect(tmrAsyncBackup, &QTimer::timeout, this,
          [this] { Guarded([this] { tmrAsyncBackupTimer(); }); });

  // The tab is chosen and currentChanged connected only after all tabs exist, so building the page
  // does not set off a load from the server.
  pgctlMsgsErrs->setCurrentWidget(tabCCMSTasks);
  connect(pgctlMsgsErrs, &QTabWidget::currentChanged, this,
          [this] { Guarded([this] { pgctlMsgsErrsChange(); }); });
  layout()->addWidget(pgctlMsgsErrs);
  // The cast holds only while the base page's layout is a QVBoxLayout. The stretch gives the tabs
  // all spare height.
  static_cast<QVBoxLayout*>(layout())->setStretchFactor(pgctlMsgsErrs, 1);
}

TCCMSErrorsFrame::~TCCMSErrorsFrame() {
  // If the form is already gone the pointer is null, and deleting null does nothing.
  delete ChargesForm.data();
  // A thread still held means JobsLoadEnded has not run, so the wait cursor set by StartJobsLoad
  // is still in force and would otherwise stay on for the whole application.
  if (jobsThread_) {
    jobsThread_.reset();
    RestoreDefaultCursor();
  }
}

// Falls back to the page's own window when the handle no longer belongs to a widget, so message
// boxes still have a parent.
QWidget* TCCMSErrorsFrame::OwnerWidget() {
  QWidget* owner = qobject_cast<QWidget*>(FindWindowObject(OwnerWnd));
  return owner ? owner : window();
}

// Starts the chain but loads no jobs itself: that waits for the charges, which run up to the
// cut-off week read here.
void TCCMSErrorsFrame::Activate(HWND ownerWnd) {
  TPageFrame::Activate(ownerWnd);
  btnSendNow->setEnabled(false);
  const TCutOffWeeks weeks = LoadCutOffWeeks(gateway_);
  RollsWeekEnd = weeks.RollsWeekEnd;
  CutOffWeekEnd = weeks.CutOffWeekEnd;
  // Raised before the start so that CanLeave already refuses. If the start throws, no end message
  // will come to lower it, and the catch has to do so.
  CreatingCharges = true;
  try {
    ChargesForm =
        StartBookingCharges(GetHostForm(), gateway_, WindowHandle(this), CutOffWeekEnd, ScaleNum);
  } catch (...) {
    CreatingCharges = false;
    throw;
  }
}

// The run is closed and the flag lowered before any message box opens, since a box runs its own
// event loop in which other events reach the page. A failed or cancelled run loads no jobs.
void TCCMSErrorsFrame::ChargesEnded(bool succeeded) {
  const TChargesRunEnd end = EndBookingCharges(ChargesForm.data());
  CreatingCharges = false;
  if (!succeeded) {
    MessageBox(OwnerWidget(), end.ErrorText, "Prepare Invoices Error", MB_ICONERROR);
    return;
  }
  // Charges stopped short: attendance jobs would miss weeks.
  if (end.Cancelled) {
    return;
  }
  // This is a notice only, and the jobs are still loaded up to the cut-off week. With day numbers
  // 45000 for the cut-off and 45007 for the rolls, both places in the text name the week of 45007.
  if (CutOffWeekEnd < RollsWeekEnd) {
    const std::string week = DayNoToText(RollsWeekEnd);
    MessageBox(OwnerWidget(), Format(kRollsNotMarkedText, week, week), "Rolls Not Marked",
               MB_ICONINFORMATION);
  }
  // A second start would replace the thread that is still loading.
  if (!LoadingJobs) {
    StartJobsLoad();
  }
}

void TCCMSErrorsFrame::StartJobsLoad() {
  jobsThread_ = std::make_unique<TGetCCMSJobsThread>(gateway_, CutOffWeekEnd);
  // Connected before the start so that a quick end is not missed, and queued so that JobsLoadEnded
  // runs from the page's event loop rather than inside the thread that emits the signal.
  connect(
      jobsThread_.get(), &TLoadThread::finished, this, [this] { JobsLoadEnded(); },
      Qt::QueuedConnection);
  jobsThread_->start();
  LoadingJobs = true;
  // Override cursors are stacked, so this one must be taken off once: by ShowJobs, by
  // ShowJobsLoadError or by the destructor.
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

// Takes the result over from the thread and leaves showing it to a posted message, so the thread
// object is freed before a message box can open.
void TCCMSErrorsFrame::JobsLoadEnded() {
  // A queued call can still arrive after the thread has been let go.
  if (!jobsThread_) {
    return;
  }
  const std::unique_ptr<TGetCCMSJobsThread> thread = std::move(jobsThread_);
  // The signal may come slightly before the thread has really ended; its fields are read and the
  // object destroyed only after this wait.
  thread->wait();
  LoadingJobs = false;
  if (thread->Error) {
    JobsLoadError = thread->ErrorText;
    PostMessage(WindowHandle(this), WM_JOBLISTFAILED);
    return;
  }
  Data = std::move(thread->Result);
  PostMessage(WindowHandle(this), WM_JOBLISTLOADED);
}

void TCCMSErrorsFrame::ShowJobsLoadError() {
  RestoreDefaultCursor();
  MessageBox(OwnerWidget(), JobsLoadError, "Error", MB_ICONERROR);
}

// Ends a successful load: it removes the wait cursor, sets the buttons and only then gives the
// model its new count.
void TCCMSErrorsFrame::ShowJobs() {
  RestoreDefaultCursor();
  // The model still has the old count at this point. The message that all is done therefore
  // appears only if jobs were listed before and none are left, not when the page opens with
  // nothing to send.
  const int count = Data.Jobs ? Data.Jobs->Count() : 0;
  if (count > 0) {
    btnSendNow->setEnabled(true);
  } else if (model_->rowCount({}) > 0) {
    MessageBox(OwnerWidget(), "There are no unsent CCMS Tasks", "All CCMS Requests Done",
               MB_ICONINFORMATION);
  }
  btnAuthPersons->setEnabled(AuthPersonsAllowed(gateway_.GetServerVersion()));
  QCoreApplication::processEvents();
  model_->SetItemCount(count);
  model_->Repaint();
  // Posted rather than done here, so the current row is set after this method has finished with
  // the list.
  PostMessage(WindowHandle(this), WM_FOCUSFIRSTJOB);
}

void TCCMSErrorsFrame::btnAuthPersonsClick() {
  OpenAuthPersonsDlg(GetHostForm(), gateway_, ScaleNum);
}

bool TCCMSErrorsFrame::AuthPersonsAllowed(const std::string& serverVersion) {
  return !IsLaterVersion(kAuthPersonsVersion, serverVersion);
}

// Searches by value. The index is left as it was when there is no list or no match, so the caller
// must set it to its "not found" value beforehand.
void TCCMSErrorsFrame::lvwCCMSJobsDataFind(const TCCMSJob& findData, int& index) const {
  if (Data.Jobs) {
    const int found = Data.Jobs->IndexOfValue(&findData);
    if (found >= 0) {
      index = found;
    }
  }
}

// Receives the messages that the charges run and this page post. Anything else goes to the base
// class, while every window message, even one not listed here, is reported as handled.
bool TCCMSErrorsFrame::event(QEvent* event) {
  TWinMsgEvent* message = AsWinMsg(event);
  if (!message) {
    return TPageFrame::event(event);
  }
  Guarded([&] {
    switch (message->Msg()) {
      case WM_INVOICINGDONE:
        ChargesEnded(message->WParam() != 0);
        break;
      case WM_JOBLISTLOADED:
        ShowJobs();
        break;
      case WM_JOBLISTFAILED:
        ShowJobsLoadError();
        break;
      case WM_FOCUSFIRSTJOB:
        if (model_->rowCount({}) > 0) {
          // NoUpdate makes the first row current for the keyboard without selecting it.
          lvwCCMSJobs->selectionModel()->setCurrentIndex(model_->index(0, 0),
                                                         QItemSelectionModel::NoUpdate);
        }
        break;
      default:
        break;
    }
  });
  return true;
}

// With prompt false the caller gets the answer without a message box. The request is recorded even
// when it is refused.
bool TCCMSErrorsFrame::CanLeave(bool prompt) {
  LeaveRequested = true;
  const bool canLeave = !Sending && !BackingUp && !LoadingJobs && !CreatingCharges;
  if (!canLeave && prompt) {
    if (Sending) {
      MessageBox(OwnerWidget(), kSendingText, "CCMS Tasks In Progress", MB_ICONWARNING);
    } else {
      MessageBox(OwnerWidget(), kBackingUpText, "Cannot Close", MB_ICONWARNING);
    }
  }
  return canLeave;
}

// Widths are as shown, scaling included; unchanged defaults would give "156,78,94,195,117".
std::string TCCMSErrorsFrame::ColumnWidthsText() const {
  TIntegerList widths;
  for (int i = 0; i < kCCMSJobColumns; ++i) {
    widths.Add(lvwCCMSJobs->columnWidth(i));
  }
  return widths.GetCommaText();
}

// Empties Data and the model together, then saves the column widths only if they differ from those
// SetScale read.
void TCCMSErrorsFrame::Deactivate() {
  Data = TCCMSJobsData();
  model_->SetItemCount(0);
  LoadingJobs = false;
  JobsLoadError.clear();
  const std::string widths = ColumnWidthsText();
  if (widths != SavedColumnWidths) {
    WriteSettingString(kSettingsSection, kWidthsKey, widths, "");
  }
}

// The saved widths are applied after the base class has scaled the page, as they were stored in
// their scaled form and must not be scaled again.
void TCCMSErrorsFrame::SetScale(int numerator) {
  TPageFrame::SetScale(numerator);
  SavedColumnWidths = ReadSettingString(kSettingsSection, kWidthsKey, "");
  if (SavedColumnWidths.empty()) {
    return;
  }
  TIntegerList widths;
  widths.AddCommaText(SavedColumnWidths);
  // A saved list of another length does no harm: three values set the first three columns, and
  // surplus values are ignored.
  for (int i = 0; i < std::min(widths.Count(), kCCMSJobColumns); ++i) {
    lvwCCMSJobs->setColumnWidth(i, widths[i]);
  }
}

// Returns the list without a memo, which the caller has to set before a row can be selected.
TDetailList TCCMSErrorsFrame::NewDetailList(QWidget* parent, const char* listName,
                                            std::vector<TListColumn> columns, bool checkBoxes) {
  TDetailList list;
  list.View = new QTreeView(parent);
  list.View->setObjectName(QString::fromLatin1(listName));
  list.View->setRootIsDecorated(false);
  list.View->setUniformRowHeights(true);
  list.View->setItemsExpandable(false);
  list.View->setSelectionBehavior(QAbstractItemView::SelectRows);
  list.View->setSelectionMode(QAbstractItemView::SingleSelection);
  list.View->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list.View->header()->setStretchLastSection(false);
  // The view is the model's parent, so both go together.
  list.Model = new TListRowsModel(std::move(columns), checkBoxes, list.View);
  list.View->setModel(list.Model);
  // The columns were moved into the model, so their widths are read back from it and not from the
  // emptied parameter.
  const std::vector<TListColumn>& shown = list.Model->Columns();
  for (int i = 0; i < static_cast<int>(shown.size()); ++i) {
    if (shown[static_cast<size_t>(i)].Width > 0) {
      list.View->setColumnWidth(i, shown[static_cast<size_t>(i)].Width);
    } else {
      list.View->resizeColumnToContents(i);
    }
  }
  return list;
}

// The list is captured by reference, so it must live as long as the connection; the page passes
// its own members. When the selection moves between rows only the new row is reported, and a
// deselected row only when nothing replaces it.
void TCCMSErrorsFrame::ConnectSelectItem(TDetailList& list,
                                         void (TCCMSErrorsFrame::*handler)(int, bool)) {
  connect(list.View->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this, &list, handler](const QItemSelection& selected, const QItemSelection& deselected) {
            // Silences the handler while a list is being reloaded.
            if (!list.SelectAttached) {
              return;
            }
            if (!selected.isEmpty()) {
              (this->*handler)(selected.indexes().first().row(), true);
            } else if (!deselected.isEmpty()) {
              (this->*handler)(deselected.indexes().first().row(), false);
            }
          });
}

void TCCMSErrorsFrame::ShowRowDetail(TDetailList& list, int row, bool selected) {
  // Cleared first, so a deselected row or one without detail leaves the memo empty.
  list.Memo->clear();
  const TListRow* shown = list.Model->Row(row);
  if (selected && shown && shown->Detail) {
    list.Memo->setPlainText(QString::fromStdString(*shown->Detail));
  }
}

void TCCMSErrorsFrame::Fill(TDetailList& list, TListRows rows) {
  list.Model->SetRows(std::move(rows));
  // An empty list keeps the column widths it had.
  if (list.Model->rowCount() > 0) {
    AutoSizeListViewColumns(list.View);
  }
}

void TCCMSErrorsFrame::SelectFirstRow(TDetailList& list) {
  if (list.Model->rowCount() > 0) {
    // Attached before the selection is made, so that selecting the first row also shows its
    // detail. An empty list stays as it was.
    list.SelectAttached = true;
    list.View->selectionModel()->setCurrentIndex(
        list.Model->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
}

// The handler is detached first, since clearing the selection would otherwise call it for rows
// about to vanish. SelectFirstRow attaches it again once there are rows.
void TCCMSErrorsFrame::LoadSorted(TDetailList& list, TListRows (*load)(TVyDataModule&)) {
  list.SelectAttached = false;
  if (list.Model->rowCount() > 0) {
    list.View->selectionModel()->clearSelection();
    list.Model->Clear();
  }
  Fill(list, load(gateway_));
  SelectFirstRow(list);
}

// Selects no row afterwards, unlike LoadSorted. The rows are cleared before the load runs, so a
// load that throws leaves an empty list rather than an outdated one.
void TCCMSErrorsFrame::LoadDirect(TDetailList& list, const std::function<TListRows()>& load) {
  list.Model->Clear();
  Fill(list, load());
}

void TCCMSErrorsFrame::pgctlMsgsErrsChange() {
  QWidget* shown = pgctlMsgsErrs->currentWidget();
  // The value is 0 when no tab is current. The jobs tab has a tag but no case here, so going back
  // to it does not reload the jobs.
  switch (shown ? shown->property(kTagProperty).toInt() : 0) {
    case kEnrolErrorsTag:
      LoadEnrolmentErrors();
      break;
    case kAttendErrorsTag:
      LoadAttendanceErrors();
      break;
    case kMessagesTag:
      LoadCCMSMessages();
      break;
    case kVacanciesErrorsTag:
      LoadVacanciesErrors();
      break;
    case kISClaimErrorsTag:
      LoadISClaimErrors();
      break;
    case kPersonnelErrorsTag:
      LoadPersonnelErrors();
      break;
    default:
      break;
  }
}

void TCCMSErrorsFrame::LoadEnrolmentErrors() {
  // Within the class the bare name would mean this method; the prefix picks the free function that
  // reads the rows.
  LoadSorted(enrolErrors_, qb::LoadEnrolmentErrors);
}

void TCCMSErrorsFrame::LoadAttendanceErrors() {
  LoadSorted(attendErrors_, qb::LoadAttendanceErrors);
}

void TCCMSErrorsFrame::LoadVacanciesErrors() {
  LoadDirect(vacanciesErrors_, [this] { return qb::LoadVacanciesErrors(gateway_); });
}

void TCCMSErrorsFrame::LoadISClaimErrors() {
  LoadDirect(isClaimErrors_, [this] {
    // The name lists belong to Data and are only lent for the call. They come with the jobs load,
    // so they can be null before it has finished.
    return qb::LoadISClaimErrors(gateway_, Data.ISCaseNames.get(), Data.ISPaymentTypeNames.get());
  });
}

void TCCMSErrorsFrame::LoadPersonnelErrors() {
  LoadDirect(personnelErrors_,
             [this] { return qb::LoadPersonnelErrors(gateway_, Data.PersonnelNames.get()); });
}

// Works like LoadSorted, except that the old rows stay in view under an hourglass until the new
// ones have been read.
void TCCMSErrorsFrame::LoadCCMSMessages() {
  messages_.SelectAttached = false;
  if (messages_.Model->rowCount() > 0) {
    messages_.View->selectionModel()->clearSelection();
  }
  TListRows rows;
  {
    const TPageWaitCursor hourglass(*this);
    rows = qb::LoadCCMSMessages(gateway_);
  }
  Fill(messages_, std::move(rows));
  SelectFirstRow(messages_);
}

void TCCMSErrorsFrame::RetrieveNewMessages() {
  qb::RetrieveNewMessages(gateway_);
}

// Fetching comes first so that the reload includes what has just arrived; if it throws, the list
// is left alone.
void TCCMSErrorsFrame::btnGetNewMessagesClick() {
  RetrieveNewMessages();
  LoadCCMSMessages();
}

// This handler and the five after it differ only in their list; each exists as its own method so
// that ConnectSelectItem can take a pointer to it.
void TCCMSErrorsFrame::lvwEnrolErrorsSelectItem(int row, bool selected) {
  ShowRowDetail(enrolErrors_, row, selected);
}

void TCCMSErrorsFrame::lvwAttendErrorsSelectItem(int row, bool selected) {
  ShowRowDetail(attendErrors_, row, selected);
}

void TCCMSErrorsFrame::lvwVacanciesErrorsSelectItem(int row, bool selected) {
  ShowRowDetail(vacanciesErrors_, row, selected);
}

void TCCMSErrorsFrame::lvwISClaimErrorsSelectItem(int row, bool selected) {
  ShowRowDetail(isClaimErrors_, row, selected);
}

void TCCMSErrorsFrame::lvwPersonnelErrorsSelectItem(int row, bool selected) {
  ShowRowDetail(personnelErrors_, row, selected);
}

void TCCMSErrorsFrame::lvwMessagesSelectItem(int row, bool selected) {
  ShowRowDetail(messages_, row, selected);
}

}  // namespace qb
