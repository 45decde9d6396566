#pragma once
// The Find Family dialog (templates FINDFAMILYDLG and FINDFAMILYDLG13): what
// to search (Parents 102, Children 103, Customer ID 104), which field (Last
// Name 106, First Name 107, CRN 108, Date of Birth 109), the text (111),
// Find (112) and Cancel (2); and the search it starts.

#include <cstdint>
#include <string>

#include "shell/controls/template_dialog.h"

class QLineEdit;
class QRadioButton;

namespace qb {

class TVyDataModule;

struct TFindFamilyParams {
  int Search = 0;  // a TFindSearch
  int Field = 0;   // a TFindField
  std::string Value;
};

class TFindFamilyDlg : public TTemplateDialog {
  Q_OBJECT

 public:
  static constexpr int kResultFind = 112;

  TFindFamilyDlg(QWidget* owner, bool largeFonts, TFindFamilyParams& params);

 private:
  void SearchClicked();
  void FindClick();
  QRadioButton* Radio(int id) const;

  TFindFamilyParams& params_;
  QLineEdit* edit_;
};

// The chosen family's ParentID, 0 when nothing was chosen or found.
int32_t FindFamily(QWidget* owner, TVyDataModule& gateway, bool largeFonts);

}  // namespace qb
