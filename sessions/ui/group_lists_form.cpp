/*
 * Shows children with their age, class and group, moves selected children into a group, and prints
 * medical details or a names listing. ChildInfos holds the rows and their current order,
 * GroupNames ties group ids to names, and the table model reads both live, so code that changes
 * them must also call the model's Reset or Repaint. Children has to be set before LoadChildren,
 * and SessTypeID and SessionDate before FormShow, which fills the names and the combo but does not
 * load children. Assigning writes to the server child by child; printing collects child ids,
 * passes them into the report queries and then closes the form.
 */
#include "sessions/ui/group_lists_form.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "core/day_numbers.h"
#include "core/integer_list.h"
#include "core/message_table.h"
#include "core/text_helpers.h"
#include "platform/ado/ascii_case.h"
#include "platform/ado/recordset.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "platform/ui/repeat_click.h"
#include "platform/ui/scale.h"
#include "reports/forms/child_med_contact_report.h"
#include "reports/forms/group_list_report.h"
#include "server/domain_lists.h"
#include "server/vy_data_module.h"
#include "sessions/activities.h"
#include "sessions/child_list.h"
#include "sessions/ui/print_activity_dlg.h"
#include "shell/app_exception.h"
#include "shell/preview/direct_print.h"
#include "shell/preview/page_option_dlg.h"
#include "shell/preview/preview_form.h"
#include "shell/preview/report_recordsets.h"

namespace qb {

namespace {

constexpr int kGroupNamesSql = 64310;
constexpr int kGroupListSql = 64941;
constexpr int kParentsSql = 64950;
constexpr int kChildrenSql = 64951;
constexpr int kMedicalNotesSql = 64952;
constexpr int kNoChildrenText = 326;
constexpr int kNoChildrenCaption = 325;
// Limits both the text typed into the combo and the names read in FormShow, so a listed name
// always fits the edit.
constexpr int kGroupNameMax = 50;
constexpr char kGroupField[] = "ChildGroup";

// Joins the ids for the report queries: 4, 7 and 12 give "4,7,12", and an empty list gives an
// empty text.
std::string IdsText(const std::vector<int32_t>& ids) {
  std::string text;
  for (int32_t id : ids) {
    if (!text.empty()) {
      text += ',';
    }
    text += std::to_string(id);
  }
  return text;
}

// Wraps a click handler so that a standard exception is reported here and does not travel through
// Qt's signal dispatch, which does not support it. The wrapper accepts and drops whatever
// arguments the signal carries.
template <class F>
auto GuardedSlot(F f) {
  return [f](auto&&...) {
    try {
      f();
    } catch (const std::exception& e) {
      HandleException(e);
    }
  };
}

}  // namespace

// The list's four columns over ChildInfos in its order.
class TGroupRowsModel : public QAbstractTableModel {
 public:
  explicit TGroupRowsModel(TGroupListsForm& form) : QAbstractTableModel(&form), form_(form) {}
  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() || !form_.ChildInfos ? 0 : form_.ChildInfos->Count();
  }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 4; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rowCount({})) {
      return {};
    }
    const TChildInfo* info = form_.ChildInfos->Items(index.row());
    if (role == Qt::TextAlignmentRole) {
      return index.column() == 1 ? QVariant(Qt::AlignCenter)
                                 : QVariant(Qt::AlignVCenter | Qt::AlignLeft);
    }
    if (role != Qt::DisplayRole) {
      return {};
    }
    switch (index.column()) {
      case 0:
        return QString::fromStdString(info->Child->Name);
      case 1:
        return QString::fromStdString(info->AgeText);
      case 2:
        return QString::fromStdString(info->Grade);
      default:
        // Group id 0 means the child has no group and shows as an empty cell.
        return info->GroupValueID == 0
                   ? QString()
                   : QString::fromStdString(form_.ChildInfos->GroupName(info->GroupValueID));
    }
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    static const char* const kSections[] = {"Child Name", "Age", "Class", "Group"};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 4) {
      return QString(kSections[section]);
    }
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole) {
      return QVariant(Qt::AlignCenter);
    }
    return {};
  }
  // For a changed order or number of rows. The view loses its selection, which is why SortByColumn
  // saves and restores it.
  void Reset() {
    beginResetModel();
    endResetModel();
  }
  // For changed cell texts in unchanged rows; the selection stays. The count is tested because an
  // empty list has no last row to name.
  void Repaint() {
    if (rowCount({}) > 0) {
      Q_EMIT dataChanged(index(0, 0), index(rowCount({}) - 1, 3));
    }
  }

 private:
  TGroupListsForm& form_;
};

TGroupListsForm::TGroupListsForm(TVyDataModule& gateway, QWidget* owner)
    : QDialog(owner), gateway_(gateway) {
  setObjectName("GroupListsForm");
  if (windowIcon().isNull()) {
    // The platform's list icon stands in for the form's own.
    setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  }
  GroupNames.SetSorted(true);
  ChildInfos = std::make_unique<TChildInfoList>(GroupNames);
  auto* grid = new QGridLayout(this);
  lblSortHint = new QLabel("Click on column headers to re-sort list", this);
  lbxGroupList = new QTreeView(this);
  lbxGroupList->setObjectName("lbxGroupList");
  lbxGroupList->setRootIsDecorated(false);
  lbxGroupList->setUniformRowHeights(true);
  lbxGroupList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lbxGroupList->setSelectionBehavior(QAbstractItemView::SelectRows);
  rowsModel_ = new TGroupRowsModel(*this);
  lbxGroupList->setModel(rowsModel_);
  HeaderControl1 = lbxGroupList->header();
  HeaderControl1->setObjectName("HeaderControl1");
  HeaderControl1->setSectionsClickable(true);
  HeaderControl1->setStretchLastSection(false);
  for (int i = 0; i < 4; ++i) {
    HeaderControl1->resizeSection(i, ColumnWidths[static_cast<size_t>(i)]);
  }

  auto* side = new QVBoxLayout;
  lblAssign = new QLabel("Assign (or re-assign) children into a group", this);
  lblAssign->setWordWrap(true);
  lblSelectGroup = new QLabel("Select Group: (or type a\nnew group into the box)", this);
  lblBlankHint = new QLabel("(Can leave blank to 'unassign')", this);
  cboGroups = new QComboBox(this);
  cboGroups->setObjectName("cboGroups");
  cboGroups->setEditable(true);
  cboGroups->setInsertPolicy(QComboBox::NoInsert);
  cboGroups->lineEdit()->setMaxLength(kGroupNameMax);
  btnAssign = new QPushButton("Assign Selected Children", this);
  btnAssign->setObjectName("btnAssign");
  btnPrint = new QPushButton("Print Group Lists ...", this);
  btnPrint->setObjectName("btnPrint");
  for (QWidget* w : std::initializer_list<QWidget*>{lblAssign, lblSelectGroup, lblBlankHint,
                                                    cboGroups, btnAssign}) {
    side->addWidget(w);
  }
  side->addStretch();
  side->addWidget(btnPrint);
  grid->addWidget(lblSortHint, 0, 0);
  grid->addWidget(lbxGroupList, 1, 0);
  grid->addLayout(side, 1, 1);
  resize(640, 420);

  connect(HeaderControl1, &QHeaderView::sectionClicked, this,
          [this](int section) { SortByColumn(section); });
  // Connected after the initial resizing above, so that only later changes of width are written
  // back to ColumnWidths.
  connect(HeaderControl1, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
    if (section >= 0 && section < 4) {
      ColumnWidths[static_cast<size_t>(section)] = size;
    }
  });
  connect(btnAssign, &QPushButton::clicked, this, GuardedSlot([this] {
            if (!IsRepeatClick(btnAssign))
              btnAssignClick();
          }));
  connect(btnPrint, &QPushButton::clicked, this, GuardedSlot([this] { btnPrintClick(); }));
}

// The list lets go of its rows before the lists they read are freed.
TGroupListsForm::~TGroupListsForm() {
  // The view and the model are children of the form, and Qt deletes those in the base destructor,
  // after the form's own members are gone.
  lbxGroupList->setModel(nullptr);
}

// The scale is in tenths: 10 leaves the layout alone, and 15 makes rows 24 pixels high and turns a
// 100 pixel column into 150. Columns are scaled from their current size, so a second call with a
// scale other than 10 would multiply them again.
void TGroupListsForm::SetScale(int scaleNumerator) {
  ScaleNumerator = scaleNumerator;
  if (scaleNumerator != 10) {
    ScaleWidget(this, scaleNumerator);
    lbxGroupList->setStyleSheet(
        QString("QTreeView::item { height: %1px; }").arg(MulDiv(16, scaleNumerator, 10)));
    for (int i = 0; i < 4; ++i) {
      HeaderControl1->resizeSection(i, MulDiv(HeaderControl1->sectionSize(i), scaleNumerator, 10));
    }
    QApplication::processEvents();
  }
  // Read back from the header so that ColumnWidths holds the sizes really in effect, also when
  // nothing was scaled.
  for (int i = 0; i < 4; ++i) {
    ColumnWidths[static_cast<size_t>(i)] = HeaderControl1->sectionSize(i);
  }
}

void TGroupListsForm::LoadChildren() {
  ChildInfos->LoadChildren(gateway_, *Children, gateway_.ServerDate());
  rowsModel_->Reset();
}

void TGroupListsForm::FormShow() {
  setWindowTitle(QString::fromStdString("Group Lists - [" + gateway_.GetSessionName(SessTypeID) +
                                        ", " + LongDateText(SessionDate) + "]"));
  ChildInfos->SortBy(TChildInfoList::Order::Name);
  rowsModel_->Reset();
  GroupNames.Clear();
  auto rs = gateway_.GetRecordset(LoadStr(kGroupNamesSql));
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
    // A NULL name is stored as an empty text together with its id.
    const Field& name = rs->Fields()["OptionValue"];
    GroupNames.AddWithData(
        CutToChars(name.IsNull() ? std::string() : name.AsString(), kGroupNameMax),
        rs->Fields()["ValueID"].AsInteger());
  }
  cboGroups->clear();
  // The combo is filled from GroupNames, not from the recordset, so it takes over that list's
  // sorting. Each item carries its group id as data.
  for (int i = 0; i < GroupNames.Count(); ++i) {
    cboGroups->addItem(QString::fromStdString(GroupNames.GetString(i)), GroupNames.GetData(i));
  }
  // Qt selects the first item added to an empty combo. Without this reset, pressing Assign at once
  // would put the children into that group.
  cboGroups->setCurrentIndex(-1);
  cboGroups->setEditText(QString());
  // The rows were reset before the names were read, so the Group column has to be drawn again.
  rowsModel_->Repaint();
}

void TGroupListsForm::SortByColumn(int section) {
  // The selection is remembered by record, because sorting gives the records new row numbers. This
  // relies on SortBy moving the pointers and not replacing the records.
  std::set<const TChildInfo*> remembered;
  for (const QModelIndex& index : lbxGroupList->selectionModel()->selectedRows()) {
    remembered.insert(ChildInfos->Items(index.row()));
  }
  lbxGroupList->clearSelection();
  // The entries stand in the order of the columns, so a column moved in headerData and data must
  // move here too.
  static const TChildInfoList::Order kOrders[] = {
      TChildInfoList::Order::Name, TChildInfoList::Order::Age, TChildInfoList::Order::Class,
      TChildInfoList::Order::Group};
  if (section < 0 || section >= 4) {
    return;
  }
  ChildInfos->SortBy(kOrders[section]);
  rowsModel_->Reset();
  QItemSelection selection;
  for (int row = 0; row < ChildInfos->Count(); ++row) {
    if (remembered.count(ChildInfos->Items(row))) {
      selection.select(rowsModel_->index(row, 0), rowsModel_->index(row, 3));
    }
  }
  lbxGroupList->selectionModel()->select(selection, QItemSelectionModel::Select);
}

void TGroupListsForm::btnAssignClick() {
  const QModelIndexList selected = lbxGroupList->selectionModel()->selectedRows();
  if (selected.isEmpty()) {
    MsgBoxIds(this, kNoChildrenText, kNoChildrenCaption, MB_OK | MB_ICONWARNING);
    return;
  }
  // A chosen item names an existing group; typed text names a new one, or
  // none when empty.
  const int chosen = cboGroups->currentIndex();
  // Editing the text of a chosen item can leave the combo's index on that item, so the texts are
  // compared as well. After choosing "Blue" and typing on to "Blue 2", the index still says "Blue"
  // but the name counts as typed.
  const bool typed = chosen < 0 || cboGroups->itemText(chosen) != cboGroups->currentText();
  const std::string name = typed ? cboGroups->currentText().trimmed().toStdString()
                                 : cboGroups->itemText(chosen).toStdString();
  std::vector<TChildInfo*> infos;
  for (const QModelIndex& index : selected) {
    infos.push_back(ChildInfos->Items(index.row()));
  }
  int32_t valueID = 0;
  // The destructor repaints on every way out, including an exception from the server call, so
  // children assigned before a failure show their new group. On the normal way out it runs after
  // the new name has been added below, so that name can be drawn.
  struct Repaint {
    TGroupListsForm* form;
    ~Repaint() { form->rowsModel_->Repaint(); }
  } repaint{this};
  for (TChildInfo* info : infos) {
    // An empty name is sent as well; that is how children are taken out of their group. The record
    // takes its new id only after the call has returned, so a failed child keeps its old group on
    // screen.
    valueID = gateway_.SetChildOtherField(info->Child->ChildID, kGroupField, name);
    info->GroupValueID = valueID;
    const int row = ChildInfos->IndexOf(info);
    // Each child is deselected once it is done. If a later one fails, the children still selected
    // are those not yet assigned, and the combo keeps its text for another try.
    lbxGroupList->selectionModel()->select(
        QItemSelection(rowsModel_->index(row, 0), rowsModel_->index(row, 3)),
        QItemSelectionModel::Deselect);
  }
  // A new group enters the names with the id the server gave it, so the
  // list shows it at once.
  if (typed && !name.empty() && valueID != 0 && GroupNames.StringOfData(valueID).empty()) {
    GroupNames.AddWithData(name, valueID);
    cboGroups->addItem(QString::fromStdString(name), valueID);
  }
  cboGroups->setCurrentIndex(-1);
  cboGroups->setEditText(QString());
}

void TGroupListsForm::btnPrintClick() {
  // Offers only groups that have children in the list, each name once: three children in "Blue"
  // give a single entry. The request holds a plain pointer to this list, so the list must outlive
  // the dialog.
  TActivitiesList groups;
  groups.SetCompare(CompareActivityNames);
  groups.SetUnique(true);
  for (const TChildInfo* info : *ChildInfos) {
    if (info->GroupValueID != 0) {
      groups.Add(std::make_unique<TActivity>(
          TActivity{info->GroupValueID, ChildInfos->GroupName(info->GroupValueID), true}));
    }
  }
  TPrintActivityRequest request;
  request.List = &groups;
  request.GroupsMode = 1;
  if (ShowPrintActivityDlg(this, request) == 0) {
    return;
  }
  std::string heading;
  std::vector<int32_t> childIDs;
  // Stays 0 when a single group is printed, as the page question is asked only for all groups.
  // Both print methods therefore have to accept 0 as well as the dialog's own answers.
  int pageOption = 0;
  if (request.SelectedID != 0) {
    heading = ChildInfos->GroupName(request.SelectedID);
    for (const TChildInfo* info : *ChildInfos) {
      if (info->GroupValueID == request.SelectedID) {
        childIDs.push_back(info->Child->ChildID);
      }
    }
  } else {
    pageOption = ShowPageOptionDlg(this);
    // Cancelling here, as in the dialog before, returns without reaching accept(), so the form
    // stays open.
    if (pageOption == 0) {
      return;
    }
    heading = "(All)";
    for (const TChildListRec* child : *Children) {
      childIDs.push_back(child->ChildID);
    }
  }
  // The ids go into the queries in ascending order, whichever column the list is sorted by.
  std::sort(childIDs.begin(), childIDs.end());
  if (request.ReportKind == 1) {
    PrintMedicalDetails(heading, childIDs, pageOption);
  } else {
    PrintNamesListing(childIDs, pageOption);
  }
  accept();
}

void TGroupListsForm::PrintMedicalDetails(const std::string& heading,
                                          const std::vector<int32_t>& childIDs, int pageOption) {
  // Builds, fills and outputs one complete report. Everything it needs is local to the call, so
  // the loop below can run it once per group without carrying data over.
  auto run = [this](const std::string& groupText, const std::vector<int32_t>& ids, bool direct) {
    const std::string idText = IdsText(ids);
    TrptChildDetailsAtSession report(gateway_);
    report.SessionDate = SessionDate;
    report.SessionTypeName = gateway_.GetSessionName(SessTypeID);
    report.GroupText = groupText;
    // The report gets only a raw pointer, so this owner must live until the output is done.
    std::unique_ptr<TChildBooleanOptionsList> options =
        gateway_.GetChildrenBooleanOptions(0, 0, idText);
    report.ChildOptions = options.get();
    report.adodsParents.SetRecordset(
        GetReportRecordset(gateway_, Format(LoadStr(kParentsSql), idText)));
    report.adodsParents.SetSort("FamilyName");
    report.adodsChildren.SetRecordset(
        GetReportRecordset(gateway_, Format(LoadStr(kChildrenSql), idText)));
    report.adodsChildNotes.SetRecordset(
        GetReportRecordset(gateway_, Format(LoadStr(kMedicalNotesSql), idText)));
    if (direct) {
      PrintReportDirect(*report.QuickRep1);
    } else {
      // The preview belongs to the parent's window and not to this form, which closes as soon as
      // printing returns.
      QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
      TPreviewForm::CreateFromReport(owner, *report.QuickRep1)->show();
    }
    report.CloseDataSets();
  };
  // Option 1 prints a separate report per group straight away; other values give one preview of
  // all the ids passed in. In the per-group case heading and childIDs are not used, since the ids
  // are gathered again from ChildInfos.
  if (pageOption != 1) {
    run(heading, childIDs, false);
    return;
  }
  // A report per group in name order, the children without one first.
  std::vector<int32_t> groupIDs;
  for (const TChildInfo* info : *ChildInfos) {
    if (std::find(groupIDs.begin(), groupIDs.end(), info->GroupValueID) == groupIDs.end()) {
      groupIDs.push_back(info->GroupValueID);
    }
  }
  std::stable_sort(groupIDs.begin(), groupIDs.end(), [this](int32_t a, int32_t b) {
    return CompareTextAscii(ChildInfos->GroupName(a), ChildInfos->GroupName(b)) < 0;
  });
  for (int32_t groupID : groupIDs) {
    std::vector<int32_t> ids;
    for (const TChildInfo* info : *ChildInfos) {
      if (info->GroupValueID == groupID) {
        ids.push_back(info->Child->ChildID);
      }
    }
    std::sort(ids.begin(), ids.end());
    run(ChildInfos->GroupName(groupID), ids, true);
  }
}

void TGroupListsForm::PrintNamesListing(const std::vector<int32_t>& childIDs, int pageOption) {
  TrptGroupList report;
  report.ReportDate = gateway_.ServerDate();
  report.SessionDate = SessionDate;
  report.SessionTypeName = gateway_.GetSessionName(SessTypeID);
  report.Children = Children.get();
  // Only option 2 lets groups follow one another on a page; a single group comes with 0 and keeps
  // the page break on.
  report.QRGroup1->ForceNewPage = pageOption != 2;
  report.adodsChildren.SetRecordset(
      GetReportRecordset(gateway_, Format(LoadStr(kGroupListSql), IdsText(childIDs))));
  // ChildGroup leads the sort so that the rows of a group stand together, with the children in
  // name order inside it.
  report.adodsChildren.SetSort("ChildGroup, LastName, FirstName");
  QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
  TPreviewForm::CreateFromReport(owner, *report.QuickRep1)->show();
  // Closed only after the preview has been created from the report.
  report.adodsChildren.Close();
}

}  // namespace qb
