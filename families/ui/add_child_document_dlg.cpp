/*
 * Lets the user pick a file and describe it, and opens OK only while both are acceptable. Choosing
 * a file sets fileAccepted_ and editing the text sets descriptionAccepted_; each handler then
 * calls UpdateOK, which combines the two, so the order of the steps is free. Whether a path or
 * description is acceptable is decided by CheckChosenDocument and DescriptionAccepted; the dialog
 * holds the answers and explains a refused file.
 */
#include "families/ui/add_child_document_dlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/message_table.h"
#include "families/child_documents.h"
#include "platform/msgbox/message_box.h"
#include "shell/controls/file_dialogs.h"

namespace qb {

namespace {

// A chosen name holding ":" or "\", which a stored path cannot carry.
constexpr int kStrDocNameNotStorable = 70380;
// Title of the message box whose text is the entry above; the two are loaded together.
constexpr int kStrCaptionDocNameNotStorable = 70381;

// The owner becomes the label's parent, which frees it; callers need not keep the pointer.
QLabel* Caption(QWidget* owner, const QString& text) {
  return new QLabel(text, owner);
}

}  // namespace

// Both strings of input are moved into members, so the body and the handlers must use root_ and
// descriptions_, not the emptied parameters.
TdlgAddChildDocument::TdlgAddChildDocument(QWidget* owner, std::string root,
                                           std::vector<std::string> descriptions)
    : QDialog(owner), root_(std::move(root)), descriptions_(std::move(descriptions)) {
  setObjectName(QStringLiteral("dlgAddChildDocument"));
  setWindowTitle(QStringLiteral("Add Child Document"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  spbtnSelectDocument = new QToolButton(this);
  spbtnSelectDocument->setObjectName(QStringLiteral("spbtnSelectDocument"));
  spbtnSelectDocument->setText(QStringLiteral("..."));
  lblRelativePath = new QLabel(QStringLiteral("< no file selected >"), this);
  lblRelativePath->setObjectName(QStringLiteral("lblRelativePath"));
  lblChildDocsRootFolder = new QLabel(QStringLiteral("< not set >"), this);
  lblChildDocsRootFolder->setObjectName(QStringLiteral("lblChildDocsRootFolder"));
  edtDocDescription = new QLineEdit(this);
  edtDocDescription->setObjectName(QStringLiteral("edtDocDescription"));
  // Stops typing at the limit, so an overlong description cannot be entered here.
  edtDocDescription->setMaxLength(kDocDescriptionMax);
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  // Matches the two flags, which both start as false; from here on UpdateOK alone changes the
  // state.
  OKBtn->setEnabled(false);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

  auto* fields = new QGridLayout;
  fields->addWidget(Caption(this, QStringLiteral("Select Document:")), 0, 0);
  fields->addWidget(spbtnSelectDocument, 0, 1);
  fields->addWidget(lblRelativePath, 0, 2);
  fields->addWidget(Caption(this, QStringLiteral("Nominated Root Folder:")), 1, 0);
  fields->addWidget(lblChildDocsRootFolder, 1, 1, 1, 2);
  auto* lblDescription = Caption(this, QStringLiteral("Document Description:"));
  lblDescription->setBuddy(edtDocDescription);
  fields->addWidget(lblDescription, 2, 0);
  fields->addWidget(edtDocDescription, 2, 1, 1, 2);
  fields->setColumnStretch(2, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(buttons);
  setMinimumWidth(460);

  connect(spbtnSelectDocument, &QToolButton::clicked, this,
          &TdlgAddChildDocument::spbtnSelectDocumentClick);
  // textChanged also fires when code sets the text, so the flag follows the field however it is
  // changed.
  connect(edtDocDescription, &QLineEdit::textChanged, this,
          &TdlgAddChildDocument::edtDocDescriptionChange);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// Qt can call this more than once for the same dialog; FormShow only sets a label again, so
// repeating it does no harm.
void TdlgAddChildDocument::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TdlgAddChildDocument::FormShow() {
  lblChildDocsRootFolder->setText(QString::fromStdString(root_));
}

// Checks the chosen file and keeps its path relative to the root. Leaving the file dialog without
// a name changes nothing, so an earlier accepted file remains valid.
void TdlgAddChildDocument::spbtnSelectDocumentClick() {
  std::string fileName;
  ShowOpenFileDlg(this, "Select Child Document", "All files (*.*)|*.*", fileName, root_);
  if (fileName.empty()) {
    return;
  }
  // Cleared before the check, so only the Accepted case can set it again and each refusal closes
  // OK, even if an earlier file had been accepted. relativePath_ is not cleared, so RelativePath
  // has a meaning only after the dialog was closed with OK.
  fileAccepted_ = false;
  std::string relative;
  // relative is used in the Accepted case alone; the other cases each show their reason and fall
  // through to UpdateOK after the switch.
  switch (CheckChosenDocument(root_, fileName, relative)) {
    case TChosenDocument::Accepted:
      relativePath_ = relative;
      lblRelativePath->setText(QString::fromStdString(relative));
      fileAccepted_ = true;
      break;
    case TChosenDocument::PathTooLong:
      MessageBox(this,
                 "The sub-folder and filename can only use 80 characters.\r\n\r\nMove the "
                 "document to a folder that is higher up nearer the\r\nChild Documents root "
                 "folder.",
                 "Document Path Too Long", MB_OK | MB_ICONWARNING);
      break;
    case TChosenDocument::NotUnderRoot:
      MessageBox(this,
                 "The documents you select must be in the folder, or in a sub-folder,\r\nof the "
                 "Child Documents parent path that was chosen in the Settings.",
                 "Document Not Under Nominated Path", MB_OK | MB_ICONWARNING);
      break;
    case TChosenDocument::NameNotStorable:
      MessageBox(this, LoadStr(kStrDocNameNotStorable), LoadStr(kStrCaptionDocNameNotStorable),
                 MB_OK | MB_ICONWARNING);
      break;
  }
  UpdateOK();
}

// Runs at each change of the text and tests it against the child's existing descriptions, so OK
// can open and close again while typing.
void TdlgAddChildDocument::edtDocDescriptionChange() {
  descriptionAccepted_ =
      DescriptionAccepted(edtDocDescription->text().toStdString(), descriptions_);
  UpdateOK();
}

// With a file accepted and the description refused OK stays closed; it opens at the edit that
// makes the description acceptable. Any new condition for OK belongs here, with a call from the
// handler that changes it.
void TdlgAddChildDocument::UpdateOK() {
  OKBtn->setEnabled(fileAccepted_ && descriptionAccepted_);
}

}  // namespace qb
