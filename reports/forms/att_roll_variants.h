#pragma once
// The roll layouts that session types choose beyond the base rolls: by
// child group, with grades, with the booked finish time apart, with the
// service's own text under every page header, with the New South Wales
// certification, for day release and the wide after-school roll. Each
// class name is also the settings key of its learned rows per page.

#include <memory>

#include "reports/forms/att_roll_form.h"

namespace qb {

// Landscape: the children grouped by their child group, the group printed
// beside each name.
class TAttRollForm_ChildGroup : public TAttRollForm_Qld {
 public:
  explicit TAttRollForm_ChildGroup(TVyDataModule& gateway);
  std::string ClassName() const override { return "TAttRollForm_ChildGroup"; }

  TQRLabel* lblChildGroup;

 protected:
  void QuickRep1BeforePrint(TQuickRep& sender, bool& printReport) override;
};

// Portrait, in name order, with each child's grade.
class TAttRollForm_Grade : public TAttRollForm {
 public:
  explicit TAttRollForm_Grade(TVyDataModule& gateway);
  std::string ClassName() const override { return "TAttRollForm_Grade"; }

  TQRLabel* qrlblGrade;

 protected:
  void QuickRep1BeforePrint(TQuickRep& sender, bool& printReport) override;
};

// The booked finish time in a column of its own, so that "Time Out" and
// "Sign Out" stay free for writing.
class TAttRollForm_BookedTimeOut : public TAttRollForm {
 public:
  explicit TAttRollForm_BookedTimeOut(TVyDataModule& gateway);
  std::string ClassName() const override { return "TAttRollForm_BookedTimeOut"; }

  TQRLabel* qrlblBookedTimeOut;
};

// The text of "AttendanceRollInfo.rtf" in the user's documents folder
// under every page header, when that file exists.
class TAttRollForm_ExtHdr : public TAttRollForm {
 public:
  explicit TAttRollForm_ExtHdr(TVyDataModule& gateway);
  std::string ClassName() const override { return "TAttRollForm_ExtHdr"; }

  TQRChildBand* childbandExtHdr;
  TQRRichText* richtxtExtHdr;

 protected:
  void PageHeaderBand1BeforePrint(TQRCustomBand& sender, bool& printBand) override;
};

// Two staff signature lines and the statement that no child is left on the
// premises, on page 1 in New South Wales.
class TAttRollNSWForm : public TAttRollForm {
 public:
  explicit TAttRollNSWForm(TVyDataModule& gateway);
  std::string ClassName() const override { return "TAttRollNSWForm"; }

  TQRShape* lnStaff1;
  TQRShape* lnStaff2;
  TQRLabel* lblStaff1;
  TQRLabel* lblStaff2;
  TQRLabel* lblCertify;

 protected:
  void PageHeaderBand1BeforePrint(TQRCustomBand& sender, bool& printBand) override;
};

// The long day care roll for children who leave the service during the
// day: 20 rows, the times out of the service and who collects the child.
class TAttRollForm_DayRelease : public TAttRollForm_LDC {
 public:
  explicit TAttRollForm_DayRelease(TVyDataModule& gateway);
  std::string ClassName() const override { return "TAttRollForm_DayRelease"; }
  int RowsPerPage() const override { return 20; }
};

// Landscape, 21 numbered rows and a wide comments column.
class TAttRollForm_OSHCWide : public TAttRollForm {
 public:
  explicit TAttRollForm_OSHCWide(TVyDataModule& gateway);
  std::string ClassName() const override { return "TAttRollForm_OSHCWide"; }
  int RowsPerPage() const override { return 21; }
};

// The roll of a session type's RollType; the base roll for 0, for 9 (whose
// rolls per child group are base rolls) and for any value not listed.
std::unique_ptr<TAttRollForm> CreateAttRollForm(TVyDataModule& gateway, int rollType);

}  // namespace qb
