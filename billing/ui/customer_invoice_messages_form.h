#pragma once
// "Customer Invoice Messages (Individualised)": one free-text invoice note
// per family. The families load in the background into a list where those
// with a note show in bold; the note of the family picked is edited beside
// it and saved when another family is picked or the form closes.

#include <QDialog>
#include <QListView>

#include "billing/invoice_notes.h"

class QPlainTextEdit;

namespace qb {

class TBackgroundWorker;
class TInvMsgParentsModel;
class TVyDataModule;

// The families' list box: a click, or a move of the current row by the
// keyboard, picks a family (a click on the family shown picks it again).
class TInvMsgCustomerList : public QListView {
  Q_OBJECT

 public:
  using QListView::QListView;

 Q_SIGNALS:
  void Picked(int row);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  bool mouseDown_ = false;
};

class TCustomerInvoiceMessagesForm : public QDialog {
  Q_OBJECT

 public:
  TCustomerInvoiceMessagesForm(QWidget* owner, TVyDataModule& gateway);
  // A load still running is stopped and waited for first.
  ~TCustomerInvoiceMessagesForm() override;

  TInvMsgCustomerList* lbxCustomers;
  QPlainTextEdit* Memo1;
  TBackgroundWorker* bgwGetParents;

  // Nothing at 10; otherwise the form and the list's rows by numerator/10.
  void SetScale(int numerator);
  // Writes the memo back as the note of the family shown.
  void SaveCurrentNote();
  void lbxCustomersClick(int row);

  const TInvMsgParentsList& Parents() const { return parents_; }
  const TInvMsgParent* Current() const { return current_; }

 protected:
  // Closing saves the note shown and is never refused.
  void done(int result) override;

 private:
  void bgwGetParentsWorkComplete();
  void RestoreCursor();

  TVyDataModule& gateway_;
  TInvMsgParentsList parents_;
  TInvMsgParent* current_ = nullptr;
  TInvMsgParentsModel* model_;
  bool waitCursor_ = false;
};

}  // namespace qb
