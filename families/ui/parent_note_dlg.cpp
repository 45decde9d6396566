/*
 * Edits one parent note through the caller's own record: the constructor fills the box and the
 * tick from it, and closing writes both back. The record is held by reference, so it must outlive
 * the dialog. Line ends are converted on the way in and again on the way out.
 */
#include "families/ui/parent_note_dlg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "core/day_numbers.h"
#include "platform/rtl/format.h"
#include "shell/controls/dialog_items.h"

namespace qb {

namespace {

// The edit keeps line feeds only; the stored text has CR LF line ends.
QString EditText(const std::string& text) {
  QString s = QString::fromStdString(text);
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return s;
}

std::string StoredText(const QString& text) {
  QString s = text;
  // Expects bare line feeds: a CR LF already in the text would gain a second CR.
  s.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  return s.toStdString();
}

}  // namespace

TParentNoteDlg::TParentNoteDlg(QWidget* owner, TParentNoteParams& params)
    : TTemplateDialog(owner, QStringLiteral("Add Parent Note"), 10, 0), params_(params) {
  setObjectName(QStringLiteral("PARENTNOTEDLG"));
  auto* layout = new QVBoxLayout(this);
  edit_ = new QPlainTextEdit(this);
  SetDlgItemId(edit_, 101);
  edit_->setMinimumSize(360, 160);
  layout->addWidget(edit_);
  auto* bottom = new QHBoxLayout();
  auto* date = new QLabel(
      QString::fromStdString(Format("Note Date: %s", DayNoToText(params.NoteDate))), this);
  SetDlgItemId(date, 102);
  priority_ = new QCheckBox(QStringLiteral("Priority Note"), this);
  SetDlgItemId(priority_, 103);
  bottom->addWidget(date);
  bottom->addStretch();
  bottom->addWidget(priority_);
  layout->addLayout(bottom);
  // Without Text the note is new: the "Add" title stays and params.Priority is ignored.
  if (params.Text) {
    setWindowTitle(QStringLiteral("Edit Parent Note"));
    edit_->setPlainText(EditText(*params.Text));
    priority_->setChecked(params.Priority);
  }
  edit_->setFocus();
}

// Writes back before the base class closes the dialog, so dismissing it keeps the edits. An
// emptied box resets Text, because an empty string would count as an existing note next time.
void TParentNoteDlg::reject() {
  const QString text = edit_->toPlainText();
  if (text.isEmpty()) {
    params_.Text.reset();
  } else {
    params_.Text = StoredText(text);
  }
  params_.Priority = priority_->isChecked();
  TTemplateDialog::reject();
}

void ShowParentNoteDlg(QWidget* owner, TParentNoteParams& params) {
  TParentNoteDlg dlg(owner, params);
  if (owner) {
    // The size must be settled first, as the centring uses the dialog's own rect.
    dlg.adjustSize();
    dlg.move(owner->window()->geometry().center() - dlg.rect().center());
  }
  dlg.Execute();
}

}  // namespace qb
