#pragma once
// The dialog that lets the user pick one item of a list (template
// SELECTITEMDLG): list box 101, OK 1 (enabled once an entry is selected),
// Cancel 2.

#include <string>
#include <vector>

#include "shell/controls/template_dialog.h"

class QListWidget;
class QPushButton;

namespace qb {

struct TSelectItem {
  std::string Text;
  int Object = 0;
};

struct TSelectItemParams {
  std::string Caption;  // at most 80 characters; "Select Item" when empty
  std::string OkText;   // at most 8 characters; "OK" when empty
  std::vector<TSelectItem> Items;
  bool UseObjects = false;  // items identified by their object value, else by index
  int CancelResult = -1;
  int Initial = -1;  // object value or index to preselect; -1 for none
};

class TSelectItemDlg : public TTemplateDialog {
  Q_OBJECT

 public:
  static constexpr int kMaxItemText = 63;

  TSelectItemDlg(QWidget* owner, const TSelectItemParams& params);

  QListWidget* List() const { return list_; }
  QPushButton* OkButton() const { return ok_; }

 private:
  void OkClick();

  const TSelectItemParams& params_;
  QListWidget* list_;
  QPushButton* ok_;
};

// The chosen item (object value or index), or CancelResult.
int ShowSelectItemDlg(QWidget* owner, TSelectItemParams& params);

}  // namespace qb
