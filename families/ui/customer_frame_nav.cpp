// The customer page's top bar and navigator: the family box, the filter
// buttons, the arrows, the sort order, New, renaming, Find and Delete.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "core/settings_file.h"
#include "core/sql_text.h"
#include "core/text_helpers.h"
#include "families/ui/customer_frame.h"
#include "families/ui/find_family_dlg.h"
#include "families/ui/sort_order_dlg.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "platform/ui/wait_cursor.h"
#include "server/vy_data_module.h"
#include "shell/controls/arrow_button.h"

namespace qb {

namespace {

// "A customer cannot have a blank Family Name..." under "Blank Family Name
// Not Allowed"; a failed save's caption "Cannot Save Field".
constexpr int kMsgBlankFamilyName = 170;
constexpr int kMsgCaptionBlankFamilyName = 169;
constexpr int kMsgCaptionCannotSave = 385;
// Upper limit in characters for the name RenameFamily puts in the names list, counting the part
// kept from the colon on.
constexpr int kNameMax = 127;

}  // namespace

// Rebuilds the box from NavList, with the family id as item data so that findData can find it. Ids
// with no entry in AccountNames are left out. The closing sort keeps the box alphabetical whatever
// SortOrder says, so a box index is not a NavList position.
void TCustomerFrame::FillFamilyBox() {
  cboCustomers->setUpdatesEnabled(false);
  cboCustomers->clear();
  for (int i = 0; i < NavList->Count(); ++i) {
    const int32_t id = (*NavList)[i];
    const int index = Lists.AccountNames.IndexOfParent(id);
    if (index >= 0) {
      cboCustomers->addItem(QString::fromStdString(Lists.AccountNames[index]->Name), id);
    }
  }
  cboCustomers->model()->sort(0);
  cboCustomers->setUpdatesEnabled(true);
}

void TCustomerFrame::AddFamilyBoxItem(const std::string& text, int32_t parentID) {
  cboCustomers->addItem(QString::fromStdString(text), parentID);
  cboCustomers->model()->sort(0);
}

void TCustomerFrame::SelectFamilyBoxItem() {
  const int current = cboCustomers->currentIndex();
  // The box is editable, so the right item can be current while the text shows something typed;
  // the last test catches that and lets the item be set again.
  if (ParentID != 0 && current >= 0 && cboCustomers->itemData(current).toInt() == ParentID &&
      cboCustomers->currentText() == cboCustomers->itemText(current)) {
    return;  // already shown, as the box would show it
  }
  // ParentID 0 and a family missing from the box both end as -1, which blanks the text too.
  const int index = ParentID == 0 ? -1 : cboCustomers->findData(ParentID);
  cboCustomers->setCurrentIndex(index);
  if (index < 0) {
    cboCustomers->setEditText(QString());
  }
}

void TCustomerFrame::UpdateNavigator() {
  const TNavigatorState state = NavigatorState(*NavList, NavList == &Lists.ActiveParents, ParentID);
  lblRecordCount->setText(QString::fromStdString(state.CountText));
  // The box lays its text out again whenever it is set; the page refreshes
  // again when a tab's result is shown, with the same record.
  const QString recNum = QString::number(state.RecNum);
  if (edtRecNum->text() != recNum) {
    edtRecNum->setText(recNum);
  }
  arwbtnFirst->setEnabled(state.FirstPrevEnabled);
  arwbtnPrev->setEnabled(state.FirstPrevEnabled);
  arwbtnNext->setEnabled(state.NextLastEnabled);
  arwbtnLast->setEnabled(state.NextLastEnabled);
}

void TCustomerFrame::SetCurrentFamily(int32_t parentID) {
  // Both ids are set before the refresh, so the page and the gateway agree on the family while it
  // is redrawn.
  ParentID = parentID;
  gateway_.CurrParent = ParentID;
  RefreshPage();
}

void TCustomerFrame::spbtnFilterClick(QPushButton* button) {
  if (filterBusy_ || !NavList) {
    return;
  }
  filterBusy_ = true;
  TWaitCursor wait;
  if (button->property("Tag").toInt() == 1) {
    NavList = &Lists.AllParents;
  } else {
    NavList = &Lists.ActiveParents;
    // The current family may be missing from the active list, so a replacement is worked out from
    // the two lists. Switching to all families keeps ParentID as it is.
    ParentID = ActiveFamilyFrom(Lists.AllParents, Lists.ActiveParents, ParentID);
    gateway_.CurrParent = ParentID;
  }
  FillFamilyBox();
  RefreshPage();
  filterBusy_ = false;
}

void TCustomerFrame::cboCustomersSelect(int index) {
  if (index < 0) {
    return;
  }
  SetCurrentFamily(cboCustomers->itemData(index).toInt());
}

void TCustomerFrame::cboCustomersChange() {
  // Typing means no family is chosen yet. The text is taken before the refresh and put back after
  // it, so the user can go on typing.
  const QString typed = cboCustomers->currentText();
  ParentID = 0;
  RefreshPage();
  cboCustomers->setEditText(typed);
}

void TCustomerFrame::tbtnNavBtnClick(int tag) {
  if (!NavList) {
    return;
  }
  TWaitCursor wait;
  SetCurrentFamily(NavigateFamilies(*NavList, ParentID, tag));
}

void TCustomerFrame::btnSortOrderClick() {
  const int answer = ShowSortOrderDlg(OwnerWidget(), SortOrder);
  if (answer < 0 || answer == SortOrder) {
    return;
  }
  SortOrder = answer;
  // Both lists are sorted, so a later change of filter keeps the chosen order. The family stays
  // the same but its position can change, which is why the navigator is updated; the box has its
  // own order and is not refilled.
  SortFamilies(Lists.AllParents, Lists.AccountNames, SortOrder);
  SortFamilies(Lists.ActiveParents, Lists.AccountNames, SortOrder);
  lblSortOrder->setText(SortOrder == soAlphabetical ? QStringLiteral("[alphabetical]")
                                                    : QStringLiteral("[order added]"));
  UpdateNavigator();
  WriteSettingString("Settings", "CustomerSortOrder", std::to_string(SortOrder), "0");
}

void TCustomerFrame::spbtnNewClick() {
  if (!NavList) {
    return;
  }
  if (spbtnNew->isChecked()) {
    ParentID = 0;
    SetNavList(false);
    approvedTab_ = PageControl1->indexOf(pgSummary);
    PageControl1->setCurrentWidget(pgSummary);
    FillFamilyBox();
    RefreshPage();
    edtFamilyName->setFocus();
    return;
  }
  if (Lists.AllParents.Count() > 0) {
    // Leaving New goes to the last entry of AllParents: with ids 4, 9 and 12 in that order, family
    // 12 is shown. With no families there is nowhere to go, so the button is pressed in again.
    SetCurrentFamily(Lists.AllParents[Lists.AllParents.Count() - 1]);
  } else {
    spbtnNew->setChecked(true);
  }
}

void TCustomerFrame::edtFamilyNameExit() {
  ExitRefused = false;
  if (!edtFamilyName->isModified()) {
    return;
  }
  std::string value = edtFamilyName->text().toStdString();
  TrimPChar(value);
  if (ParentID == 0) {
    if (!value.empty()) {
      CreateFamily(value);
    }
    return;
  }
  if (value.empty()) {
    // The saved name comes back and the modified mark goes before the message opens, so leaving
    // the box again does not repeat the refusal.
    edtFamilyName->setText(QString::fromStdString(savedFamilyName_));
    edtFamilyName->setModified(false);
    edtFamilyName->setFocus();
    MsgBoxIds(OwnerWidget(), kMsgBlankFamilyName, kMsgCaptionBlankFamilyName,
              MB_OK | MB_ICONWARNING);
    ExitRefused = true;
    return;
  }
  RenameFamily(value);
}

void TCustomerFrame::CreateFamily(const std::string& name) {
  // The database row comes first because it supplies the id; if this throws, the lists, the box
  // and ParentID are untouched.
  const int32_t parentID = gateway_.AddCustomer(name);
  Lists.AccountNames.Add(std::make_unique<TAccountName>(TAccountName{parentID, name}));
  Lists.AllParents.Add(parentID);
  Lists.ActiveParents.Add(parentID);
  AddFamilyBoxItem(name, parentID);
  edtFamilyName->setModified(false);
  savedFamilyName_ = name;
  ParentID = parentID;
  gateway_.CurrParent = ParentID;
  spbtnNew->setChecked(false);
  RefreshPage();
}

void TCustomerFrame::RenameFamily(const std::string& name) {
  try {
    // Saved before anything in memory changes, so a failure leaves the lists and the box with the
    // old name.
    UpdateParentsField("FamilyName", QuotedStrOrNull(name));
  } catch (const std::exception& e) {
    edtFamilyName->setModified(false);
    ExitRefused = true;
    MsgBoxCaptionId(OwnerWidget(), e.what(), kMsgCaptionCannotSave, MB_OK | MB_ICONERROR);
    return;
  }
  const int index = Lists.AccountNames.IndexOfParent(ParentID);
  if (index >= 0) {
    TAccountName* item = Lists.AccountNames[index];
    // Whatever follows the first colon of the listed name is carried over: "Smith:2" renamed to
    // "Jones" becomes "Jones:2". savedFamilyName_ gets the name without that part.
    const size_t colon = item->Name.find(':');
    item->Name =
        CutToChars(colon == std::string::npos ? name : name + item->Name.substr(colon), kNameMax);
    const int boxIndex = cboCustomers->findData(ParentID);
    if (boxIndex >= 0) {
      // Removed and added again so that the sort moves it to its new place; the selection then has
      // to be restored by id.
      cboCustomers->removeItem(boxIndex);
    }
    AddFamilyBoxItem(item->Name, ParentID);
    SelectFamilyBoxItem();
  }
  savedFamilyName_ = name;
  edtFamilyName->setModified(false);
}

void TCustomerFrame::btnFindClick() {
  const int32_t found = FindFamily(OwnerWidget(), gateway_, ScaleNum > 12);
  if (found == 0) {
    return;
  }
  ParentID = found;
  if (NavList->IndexOf(ParentID) < 0) {
    SetNavList(false);
    FillFamilyBox();
  }
  SelectFamilyBoxItem();
  RefreshPage();
  gateway_.CurrParent = ParentID;
}

void TCustomerFrame::btnDeleteClick() {
  if (ParentID == 0) {
    return;
  }
  // Position, box index and text are read first, since after the deletion the id is no longer
  // found.
  const int navPos = NavList->IndexOf(ParentID);
  const int boxIndex = cboCustomers->findData(ParentID);
  const std::string text =
      boxIndex >= 0 ? cboCustomers->itemText(boxIndex).toStdString() : std::string();
  if (MessageBox(this, text, "Confirm Delete Customer", MB_OKCANCEL | MB_ICONQUESTION) ==
      IDCANCEL) {
    return;
  }
  gateway_.DeleteParent(ParentID);
  for (TIntegerList* list : {&Lists.AllParents, &Lists.ActiveParents}) {
    const int pos = list->IndexOf(ParentID);
    if (pos >= 0) {
      list->Delete(pos);
    }
  }
  const int nameIndex = Lists.AccountNames.IndexOfParent(ParentID);
  if (nameIndex >= 0) {
    Lists.AccountNames.Delete(nameIndex);
  }
  if (boxIndex >= 0) {
    cboCustomers->removeItem(boxIndex);
  }
  if (NavList->Count() == 0) {
    ParentID = 0;
  } else {
    // Shows the family before the deleted one: position 3 gives 2. Deleting the first gives the
    // new first, and a family that was not in NavList (-1) also gives 0.
    ParentID = (*NavList)[navPos > 0 ? navPos - 1 : 0];
  }
  SetCurrentFamily(ParentID);
}

}  // namespace qb
