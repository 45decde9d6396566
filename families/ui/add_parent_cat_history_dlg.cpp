/*
 * Builds the template dialog's controls by hand, runs it and writes the choice back into the
 * caller's record. Both buttons close it through EndDialog, and the result of Execute tells "Save"
 * from the other ways out. The date and category are written in the "Save" handler alone, after
 * both have passed its checks, so a cancelled dialog leaves the record as it was.
 */
#include "families/ui/add_parent_cat_history_dlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/day_numbers.h"
#include "core/text_helpers.h"
#include "platform/msgbox/message_box.h"
#include "server/lookup_lists.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/mini_mask.h"
#include "shell/controls/template_dialog.h"

namespace qb {

namespace {

constexpr int kDescriptionMax = 63;

}  // namespace

bool ShowParentCatDlg(QWidget* owner, TParentCatParams& params) {
  TTemplateDialog dlg(owner, QStringLiteral("Add/Change Parent Category"),
                      TemplateFontSize(params.FontScale), IDCANCEL);
  dlg.setObjectName(QStringLiteral("ADDPARENTCATHISTORYDLG"));
  QLineEdit* startDate = AddDlgEdit(&dlg, 103, 10);
  TMiniMask* dateMask =
      AttachMiniMask(startDate, QStringLiteral("!#9/#9/0000;1;_"), QStringLiteral("Invalid Date"),
                     QStringLiteral("__/__/____"));
  dateMask->SetText(QString());
  auto* category = new QComboBox(&dlg);
  SetDlgItemId(category, 105);
  // Without a category list the box stays empty and its index stays -1, so "Save" cannot succeed.
  if (params.Categories) {
    for (int i = 0; i < params.Categories->Count(); ++i) {
      // The id travels as item data, so two names that look alike once cut to 63 characters still
      // give their own ids.
      category->addItem(
          QString::fromStdString(CutToChars(params.Categories->Name(i), kDescriptionMax)),
          params.Categories->ID(i));
    }
  }
  // Qt selects the first item added to an empty combo box; undoing that makes the user choose.
  category->setCurrentIndex(-1);
  auto* note = new QLabel(
      QStringLiteral("If the Parent Category you want is not listed, create it by adding a "
                     "sub-schedule with the alternative fees needed for the new category."),
      &dlg);
  SetDlgItemId(note, 108);
  note->setWordWrap(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), &dlg);
  SetDlgItemId(cancel, IDCANCEL);
  auto* save = new QPushButton(QStringLiteral("Save"), &dlg);
  SetDlgItemId(save, 107);
  save->setDefault(true);

  auto* form = new QFormLayout(&dlg);
  form->addRow(QStringLiteral("Start Date:"), startDate);
  form->addRow(QStringLiteral("Category:"), category);
  form->addRow(note);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  buttons->addWidget(cancel);
  buttons->addWidget(save);
  form->addRow(buttons);

  QObject::connect(cancel, &QPushButton::clicked, &dlg, [&dlg] { dlg.EndDialog(IDCANCEL); });
  QObject::connect(save, &QPushButton::clicked, &dlg, [&] {
    // An invalid date or no category keeps the dialog open without a word.
    const int32_t date = ParseDateText(dateMask->GetText().remove(QLatin1Char(' ')).toStdString());
    if (date == 0 || category->currentIndex() < 0) {
      return;
    }
    params.StartDate = date;
    params.CatID = category->currentData().toInt();
    dlg.EndDialog(IDOK);
  });
  return dlg.Execute() == IDOK;
}

}  // namespace qb
