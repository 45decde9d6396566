/*
 * Builds a two-column list with a column of buttons to its right, and leaves the list empty and
 * the buttons unconnected. The child widgets are public members, through which the owner of the
 * frame fills the list and reacts to clicks.
 */
#include "families/ui/special_weeks_frame.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qb {

TSpecialWeeksFrame::TSpecialWeeksFrame(QWidget* parent, const char* name) : QWidget(parent) {
  // The inner widgets have the same object names in each frame, so this name is what tells two
  // frames apart in a search by name.
  setObjectName(QString::fromLatin1(name));
  TreeViewPanel = new QWidget(this);
  TreeViewPanel->setObjectName(QStringLiteral("TreeViewPanel"));
  lvwSCCB = new QTreeWidget(TreeViewPanel);
  lvwSCCB->setObjectName(QStringLiteral("lvwSCCB"));
  lvwSCCB->setRootIsDecorated(false);
  lvwSCCB->setHeaderLabels({QStringLiteral("Week End"), QStringLiteral("Reason")});
  lvwSCCB->headerItem()->setTextAlignment(1, Qt::AlignHCenter);
  lvwSCCB->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  lvwSCCB->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Rows cannot be edited in place; their text changes only through code.
  lvwSCCB->setEditTriggers(QAbstractItemView::NoEditTriggers);
  auto* list = new QVBoxLayout(TreeViewPanel);
  list->setContentsMargins(0, 0, 0, 0);
  list->addWidget(lvwSCCB);

  pnlButtons = new QWidget(this);
  pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
  btnAddSpecialWeeks = new QPushButton(QStringLiteral("Add"), pnlButtons);
  btnAddSpecialWeeks->setObjectName(QStringLiteral("btnAddSpecialWeeks"));
  btnDeleteSpecialWeeks = new QPushButton(QStringLiteral("Delete"), pnlButtons);
  btnDeleteSpecialWeeks->setObjectName(QStringLiteral("btnDeleteSpecialWeeks"));
  auto* buttons = new QVBoxLayout(pnlButtons);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->addWidget(btnAddSpecialWeeks);
  buttons->addWidget(btnDeleteSpecialWeeks);
  // Takes the spare height, keeping both buttons at the top.
  buttons->addStretch();

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Stretch 1 lets the list take the extra width.
  layout->addWidget(TreeViewPanel, 1);
  layout->addWidget(pnlButtons);
}

}  // namespace qb
