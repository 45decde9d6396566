#pragma once
// The "Booking Timings" dialog: before a block of bookings is added to a
// session type with short-stay fees, the start and finish times of the new
// bookings, chosen from the session's full period and the short stays that
// fit inside it, or typed.

#include "shell/controls/template_dialog.h"

class QCheckBox;
class QComboBox;

namespace qb {

// The caller's parameter block; times and durations are fractions of a day.
struct TBkgTimings {
  double Start = 0;   // in: the session type's start; out: the chosen one
  double Finish = 0;  // in: the session type's end; out: the chosen one
  int32_t Count = 0;  // durations used, 1-5
  float Durations[5] = {};
  // Out: False when the user asked not to be shown the dialog again for
  // this session type.
  bool PromptShortStay = true;
};

class TBkgTimingsDlg : public TTemplateDialog {
  Q_OBJECT

 public:
  static constexpr int kStartTimes = 103;
  static constexpr int kFinishTimes = 105;
  static constexpr int kContinue = 106;
  static constexpr int kDontShow = 108;

  // largeFont: the "BKGTIMINGSDLG13" template.
  TBkgTimingsDlg(QWidget* owner, bool largeFont, TBkgTimings& timings);

  QComboBox* StartTimes() const { return start_; }
  QComboBox* FinishTimes() const { return finish_; }
  QCheckBox* DontShow() const { return dontShow_; }

 private:
  // Checks the times; the block takes them and the dialog ends with
  // kContinue only when they lie within the session.
  void ContinueClick();

  TBkgTimings& timings_;
  QComboBox* start_;
  QComboBox* finish_;
  QCheckBox* dontShow_;
};

// kContinue with the block holding the chosen times, or IDCANCEL with the
// block unchanged.
int ShowBkgTimingsDlg(QWidget* owner, bool largeFont, TBkgTimings& timings);

}  // namespace qb
