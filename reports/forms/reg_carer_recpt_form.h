#pragma once
// "Registered Care Receipt": for registered (unfunded) care, one landscape
// page per family holding the original receipt on the left and its
// duplicate on the right, each listing the family's children by week with
// the hours of care and the fee, the service as the carer. The creator
// sets the fields and gives the three data sets their rows: adodsWklyChgs
// the weekly charges (ParentID, LocationID, CareType, WeekEnd, ChildID,
// SumOfTotalFee, SumOfChgStdHrs) in family order, adodsAccountNames and
// adodsChildren the families' account names and the children's names.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ado/dataset.h"
#include "platform/report/dataset_source.h"
#include "platform/report/quick_rep.h"

namespace qb {

class TQRImage;
class TQRLabel;

// The whole hours and the minutes that charged hours print as: half a
// minute carries them to the next hour, the minutes round half to even.
struct TCareTime {
  int Hours = 0;
  int Mins = 0;
};
TCareTime CareTimeOf(double chargedHours);

class TRegCarerRecptForm {
 public:
  TRegCarerRecptForm();
  ~TRegCarerRecptForm();
  TRegCarerRecptForm(const TRegCarerRecptForm&) = delete;
  TRegCarerRecptForm& operator=(const TRegCarerRecptForm&) = delete;

  std::string ServiceName;     // at most 50 characters
  std::string ServiceAddress;  // at most 55 characters
  bool UseSignature = false;
  std::string CarerRefNo;  // at most 15 characters
  int32_t Today = 0;
  // The folder that may hold "signature.bmp".
  std::string SignatureFolder;

  TDataSet adodsWklyChgs{"adodsWklyChgs"};
  TDataSet adodsAccountNames{"adodsAccountNames"};
  TDataSet adodsChildren{"adodsChildren"};

  std::unique_ptr<TQuickRep> QuickRep1;

 private:
  void BeforeReport();

  TQRDataSetSource wklyChgsSource_{adodsWklyChgs};
  // Both copies' labels filled before the report prints, and the signature
  // images.
  TQRLabel* serviceNames_[2];
  TQRLabel* addresses_[2];
  TQRLabel* refNos_[2];
  TQRLabel* dates_[2];
  TQRImage* signatures_[2];
};

}  // namespace qb
