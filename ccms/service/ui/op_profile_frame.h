#pragma once
// The operational profiles sub-frame of the Service Details page: the
// dates of effect of one approval's profiles on the left, the profile of
// the date chosen on the right. The frame is viewing (a stored profile,
// read-only, its button "Delete") or entering a new profile (editable, its
// button "Save Profile"); the page wires the buttons and shows profiles.

#include <QFrame>
#include <functional>
#include <memory>

#include "server/main_requests.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace qb {

class TAllowedReasonsList;
class TOrvMaskEdit;
class TRListBox;
class TTAEdit;

class TOpProfileFrame : public QFrame {
  Q_OBJECT

 public:
  explicit TOpProfileFrame(QWidget* owner);
  ~TOpProfileFrame() override;

  // The OperationalProfileID shown, 0 for none.
  int32_t ShownProfileID = 0;
  // The page's, not owned.
  const TAllowedReasonsList* AllowedReasons = nullptr;
  // The page's ShowOpProfile.
  std::function<void(TOpProfileFrame*)> OnShowProfile;
  // The profile being entered; none while viewing.
  std::unique_ptr<TNewOpProfile> NewProfile;

  TRListBox* lbxOpProfileDOE;
  QPushButton* btnAddProfile;
  QPushButton* btnSendProfiles;
  QWidget* pnlOpProfileDetails;
  QGroupBox* gbxOperationalProfile;
  QLabel* lblFundingType;
  QLabel* lblDateOfEffect;
  QComboBox* cboOperationalStatus;
  QComboBox* cboChangeReason;
  TTAEdit* edtWeeksPerYear;
  TOrvMaskEdit* edtHoursPerWeek;
  QGroupBox* gbxProfileStatus;
  QLabel* lblCurrent;
  QLabel* lblProfileStatus;
  QLabel* lblRowId;
  QLabel* lblRejectReason;
  QLabel* lblLastUpdatedOn;
  QLabel* lblUpdatedBy;
  QTreeWidget* lvwDaysTimings;
  QPushButton* btnAddOpProfileHours;
  QPushButton* btnSaveProfile;

  void lbxOpProfileDOEClick();
  void cboOperationalStatusSelect();
  void cboChangeReasonSelect();
};

}  // namespace qb
