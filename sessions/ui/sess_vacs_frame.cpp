/*
 * Shows one session type's weeks as a grid filled by background loads. Choosing a type leads to
 * StartLoad; when its thread finishes, LoadDone either drops the result or posts it to the page,
 * event passes it to WMShowWeeks, and the model then asks lvwSessVacsData for texts. SessTypeID is
 * the type chosen, while weeks_ may still hold the one shown before, and comparing the two decides
 * whether to load, keep or drop. Activate sets the date range and fills the combo box, so it comes
 * before any load.
 */
#include "sessions/ui/sess_vacs_frame.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "core/day_numbers.h"
#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "platform/ui/repeat_click.h"
#include "platform/ui/wait_cursor.h"
#include "platform/ui/window_messages.h"
#include "server/vy_data_module.h"
#include "sessions/locations.h"
#include "sessions/ui/session_props_dlg.h"
#include "shell/app_exception.h"

namespace qb {

namespace {

constexpr int kSessVacsTag = 19;
constexpr int kComboTextChars = 50;
constexpr int kWeekColumnWidth = 200;
constexpr int kDayColumnWidth = 60;

constexpr const char* kSessTypesSql =
    "SELECT SessTypeID, SessionType, LocationID\r\nFROM SessionTypes ORDER BY LocationID, "
    "SessionType;";
constexpr const char* kEditPlacesText =
    "Soon you will be able to change the number of Session Places\r\nfor individual session "
    "dates. At present, you can only review\r\nthe \"Max. Places\" number set under the "
    "session's properties.";

const char* const kColumns[] = {"Week Commencing", "Mon", "Tue", "Wed", "Thu", "Fri"};
constexpr int kColumnCount = 6;

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

// The list view's rows, asked of the page as they are drawn.
class TSessVacsModel : public QAbstractTableModel {
 public:
  // The page is also the model's QObject parent, so Qt frees the model with it.
  explicit TSessVacsModel(TSessVacsFrame& page) : QAbstractTableModel(&page), page_(page) {}

  // The model keeps its own row count, so this must be called whenever weeks_ is replaced. The
  // reset makes the view forget its old rows.
  void SetItemCount(int count) {
    beginResetModel();
    count_ = count;
    endResetModel();
  }
  void Redraw() {
    // With no rows the last index would be row -1, which is invalid.
    if (count_ > 0) {
      Q_EMIT dataChanged(index(0, 0), index(count_ - 1, kColumnCount - 1));
    }
  }

  // A tree view also asks for the children of each row; answering 0 keeps the table flat.
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : count_; }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : kColumnCount;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::TextAlignmentRole && index.column() > 0) {
      return QVariant(Qt::AlignCenter);
    }
    if (role != Qt::DisplayRole) {
      return {};
    }
    QStringList texts;
    // Each cell request builds the texts of its whole row and picks one. A refused row, or a
    // column beyond the texts, draws as blank.
    if (!page_.lvwSessVacsData(index.row(), texts) || index.column() >= texts.size()) {
      return {};
    }
    return texts[index.column()];
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount) {
      return {};
    }
    if (role == Qt::DisplayRole) {
      return QString::fromLatin1(kColumns[section]);
    }
    if (role == Qt::TextAlignmentRole && section > 0) {
      return QVariant(Qt::AlignCenter);
    }
    return {};
  }

 private:
  TSessVacsFrame& page_;
  int count_ = 0;
};

// The model is created before the page's widgets exist. That works because its constructor only
// stores the reference and its row count starts at 0.
TSessVacsFrame::TSessVacsFrame(QWidget* owner, TVyDataModule& gateway)
    : TPageFrame(owner), gateway_(gateway), model_(new TSessVacsModel(*this)) {
  setObjectName("SessVacsFrame");
  Tag = kSessVacsTag;
  lblCaption->setText(QStringLiteral("Sess Vacancies"));

  auto* top = new QWidget(this);
  top->setObjectName("pnlTop");
  auto* topRow = new QHBoxLayout(top);
  topRow->setContentsMargins(0, 0, 0, 0);
  auto* label = new QLabel(QStringLiteral("Session Type:"), top);
  cboSessTypes = new QComboBox(top);
  cboSessTypes->setObjectName("cboSessTypes");
  cboSessTypes->setMinimumContentsLength(kComboTextChars / 2);
  label->setBuddy(cboSessTypes);
  btnSessProps = new QPushButton(QStringLiteral("Properties"), top);
  btnSessProps->setObjectName("btnSessProps");
  topRow->addWidget(label);
  topRow->addWidget(cboSessTypes);
  topRow->addWidget(btnSessProps);
  topRow->addStretch(1);

  tabctlSessVacs = new QTabBar(this);
  tabctlSessVacs->setObjectName("tabctlSessVacs");
  tabctlSessVacs->setExpanding(false);
  for (const char* tab : {"Session Vacancies", "Casual Waiting", "Session Places"}) {
    tabctlSessVacs->addTab(QString::fromLatin1(tab));
  }

  lvwSessVacs = new QTreeView(this);
  lvwSessVacs->setObjectName("lvwSessVacs");
  lvwSessVacs->setRootIsDecorated(false);
  lvwSessVacs->setItemsExpandable(false);
  lvwSessVacs->setUniformRowHeights(true);
  lvwSessVacs->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvwSessVacs->setSelectionMode(QAbstractItemView::SingleSelection);
  lvwSessVacs->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvwSessVacs->setModel(model_);
  lvwSessVacs->header()->setStretchLastSection(false);
  lvwSessVacs->header()->setSectionsMovable(false);
  lvwSessVacs->setColumnWidth(0, kWeekColumnWidth);
  for (int column = 1; column < kColumnCount; ++column) {
    lvwSessVacs->setColumnWidth(column, kDayColumnWidth);
  }

  btnEditPlaces = new QPushButton(QStringLiteral("Edit Places"), this);
  btnEditPlaces->setObjectName("btnEditPlaces");
  btnEditPlaces->setVisible(false);

  auto* listRow = new QHBoxLayout;
  listRow->addWidget(lvwSessVacs, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(btnEditPlaces);
  right->addStretch(1);
  listRow->addLayout(right);

  // The cast relies on TPageFrame having installed a QVBoxLayout.
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  layout->addWidget(top);
  layout->addWidget(tabctlSessVacs);
  layout->addLayout(listRow, 1);

  // QComboBox emits activated only for a user's choice, so filling the box in Activate starts no
  // load. It also fires when the same entry is chosen again, which cboSessTypesSelect allows for.
  connect(cboSessTypes, &QComboBox::activated, this,
          [this](int index) { Guarded([&] { cboSessTypesSelect(index); }); });
  // Connected after the tabs are added, because adding the first one already emits currentChanged.
  connect(tabctlSessVacs, &QTabBar::currentChanged, this,
          [this](int index) { tabctlSessVacsChange(index); });
  connect(btnSessProps, &QPushButton::clicked, this,
          [this] { Guarded([this] { btnSessPropsClick(); }); });
  connect(btnEditPlaces, &QPushButton::clicked, this, [this] { btnEditPlacesClick(); });
}

TSessVacsFrame::~TSessVacsFrame() {
  // The loads report to the page: none may outlive it.
  for (const auto& thread : threads_) {
    thread->Terminate();
  }
  // Waiting is a second pass so that all the threads are winding down at once instead of one after
  // another.
  for (const auto& thread : threads_) {
    thread->wait();
  }
  threads_.clear();
  Replacing = true;
  weeks_.reset();
}

QWidget* TSessVacsFrame::OwnerWidget() {
  QWidget* owner = qobject_cast<QWidget*>(FindWindowObject(OwnerWnd));
  // If the owner's handle no longer leads to a widget, the page's top-level window takes its
  // place.
  return owner ? owner : window();
}

void TSessVacsFrame::Activate(HWND ownerWnd) {
  TPageFrame::Activate(ownerWnd);
  const int32_t today = gateway_.ServerDate();
  // On a Wednesday with day number N, the range runs from Monday N-30 to Sunday N+368, which is 57
  // whole weeks: four past, the current one and 52 to come.
  StartDate = WeekStartMonday(today) - 28;
  EndDate = WeekEndingSunday(today) + 364;

  const bool multisite = gateway_.IsMultisite();
  const std::unique_ptr<TLocations> sites = LoadLocations(gateway_);
  const QSignalBlocker blocker(cboSessTypes);
  cboSessTypes->clear();
  auto rs = gateway_.GetRecordset(kSessTypesSql);
  for (; !rs->Eof(); rs->MoveNext()) {
    Fields& f = rs->Fields();
    const std::string name =
        f["SessionType"].IsNull() ? std::string() : f["SessionType"].AsString();
    std::string text = CutToChars(name, kComboTextChars);
    if (multisite) {
      const int32_t location = f["LocationID"].IsNull() ? 0 : f["LocationID"].AsInteger();
      // The site prefix counts towards the 50 characters, so a long name loses its end, not its
      // site.
      text = CutToChars(Format("%s - %s", sites->SiteAbbrev(location), name), kComboTextChars);
    }
    cboSessTypes->addItem(Q(text), QVariant(f["SessTypeID"].AsInteger()));
  }
  rs->Close();
  // Qt selects the first item added to an empty combo box; this undoes it so that the user has to
  // choose.
  cboSessTypes->setCurrentIndex(-1);
}

void TSessVacsFrame::cboSessTypesSelect(int index) {
  if (index < 0) {
    return;
  }
  SessTypeID = cboSessTypes->itemData(index).toInt();
  // The weeks on show already belong to this type. If a load of another type is still running,
  // LoadDone will find it unwanted and load this type afresh.
  if (weeks_ && weeks_->SessTypeID == SessTypeID) {
    return;
  }
  if (!Loading) {
    StartLoad();
    return;
  }
  // The running load will deliver what was chosen, so stopping it would only lose time.
  if (LoadRunningFor(SessTypeID)) {
    return;
  }
  // The completion of a stopped load starts the chosen one.
  for (const auto& thread : threads_) {
    thread->Terminate();
  }
}

// A load told to stop doesn't count even while its thread still runs, because its result will be
// dropped.
bool TSessVacsFrame::LoadRunningFor(int32_t sessTypeID) const {
  return std::any_of(threads_.begin(), threads_.end(), [sessTypeID](const auto& thread) {
    return thread->SessTypeID == sessTypeID && !thread->Terminated();
  });
}

void TSessVacsFrame::StartLoad() {
  threads_.push_back(
      std::make_unique<TSessVacsWeeksThread>(gateway_, SessTypeID, StartDate, EndDate));
  TSessVacsWeeksThread* thread = threads_.back().get();
  // Connected before start, so that even a very short load is noticed. The raw pointer stays valid
  // when threads_ grows, since the vector moves only the owning pointers.
  connect(thread, &TLoadThread::finished, this, [this, thread] { LoadDone(thread); });
  setCursor(Qt::WaitCursor);
  Loading = true;
  thread->start();
}

void TSessVacsFrame::LoadDone(TSessVacsWeeksThread* thread) {
  const auto it = std::find_if(threads_.begin(), threads_.end(),
                               [thread](const auto& running) { return running.get() == thread; });
  if (it == threads_.end()) {
    return;
  }
  // Ownership moves to a local before the entry is erased, so the thread object lives until this
  // method returns.
  const std::unique_ptr<TSessVacsWeeksThread> done = std::move(*it);
  threads_.erase(it);
  // The finished signal can arrive just before the thread has really ended, and a thread object
  // must not be destroyed while running.
  done->wait();
  // Worked out after the erase: with two loads running, the first to end leaves this true and the
  // wait cursor on.
  Loading = !threads_.empty();
  if (done->Error) {
    LastError = done->ErrorText;
    // An error with this text asks the top-level window to reconnect; no error box is shown and no
    // load is restarted.
    if (LastError.find("Login As") != std::string::npos) {
      if (!Loading) {
        unsetCursor();
      }
      PostMessage(WindowHandle(window()), WM_RECONNECT);
      return;
    }
    PostMessage(WindowHandle(this), WM_VACSERROR);
    // The failed load may be one the user has already left.
    if (done->SessTypeID != SessTypeID && !LoadRunningFor(SessTypeID)) {
      StartLoad();
    }
    return;
  }
  // A stopped load may lack the counts of its last steps: it is never shown.
  if (done->SessTypeID != SessTypeID || done->Aborted) {
    // Example: type B is chosen while A loads. A is told to stop, arrives here, differs from B,
    // and B's load starts. If A is then chosen again before its stopped load ends, Aborted leads
    // to a fresh load of A.
    if (!LoadRunningFor(SessTypeID)) {
      StartLoad();
    }
    return;
  }
  // The payload takes over the list, and event takes it back out as a unique_ptr.
  PostMessage(WindowHandle(this), WM_VACSWEEKS, 0, TPayload(done->TakeWeeks()));
}

bool TSessVacsFrame::event(QEvent* event) {
  if (TWinMsgEvent* message = AsWinMsg(event)) {
    switch (message->Msg()) {
      case WM_VACSERROR:
        WMShowError();
        return true;
      case WM_VACSWEEKS:
        WMShowWeeks(message->TakeLObject<TSessVacsWeeksList>());
        return true;
      default:
        break;
    }
  }
  return TPageFrame::event(event);
}

void TSessVacsFrame::WMShowWeeks(std::unique_ptr<TSessVacsWeeksList> weeks) {
  if (!Loading) {
    unsetCursor();
  }
  // Without a list the weeks already shown stay in place.
  if (!weeks) {
    return;
  }
  Replacing = true;
  weeks_ = std::move(weeks);
  Replacing = false;
  // The count follows the swap, so the rows the view now asks for exist in the new list.
  model_->SetItemCount(weeks_->Count());
}

void TSessVacsFrame::WMShowError() {
  // The message box handles events while it is open, so another failed load can get here
  // meanwhile; it is dropped rather than stacked on top.
  if (ShowingError) {
    return;
  }
  ShowingError = true;
  if (!Loading) {
    unsetCursor();
  }
  RestoreDefaultCursor();
  MessageBox(OwnerWidget(), LastError, "Error", MB_ICONERROR);
  ShowingError = false;
}

bool TSessVacsFrame::lvwSessVacsData(int row, QStringList& texts) const {
  if (Replacing || !weeks_ || row < 0 || row >= weeks_->Count()) {
    return false;
  }
  const TSessVacsWeek& week = (*weeks_)[row];
  texts.clear();
  // WeekEnding is the week's last day, so taking 6 off gives its Monday: day 1007 gives 1001.
  texts << Q(LongDateText(week.WeekEnding - 6));
  for (const TSessVacsDay& day : week.Days) {
    texts << Q(SessVacsCellText(day, ViewIndex));
  }
  return true;
}

void TSessVacsFrame::tabctlSessVacsChange(int index) {
  ViewIndex = index;
  // Hiding a focused button would leave Qt to pick the next focus, so the list gets it first.
  if (btnEditPlaces->hasFocus()) {
    lvwSessVacs->setFocus();
  }
  btnEditPlaces->setVisible(index == svPlaces);
  // All three views come from the weeks already loaded, so changing tabs needs only new texts and
  // no load.
  model_->Redraw();
}

void TSessVacsFrame::btnSessPropsClick() {
  if (IsRepeatClick(btnSessProps)) {
    return;
  }
  // Nothing to show before a session type is chosen.
  if (SessTypeID == 0) {
    return;
  }
  // The last argument is either 13 or 10: a ScaleNum of 12 gives 10, and 14 gives 13.
  ShowSessionPropsDlg(OwnerWidget(), gateway_, SessTypeID, ScaleNum >= 13 ? 13 : 10);
  // The properties may have changed what the weeks show. Going through cboSessTypesSelect would do
  // nothing for a type already on show, so the load is started directly, even beside one still
  // running.
  StartLoad();
}

void TSessVacsFrame::btnEditPlacesClick() {
  if (IsRepeatClick(btnEditPlaces)) {
    return;
  }
  MessageBox(OwnerWidget(), kEditPlacesText, "Not Yet Implemented", MB_ICONINFORMATION);
}

}  // namespace qb
