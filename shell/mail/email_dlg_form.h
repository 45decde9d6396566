#pragma once
// "Email Report": sends one file (normally a report just exported to PDF)
// to one address with an optional copy, through the service's mail
// transport. The creator sets AttachmentFileName and shows the dialog
// modally; it closes itself with Accepted after a successful send.
//
// A file in the temporary folder is the dialog's own: it is deleted when
// the dialog closes, sent or not, so no report stays behind in temp.

#include <QDialog>
#include <string>

#include "shell/controls/recordset_source.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace qb {

class TSysImageList;

class TEmailDlgForm : public QDialog {
  Q_OBJECT

 public:
  explicit TEmailDlgForm(QWidget* owner);
  ~TEmailDlgForm() override;

  std::string AttachmentFileName;
  // Where the service options are read; the program's installed source
  // (SetServiceOptionSource) unless set.
  TRecordsetSource Options;

  void FormShow();
  // Raises what the transport raises; the button shows it in an error box.
  void btnSendClick();

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void DeleteOwnAttachment();

  QLineEdit* edtTo;
  QPushButton* btnSend;
  QLineEdit* edtCC;
  QLineEdit* edtSubject;
  QLabel* imgClip;
  QLabel* lblAttachmentName;
  QPlainTextEdit* mmoMessage;
  TSysImageList* images_;
};

// Shows the dialog for a file; the dialog's result.
int ShowEmailReportDlg(QWidget* owner, const std::string& attachmentFileName);

}  // namespace qb
