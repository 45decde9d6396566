#pragma once
// The contact and medical details of a set of children: per family its
// address, parents and doctor, its contacts with their details (loaded per
// family), and each child with the "No Photo" tick and its medical notes
// with their texts. The caller fills ChildOptions and the parents, children
// and notes data sets; the variants add the session and its group or
// activity to the page header.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ado/dataset.h"
#include "platform/report/dataset_source.h"
#include "platform/report/quick_rep.h"

namespace qb {

class TChildBooleanOptionsList;
class TQRCheckBox;
class TQRLabel;
class TQRMemo;
class TVyDataModule;

class TrptChildMedAndContact {
 public:
  explicit TrptChildMedAndContact(TVyDataModule& gateway);
  virtual ~TrptChildMedAndContact();
  TrptChildMedAndContact(const TrptChildMedAndContact&) = delete;
  TrptChildMedAndContact& operator=(const TrptChildMedAndContact&) = delete;

  const TChildBooleanOptionsList* ChildOptions = nullptr;  // set and freed by the caller
  std::string ServiceName;

  TDataSet adodsParents{"adodsParents"};
  TDataSet adodsContacts{"adodsContacts"};
  TDataSet adodsContactDetails{"adodsContactDetails"};
  TDataSet adodsChildren{"adodsChildren"};
  TDataSet adodsChildNotes{"adodsChildNotes"};
  // Closes the five data sets.
  void CloseDataSets();

  std::unique_ptr<TQuickRep> QuickRep1;
  TQRBand* PageHeaderBand1;
  TQRLabel* lblServiceName;
  TQRCheckBox* chkNoPhoto;
  TQRMemo* memNoteText;

 protected:
  virtual void PageHeaderBand1BeforePrint();
  double PrintableWidth() const;

 private:
  void BuildLayout();
  void FamilyBeforePrint();
  void ContactBeforePrint();
  void ChildBeforePrint();
  void NoteTextBeforePrint(bool& printBand);

  TVyDataModule& gateway_;
  TQRDataSetSource parentsSource_{adodsParents};
  TQRDataSetSource contactsSource_{adodsContacts};
  TQRDataSetSource contactDetailsSource_{adodsContactDetails};
  TQRDataSetSource childrenSource_{adodsChildren};
  TQRDataSetSource notesSource_{adodsChildNotes};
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
