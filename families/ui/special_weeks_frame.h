#pragma once
// A list of a family's weeks of one kind (week end and reason) with Add and
// Delete beside it; the customer page places it twice on the CCB tab and
// binds the buttons itself.

#include <QWidget>

class QPushButton;
class QTreeWidget;

namespace qb {

class TSpecialWeeksFrame : public QWidget {
  Q_OBJECT

 public:
  TSpecialWeeksFrame(QWidget* parent, const char* name);

  QWidget* pnlButtons;
  QPushButton* btnAddSpecialWeeks;
  QPushButton* btnDeleteSpecialWeeks;
  QWidget* TreeViewPanel;
  QTreeWidget* lvwSCCB;
};

}  // namespace qb
