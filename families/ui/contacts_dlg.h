#pragma once
// "Add Contact" (or "Edit Contact"): one emergency contact of a family, its
// name, its relationship and its detail lines in a chosen order. Each change
// is saved as its box is left or its button pressed; closing saves a name or
// relationship still being edited first, and stays open when that fails.

#include <QDialog>
#include <cstdint>
#include <string>

#include "families/ui/contacts_rows.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace qb {

class TACEdit;
class TArrowButton;
class TVyDataModule;

class TAddContactDlg : public QDialog {
  Q_OBJECT

 public:
  TAddContactDlg(QWidget* owner, TVyDataModule& gateway);

  QLineEdit* edtContactName;
  TACEdit* edtRelationship;
  QGroupBox* grpAdditionalDetails;
  TACEdit* edtDescription;
  QLineEdit* edtDetails;
  QPushButton* btnAddDetail;
  QTreeWidget* lvwDetails;
  TArrowButton* spbtnUp;
  TArrowButton* spbtnDown;
  QToolButton* spbtnDelete;

  // Set by the caller before showing; ContactID stays 0 until a new
  // contact's name is first saved.
  int32_t ParentID = 0;
  int32_t ContactID = 0;
  // What was last saved (or given by the caller), read afterwards.
  std::string SavedName;
  std::string SavedRelationship;
  // A save of the name or the relationship was refused or failed.
  bool ErrorFlag = false;

  void LoadDetails(int32_t contactID);
  void SetContactName(const std::string& name);
  void SetRelationship(const std::string& relationship);

  void FormCreate();
  bool FormCloseQuery();
  void WMSavePending();
  void edtContactNameExit();
  void edtRelationshipExit();
  void btnAddDetailClick();
  void lvwDetailsSelectItem();
  void spbtnUpClick();
  void spbtnDownClick();
  void spbtnDeleteClick();

  void done(int result) override;

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void BuildControls();
  void MoveDetail(bool up);

  TVyDataModule& gateway_;
  TOrderedMoves detailMoves_;
};

}  // namespace qb
