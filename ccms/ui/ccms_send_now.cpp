// Send Now on the CCMS tasks page: the set-up checks, the error tables
// emptied, each job sent in list order with the list showing its outcome,
// then the server's backup polled every second until it reports.
//
// Unlike a send that starts while the last one's backup is still polled,
// which would start a second backup, Send Now does nothing until the
// backup has reported; a backup the server does not start is reported at
// once and not polled, so that an earlier backup's result is never taken
// for this one's. A leave request stops the loop after the job being sent.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QTimer>
#include <QTreeView>
#include <exception>
#include <memory>
#include <optional>

#include "ccms/ccms_job_sender.h"
#include "ccms/recordset_rows.h"
#include "ccms/send_now_checks.h"
#include "ccms/ui/ccms_errors_frame.h"
#include "core/integer_list.h"
#include "core/text_helpers.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "platform/rtl/message_box_flags.h"
#include "server/service_records.h"
#include "server/vy_data_module.h"
#include "sessions/locations.h"
#include "shell/backup_texts.h"

namespace qb {

namespace {

const char* const kEmptyErrorTablesSql[] = {
    "DELETE FROM EnrolmentErrors\r\nWHERE Not Exists (SELECT EnrolmentJobs.JobType FROM "
    "EnrolmentJobs WHERE (((EnrolmentJobs.JobType)=[EnrolmentErrors].[JobType]) AND "
    "((EnrolmentJobs.LocationID)=[EnrolmentErrors].[LocationID]) AND "
    "((EnrolmentJobs.CareType)=[EnrolmentErrors].[CareType]) AND "
    "((EnrolmentJobs.ChildID)=[EnrolmentErrors].[ChildID]) AND "
    "((EnrolmentJobs.StartDate)=[EnrolmentErrors].[StartDate]) AND "
    "((EnrolmentJobs.Actioned)=False)));",
    "DELETE FROM AttendanceErrors;",
    "DELETE FROM VacanciesErrors;",
    "DELETE FROM ISClaimWeekErrors;",
    "DELETE FROM UpdatePersonnelErrors;",
};
constexpr char kAttendanceErrorCountSql[] =
    "SELECT Count(*) AS CountOfAttendanceErrors\r\nFROM AttendanceErrors\r\n"
    "WHERE (((AttendanceErrors.ReturnError)<>'ATTENDANCE_NOT_UNIQUE'));";

const char kEnrolmentErrorsText[] =
    "There were errors creating %d of the enrolments.\r\n\r\nPlease review these on the "
    "Enrolment Job Errors tab,\r\nand take the appropriate corrective actions.\r\n\r\nThese "
    "problems are returned from the CCMS system\r\nand usually relate to input detail errors by "
    "the user.\r\nThey cannot be corrected by the program itself.";
const char kAttendanceErrorsText[] =
    "There are %d Attendance Record errors.\r\n\r\nPLEASE REPORT these to Tessaly "
    "Software.\r\nYou will not be able to fix them by yourself.";

// Clears the flag however the scope is left.
class TFlagScope {
 public:
  explicit TFlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~TFlagScope() { flag_ = false; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  bool& flag_;
};

// The job list during a send. The user's input is taken before every job,
// but the list is brought up to date (the outcomes of the jobs sent since,
// the row about to be sent given the focus and kept in view) at most once
// a screen frame: drawing it costs more than sending a job, and a screen
// shows nothing drawn faster than that. However the send ends, the list
// is left up to date with the last row reached in view.
class TSendProgressList {
 public:
  TSendProgressList(TCCMSJobsModel& model, QTreeView& list) : model_(model), list_(list) {}
  ~TSendProgressList() { Show(); }
  TSendProgressList(const TSendProgressList&) = delete;
  TSendProgressList& operator=(const TSendProgressList&) = delete;

  // The job of `row` is next: pending events are run, the list drawn if a
  // frame has passed since it last was.
  void Reach(int row) {
    reached_ = row;
    const bool due = !sinceShown_.isValid() || sinceShown_.hasExpired(kFrameMs);
    if (due) {
      Show();
    }
    QCoreApplication::processEvents();
    if (due) {
      sinceShown_.start();
    }
  }
  // Past the last job: no row has the focus.
  void ReachEnd() { reached_ = model_.rowCount({}); }

 private:
  static constexpr qint64 kFrameMs = 16;

  void Show() {
    model_.RowsChanged(firstChanged_, reached_ - 1);
    firstChanged_ = reached_;
    const QModelIndex next = model_.index(reached_, 0);
    list_.selectionModel()->setCurrentIndex(next, QItemSelectionModel::NoUpdate);
    list_.scrollTo(next.isValid() ? next : model_.index(reached_ - 1, 0));
  }

  TCCMSJobsModel& model_;
  QTreeView& list_;
  int reached_ = 0;
  int firstChanged_ = 0;
  QElapsedTimer sinceShown_;
};

}  // namespace

void TCCMSErrorsFrame::btnSendNowClick() {
  if (Sending || BackingUp) {
    return;
  }
  const TFlagScope sending(Sending);
  LeaveRequested = false;
  auto show = [this](const TSendCheckBox& box, QWidget* owner) {
    MessageBox(owner, box.Text, box.Caption, box.Flags);
  };
  TIntegerList keys;
  std::optional<TSendCheckBox> box;
  try {
    box = CheckAuthorisedPersons(gateway_, keys);
  } catch (const std::exception& e) {
    MessageBox(OwnerWidget(), e.what(), "Error", MB_ICONERROR);
    return;
  }
  if (box) {
    show(*box, OwnerWidget());
    return;
  }
  const std::unique_ptr<TLocations> locations = LoadLocations(gateway_);
  if ((box = CheckServiceDetails(gateway_, *locations, keys))) {
    show(*box, OwnerWidget());
    return;
  }
  if ((box = CheckISCaseCarerTimings(gateway_, CutOffWeekEnd))) {
    show(*box, this);
    return;
  }
  if ((box = CheckFundingPlaces(gateway_, *locations))) {
    show(*box, OwnerWidget());
  }
  try {
    SendJobs();
  } catch (const std::exception& e) {
    MessageBox(OwnerWidget(), e.what(), "Error", MB_ICONERROR);
  }
}

void TCCMSErrorsFrame::SendJobs() {
  EnrolmentErrorCount = 0;
  if (!gateway_.DoConnectInet()) {
    MessageBox(OwnerWidget(), "The server was unable to connect to the internet.",
               "No Internet Connection", MB_ICONWARNING);
    return;
  }
  const int count = model_->rowCount({});
  if (count == 0) {
    return;
  }
  if (!ErrorsCleared) {
    EmptyErrorTables();
  }
  lvwCCMSJobs->setFocus();
  bool interrupted = false;
  {
    TSendProgressList progress(*model_, *lvwCCMSJobs);
    bool sent = false;
    for (int row = 0; row < count && !interrupted; ++row) {
      progress.Reach(row);
      interrupted = LeaveRequested && sent;
      TCCMSJob& job = *Data.Jobs->Items(row);
      if (interrupted || job.Done) {
        continue;
      }
      job.State = SendCCMSJob(gateway_, job, EnrolmentErrorCount);
      job.Done = true;
      sent = true;
    }
    if (!interrupted) {
      progress.ReachEnd();
    }
  }
  lvwCCMSJobs->selectionModel()->clearCurrentIndex();
  ForEachRow(gateway_, kAttendanceErrorCountSql, [this](Fields& f) {
    AttendanceErrorCount = f["CountOfAttendanceErrors"].AsInteger();
  });
  if (!gateway_.Backup()) {
    MessageBox(OwnerWidget(), kBackupNotStartedText, kBackupErrorCaption, MB_ICONERROR);
    return;
  }
  tmrAsyncBackup->start();
  BackingUp = true;
  ErrorsCleared = interrupted;
}

void TCCMSErrorsFrame::EmptyErrorTables() {
  for (const char* sql : kEmptyErrorTablesSql) {
    gateway_.ExecuteSQL(sql);
  }
  ErrorsCleared = true;
}

void TCCMSErrorsFrame::tmrAsyncBackupTimer() {
  TBackupResultRec result;
  bool inProgress = false;
  try {
    inProgress = gateway_.GetBackupResult(result);
  } catch (const std::exception& e) {
    tmrAsyncBackup->stop();
    BackingUp = false;
    MessageBox(OwnerWidget(), e.what(), kBackupErrorCaption, MB_ICONERROR);
    return;
  }
  if (inProgress) {
    return;
  }
  tmrAsyncBackup->stop();
  if (result.FinishedOK) {
    ReportSend();
  } else {
    MessageBox(OwnerWidget(), CutToChars(result.BackupErrorMessage, kMaxBackupErrorChars),
               kBackupErrorCaption, MB_ICONERROR);
  }
  BackingUp = false;
}

void TCCMSErrorsFrame::ReportSend() {
  if (EnrolmentErrorCount > 0 || AttendanceErrorCount > 0) {
    if (EnrolmentErrorCount > 0) {
      MessageBox(OwnerWidget(), Format(kEnrolmentErrorsText, EnrolmentErrorCount),
                 "Enrolment Job Errors", MB_ICONWARNING);
    }
    if (AttendanceErrorCount > 0) {
      MessageBox(OwnerWidget(), Format(kAttendanceErrorsText, AttendanceErrorCount),
                 "Attendance Errors", MB_ICONWARNING);
    }
  } else if (LeaveRequested) {
    MessageBox(OwnerWidget(), "Jobs processing interrupted.", "User Cancelled", MB_ICONWARNING);
  } else {
    MessageBox(OwnerWidget(), "Jobs list processed.", "Finished", MB_ICONINFORMATION);
  }
}

}  // namespace qb
