#pragma once
// The CCMS tasks page. Each activation works out the cut-off week, creates
// the booking charges of every family up to it through the invoicing
// progress window, then builds the CCMS job list in a worker and shows it
// on the first tab. A charges run that fails or is cancelled builds no
// list, and Send Now stays disabled until an activation completes.
//
// Five error tabs list what CCMS returned for the jobs sent, and the
// messages tab what CCMS sent the service; each reads its table afresh
// whenever its tab is chosen, and shows the selected row's full text below
// its list. "Get New Messages" asks the server to fetch CCMS's new messages
// for every approval, then lists them again.
//
// "Send Now" checks the service's CCMS set-up, empties the error tables
// and sends the jobs one by one (ccms_send_now.cpp), then backs up the
// server's data file and reports the run once the backup has ended.
// "Authorised Persons" is enabled for a server of version 5.0.0.0 or later.

#include <QAbstractTableModel>
#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ccms/ccms_job_texts.h"
#include "ccms/ccms_jobs_data.h"
#include "ccms/ui/ccms_job_images.h"
#include "ccms/ui/list_rows_model.h"
#include "shell/page_frame.h"

class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTimer;
class QTabWidget;
class QTreeView;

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
  // Only the cells of rows first to last are drawn again; nothing when
  // last is before first.
  void RowsChanged(int first, int last);

 private:
  TCCMSErrorsFrame& page_;
  int count_ = 0;
  std::array<QIcon, kCCMSJobImages> images_;
};

// A list of the error and message tabs with the memo that shows the
// selected row's text.
struct TDetailList {
  QTreeView* View = nullptr;
  TListRowsModel* Model = nullptr;
  QPlainTextEdit* Memo = nullptr;
  // The selection handler runs only while attached.
  bool SelectAttached = true;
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
  QTreeView* lvwEnrolErrors;
  QPlainTextEdit* mmoEnrolErrorMessage;
  QWidget* tabAttendErrors;
  QSplitter* Splitter3;
  QPlainTextEdit* mmoAttendErrorMessage;
  QTreeView* lvwAttendErrors;
  QWidget* tabVacanciesErrors;
  QTreeView* lvwVacanciesErrors;
  QPlainTextEdit* mmoVacError;
  QWidget* tabISClaimErrors;
  QTreeView* lvwISClaimErrors;
  QPlainTextEdit* mmoISClaimErrors;
  QWidget* tabPersonnelErrors;
  QTreeView* lvwPersonnelErrors;
  QPlainTextEdit* mmoPersonnelErrors;
  QWidget* tabMessages;
  QSplitter* Splitter2;
  QWidget* pnlMessagesList;
  QTreeView* lvwMessages;
  QWidget* pnlMessagesBottom;
  QPlainTextEdit* mmoCCMSMessage;
  QWidget* pnlMsgButtons;
  QPushButton* btnGetNewMessages;
  QTimer* tmrAsyncBackup;

  QPointer<TProgressBarForm> ChargesForm;
  bool CreatingCharges = false;
  bool LoadingJobs = false;
  std::string JobsLoadError;
  // The job list of the last load with its lookup lists.
  TCCMSJobsData Data;
  bool LeaveRequested = false;
  bool Sending = false;
  bool BackingUp = false;
  // Enrolment jobs that failed and attendance errors recorded in the last
  // send.
  int32_t EnrolmentErrorCount = 0;
  int32_t AttendanceErrorCount = 0;
  // The error tables were emptied for a send not yet through all its jobs.
  bool ErrorsCleared = false;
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

  // Loads the tab just chosen, by its Tag: 2 to 7 an error tab or the
  // messages, 1 (the job list) nothing.
  void pgctlMsgsErrsChange();
  // The error tabs: each empties its list, then lists its table's rows. The
  // enrolment and attendance lists then select their first row.
  void LoadEnrolmentErrors();
  void LoadAttendanceErrors();
  void LoadVacanciesErrors();
  void LoadISClaimErrors();
  void LoadPersonnelErrors();
  // Lists the messages afresh and selects the first; a failing read leaves
  // the list as it was.
  void LoadCCMSMessages();
  void RetrieveNewMessages();
  void btnGetNewMessagesClick();
  // The memo below the list shows the row's text while it is selected.
  void lvwEnrolErrorsSelectItem(int row, bool selected);
  void lvwAttendErrorsSelectItem(int row, bool selected);
  void lvwVacanciesErrorsSelectItem(int row, bool selected);
  void lvwISClaimErrorsSelectItem(int row, bool selected);
  void lvwPersonnelErrorsSelectItem(int row, bool selected);
  void lvwMessagesSelectItem(int row, bool selected);
  // Does nothing while a send runs or its backup is polled.
  void btnSendNowClick();
  // Shows the program's "Authorising Persons" dialog, loaded afresh.
  void btnAuthPersonsClick();
  // One poll of the backup after a send.
  void tmrAsyncBackupTimer();

 protected:
  bool event(QEvent* event) override;

 private:
  // Send Now after its set-up checks: the jobs sent, the backup started.
  void SendJobs();
  void EmptyErrorTables();
  // The final boxes of a send whose backup ended well.
  void ReportSend();
  void ChargesEnded(bool succeeded);
  void StartJobsLoad();
  void JobsLoadEnded();
  void ShowJobs();
  void ShowJobsLoadError();
  QWidget* OwnerWidget();
  // The job list's column widths as comma text.
  std::string ColumnWidthsText() const;
  TDetailList NewDetailList(QWidget* parent, const char* listName, std::vector<TListColumn> columns,
                            bool checkBoxes);
  // The list's selection changes reach the handler while it is attached.
  void ConnectSelectItem(TDetailList& list, void (TCCMSErrorsFrame::*handler)(int, bool));
  // Empties the memo, then shows the row's text when it is selected.
  static void ShowRowDetail(TDetailList& list, int row, bool selected);
  // Attaches the selection handler and selects the first row, if any.
  static void SelectFirstRow(TDetailList& list);
  // The enrolment and attendance tabs: the list emptied with its handler
  // detached, filled once every row is read, then its first row selected.
  void LoadSorted(TDetailList& list, TListRows (*load)(TVyDataModule&));
  // The other error tabs: the list emptied, then filled in the server's
  // order with nothing selected.
  void LoadDirect(TDetailList& list, const std::function<TListRows()>& load);
  static void Fill(TDetailList& list, TListRows rows);

  TVyDataModule& gateway_;
  TCCMSJobsModel* model_;
  TDetailList enrolErrors_;
  TDetailList attendErrors_;
  TDetailList vacanciesErrors_;
  TDetailList isClaimErrors_;
  TDetailList personnelErrors_;
  TDetailList messages_;
  std::unique_ptr<TGetCCMSJobsThread> jobsThread_;
};

}  // namespace qb
