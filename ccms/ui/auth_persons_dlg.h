#pragma once
// "Authorising Persons": each current funding approval with the staff
// member who vouches for what the service sends CCMS, and "Change" to pick
// another among the approval's authorised staff. One dialog serves the
// program: "Close" hides it, and the CCMS tasks page shows and reloads it
// again (OpenAuthPersonsDlg).

#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QPushButton;
class QTreeWidget;

namespace qb {

class TVyDataModule;

struct TFundingAuthPerson {
  int32_t LocationID = 0;
  int32_t CareType = 0;
  std::string FundingLabel;  // at most 15 characters
  int32_t DefaultAuthPersonID = 0;
  std::string SPPersonnelId;  // at most 30 characters
  std::string FirstName;      // at most 50 characters
  std::string LastName;       // at most 50 characters
};

class TAuthPersonsDlg : public QDialog {
  Q_OBJECT

 public:
  TAuthPersonsDlg(QWidget* owner, TVyDataModule& gateway);

  QTreeWidget* lvwAuthPersons;
  QPushButton* btnChange;
  QPushButton* btnClose;
  // One per approval, in the server's order; each row of the list shows
  // the item at its position.
  std::vector<std::unique_ptr<TFundingAuthPerson>> Approvals;

  void LoadAuthPersons();
  void btnChangeClick();
  void lvwAuthPersonsSelectItem(bool selected);
  void btnCloseClick();

 private:
  TVyDataModule& gateway_;
};

// Finds the program's dialog or makes it, owned by the owner and scaled by
// numerator / 10; shows it, empties its list and loads it.
TAuthPersonsDlg* OpenAuthPersonsDlg(QWidget* owner, TVyDataModule& gateway, int scaleNumerator);

}  // namespace qb
