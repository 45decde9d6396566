#pragma once
// Type-ahead for a dialog's editable combo box: as the user types, the edit
// part is completed with the first list item (sorted ignoring case) that
// starts with the typed text, and the completed part is selected.

#include <QObject>
#include <QString>

class QComboBox;
class QLineEdit;
class QWidget;

namespace qb {

class TMiniAutoComplete : public QObject {
  Q_OBJECT

 public:
  TMiniAutoComplete(QComboBox* combo, QWidget* dlg, int ctlId);

  QComboBox* Combo() const { return combo_; }
  QWidget* Dlg() const { return dlg_; }
  int CtlID() const { return ctlId_; }

  // Index of the first item starting with typed (ignoring case), -1 when none.
  int FindCompletion(const QString& typed) const;

 Q_SIGNALS:
  // After every typed character, as if the user had picked from the list.
  void SelChange(int ctlId);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Complete(const QString& typed);
  bool CharTyped(QChar c);
  void Backspace();

  QComboBox* combo_;
  QLineEdit* edit_;
  QWidget* dlg_;
  int ctlId_;
};

TMiniAutoComplete* AttachMiniAutoComplete(QWidget* dlg, int ctlId);
TMiniAutoComplete* AttachMiniAutoComplete(QComboBox* combo);

}  // namespace qb
