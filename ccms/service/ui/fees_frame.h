#pragma once
// The fee sets sub-frame of the Service Details page: the dates of effect
// of one approval's fee sets on the left, the fee set of the date chosen on
// the right with its updates to CCMS. The frame is viewing (a stored fee
// set, read-only) or entering a new one ("Add Fee Set" disabled, "Send
// Fees" enabled); the page wires the buttons and shows fee sets.

#include <QFrame>
#include <functional>
#include <memory>

#include "server/domain_lists.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace qb {

class TRListBox;

class TFeesFrame : public QFrame {
  Q_OBJECT

 public:
  explicit TFeesFrame(QWidget* owner);
  ~TFeesFrame() override;

  // The FeeHeaderID shown, 0 for none.
  int32_t ShownFeeHeaderID = 0;
  // The page's ShowFeeSet.
  std::function<void(TFeesFrame*)> OnShowFeeSet;
  // The fee set being entered; none while viewing.
  std::unique_ptr<TUpdateFeesHeader> NewFeeSet;

  QPushButton* btnAddFeeSet;
  QPushButton* btnSendFees;
  TRListBox* lbxFeeHeaderDoE;
  QWidget* pnlFeeDetails;
  QGroupBox* gbxFeeHeader;
  QLabel* lblFundingType;
  QLabel* lblDateOfEffect;
  QComboBox* cboTransport;
  QComboBox* cboEducation;
  QComboBox* cboExcursions;
  QCheckBox* chkAdditionalLevy;
  QLineEdit* edtLevyAmount;
  QComboBox* cboContactPerson;
  QLineEdit* edtPhone;
  QLineEdit* edtEmail;
  QLineEdit* edtWebsite;
  QPlainTextEdit* mmoComment;
  QTreeWidget* lvwAgeGroupFees;
  QWidget* pnlAddInclusion;
  QPushButton* btnAddAgeGroupFee;
  QGroupBox* gbxFeeStatus;
  QLabel* lblCurrent;
  QLabel* lblExpiryDate;
  QTreeWidget* lvwFeeUpdates;

  void lbxFeeHeaderDoEClick();
  void cboTransportSelect();
  void cboEducationSelect();
  void cboExcursionsSelect();
  void cboContactPersonSelect();
  void chkAdditionalLevyClick();
  // Whether a key typed into the comment is taken; a refused one beeps.
  static bool mmoCommentKeyPress(QChar key);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace qb
