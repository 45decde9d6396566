#pragma once
// The "Remittances" window, a child of the main window: the CCMS payment
// lines the server holds that match the criteria of the last query, with
// their total and the selected line's remittance description. A query asks
// for its criteria, optionally has the server ask CCMS for new remittance
// or payment lines first, and runs in a worker; the list stays empty until
// its results are shown. Closing the window during a query frees it at
// once: the worker's end no longer reaches it and frees what it loaded.

#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "ccms/remittance_criteria.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTreeView;

namespace qb {

class TCCMSPaymentsList;
class TGetCCMSPaymentsThread;
class TIDNameList;
class TVyDataModule;

class TRemittancesForm : public QWidget {
  Q_OBJECT

 public:
  // The columns of the list, in order.
  static constexpr int kColumnCount = 13;

  TRemittancesForm(QWidget* owner, TVyDataModule& gateway);
  ~TRemittancesForm() override;

  QTreeView* lvwPaymts;
  QSplitter* Splitter1;
  QWidget* Panel1;
  QPlainTextEdit* Memo1;
  QLabel* Label1;
  QLabel* lblTotal;
  QPushButton* btnQueryRemittances;
  QPushButton* btnQueryPayments;

  std::unique_ptr<TCCMSPaymentsList> Payments;
  std::unique_ptr<TCCMSPaymentsList> NewPayments;
  std::unique_ptr<TIDNameList> PaymentTypeNames;
  std::unique_ptr<TIDNameList> NewPaymentTypeNames;
  TRemittanceCriteria Criteria;
  bool QueryRunning = false;
  std::string QueryError;
  // The server's count of new lines from the last query; -1 when CCMS was
  // not asked.
  int32_t NewCount = -1;
  bool ResultsPending = false;
  bool Closing = false;

  // The sender's Tag tells a remittances query (0) from a payments query (1).
  void btnQueryRemittancesClick(QObject* sender);
  // The texts of one row of the list; none while results are pending or the
  // window closes.
  std::array<std::string, kColumnCount> lvwPaymtsData(int row) const;
  void lvwPaymtsSelectItem(int row, bool selected);
  void FormClose();

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  class TPaymentsModel;

  void QueryEnd(TGetCCMSPaymentsThread& thread);
  void WMShowResults();
  void WMQueryFailed();
  void SetRowCount(int count);

  TVyDataModule& gateway_;
  TPaymentsModel* model_;
  bool selectAttached_ = false;
};

}  // namespace qb
