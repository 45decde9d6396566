#pragma once
// "Combine Duplicate Accounts": the wizard that combines two accounts of the
// same customer. FAMILY1 chooses the account kept (Family 1) and the
// duplicate (Family 2), MATCHCHILDREN the pairs of children that are the
// same child in both, COMBINE confirms; on Finish the server combines the
// accounts. Refused families keep the user on the first page; a refused
// pair of children ends the wizard with nothing sent.

#include <QWizard>
#include <QWizardPage>

#include "server/domain_lists.h"

class QComboBox;
class QListWidget;
class QPushButton;

namespace qb {

class TVyDataModule;

class TMatchChildrenPage;

class TFamily1Page : public QWizardPage {
  Q_OBJECT

 public:
  TFamily1Page(TVyDataModule& gateway, TMatchedFamilies& families, TMatchChildrenPage& children);

  QComboBox* cboFamily1;  // 103
  QComboBox* cboFamily2;  // 106

  // Next is offered when both families are chosen.
  bool isComplete() const override;
  // The families' checks; the children page is filled for new families.
  bool validatePage() override;

 private:
  void Family1Changed(int index);
  void Family2Changed(int index);

  TVyDataModule& gateway_;
  TMatchedFamilies& families_;
  TMatchChildrenPage& children_;
};

class TMatchChildrenPage : public QWizardPage {
  Q_OBJECT

 public:
  TMatchChildrenPage(TVyDataModule& gateway, TMatchedFamilies& families);

  QListWidget* lbxFamily1;  // 104
  QListWidget* lbxFamily2;  // 105
  QPushButton* btnMatch;    // 107 "<=>"
  QListWidget* lbxMatched;  // 109

  // Empties the lists and the pairs and lists the two families' children.
  void Refill();
  void btnMatchClick();
  // Refused while a child is selected in both lists.
  bool validatePage() override;

 private:
  void SelectionChanged();

  TVyDataModule& gateway_;
  TMatchedFamilies& families_;
};

class TCombinePage : public QWizardPage {
  Q_OBJECT

 public:
  TCombinePage();
};

class TMergeAccountsWizard : public QWizard {
  Q_OBJECT

 public:
  enum { kFamily1Page, kMatchChildrenPage, kCombinePage };

  TMergeAccountsWizard(QWidget* owner, TVyDataModule& gateway, TMatchedFamilies& families);

  TFamily1Page* Family1;
  TMatchChildrenPage* MatchChildren;
  TCombinePage* Combine;

 private:
  void HelpRequested();
};

// Runs the wizard over the owner and, when it was finished, has the server
// combine the accounts and reports it. Gives the wizard's result (1 when
// finished); a failure of the server's merge passes to the caller.
int ShowMergeAccountsWizard(QWidget* owner, TVyDataModule& gateway);

}  // namespace qb
