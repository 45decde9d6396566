#pragma once
// The service record sub-frame of the Service Details page: what CCMS holds
// about one funding approval, its contact details and addresses editable,
// its funded places and accreditations on a second tab.

#include <QFrame>
#include <array>

class QGroupBox;
class QLineEdit;
class QTabWidget;
class QTreeWidget;

namespace qb {

class TShortStringList;
class TTAEdit;
struct TServiceDetails;

class TServiceFrame : public QFrame {
  Q_OBJECT

 public:
  explicit TServiceFrame(QWidget* owner);

  // The record shown (the page's), null for an empty view.
  TServiceDetails* Details = nullptr;

  QTabWidget* PageControl1;
  QWidget* TabSheet1;
  QTreeWidget* lvwServiceDetails;
  QLineEdit* edtServiceName;
  QLineEdit* edtPhone;
  QLineEdit* edtServiceEmail;
  QLineEdit* edtFax;
  QLineEdit* edtWebsite;
  QGroupBox* grpServiceAddress;
  QLineEdit* edtServiceBuilding;
  QLineEdit* edtServiceStreet;
  QLineEdit* edtServiceSuburb;
  QLineEdit* edtServiceState;
  TTAEdit* edtServicePostcode;
  QGroupBox* grpPostalAddress;
  QLineEdit* edtPostalBuilding;
  QLineEdit* edtPostalStreet;
  QLineEdit* edtPostalSuburb;
  QLineEdit* edtPostalState;
  TTAEdit* edtPostalPostcode;
  QWidget* TabSheet2;
  QTreeWidget* lvwPlaces;
  QTreeWidget* lvwAccreditations;

  // The fifteen edits in the order the page sends them: phone, fax,
  // e-mail, website, service name, then the service and the postal
  // address (building, street, suburb, state, postcode).
  std::array<QLineEdit*, 15> SentEdits() const;
  // Whether the user changed any of them since they were last set.
  bool AnyModified() const;
};

// Fills the frame from the record (an empty view for null); ageGroupNames
// names the places' age groups by their ids. The edits come out unmodified.
void ShowServiceDetails(TServiceFrame* frame, TServiceDetails* details,
                        const TShortStringList& ageGroupNames);

}  // namespace qb
