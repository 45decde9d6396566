#pragma once
// The base of the listings of families with their contacts, children and
// child notes: the five data sets and what the bands of a family, a contact,
// a child and a note read as they print. The creator sets ChildOptions and
// fills the parents, children and notes data sets; each family's contacts
// and all their details are loaded as the family prints.

#include <cstdint>
#include <memory>

#include "platform/ado/dataset.h"
#include "platform/report/dataset_source.h"
#include "platform/report/quick_rep.h"

namespace qb {

class TChildBooleanOptionsList;
class TQRMemo;
class TVyDataModule;

class TFamilyListingForm {
 public:
  explicit TFamilyListingForm(TVyDataModule& gateway);
  virtual ~TFamilyListingForm();
  TFamilyListingForm(const TFamilyListingForm&) = delete;
  TFamilyListingForm& operator=(const TFamilyListingForm&) = delete;

  const TChildBooleanOptionsList* ChildOptions = nullptr;  // set and freed by the creator

  TDataSet adodsParents{"adodsParents"};
  TDataSet adodsContacts{"adodsContacts"};
  TDataSet adodsContactDetails{"adodsContactDetails"};
  TDataSet adodsChildren{"adodsChildren"};
  TDataSet adodsChildNotes{"adodsChildNotes"};
  // Closes the five data sets.
  void CloseDataSets();

  std::unique_ptr<TQuickRep> QuickRep1;

 protected:
  double PrintableWidth() const;
  // The children's calculated ChildName: first name, a space, last name.
  static void CalcChildName(TDataSet& children);
  // Before a family: its contacts and their details loaded, its children
  // shown.
  void FamilyBeforePrint();
  // Before a contact: its details in their order.
  void ContactBeforePrint();
  // Before a child: its notes shown; its ChildID.
  int32_t ChildBeforePrint();
  // The child's option of the number: 0 no entry, 1 set, 2 cleared.
  int ChildOption(int32_t childID, int optionID) const;
  // Before a note's text: the memo takes its lines; false when it is empty.
  bool NoteTextBeforePrint(TQRMemo& memo);

  TVyDataModule& gateway_;
  TQRDataSetSource parentsSource_{adodsParents};
  TQRDataSetSource contactsSource_{adodsContacts};
  TQRDataSetSource contactDetailsSource_{adodsContactDetails};
  TQRDataSetSource childrenSource_{adodsChildren};
  TQRDataSetSource notesSource_{adodsChildNotes};
};

}  // namespace qb
