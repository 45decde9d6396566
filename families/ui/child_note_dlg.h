#pragma once
// The note dialog of the Children tab (template CHILDNOTEDLG): topic,
// medical and priority flags, optional text; and the add and edit commands
// built on it.

#include <cstdint>

#include "families/child_notes.h"
#include "shell/controls/template_dialog.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace qb {

class TVyDataModule;

class TChildNoteDlg : public TTemplateDialog {
  Q_OBJECT

 public:
  TChildNoteDlg(QWidget* owner, NoteParam& note);

 private:
  void SaveClick();

  NoteParam& note_;
  QLineEdit* topic_;
  QCheckBox* medical_;
  QCheckBox* priority_;
  QPlainTextEdit* text_;
};

// IDOK after "Save", IDCANCEL otherwise.
int ChildNoteDlgProc(QWidget* owner, NoteParam& note);

// The NoteID of the note added for the child, 0 when none was added (a
// failure is shown under "Add Note Error").
int32_t ShowAddChildNoteDlg(QWidget* owner, TVyDataModule& gateway, int32_t childID);

// True when the edited note was written (a failure is shown under "Edit
// Note Error").
bool ShowEditChildNoteDlg(QWidget* owner, TVyDataModule& gateway, int32_t noteID);

}  // namespace qb
