/*
 * Builds a dialog on the stack, runs it and hands back the number it ended with. The widgets are
 * parented under the dialog, so they are destroyed with it when the function returns. The Continue
 * handler turns the radio choice into that number, while Cancel goes through reject.
 */
#include "families/ui/delete_child_doc_dlg.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/text_helpers.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/template_dialog.h"

namespace qb {

namespace {

// Upper bound given to CutToChars, which keeps a long description from stretching the dialog.
constexpr int kDescriptionMax = 80;
constexpr int kDescriptionPoints = 10;

}  // namespace

int ShowDeleteChildDocDlg(QWidget* owner, const std::string& description) {
  TTemplateDialog dlg(owner, QStringLiteral("Delete Child Document"), 10, 0);
  dlg.setObjectName(QStringLiteral("DELETECHILDDOCDLG"));
  auto* text = new QLabel(QString::fromStdString(CutToChars(description, kDescriptionMax)), &dlg);
  SetDlgItemId(text, 101);
  QFont font(QStringLiteral("Tahoma"));
  font.setPointSize(kDescriptionPoints);
  font.setWeight(QFont::DemiBold);
  text->setFont(font);
  text->setWordWrap(true);

  auto* group = new QGroupBox(QStringLiteral("Delete Underlying Document ?"), &dlg);
  SetDlgItemId(group, 201);
  auto* remove = new QRadioButton(QStringLiteral("Remove"), group);
  SetDlgItemId(remove, 202);
  auto* removeAndDelete = new QRadioButton(QStringLiteral("Remove and delete file"), group);
  SetDlgItemId(removeAndDelete, 203);
  // One button starts checked so that Continue has a definite choice to read, and it is the one
  // that keeps the file.
  remove->setChecked(true);
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(remove);
  groupLayout->addWidget(removeAndDelete);

  auto* buttons = new QDialogButtonBox(&dlg);
  QPushButton* proceed =
      buttons->addButton(QStringLiteral("Continue"), QDialogButtonBox::AcceptRole);
  SetDlgItemId(proceed, 1);
  proceed->setDefault(true);
  QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  SetDlgItemId(cancel, 2);
  auto* layout = new QVBoxLayout(&dlg);
  layout->addWidget(text);
  layout->addWidget(group);
  layout->addWidget(buttons);

  // The choice is read at the click: 2 with removeAndDelete checked, otherwise 1. The locals
  // captured by reference are still alive because Execute runs inside this function.
  QObject::connect(proceed, &QPushButton::clicked, &dlg,
                   [&] { dlg.EndDialog(removeAndDelete->isChecked() ? 2 : 1); });
  QObject::connect(cancel, &QPushButton::clicked, &dlg, &TTemplateDialog::reject);
  return dlg.Execute();
}

}  // namespace qb
