#pragma once
// The dialog that asks how grouped lists go on paper (template
// PAGEOPTIONDLG): group box 101, radio buttons 102 and 103, "Continue" 1,
// "Cancel" 2.

#include "shell/controls/template_dialog.h"

class QRadioButton;

namespace qb {

class TPageOptionDlg : public TTemplateDialog {
  Q_OBJECT

 public:
  explicit TPageOptionDlg(QWidget* parent);

 private:
  QRadioButton* samePage_;
};

// 1: a new page for each group; 2: all groups on the same page; 0: cancelled.
int ShowPageOptionDlg(QWidget* parentWnd);

}  // namespace qb
