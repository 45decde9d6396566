#pragma once
// Picks one invoice close date from a right-aligned list. The caller clears
// RListBox1, adds one text per date, runs the dialog and on OK reads
// RListBox1's current row. OK stays disabled until the user picks an entry,
// so OK always ends with a row chosen; an empty list leaves only Cancel.

#include <QDialog>

class QFrame;
class QPushButton;

namespace qb {

class TRListBox;

class TSelectCloseDateDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TSelectCloseDateDlg(QWidget* owner);

  QFrame* Bevel1;
  TRListBox* RListBox1;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

 private:
  void RListBox1Click();
};

}  // namespace qb
