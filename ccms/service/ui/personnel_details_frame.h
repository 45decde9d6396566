#pragma once
// The staff record editor of the Personnel page: personal details,
// employment and qualifications of one person (PersonID 0 for a new staff
// member). The qualification boxes offer the names CCMS knows, kept in
// strsQualifications as the stored text decodes them.

#include <QFrame>
#include <cstdint>

#include "server/main_requests.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace qb {

class TOrvMaskEdit;
class TSavedStrings;
struct TPersonnel;

class TPersonnelDetailsFrame : public QFrame {
  Q_OBJECT

 public:
  explicit TPersonnelDetailsFrame(QWidget* parent = nullptr);

  int32_t PersonID = 0;

  QComboBox* cboTitle;
  QLineEdit* edtFirstName;
  QLineEdit* edtLastName;
  TOrvMaskEdit* edtDOB;
  QLineEdit* edtNqaId;
  QLineEdit* edtPhoneNumber;
  QLineEdit* edtEmailAddress;
  QLabel* lblSPID;
  QComboBox* cboRelationship;
  TOrvMaskEdit* edtStartDate;
  TOrvMaskEdit* edtEndDate;
  QComboBox* cboPositionType;
  QLineEdit* edtPosnTitle;
  QComboBox* cboQual1;
  QComboBox* cboQual2;
  QComboBox* cboQual3;
  QLineEdit* edtOtherQualification;
  TSavedStrings* strsQualifications;
};

// Fills the editor from the record; a stored choice not in its list shows
// no choice.
void ShowPersonnel(TPersonnelDetailsFrame* frame, const TPersonnel& person);

// The record as the editor holds it: texts as typed, cut to their widths;
// dates that do not read as dates are 0; no choice gives an empty text.
TNewStaffMember StaffMemberOf(const TPersonnelDetailsFrame& frame);

}  // namespace qb
