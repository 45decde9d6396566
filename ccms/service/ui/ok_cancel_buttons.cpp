/*
 * Gives a dialog its OK and Cancel buttons, ties them to accept and reject, and installs the
 * dialog's layout, so the dialog must not have a layout yet.
 */
#include "ccms/service/ui/ok_cancel_buttons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace qb {

TOkCancelButtons AddOkCancelButtons(QDialog* dlg, QLayout* fields) {
  auto* ok = new QPushButton(QStringLiteral("OK"), dlg);
  ok->setObjectName(QStringLiteral("OKBtn"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), dlg);
  cancel->setObjectName(QStringLiteral("CancelBtn"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(dlg);
  // The new layout takes ownership of fields, so the caller must not delete it.
  layout->addLayout(fields);
  layout->addLayout(buttons);
  QObject::connect(ok, &QPushButton::clicked, dlg, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, dlg, &QDialog::reject);
  return {ok, cancel};
}

}  // namespace qb
