#pragma once
// The dialog that records how many of a family's children are in care at
// other services from a start date (templates ADDEXTCHILDRENDLG and, for
// large fonts, ADDEXTCHILDRENDLG13).

#include <cstdint>

#include "shell/controls/template_dialog.h"

class QComboBox;

namespace qb {

class TMiniMask;

struct TExtChildrenParams {
  int32_t StartDate = 0;  // the result
  int32_t MinDate = 0;    // the earliest start date allowed
  int16_t Number = -1;    // the result; -1 when no number was chosen
};

class TExtChildrenDlg : public TTemplateDialog {
  Q_OBJECT

 public:
  TExtChildrenDlg(QWidget* owner, TExtChildrenParams& params, int fontSize);

 private:
  void SaveClick();

  TExtChildrenParams& params_;
  TMiniMask* date_;
  QComboBox* number_;
};

// IDOK after "Save", 0 after "Cancel".
int ShowExtChildrenDlg(QWidget* owner, TExtChildrenParams& params);
int ShowExtChildrenDlg13(QWidget* owner, TExtChildrenParams& params);

}  // namespace qb
