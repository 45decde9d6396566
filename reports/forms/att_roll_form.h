#pragma once
// The attendance roll of one session: a page header with the service, the
// session type and the date (and the booked total on page 1), a column
// header, one row per booked child, blank rows for walk-ins and the print
// date at the foot. The roll loads its own rows in Prepare; its size comes
// from the booked children, the average attendance and the rows per page
// that the roll's class learned from its last first page. The variants
// (landscape rolls with printed names, long day care rolls) adjust the
// layout in their constructors and wrap the inherited handlers.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/integer_list.h"
#include "platform/report/qr_controls.h"
#include "platform/report/quick_rep.h"
#include "reports/forms/att_roll_list.h"

namespace qb {

class TVyDataModule;

inline constexpr int kRollServiceNameMax = 50;

// A column of a roll: its caption (a caption above a run of columns of the
// same Group spans them), its width in report units (0: the rest of the
// page) and the caption's size in points. The columns named Present, Name,
// TimeIn, TimeOut and RowNo show a row's data; the others are ruled for
// writing.
struct TRollColumn {
  TRollColumn(std::string name, std::string caption, double width, std::string group = {},
              double captionSize = 8)
      : Name(std::move(name)),
        Caption(std::move(caption)),
        Width(width),
        Group(std::move(group)),
        CaptionSize(captionSize) {}
  std::string Name;
  std::string Caption;
  double Width = 0;
  std::string Group;
  double CaptionSize = 8;
};

struct TRollLayout {
  bool Landscape = false;
  double HeaderHeight = 0;
  double ColumnHeaderHeight = 0;
  double RowHeight = 0;
  std::vector<TRollColumn> Columns;
};

// The base layouts: portrait, landscape with printed names, and long day
// care with its third column and extra columns before the comments.
TRollLayout PortraitRollLayout();
TRollLayout LandscapeRollLayout();
TRollLayout LdcRollLayout(const TRollColumn& third, const std::vector<TRollColumn>& extra);

class TAttRollForm {
 public:
  explicit TAttRollForm(TVyDataModule& gateway);
  virtual ~TAttRollForm();
  TAttRollForm(const TAttRollForm&) = delete;
  TAttRollForm& operator=(const TAttRollForm&) = delete;

  // The class name: the settings key of the learned rows per page.
  virtual std::string ClassName() const { return "TAttRollForm"; }
  virtual int RowsPerPage() const { return 34; }

  // Sizes the roll and loads its rows; server failures pass on.
  void Prepare();

  // The report and its bands and controls.
  std::unique_ptr<TQuickRep> QuickRep1;
  TQRBand* PageHeaderBand1;
  TQRBand* ColumnHeaderBand1;
  TQRBand* DetailBand1;
  TQRBand* PageFooterBand1;
  TQRLabel* lblServiceName;
  TQRLabel* lblSessType;
  TQRLabel* lblSessDate;
  TQRExpr* QRExpr1;
  TQRLabel* lblBooked;
  TQRLabel* lblTotRecords;
  TQRLabel* lblAbsences;
  TQRShape* lnAbsences;
  TQRLabel* lblExtras;
  TQRShape* boxTotal;
  TQRLabel* lblTotal;
  TQRLabel* lblPresent = nullptr;  // rolls with a PRESENT column only
  TQRLabel* lblChildName;
  TQRLabel* qrlblTimeIn;
  TQRLabel* qrlblTimeOut;
  TQRLabel* lblRowNumber = nullptr;  // rolls with row numbers only

  int RowIndex = 0;
  std::unique_ptr<TIntegerList> ChildIDs;
  int32_t SessionDate = 0;
  int32_t SessTypeID = 0;
  bool NoExtraPages = false;
  int TotalRows = 0;
  std::string ServiceName;
  std::string SessTypeText;
  bool PrintStartTime = false;
  bool PrintEndTime = false;
  int32_t LocationID = 0;
  int PresentCount = 0;
  std::function<void(TAttRollDetail* detail, bool hasDetail)> OnRowData;
  bool BlankPageOnly = false;
  int AusState = 0;
  std::unique_ptr<TAttRollList> Details;

 protected:
  TAttRollForm(TVyDataModule& gateway, const TRollLayout& layout);

  virtual void QuickRep1BeforePrint(TQuickRep& sender, bool& printReport);
  virtual void QuickRep1NeedData(TQuickRep& sender, bool& moreData);
  virtual void PageHeaderBand1BeforePrint(TQRCustomBand& sender, bool& printBand);
  virtual void QuickRep1EndPage(TQuickRep& sender);

  // The totals block of the page header, shown or hidden together.
  void ShowTotals(bool show);
  // Right edge of the printable width, in report units.
  double PrintableWidth() const;
  // A row text of the detail band across the named column of the layout.
  template <class T = TQRLabel>
  T* AddRowText(const std::string& name, const std::string& column, double size = 10) {
    const TColumnSpan& span = columnSpans_.at(column);
    const double height = size * 1.8;
    T* text =
        DetailBand1->Add<T>(name, span.Left + 3, (rowHeight_ - height) / 2, span.Width - 6, height);
    text->AutoSize = false;
    text->Font.Size = size;
    return text;
  }
  // The caption of a column of the layout; null when it has none.
  TQRLabel* ColumnCaption(const std::string& column) const;

  TVyDataModule& gateway_;

 private:
  struct TColumnSpan {
    double Left = 0;
    double Width = 0;
  };

  void BuildLayout(const TRollLayout& layout);
  void BuildColumns(const TRollLayout& layout);
  int RowsPerPageSetting() const;
  void ReadSessionType();
  void LoadDetails();

  std::map<std::string, TColumnSpan> columnSpans_;
  double rowHeight_ = 0;
};

// Landscape, 21 rows, with printed names beside the signatures.
class TAttRollForm_Qld : public TAttRollForm {
 public:
  explicit TAttRollForm_Qld(TVyDataModule& gateway);
  std::string ClassName() const override { return "TAttRollForm_Qld"; }
  int RowsPerPage() const override { return 21; }

 protected:
  TAttRollForm_Qld(TVyDataModule& gateway, const TRollLayout& layout);
};

// The long day care roll: contact phone, expected time out and comments,
// a row number per child, no "PRESENT" column, and the certification of
// the premises on page 1 in New South Wales.
class TAttRollForm_LDC : public TAttRollForm_Qld {
 public:
  explicit TAttRollForm_LDC(TVyDataModule& gateway);
  std::string ClassName() const override { return "TAttRollForm_LDC"; }

  TQRLabel* lblCertify;
  TQRLabel* lblStaff1;
  TQRLabel* lblStaff2;
  TQRShape* boxStaff1;
  TQRShape* boxStaff2;

 protected:
  // The long day care layout with its third column (the contact phone, or
  // what a variant asks instead) and the variant's extra columns.
  TAttRollForm_LDC(TVyDataModule& gateway, const TRollColumn& third,
                   const std::vector<TRollColumn>& extra);
  // A layout of its own with the certification and row numbers.
  TAttRollForm_LDC(TVyDataModule& gateway, const TRollLayout& layout);

  void PageHeaderBand1BeforePrint(TQRCustomBand& sender, bool& printBand) override;
  void QuickRep1NeedData(TQuickRep& sender, bool& moreData) override;

 private:
  void ShowCertification(bool show);
};

// As the long day care roll, asking who will collect the child.
class TAttRollForm_LDC_Collect : public TAttRollForm_LDC {
 public:
  explicit TAttRollForm_LDC_Collect(TVyDataModule& gateway);
  std::string ClassName() const override { return "TAttRollForm_LDC_Collect"; }
};

// As the long day care roll, asking whether sunscreen was applied.
class TAttRollForm_LDC_Sunscreen : public TAttRollForm_LDC {
 public:
  explicit TAttRollForm_LDC_Sunscreen(TVyDataModule& gateway);
  std::string ClassName() const override { return "TAttRollForm_LDC_Sunscreen"; }
};

}  // namespace qb
