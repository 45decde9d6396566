/*
 * Fills a combo box from one read of the approvals, made under Guarded together with the adding of
 * the items.
 */
#include "families/ui/approval_choice_list.h"

#include <QComboBox>

#include "families/approval_choices.h"
#include "shell/app_exception.h"

namespace qb {

void FillApprovalChoiceList(QComboBox* combo, TVyDataModule& gateway) {
  combo->clear();
  Guarded([&] {
    for (const TApprovalChoice& choice : ReadApprovalChoices(gateway)) {
      combo->addItem(QString::fromStdString(choice.CCBApprovalId),
                     ApprovalKey(choice.LocationID, choice.CareType));
    }
  });
  // Undoes Qt's own selection of the first item added.
  combo->setCurrentIndex(-1);
}

}  // namespace qb
