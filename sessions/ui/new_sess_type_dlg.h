#pragma once
// The "New Session Type" dialog for day-care session types (NEWSESSTYPEDLG,
// NEWSESSTYPEDLG13 at the large font): name, abbreviation, times (a session
// may end the next day), maximum attendance, the site and its long day or
// occasional care approval, and the age groups. Save creates the session
// type on the server. Also the small "Both Funding Types Found" chooser.

#include <cstdint>
#include <memory>
#include <string>

#include "sessions/locations.h"
#include "shell/controls/template_dialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace qb {

class TVyDataModule;

struct TNewSessTypeDlgRec {
  int32_t LocationID = 0;
  std::string Name;
  int32_t StartTime = 25200, EndTime = 64800;
  uint8_t CareType = 0;  // 4 long day care, 5 occasional care
  bool CareTypeChosen = false;
  int16_t MaxAttend = 0;
  std::string AbbrevName;
  std::unique_ptr<TLocations> Sites;
  bool Child02Incl = false, Child2Only = false, Child3Up = false, SchoolAgeIncl = false;
};

class TNewSessTypeDlg : public TTemplateDialog {
  Q_OBJECT

 public:
  enum : int {
    kName = 102,
    kLocation = 104,
    kFunding = 106,
    kStartTime = 108,
    kStartArrows = 109,
    kFinishTime = 111,
    kFinishArrows = 112,
    kMaxAttend = 114,
    kAbbrev = 116,
    kSave = 117,
    kChild02 = 132,
    kChild2 = 133,
    kSchoolAge = 134,
    kEndsNextDay = 135,
    kChild3Up = 136,
  };

  TNewSessTypeDlg(QWidget* owner, int scaleNum, TNewSessTypeDlgRec& rec);

  // Save: its checks, each refusal shown in a box; when all pass the dialog
  // ends with OK and the record filled.
  void SaveClick();

 private:
  void FillFundingCombo();
  void LocationChosen(int index);
  void FundingChosen(int index);
  void StepTime(QLineEdit* edit, bool up);

  TNewSessTypeDlgRec& rec_;
  QLineEdit* edtName;
  QLineEdit* edtAbbrev;
  QLineEdit* edtStart;
  QLineEdit* edtFinish;
  QCheckBox* chkEndsNextDay;
  QLineEdit* edtMaxAttend;
  QComboBox* cboLocation;
  QComboBox* cboFunding;
  QCheckBox* chkChild02;
  QCheckBox* chkChild2;
  QCheckBox* chkChild3Up;
  QCheckBox* chkSchoolAge;
};

// Runs the dialog; the new session type's id, or 0 when cancelled.
int32_t RunNewSessTypeDlg(QWidget* owner, TVyDataModule& gateway, int scaleNum);

// CHOOSEFUNDINGTYPEDLG: 1 school-age program, 2 day care, 0 cancelled.
int ChooseFundingType(QWidget* owner);

}  // namespace qb
