#pragma once
// The customer page's "CCMS Enrolments" tab: the CCMS enrolments of the
// family's children, the history of the selected one, and the actions on
// them (delete a cancelled one, query CCMS, add an AMEP/Other enrolment,
// set an end date, update the details). Everything runs in the page's
// thread; the CCMS actions are single calls that the server answers at once.

#include <QMetaObject>
#include <memory>

#include "families/ui/ccms_sheet.h"
#include "server/enrolment_lists.h"

class QMenu;
class QTreeWidget;
class QWidget;

namespace qb {

class TIDNameList;
class TTextWidths;

class TEnrolmentsTab : public TCCMSSheet {
 public:
  TEnrolmentsTab(TCustomerFrame& frame, TVyDataModule& gateway, QWidget* sheet);
  ~TEnrolmentsTab();

  QTreeWidget* lvwEnrolments;
  QTreeWidget* lvwEnrolHistory;
  QMenu* popEnrolments;
  TEnrolmentsList Enrolments;

  // The page's refresh for this tab: loads it for the current family when
  // it shows another, or clears it without a family.
  void Refresh();
  // Read again at the next activation, with the lookup lists.
  void Forget();

  void LoadEnrolments();
  void ShowEnrolmentHistory();
  void lvwEnrolmentsSelectItem();
  void DeleteEnrolment1Click();
  void miQueryEnrolmentClick();
  void AddAMEPOtherEnrolment1Click();
  void SetEndDate1Click();
  void lvwEnrolmentsDblClick();

 private:
  void AttachSelection(bool attached);
  void LoadLookups();
  // The record of the selected row, or null.
  const TEnrolment* SelectedEnrolment() const;

  QMetaObject::Connection selection_;
  std::unique_ptr<TIDNameList> statuses_;
  std::unique_ptr<TIDNameList> ccbTypes_;
  std::unique_ptr<TIDNameList> parentChildStatuses_;
  std::unique_ptr<TIDNameList> ccrMethods_;
  // The widths of the texts each list measured, kept from one fill to the next.
  std::unique_ptr<TTextWidths> enrolmentWidths_;
  std::unique_ptr<TTextWidths> historyWidths_;
};

}  // namespace qb
