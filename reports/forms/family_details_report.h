#pragma once
// Everything the service holds about a family, for checking against the
// paper registration forms: per family its addresses, parent, work and
// doctor details, its contacts with their details (loaded per family), and
// each active child with date of birth and age, grade, immunisation and
// custody order, and the child's notes with their texts.
//
// The creator sets AsAtDate and ChildOptions and fills the parents (sorted
// by FamilyName), children and notes data sets (LoadFamilyDetails does all
// of it), previews or prints QuickRep1, then closes the data sets and frees
// the options.

#include <cstdint>
#include <memory>
#include <string>

#include "reports/forms/family_listing_form.h"

namespace qb {

class TChildBooleanOptionsList;
class TQRCheckBox;
class TQRLabel;
class TQRMemo;
class TVyDataModule;

class TFamilyDetailsReportForm : public TFamilyListingForm {
 public:
  explicit TFamilyDetailsReportForm(TVyDataModule& gateway);

  int32_t AsAtDate = 0;  // the day ages are taken at

  TQRLabel* lblImmunised;
  TQRCheckBox* chkCustodyOrder;
  TQRMemo* memNoteText;

 private:
  void BuildLayout();
  void BuildFamilyBand();
  void subdtlChildrenBeforePrint();
};

// The families a family details report covers: one family (the customer
// page) or, for 0, every family with an active child (the reports page).
// Fills the form's as-at date (the server's date), its parents, children
// and notes data sets, and for one family the report title "Family Details
// - " and its name; the children's options go to the form and are returned
// to be kept until the report is printed.
std::unique_ptr<TChildBooleanOptionsList> LoadFamilyDetails(TFamilyDetailsReportForm& form,
                                                            TVyDataModule& gateway,
                                                            int32_t parentID);

// A Medicare number in groups of four, five and one ("2123 45670 1"); a
// shorter number keeps both spaces, an empty one stays empty.
std::string MedicareNoText(const std::string& number);

}  // namespace qb
