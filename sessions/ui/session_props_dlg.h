#pragma once
// The "Session Properties" dialog (SESSPROPSDLG, SESSPROPSDLG13 at the large
// font): one session type's name, abbreviation, maximum, colour, age groups,
// roll layout, printed times, public holiday sessions and preschool
// component. Site, care type and times are shown only. The dialog has no OK
// button: closing it is the save, once its checks pass.

#include <cstdint>

#include "sessions/session_props.h"
#include "shell/controls/template_dialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qb {

class TVyDataModule;

class TSessionPropsDlg : public TTemplateDialog {
  Q_OBJECT

 public:
  enum : int {
    kName = 101,
    kAbbrev = 102,
    kStartTime = 103,
    kFinishTime = 104,
    kPrintStart = 105,
    kPrintFinish = 106,
    kFunding = 107,
    kMaxPlaces = 109,
    kChangeColour = 110,
    kSwatch = 112,
    kPromptShortStay = 113,
    kChild02 = 201,
    kChild2 = 202,
    kChild3Up = 203,
    kSchoolAge = 204,
    kRollType = 206,
    kPreschool = 208,
    kPreschoolHrs = 210,
    kPreschoolMins = 212,
    kView = 213,
    kPreschoolNote = 230,
    kAllowPubHol = 231,
  };

  // props is edited in place; the maximum goes back to keptMaxAttend when
  // it exceeds the funded places.
  TSessionPropsDlg(QWidget* owner, int fontScale, TSessionProps& props, const TLocations& locations,
                   int16_t keptMaxAttend);

  // The closing checks: false (a box shown) keeps the dialog open.
  bool CanClose();
  void reject() override;

 private:
  void FillControls();
  void ChangeColourClick();
  void PreschoolChanged(int index);
  void ViewClick();
  void EnablePreschoolDuration();
  bool CheckMaxAttend();
  bool CheckPreschool();

  TSessionProps& props_;
  const TLocations& locations_;
  int16_t keptMaxAttend_;
  QLineEdit* edtName;
  QLineEdit* edtAbbrev;
  QLineEdit* edtMaxPlaces;
  QWidget* swatch_;
  QCheckBox* chkPromptShortStay;
  QCheckBox* chkChild02;
  QCheckBox* chkChild2;
  QCheckBox* chkChild3Up;
  QCheckBox* chkSchoolAge;
  QLineEdit* edtStart;
  QLineEdit* edtFinish;
  QCheckBox* chkPrintStart;
  QCheckBox* chkPrintFinish;
  QLineEdit* edtFunding;
  QCheckBox* chkAllowPubHol;
  QComboBox* cboPreschool;
  QLineEdit* edtHrs;
  QLineEdit* edtMins;
  QLabel* lblPreschoolNote;
  QComboBox* cboRollType;
};

// Shows the session type's properties and writes back what changed when
// the dialog closes. fontScale 13 or more takes the large-font layout.
// Server errors pass to the caller.
void ShowSessionPropsDlg(QWidget* owner, TVyDataModule& gateway, int32_t sessTypeID, int fontScale);

}  // namespace qb
