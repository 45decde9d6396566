#pragma once
// The customer page's Account History tab: every transaction of the shown
// family with its running balance, loaded in the background, and the
// invoice, adjustment and payment commands that act on it.

#include <QAbstractTableModel>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "families/acct_hist_rows.h"
#include "server/acct_history.h"

class QPushButton;
class QTreeView;

namespace qb {

class TCustomerFrame;
class TLocations;
class TVyDataModule;

// The tab's rows; each row owns its history item. A row's texts are made
// when first asked for (the view asks for the rows it draws) and kept.
class TAcctHistModel : public QAbstractTableModel {
 public:
  explicit TAcctHistModel(QObject* parent);
  ~TAcctHistModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  void Clear();
  // Takes the list's items, one row each in its order (items of a kind the
  // tab does not list are freed); a payment of an unknown mode raises and
  // leaves the rows made so far.
  void Fill(AcctHist::TAcctHistoryList& list, const TLocations* locations);
  AcctHist::TAcctBalHistory* Item(int row) const;
  const TAcctHistRowTexts& Texts(int row) const;
  // The row goes with its item.
  void RemoveRow(int row);
  // Nothing is drawn while the page is being freed.
  bool Destroying = false;

 private:
  struct Row {
    std::unique_ptr<AcctHist::TAcctBalHistory> item;
    mutable std::optional<TAcctHistRowTexts> texts;
  };
  std::vector<Row> rows_;
  // Makes the texts of the rows' items; made afresh with each set of rows.
  std::unique_ptr<TAcctHistRowMaker> maker_;
};

class TAcctHistSheet : public QWidget {
  Q_OBJECT

 public:
  TAcctHistSheet(TCustomerFrame& page, TVyDataModule& gateway, QWidget* parent);
  ~TAcctHistSheet() override;

  QTreeView* lvwAcctHist;
  QPushButton* btnNewInvoice;
  QPushButton* btnViewInvoice;
  QPushButton* btnPrintInvoice;
  QPushButton* btnDeleteInvoice;
  QPushButton* btnAddAdjmt;
  QPushButton* btnDeleteAdjmt;
  QPushButton* btnPrintHistory;
  QPushButton* btnAddPaymt;
  QPushButton* btnDeletePaymt;
  QPushButton* btnEmailInvoice;
  QPushButton* btnWklyChgsSummary;
  TAcctHistModel* Model;

  bool AcctHistLoading = false;
  bool NewInvoiceRunning = false;

  // The family-level load of the tab: started for the page's ParentID,
  // the running one told to drop its result when the family changed.
  void LoadAcctHist();
  // The tab emptied for no family.
  void ClearAcctHist();
  // Refresh of the tab when it is shown.
  void Refresh();
  void WMAcctHistory(int32_t parentID, std::unique_ptr<AcctHist::TAcctHistoryList> list);

  void btnNewInvoiceClick();
  void btnViewInvoiceClick();
  void btnPrintInvoiceClick(QPushButton* pressed);
  void btnDeleteInvoiceClick();
  void btnAddAdjmtClick();
  void btnDeleteAdjmtClick();
  void btnAddPaymtClick();
  void btnDeletePaymtClick();
  void btnPrintHistoryClick();
  void btnWklyChgsSummaryClick();

 private:
  void AcctHistDone();
  int SelectedRow() const;
  // The selected row's item when it is of the kind, else null.
  AcctHist::TAcctBalHistory* SelectedOfKind(int32_t kind) const;
  // Any row after the given one is an invoice.
  bool InvoiceBelow(int row) const;
  QWidget* OwnerWidget() const;
  void ConnectButtons();
  // The buttons that act on the family: closed while another family's
  // history is on its way, the emptied list left as it is.
  void EnableCommands(bool enabled);

  TCustomerFrame& page_;
  TVyDataModule& gateway_;
  std::vector<QPushButton*> commands_;
  std::unique_ptr<AcctHist::TAcctHistThread> thread_;
  // A command changed the family while its history was loading.
  bool again_ = false;
};

}  // namespace qb
