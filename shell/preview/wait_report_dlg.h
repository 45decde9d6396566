#pragma once
// "Preparing Report": shown while a report is laid out, with a turning
// picture; no buttons, its owner releases it.

#include <QDialog>

class QLabel;

namespace qb {

class TAnimateImage;
class TCustomImageList;

class TWaitReportDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TWaitReportDlg(QWidget* owner = nullptr);
  ~TWaitReportDlg() override;

  TAnimateImage* Image1;
  QLabel* Label1;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  TCustomImageList* frames_;
};

}  // namespace qb
