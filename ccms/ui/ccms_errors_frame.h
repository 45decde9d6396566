#pragma once
// The CCMS tasks page. Each activation works out the cut-off week, creates
// the booking charges of every family up to it through the invoicing
// progress window, then builds the CCMS job list in a worker and shows it
// on the first tab. A charges run that fails or is cancelled builds no
// list, and Send Now stays disabled until an activation completes.
//
// Laid out here for the steps that follow: "Send Now" and "Authorised
// Persons" (the latter enabled for a server of version 5.0.0.0 or later),
// the Sending and BackingUp flags that CanLeave honours, and the five error
// tabs and the messages tab, each loaded when its tab is chosen.

#include <QAbstractTableModel>
#include <QPointer>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "ccms/ccms_job_texts.h"
#include "ccms/ccms_jobs_data.h"
#include "ccms/ui/ccms_job_images.h"
#include "shell/page_frame.h"

class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTreeView;
class QTreeWidget;

namespace qb {

class TCCMSErrorsFrame;
class TGetCCMSJobsThread;
class TProgressBarForm;
class TVyDataModule;

// The job list's rows, asked for one by one from the page's Jobs.
class TCCMSJobsModel : public QAbstractTableModel {
 public:
  explicit TCCMSJobsModel(TCCMSErrorsFrame& page);

  int rowCount(const QModelIndex& parent) const override;
  int columnCount(const QModelIndex& parent) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  void SetItemCount(int count);
  void Repaint();

 private:
  TCCMSErrorsFrame& page_;
  int count_ = 0;
  std::array<QIcon, kCCMSJobImages> images_;
};

class TCCMSErrorsFrame : public TPageFrame {
  Q_OBJECT

 public:
  TCCMSErrorsFrame(QWidget* owner, TVyDataModule& gateway);
  // Cancels a charges run and waits for it and for the job-list worker:
  // both report to the page.
  ~TCCMSErrorsFrame() override;

  QTabWidget* pgctlMsgsErrs;
  QWidget* tabCCMSTasks;
  QWidget* Panel1;
  QPushButton* btnSendNow;
  QPushButton* btnAuthPersons;
  QTreeView* lvwCCMSJobs;
  QWidget* tabEnrolErrors;
  QSplitter* Splitter1;
  QTreeWidget* lvwEnrolErrors;
  QPlainTextEdit* mmoEnrolErrorMessage;
  QWidget* tabAttendErrors;
  QSplitter* Splitter3;
  QPlainTextEdit* mmoAttendErrorMessage;
  QTreeWidget* lvwAttendErrors;
  QWidget* tabVacanciesErrors;
  QTreeWidget* lvwVacanciesErrors;
  QPlainTextEdit* mmoVacError;
  QWidget* tabISClaimErrors;
  QTreeWidget* lvwISClaimErrors;
  QPlainTextEdit* mmoISClaimErrors;
  QWidget* tabPersonnelErrors;
  QTreeWidget* lvwPersonnelErrors;
  QPlainTextEdit* mmoPersonnelErrors;
  QWidget* tabMessages;
  QSplitter* Splitter2;
  QWidget* pnlMessagesList;
  QTreeWidget* lvwMessages;
  QWidget* pnlMessagesBottom;
  QPlainTextEdit* mmoCCMSMessage;
  QWidget* pnlMsgButtons;
  QPushButton* btnGetNewMessages;

  QPointer<TProgressBarForm> ChargesForm;
  bool CreatingCharges = false;
  bool LoadingJobs = false;
  std::string JobsLoadError;
  // The job list of the last load with its lookup lists.
  TCCMSJobsData Data;
  bool LeaveRequested = false;
  bool Sending = false;
  bool BackingUp = false;
  int32_t RollsWeekEnd = 0;
  int32_t CutOffWeekEnd = 0;
  std::string SavedColumnWidths;

  void Activate(HWND ownerWnd) override;
  void Deactivate() override;
  bool CanLeave(bool prompt) override;
  void SetScale(int numerator) override;

  // "Authorised Persons" works with a server of version 5.0.0.0 or later.
  static bool AuthPersonsAllowed(const std::string& serverVersion);

  // The position in Jobs of the job equal to findData; index is left as it
  // is when there is no list or no such job.
  void lvwCCMSJobsDataFind(const TCCMSJob& findData, int& index) const;

 protected:
  bool event(QEvent* event) override;

 private:
  void ChargesEnded(bool succeeded);
  void StartJobsLoad();
  void JobsLoadEnded();
  void ShowJobs();
  void ShowJobsLoadError();
  QWidget* OwnerWidget();
  // The job list's column widths as comma text.
  std::string ColumnWidthsText() const;

  TVyDataModule& gateway_;
  TCCMSJobsModel* model_;
  std::unique_ptr<TGetCCMSJobsThread> jobsThread_;
};

}  // namespace qb
