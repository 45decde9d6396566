#pragma once
// The parent note dialog (template PARENTNOTEDLG): the note's text (101), its
// date (102) and "Priority Note" (103). It has no OK button: closing it, by
// its close box or Escape, hands back what it holds.

#include "families/parent_notes.h"
#include "shell/controls/template_dialog.h"

class QCheckBox;
class QPlainTextEdit;

namespace qb {

class TParentNoteDlg : public TTemplateDialog {
  Q_OBJECT

 public:
  TParentNoteDlg(QWidget* owner, TParentNoteParams& params);

  void reject() override;

 private:
  TParentNoteParams& params_;
  QPlainTextEdit* edit_;
  QCheckBox* priority_;
};

void ShowParentNoteDlg(QWidget* owner, TParentNoteParams& params);

}  // namespace qb
