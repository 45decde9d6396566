#pragma once
// The customer navigator's sort order dialog (template CUSTNAVSORTORDERDLG):
// "As added" (101) or "Alphabetical" (102), Continue (1) and Cancel (2).

#include "shell/controls/template_dialog.h"

class QRadioButton;

namespace qb {

class TCustNavSortOrderDlg : public TTemplateDialog {
  Q_OBJECT

 public:
  TCustNavSortOrderDlg(QWidget* owner, int sortOrder);

 private:
  QRadioButton* asAdded_;
};

// 0 order added, 1 alphabetical, -1 on cancel.
int ShowSortOrderDlg(QWidget* owner, int sortOrder);

}  // namespace qb
