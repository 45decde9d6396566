/*
 * Turns a search kind, a field and a typed text into one ParentID. FindFamily runs the dialog,
 * builds a condition from its answer, and fetches the matching families; none or one ends the
 * search at once, while several are offered in a sorted list. FindClick checks the input and fills
 * the caller's TFindFamilyParams, held by reference, only when every check has passed. The radio
 * buttons are looked up by dialog item id, and these ids are also the search and field values
 * stored in the params.
 */
#include "families/ui/find_family_dlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/day_numbers.h"
#include "core/text_helpers.h"
#include "families/find_family.h"
#include "platform/msgbox/message_box.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/select_item_dlg.h"

namespace qb {

namespace {

constexpr int kFindTextMax = 30;

// The group box is the radio's parent because Qt makes radio buttons with the same parent
// exclusive; this keeps the Search choice independent of the Look for choice. The id must be the
// TFindSearch or TFindField constant, as FindClick stores it unchanged.
QRadioButton* AddRadio(QGroupBox* group, QVBoxLayout* layout, int id, const char* caption) {
  auto* radio = new QRadioButton(QString::fromUtf8(caption), group);
  SetDlgItemId(radio, id);
  layout->addWidget(radio);
  return radio;
}

}  // namespace

TFindFamilyDlg::TFindFamilyDlg(QWidget* owner, bool largeFonts, TFindFamilyParams& params)
    : TTemplateDialog(owner, QStringLiteral("Find Family"), TemplateFontSize(largeFonts ? 13 : 10),
                      0),
      params_(params) {
  setObjectName(largeFonts ? QStringLiteral("FINDFAMILYDLG13") : QStringLiteral("FINDFAMILYDLG"));
  auto* layout = new QVBoxLayout(this);
  auto* groups = new QHBoxLayout();
  auto* search = new QGroupBox(QStringLiteral("Search"), this);
  auto* searchLayout = new QVBoxLayout(search);
  // One radio in each group starts checked, so FindClick always finds a choice; its fallback
  // values are these same two.
  AddRadio(search, searchLayout, fsParents, "Parents")->setChecked(true);
  AddRadio(search, searchLayout, fsChildren, "Children");
  AddRadio(search, searchLayout, fsCustomerID, "Customer ID");
  auto* lookFor = new QGroupBox(QStringLiteral("Look for"), this);
  auto* lookForLayout = new QVBoxLayout(lookFor);
  AddRadio(lookFor, lookForLayout, ffLastName, "Last Name")->setChecked(true);
  AddRadio(lookFor, lookForLayout, ffFirstName, "First Name");
  AddRadio(lookFor, lookForLayout, ffCRN, "CRN");
  AddRadio(lookFor, lookForLayout, ffDateOfBirth, "Date of Birth");
  groups->addWidget(search);
  groups->addWidget(lookFor);
  layout->addLayout(groups);

  auto* findRow = new QHBoxLayout();
  auto* label = new QLabel(QStringLiteral("Find:"), this);
  edit_ = AddDlgEdit(this, 111, kFindTextMax);
  label->setBuddy(edit_);
  findRow->addWidget(label);
  findRow->addWidget(edit_, 1);
  layout->addLayout(findRow);

  auto* buttons = new QHBoxLayout();
  auto* find = new QPushButton(QStringLiteral("Find"), this);
  SetDlgItemId(find, kResultFind);
  find->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  SetDlgItemId(cancel, IDCANCEL);
  buttons->addStretch();
  buttons->addWidget(find);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);

  // No first call of SearchClicked is needed: Parents starts checked, and for it the field radios
  // are enabled, as they are when created.
  for (int id : {fsParents, fsChildren, fsCustomerID}) {
    connect(Radio(id), &QRadioButton::clicked, this, &TFindFamilyDlg::SearchClicked);
  }
  connect(find, &QPushButton::clicked, this, &TFindFamilyDlg::FindClick);
  connect(cancel, &QPushButton::clicked, this, &TFindFamilyDlg::reject);
  edit_->setFocus();
}

// The const_cast only serves the lookup, which wants a non-const dialog; nothing is changed
// through it.
QRadioButton* TFindFamilyDlg::Radio(int id) const {
  return GetDlgItem<QRadioButton>(const_cast<TFindFamilyDlg*>(this), id);
}

// A search by Customer ID uses no field, so the four field radios are greyed. Their checked state
// is kept, and the earlier choice is back when Parents or Children is clicked again.
void TFindFamilyDlg::SearchClicked() {
  const bool fields = !Radio(fsCustomerID)->isChecked();
  for (int id : {ffLastName, ffFirstName, ffCRN, ffDateOfBirth}) {
    Radio(id)->setEnabled(fields);
  }
}

void TFindFamilyDlg::FindClick() {
  std::string text = edit_->text().toStdString();
  // Trimming comes before the empty test, so a text of blanks only counts as no text.
  TrimPChar(text);
  if (text.empty()) {
    MessageBox(this, "No text entered in Find text box", "Nothing To Find", MB_OK | MB_ICONWARNING);
    return;
  }
  int search = fsParents;
  for (int id : {fsParents, fsChildren, fsCustomerID}) {
    if (Radio(id)->isChecked()) {
      search = id;
    }
  }
  int field = ffLastName;
  for (int id : {ffLastName, ffFirstName, ffCRN, ffDateOfBirth}) {
    if (Radio(id)->isChecked()) {
      field = id;
    }
  }
  // A greyed radio can still be checked. Without this test, CRN left chosen from before would have
  // a customer ID checked as a CRN.
  if (search != fsCustomerID) {
    if (field == ffCRN && !CheckFindCRN(text)) {
      MessageBox(this, "CRNs must have 9 digits and a check character.", "Invalid CRN",
                 MB_OK | MB_ICONWARNING);
      return;
    }
    if (field == ffDateOfBirth) {
      const int32_t dayNo = ParseDateText(text);
      if (dayNo == 0) {
        MessageBox(this, "Invalid date format. Use dd/mm/yyyy.", "Invalid Date of Birth",
                   MB_OK | MB_ICONWARNING);
        return;
      }
      // The condition gets the date as its day number in decimal text, not as the dd/mm/yyyy the
      // user typed.
      text = std::to_string(dayNo);
    }
  }
  // The params are written only here, so a refused or cancelled dialog leaves them unchanged.
  params_.Search = search;
  params_.Field = field;
  params_.Value = text;
  EndDialog(kResultFind);
}

int32_t FindFamily(QWidget* owner, TVyDataModule& gateway, bool largeFonts) {
  TFindFamilyParams params;
  {
    TFindFamilyDlg dlg(owner, largeFonts, params);
    // Any result other than kResultFind counts as cancelled. The block destroys the dialog before
    // the search and its messages begin.
    if (dlg.Execute() != TFindFamilyDlg::kResultFind) {
      return 0;
    }
  }
  std::vector<TFamilyMatch> matches =
      FindFamilyMatches(gateway, FindFamilyCondition(params.Search, params.Field, params.Value));
  if (matches.empty()) {
    MessageBox(owner, "No matching families found.", "Search Unsuccessful",
               MB_OK | MB_ICONINFORMATION);
    return 0;
  }
  if (matches.size() == 1) {
    return matches.front().ParentID;
  }
  // Texts are compared byte by byte, so capitals come before small letters; families with equal
  // text keep the order in which they were fetched.
  std::stable_sort(matches.begin(), matches.end(),
                   [](const TFamilyMatch& a, const TFamilyMatch& b) { return a.Text < b.Text; });
  TSelectItemParams select;
  select.Caption = "Select Customer";
  select.OkText = "Select";
  // The list's result is returned directly as a ParentID. Each item therefore carries its
  // ParentID, and cancelling gives 0, the same answer as an unsuccessful search.
  select.UseObjects = true;
  select.CancelResult = 0;
  select.Initial = -1;
  for (const TFamilyMatch& match : matches) {
    select.Items.push_back({match.Text, match.ParentID});
  }
  return ShowSelectItemDlg(owner, select);
}

}  // namespace qb
