#pragma once
// The contact and medical details of a set of children: per family its
// address, parents and doctor, its contacts with their details (loaded per
// family), and each child with the "No Photo" tick and its medical notes
// with their texts. The caller fills ChildOptions and the parents, children
// and notes data sets; the variants add the session and its group or
// activity to the page header.

#include <cstdint>
#include <string>

#include "reports/forms/family_listing_form.h"

namespace qb {

class TQRBand;
class TQRCheckBox;
class TQRLabel;
class TQRMemo;
class TVyDataModule;

class TrptChildMedAndContact : public TFamilyListingForm {
 public:
  explicit TrptChildMedAndContact(TVyDataModule& gateway);

  std::string ServiceName;

  TQRBand* PageHeaderBand1;
  TQRLabel* lblServiceName;
  TQRCheckBox* chkNoPhoto;
  TQRMemo* memNoteText;

 protected:
  virtual void PageHeaderBand1BeforePrint();

 private:
  void BuildLayout();
};

// With the session, its type and a group in the page header.
class TrptChildDetailsAtSession : public TrptChildMedAndContact {
 public:
  explicit TrptChildDetailsAtSession(TVyDataModule& gateway);

  int32_t SessionDate = 0;
  std::string SessionTypeName;
  std::string GroupText;

  TQRLabel* lblSessionDate;
  TQRLabel* lblSessionType;
  TQRLabel* lblGroupCaption;
  TQRLabel* lblGroupText;

 protected:
  void PageHeaderBand1BeforePrint() override;
};

// The same naming an activity in place of the group.
class TrptChildDetailsForActivity : public TrptChildDetailsAtSession {
 public:
  explicit TrptChildDetailsForActivity(TVyDataModule& gateway);
};

}  // namespace qb
