/*
 * Runs a page with a tree on the left and one replaceable panel on the right. Activate loads
 * names, locations, approvals and service records, builds the tree and selects its first node;
 * that selection reaches tvwServicesChange, which looks up the service record and creates, reuses
 * or removes the sub-frame. Tree nodes carry raw addresses of entries in Approvals, so the tree is
 * emptied or rebuilt whenever that list is, with the change handler disconnected meanwhile. An
 * idle hook keeps the save button in step with the edits.
 */
#include "ccms/service/ui/approvals_frame.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <array>
#include <string>

#include "ccms/service/recordset_rows.h"
#include "ccms/service/ui/fees_frame.h"
#include "ccms/service/ui/op_profile_frame.h"
#include "ccms/service/ui/service_frame.h"
#include "core/text_helpers.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "platform/rtl/message_box_flags.h"
#include "platform/rtl/trim.h"
#include "platform/ui/idle_hooks.h"
#include "platform/ui/repeat_click.h"
#include "platform/ui/scale.h"
#include "server/service_records.h"
#include "server/vy_data_module.h"
#include "sessions/locations.h"
#include "shell/app_exception.h"

namespace qb {

namespace {

constexpr int kServiceDetailsTag = 17;
constexpr int kNameChars = 30;
constexpr int kApprovalRole = Qt::UserRole;

const char kOpProfilesNode[] = "Operational Profiles";
const char kFeeSetsNode[] = "Fee Sets";

const char kAgeGroupsSql[] = "SELECT AgeGroupID, AgeGroup FROM CCMSAgeGroups;";
const char kOperationalStatusesSql[] =
    "SELECT OperationalStatuses.OperationalStatusID, OperationalStatuses.OperationalStatus\r\n"
    "FROM OperationalStatuses;";
const char kProfileStatusesSql[] = "SELECT StatusID, Status FROM OpProfileStatuses;";
const char kProfileDaysSql[] = "SELECT DayID, ProfileDay FROM OpProfileDays;";
const char kFeeOptionsSql[] = "SELECT FeeOptionID, FeeOption FROM FeeOptions;";

const char kUnsentProfilesText[] =
    "There are new Operational Profiles for %s\r\nthat have not been sent.\r\n\r\nYou need to "
    "click the \"Send Profiles\" button for Funding\r\nApprovals with new profiles, or they will "
    "not be sent.\r\n\r\nAre you sure you want to exit this form now?";

// The sub-frames by kind, as named in pnlService.
const char* const kSubFrameNames[] = {"", "ServiceFrame1", "OpProfileFrame1", "FeesFrame1"};

// Fills the list with the query's names (column 1, cut to 30 characters),
// each tagged with its id (column 0).
void LoadNames(TShortStringList& names, TVyDataModule& gateway, const char* sql) {
  names.Clear();
  ForEachRow(gateway, sql, [&names](Fields& f) {
    names.AddWithData(f[1].IsNull() ? std::string() : CutToChars(f[1].AsString(), kNameChars),
                      NumberOrZero(f[0]));
  });
}

// A node without the data reads as 0 and so gives null, as a null node does. The pointer is good
// only while its entry stays in Approvals.
TApproval* ApprovalOf(const QTreeWidgetItem* node) {
  return node ? reinterpret_cast<TApproval*>(node->data(0, kApprovalRole).value<quintptr>())
              : nullptr;
}

}  // namespace

TApprovalsFrame::TApprovalsFrame(QWidget* owner, TVyDataModule& gateway)
    : TPageFrame(owner), gateway_(gateway) {
  setObjectName(QStringLiteral("ApprovalsFrame"));
  Tag = kServiceDetailsTag;
  lblCaption->setText(QStringLiteral("Service Details"));

  btnQueryService = new QPushButton(QStringLiteral("Query Service"), this);
  btnQueryService->setObjectName(QStringLiteral("btnQueryService"));
  tvwServices = new QTreeWidget(this);
  tvwServices->setObjectName(QStringLiteral("tvwServices"));
  tvwServices->setHeaderHidden(true);
  tvwServices->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tvwServices->setSelectionMode(QAbstractItemView::SingleSelection);
  btnSaveChanges = new QPushButton(QStringLiteral("Save Changes"), this);
  btnSaveChanges->setObjectName(QStringLiteral("btnSaveChanges"));
  btnSaveChanges->setEnabled(false);
  lblNoServiceDetails = new QLabel(
      QStringLiteral("No Service Details\nUse the \"Query Service\" button to read Service "
                     "Details from CCMS"),
      this);
  lblNoServiceDetails->setObjectName(QStringLiteral("lblNoServiceDetails"));
  lblNoServiceDetails->setAlignment(Qt::AlignCenter);
  lblNoServiceDetails->hide();
  pnlService = new QWidget(this);
  pnlService->setObjectName(QStringLiteral("pnlService"));
  auto* panel = new QVBoxLayout(pnlService);
  panel->setContentsMargins(0, 0, 0, 0);

  auto* left = new QVBoxLayout();
  left->addWidget(btnQueryService);
  left->addWidget(tvwServices, 1);
  left->addWidget(btnSaveChanges);
  auto* body = new QHBoxLayout();
  body->addLayout(left);
  body->addWidget(lblNoServiceDetails, 1);
  body->addWidget(pnlService, 1);
  static_cast<QVBoxLayout*>(layout())->addLayout(body, 1);

  connect(btnQueryService, &QPushButton::clicked, this,
          [this] { Guarded([this] { btnQueryServiceClick(); }); });
  AddIdleHook(this, [this] {
    ApplicationEvents1Idle();
    return true;
  });
  LoadChangeReasons(ChangeReasons, AllowedReasons, gateway_);
}

// The handler is disconnected first, so nothing that happens while the sub-frame and the nodes go
// can reach tvwServicesChange and build a new sub-frame in a page being destroyed. Deleting a null
// sub-frame does nothing.
TApprovalsFrame::~TApprovalsFrame() {
  DetachTreeChange();
  delete SubFrame();
  tvwServices->clear();
}

QWidget* TApprovalsFrame::OwnerWidget() {
  QWidget* owner = qobject_cast<QWidget*>(FindWindowObject(OwnerWnd));
  return owner ? owner : window();
}

void TApprovalsFrame::AttachTreeChange() {
  treeChange_ =
      connect(tvwServices, &QTreeWidget::currentItemChanged, this,
              [this](QTreeWidgetItem* node) { Guarded([&] { tvwServicesChange(node); }); });
}

void TApprovalsFrame::DetachTreeChange() {
  disconnect(treeChange_);
}

void TApprovalsFrame::AssignOnClick(QAbstractButton* button, void (TApprovalsFrame::*handler)()) {
  // The null slot removes every clicked connection from this button to the page. Handlers are
  // assigned again when a node is shown, so without this a third visit would make one click run
  // the handler three times.
  disconnect(button, &QAbstractButton::clicked, this, nullptr);
  if (handler) {
    connect(button, &QAbstractButton::clicked, this,
            [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
  }
}

// Takes the first direct child widget, which is the sub-frame only as long as pnlService holds no
// other widget. The layout is not a widget and is not found.
QWidget* TApprovalsFrame::SubFrame() const {
  return pnlService->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

TServiceFrame* TApprovalsFrame::ServiceFrame() const {
  return qobject_cast<TServiceFrame*>(SubFrame());
}

// The service frame is told by its class and the profiles frame by its object name. Any other
// widget counts as fee sets, so a further kind would need its own test here.
int TApprovalsFrame::KindOf(const QWidget* subFrame) {
  if (!subFrame) {
    return skNone;
  }
  if (qobject_cast<const TServiceFrame*>(subFrame)) {
    return skService;
  }
  return subFrame->objectName() == QLatin1String(kSubFrameNames[skOpProfiles]) ? skOpProfiles
                                                                               : skFeeSets;
}

TOpProfileFrame* TApprovalsFrame::OpProfileFrame() const {
  return qobject_cast<TOpProfileFrame*>(SubFrame());
}

TFeesFrame* TApprovalsFrame::FeesFrame() const {
  return qobject_cast<TFeesFrame*>(SubFrame());
}

const TApproval* TApprovalsFrame::SelectedApproval() const {
  return ApprovalOf(tvwServices->currentItem());
}

QWidget* TApprovalsFrame::CreateSubFrame(int kind) {
  QWidget* frame = nullptr;
  if (kind == skService) {
    frame = new TServiceFrame(this);
  } else if (kind == skOpProfiles) {
    frame = new TOpProfileFrame(this);
  } else if (kind == skFeeSets) {
    frame = new TFeesFrame(this);
  }
  if (!frame) {
    return nullptr;
  }
  // KindOf reads this name back, so it must come from the table entry for the kind.
  frame->setObjectName(QLatin1String(kSubFrameNames[kind]));
  // 10 means unscaled and is skipped, as are zero and negative values; 12 scales the frame by 12 /
  // 10, to 1.2 times its size.
  if (ScaleNum > 0 && ScaleNum != 10) {
    ScaleWidget(frame, ScaleNum, 10);
  }
  frame->setParent(pnlService);
  pnlService->layout()->addWidget(frame);
  // Qt hides a widget when its parent is changed, so it has to be shown again after setParent.
  frame->show();
  return frame;
}

void TApprovalsFrame::LoadNameLists() {
  LoadNames(AgeGroupNames, gateway_, kAgeGroupsSql);
  LoadNames(OperationalStatusNames, gateway_, kOperationalStatusesSql);
  LoadNames(ProfileStatusNames, gateway_, kProfileStatusesSql);
  LoadNames(ProfileDayNames, gateway_, kProfileDaysSql);
  LoadNames(FeeOptionNames, gateway_, kFeeOptionsSql);
}

void TApprovalsFrame::LoadServices() {
  LoadServiceRecords(Services, gateway_);
}

void TApprovalsFrame::FillTree() {
  tvwServices->clear();
  for (TApproval* approval : Approvals) {
    const QVariant data = QVariant::fromValue(reinterpret_cast<quintptr>(approval));
    auto* root = new QTreeWidgetItem(tvwServices, {QString::fromStdString(Locations->CareTypeLabel(
                                                      approval->LocationID, approval->CareType))});
    root->setData(0, kApprovalRole, data);
    for (const char* caption : {kOpProfilesNode, kFeeSetsNode}) {
      auto* child = new QTreeWidgetItem(root, {QString::fromLatin1(caption)});
      child->setData(0, kApprovalRole, data);
    }
  }
}

// Order matters here. The tree handler is off while old nodes still point to cleared approvals,
// Locations must exist before FillTree asks it for labels, and the handler is back before
// setCurrentItem, whose signal brings up the first approval. With no approvals nothing is
// selected.
void TApprovalsFrame::Activate(HWND ownerWnd) {
  TPageFrame::Activate(ownerWnd);
  DetachTreeChange();
  LoadNameLists();
  Locations = LoadLocations(gateway_);
  Approvals.Clear();
  Approvals.Load(true, [this](const std::string& sql) { return gateway_.GetRecordset(sql); });
  LoadServices();
  FillTree();
  AttachTreeChange();
  if (tvwServices->topLevelItemCount() > 0) {
    tvwServices->setCurrentItem(tvwServices->topLevelItem(0));
    tvwServices->expandAll();
  }
}

void TApprovalsFrame::Deactivate() {
  TPageFrame::Deactivate();
  Locations.reset();
  DetachTreeChange();
  tvwServices->clear();
  Approvals.Clear();
}

// The record is looked up by location and care type, then the node's level and caption choose the
// sub-frame. Without a service record all three nodes of an approval, profiles and fee sets
// included, give way to the "No Service Details" label; a null node does the same.
void TApprovalsFrame::tvwServicesChange(QTreeWidgetItem* node) {
  const TApproval* approval = ApprovalOf(node);
  TServiceDetails* details =
      approval ? Services.Find(approval->LocationID, approval->CareType) : nullptr;
  int kind = skNone;
  if (details) {
    const QString caption = node->text(0);
    kind = !node->parent()                             ? skService
           : caption == QLatin1String(kOpProfilesNode) ? skOpProfiles
           : caption == QLatin1String(kFeeSetsNode)    ? skFeeSets
                                                       : skNone;
  }
  QWidget* present = SubFrame();
  ShownKind = KindOf(present);
  if (kind == skNone) {
    delete present;
    ShownKind = skNone;
    lblNoServiceDetails->show();
    pnlService->hide();
    return;
  }
  // Moving from one approval's "Fee Sets" to another's keeps the frame and only refills it below,
  // while a change of kind replaces it. The label and panel are switched only when the panel was
  // empty, since a present frame means they are already set.
  if (kind != ShownKind) {
    if (present) {
      delete present;
    } else {
      lblNoServiceDetails->hide();
      pnlService->show();
    }
    ShownKind = CreateSubFrame(kind) ? kind : skNone;
    // Callbacks and fixed lists are set up once for a new frame, not on each node change.
    if (kind == skOpProfiles) {
      SetUpOpProfileFrame(OpProfileFrame());
    } else if (kind == skFeeSets) {
      SetUpFeesFrame(FeesFrame());
    }
  }
  if (kind == skService) {
    ShowServiceDetails(ServiceFrame(), details, AgeGroupNames);
    AssignOnClick(btnSaveChanges, &TApprovalsFrame::btnSaveServiceDetailsClick);
  } else if (kind == skOpProfiles) {
    ShowOpProfiles(OpProfileFrame(), *approval);
  } else if (kind == skFeeSets) {
    ShowFeeSets(FeesFrame(), *approval);
  }
}

void TApprovalsFrame::btnQueryServiceClick() {
  if (IsRepeatClick(btnQueryService)) {
    return;
  }
  QTreeWidgetItem* node = tvwServices->currentItem();
  if (!node) {
    if (tvwServices->topLevelItemCount() > 0) {
      MessageBox(OwnerWidget(), "Click on Funding Type to query.", "No Funding Selected",
                 MB_ICONWARNING);
    }
    return;
  }
  const TApproval* approval = ApprovalOf(node);
  const TQueryApproval query{approval->LocationID, approval->CareType, 0, false, true};
  if (gateway_.QueryCCBApproval(query)) {
    // The records are read again and the same node is shown again, so the sub-frame gets the newly
    // found record, or appears where the label stood.
    LoadServices();
    tvwServicesChange(tvwServices->currentItem());
    QCoreApplication::processEvents();
    MessageBox(OwnerWidget(), "Query succeeded.", "Success", MB_ICONINFORMATION);
  } else {
    MessageBox(OwnerWidget(), "Query failed.", "Failed", MB_ICONERROR);
  }
}

// Sends the fifteen edits as one record. The widths, the edits, the fields of TServiceDetailsRec
// and the pointers in shown are matched by index alone, so all four must keep one order: index 8
// is the service state, cut to 10 characters, and index 9 its postcode, cut to 30.
void TApprovalsFrame::btnSaveServiceDetailsClick() {
  if (IsRepeatClick(btnSaveChanges)) {
    return;
  }
  TServiceFrame* frame = ServiceFrame();
  TServiceDetails* d = frame ? frame->Details : nullptr;
  if (!d) {
    return;
  }
  static constexpr std::array<int, 15> kWidths = {30, 30, 50, 100, 100, 60, 100, 50,
                                                  10, 30, 60, 100, 50,  10, 30};
  const std::array<QLineEdit*, 15> edits = frame->SentEdits();
  std::array<std::string, 15> v;
  for (size_t i = 0; i < edits.size(); ++i) {
    v[i] = CutToChars(Trim(edits[i]->text().toStdString()), kWidths[i]);
  }
  const TServiceDetailsRec update{v[0], v[1], v[2],  v[3],  v[4],  v[5],  v[6], v[7],
                                  v[8], v[9], v[10], v[11], v[12], v[13], v[14]};
  gateway_.UpdateServiceDetails(d->LocationID, d->CareType, update);
  // With the modified marks cleared, the idle check can turn the save button off until the next
  // edit.
  for (QLineEdit* edit : edits) {
    edit->setModified(false);
  }
  std::string* const shown[] = {&d->ServicePhoneNumber, &d->ServiceFaxNumber, &d->ServiceEmail,
                                &d->ServiceWebAddress,  &d->ServiceName,      &d->ServiceBuilding,
                                &d->ServiceStreet,      &d->ServiceSuburb,    &d->ServiceState,
                                &d->ServicePostcode,    &d->PostalBuilding,   &d->PostalStreet,
                                &d->PostalSuburb,       &d->PostalState,      &d->PostalPostcode};
  // Copies the trimmed and cut values into the record in memory, so that showing the node again
  // gives what was sent without a reload.
  for (size_t i = 0; i < v.size(); ++i) {
    *shown[i] = v[i];
  }
}

// Runs on idle, so no edit has to signal the button. For any other sub-frame ServiceFrame is null
// and the button goes off.
void TApprovalsFrame::ApplicationEvents1Idle() {
  const TServiceFrame* frame = ServiceFrame();
  btnSaveChanges->setEnabled(frame && frame->AnyModified());
}

// Leaving is free when no funding has unsent profiles. Otherwise a call without prompt refuses
// silently, and one with prompt lets the user go only on Yes.
bool TApprovalsFrame::CanLeave(bool prompt) {
  const std::string fundings = gateway_.UnsentOpProfileFundings();
  if (fundings.empty()) {
    return true;
  }
  if (!prompt) {
    return false;
  }
  // MB_DEFBUTTON2 makes No the default, so pressing Enter at once keeps the user on the page.
  return MessageBox(OwnerWidget(), Format(kUnsentProfilesText, fundings),
                    "Unsent Operational Profles",
                    MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

}  // namespace qb
