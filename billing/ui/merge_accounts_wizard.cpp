/*
 * Lets the user pick two families, pair up the children they share, and has the server combine the
 * accounts. The pages hold references to one TMatchedFamilies that ShowMergeAccountsWizard keeps
 * on its stack: the first page writes the two parent IDs and raises FamiliesChanged, the second
 * records the pairs. The first page's validatePage checks the families and fills the second page,
 * so the children are read between the two pages. Nothing is sent for merging until exec() has
 * returned Accepted.
 */
#include "billing/ui/merge_accounts_wizard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <optional>
#include <string>

#include "billing/merge_checks.h"
#include "core/message_table.h"
#include "core/short_string_list.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "platform/ui/help_topics.h"
#include "server/vy_data_module.h"
#include "shell/app_exception.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/mini_auto_complete.h"

namespace qb {

namespace {

constexpr int kTooManyPairsText = 70976;

// A point size of 0 keeps the page's own font, and weight, family and italic then have no effect.
// The label is a child of the page, which deletes it.
QLabel* AddLabel(QWidget* page, int id, const char* caption, int pointSize = 0,
                 int weight = QFont::Normal, const char* family = "MS Sans Serif",
                 bool italic = false) {
  auto* label = new QLabel(QString::fromUtf8(caption), page);
  SetDlgItemId(label, id);
  label->setWordWrap(true);
  if (pointSize > 0) {
    QFont font(QString::fromUtf8(family), pointSize, weight, italic);
    label->setFont(font);
  }
  return label;
}

QListWidget* AddList(QWidget* page, int id) {
  auto* list = new QListWidget(page);
  SetDlgItemId(list, id);
  return list;
}

// Goes by the selection, not by the current row, which a list can keep while nothing is selected.
// Gives -1 when no row is selected.
int SelectedRow(const QListWidget* list) {
  const QList<QListWidgetItem*> selected = list->selectedItems();
  return selected.isEmpty() ? -1 : list->row(selected.front());
}

// Restores the arrow however the work ends.
class TWaitCursor {
 public:
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
  // Qt stacks override cursors, so each set needs one restore; a copy would restore a second time.
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};

void ShowRefusal(QWidget* owner, const TMergeRefusal& refusal) {
  MessageBox(owner, refusal.Text, refusal.Caption, MB_OK | refusal.Icon);
}

// Runs a read of the page's; a failure is shown and gives false, so that
// the page stays.
template <class F>
bool PageRead(F&& read) {
  try {
    read();
    return true;
  } catch (const std::exception& e) {
    HandleException(e);
    return false;
  }
}

}  // namespace

TFamily1Page::TFamily1Page(TVyDataModule& gateway, TMatchedFamilies& families,
                           TMatchChildrenPage& children)
    : gateway_(gateway), families_(families), children_(children) {
  setObjectName(QStringLiteral("FAMILY1"));
  QLabel* heading1 = AddLabel(this, 101, "Family 1", 12, QFont::DemiBold);
  QLabel* text1 = AddLabel(this, 102, "Select a family that you want to amalgamate.");
  cboFamily1 = new QComboBox(this);
  SetDlgItemId(cboFamily1, 103);
  QLabel* heading2 = AddLabel(this, 104, "Family 2", 12, QFont::DemiBold);
  QLabel* text2 = AddLabel(this, 105, "Select the family you want to amalgamate with.");
  cboFamily2 = new QComboBox(this);
  SetDlgItemId(cboFamily2, 106);
  for (QComboBox* combo : {cboFamily1, cboFamily2}) {
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    AttachMiniAutoComplete(combo);
  }
  cboFamily2->setEnabled(false);
  const TShortStringList& list = *families_.Families;
  for (int i = 0; i < list.Count(); ++i) {
    cboFamily1->addItem(QString::fromStdString(list.GetString(i)), list.GetData(i));
  }
  // Adding the first item to an empty combo box makes it current; this takes that back, so the
  // user starts with no family chosen.
  cboFamily1->setCurrentIndex(-1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading1);
  layout->addWidget(text1);
  layout->addWidget(cboFamily1);
  layout->addSpacing(16);
  layout->addWidget(heading2);
  layout->addWidget(text2);
  layout->addWidget(cboFamily2);
  layout->addStretch();

  // Connected after the filling, so that the index changes above do not reach the handlers.
  connect(cboFamily1, &QComboBox::currentIndexChanged, this,
          [this](int index) { Family1Changed(index); });
  connect(cboFamily2, &QComboBox::currentIndexChanged, this,
          [this](int index) { Family2Changed(index); });
}

// Rebuilds the second list without the family just chosen and keeps the second choice where it is
// still possible. With families 10, 20 and 30 and ParentID2 at 20, picking 30 as Family 1 lists 10
// and 20 and keeps row 1; picking 20 lists 10 and 30, and ParentID2 falls to 0, which stands for
// no choice.
void TFamily1Page::Family1Changed(int index) {
  if (index < 0) {
    families_.ParentID1 = 0;
    cboFamily2->setEnabled(false);
    Q_EMIT completeChanged();
    return;
  }
  const int32_t parentID = cboFamily1->itemData(index).toInt();
  if (parentID == families_.ParentID1) {
    return;
  }
  families_.ParentID1 = parentID;
  families_.FamiliesChanged = true;
  cboFamily2->setEnabled(true);
  // clear() would otherwise run Family2Changed with -1 and zero ParentID2 before the loop compares
  // with it. The block lasts to the end of the method, so ParentID2 is set by hand below.
  const QSignalBlocker block(cboFamily2);
  cboFamily2->clear();
  int kept = -1;
  const TShortStringList& list = *families_.Families;
  for (int i = 0; i < list.Count(); ++i) {
    if (list.GetData(i) == parentID) {
      continue;
    }
    if (list.GetData(i) == families_.ParentID2) {
      kept = cboFamily2->count();
    }
    cboFamily2->addItem(QString::fromStdString(list.GetString(i)), list.GetData(i));
  }
  cboFamily2->setCurrentIndex(kept);
  if (kept < 0) {
    families_.ParentID2 = 0;
  }
  Q_EMIT completeChanged();
}

void TFamily1Page::Family2Changed(int index) {
  if (index < 0) {
    families_.ParentID2 = 0;
  } else {
    families_.ParentID2 = cboFamily2->itemData(index).toInt();
    families_.FamiliesChanged = true;
  }
  Q_EMIT completeChanged();
}

bool TFamily1Page::isComplete() const {
  return families_.ParentID1 != 0 && families_.ParentID2 != 0;
}

bool TFamily1Page::validatePage() {
  std::optional<TMergeRefusal> refusal;
  if (!PageRead([&] {
        refusal = CheckMergeFamilies(gateway_, families_.ParentID1, families_.ParentID2);
      })) {
    return false;
  }
  if (refusal) {
    ShowRefusal(this, *refusal);
    return false;
  }
  // Going Back and then Next with the same families skips the refill, which would throw away the
  // pairs already matched.
  if (families_.FamiliesChanged) {
    if (!PageRead([this] { children_.Refill(); })) {
      return false;
    }
    // Lowered after a successful refill, so that a failed one is tried again at the following
    // Next.
    families_.FamiliesChanged = false;
  }
  return true;
}

TMatchChildrenPage::TMatchChildrenPage(TVyDataModule& gateway, TMatchedFamilies& families)
    : gateway_(gateway), families_(families) {
  setObjectName(QStringLiteral("MATCHCHILDREN"));
  QLabel* heading = AddLabel(this, 101, "Match Children", 12, QFont::DemiBold);
  QLabel* text = AddLabel(this, 102,
                          "Click the Left and Right lists to indicate instances of the SAME child "
                          "belonging to each family, then click the \"equals\" button.");
  QLabel* left = AddLabel(this, 103, "Family 1 - Unmatched", 10);
  lbxFamily1 = AddList(this, 104);
  lbxFamily2 = AddList(this, 105);
  QLabel* right = AddLabel(this, 106, "Family 2 - Unmatched", 10);
  btnMatch = new QPushButton(QStringLiteral("<=>"), this);
  SetDlgItemId(btnMatch, 107);
  btnMatch->setEnabled(false);
  // Push buttons in a dialog are auto-default; without this, Enter could press the match button
  // instead of the wizard's own default button.
  btnMatch->setAutoDefault(false);
  QLabel* matched = AddLabel(this, 108, "Matched children - same child in each family", 10);
  lbxMatched = AddList(this, 109);

  auto* lists = new QGridLayout;
  lists->addWidget(left, 0, 0);
  lists->addWidget(right, 0, 2);
  lists->addWidget(lbxFamily1, 1, 0);
  lists->addWidget(btnMatch, 1, 1, Qt::AlignCenter);
  lists->addWidget(lbxFamily2, 1, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading);
  layout->addWidget(text);
  layout->addLayout(lists, 2);
  layout->addWidget(matched);
  layout->addWidget(lbxMatched, 1);

  for (QListWidget* list : {lbxFamily1, lbxFamily2}) {
    connect(list, &QListWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });
  }
  connect(btnMatch, &QPushButton::clicked, this, [this] { Guarded([this] { btnMatchClick(); }); });
}

// Both reads come before any list is touched: if one throws, the lists and the pairs stay as they
// were and still agree.
void TMatchChildrenPage::Refill() {
  const std::vector<TMergeChild> children1 = ReadMergeChildren(gateway_, families_.ParentID1);
  const std::vector<TMergeChild> children2 = ReadMergeChildren(gateway_, families_.ParentID2);
  for (QListWidget* list : {lbxFamily1, lbxFamily2, lbxMatched}) {
    list->clear();
  }
  for (const auto& [list, children] :
       {std::pair{lbxFamily1, &children1}, {lbxFamily2, &children2}}) {
    for (const TMergeChild& child : *children) {
      auto* item = new QListWidgetItem(QString::fromStdString(child.Text), list);
      item->setData(Qt::UserRole, child.ChildID);
    }
  }
  families_.ClearPairs();
  SelectionChanged();
}

void TMatchChildrenPage::SelectionChanged() {
  btnMatch->setEnabled(SelectedRow(lbxFamily1) >= 0 && SelectedRow(lbxFamily2) >= 0);
}

// Moves the selected row of each side into the matched list, once the pair limit and
// CheckMatchedChildren have allowed it. The pair is recorded in families_, which is what the merge
// is given; lbxMatched mirrors it for the user.
void TMatchChildrenPage::btnMatchClick() {
  const int row1 = SelectedRow(lbxFamily1);
  const int row2 = SelectedRow(lbxFamily2);
  if (row1 < 0 || row2 < 0) {
    MessageBox(this, "Select a matching child in both\r\nthe left and right listboxes.",
               "No Selection", MB_OK | MB_ICONWARNING);
    return;
  }
  if (families_.MatchedCount() >= TMatchedFamilies::kMaxPairs) {
    MessageBox(this, Format(LoadStr(kTooManyPairsText), TMatchedFamilies::kMaxPairs),
               "Too Many Children", MB_OK | MB_ICONWARNING);
    return;
  }
  QListWidgetItem* item1 = lbxFamily1->item(row1);
  QListWidgetItem* item2 = lbxFamily2->item(row2);
  const int32_t childID1 = item1->data(Qt::UserRole).toInt();
  const int32_t childID2 = item2->data(Qt::UserRole).toInt();
  std::optional<TMergeRefusal> refusal;
  {
    const TWaitCursor wait;
    if (!PageRead([&] { refusal = CheckMatchedChildren(gateway_, childID1, childID2); })) {
      return;
    }
  }
  if (refusal) {
    ShowRefusal(this, *refusal);
    wizard()->reject();
    return;
  }
  families_.AddPair(childID1, childID2);
  lbxMatched->addItem(item1->text() + QStringLiteral(" = ") + item2->text());
  // Deleting an item also takes it out of its list, so a child can be matched once; both texts had
  // to be read before this.
  delete item1;
  delete item2;
  SelectionChanged();
}

// Children may stay unmatched, and a selection on one side alone does not block. The test is the
// one that enables the match button, and catches a pair chosen but not yet confirmed.
bool TMatchChildrenPage::validatePage() {
  if (SelectedRow(lbxFamily1) >= 0 && SelectedRow(lbxFamily2) >= 0) {
    MessageBox(this,
               "You have selected a child in both the left and right listboxes.\r\nClick the "
               "\"<=>\" button before continuing to indicate they are\r\nthe same child.",
               "Match Action Not Completed", MB_OK | MB_ICONWARNING);
    return false;
  }
  return true;
}

TCombinePage::TCombinePage() {
  setObjectName(QStringLiteral("COMBINE"));
  QLabel* heading = AddLabel(this, 1, "Ready to Combine Accounts", 12, QFont::DemiBold);
  QLabel* text = AddLabel(this, 2, "Click the \"Finish\" button to combine accounts", 12,
                          QFont::Normal, "Times New Roman", true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading);
  layout->addSpacing(16);
  layout->addWidget(text);
  layout->addStretch();
}

TMergeAccountsWizard::TMergeAccountsWizard(QWidget* owner, TVyDataModule& gateway,
                                           TMatchedFamilies& families)
    : QWizard(owner) {
  setObjectName(QStringLiteral("MergeAccountsWizard"));
  setWindowTitle(QStringLiteral("Combine Duplicate Accounts"));
  setWizardStyle(QWizard::ClassicStyle);
  setOption(QWizard::HaveHelpButton);
  setOption(QWizard::NoBackButtonOnStartPage);
  setWindowIcon(QIcon::fromTheme(QStringLiteral("system-users")));
  MatchChildren = new TMatchChildrenPage(gateway, families);
  Family1 = new TFamily1Page(gateway, families, *MatchChildren);
  Combine = new TCombinePage;
  // The wizard takes ownership of the pages and, with no nextId() override, walks them in rising
  // ID order, so the order of the enum is the order of the steps.
  setPage(kFamily1Page, Family1);
  setPage(kMatchChildrenPage, MatchChildren);
  setPage(kCombinePage, Combine);
  setStartId(kFamily1Page);
  resize(520, 420);
  connect(this, &QWizard::helpRequested, this, [this] { HelpRequested(); });
  // Help is hidden on the last page, so HelpRequested needs to tell just two pages apart; going
  // Back shows it again.
  connect(this, &QWizard::currentIdChanged, this,
          [this](int id) { button(QWizard::HelpButton)->setVisible(id != kCombinePage); });
}

void TMergeAccountsWizard::HelpRequested() {
  ShowHelpTopic(this, currentId() == kFamily1Page ? QStringLiteral("MergeAccounts.htm")
                                                  : QStringLiteral("MatchChildren.htm"));
}

int ShowMergeAccountsWizard(QWidget* owner, TVyDataModule& gateway) {
  // Declared before the wizard and so destroyed after it, since the pages refer to it.
  TMatchedFamilies families;
  families.Families = std::make_unique<TShortStringList>();
  // Must run before the wizard is built: the first page copies the list into its combo box in its
  // constructor. A failure here passes to the caller as well.
  LoadMergeFamilies(gateway, *families.Families);
  TMergeAccountsWizard wizard(owner, gateway, families);
  const int result = wizard.exec();
  if (result == QDialog::Accepted) {
    {
      // The block restores the arrow before the message; if the transfer throws, it is restored
      // too and no completion is reported.
      const TWaitCursor wait;
      gateway.TransferAccount(families);
    }
    MessageBox(owner, families.Families->StringOfData(families.ParentID1), "Merge Completed",
               MB_OK | MB_ICONINFORMATION);
  }
  return result;
}

}  // namespace qb
