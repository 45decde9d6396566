#include "shell/location_props_dlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "platform/msgbox/message_box.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/dlg_enter_key.h"
#include "shell/controls/mini_mask.h"
#include "shell/controls/template_dialog.h"

namespace qb {

namespace {

// Control characters and blanks at either end do not count.
QString TrimBelow33(const QString& s) {
  int start = 0;
  int end = s.size();
  while (start < end && s[start].unicode() < 33) {
    ++start;
  }
  while (end > start && s[end - 1].unicode() < 33) {
    --end;
  }
  return s.mid(start, end - start);
}

}  // namespace

bool ShowLocationPropsDlg(QWidget* owner, TLocationDlgParams& params, int fontScale) {
  TTemplateDialog dlg(owner, QStringLiteral("Add Location"), TemplateFontSize(fontScale), IDCANCEL);
  QLineEdit* name = AddDlgEdit(&dlg, 103, 25);
  QLineEdit* abbrev = AddDlgEdit(&dlg, 105, 4);
  QLineEdit* postCode = AddDlgEdit(&dlg, 107, 4);
  postCode->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), postCode));
  QLineEdit* crn = AddDlgEdit(&dlg, 109, 12);
  TMiniMask* crnMask =
      AttachMiniMask(crn, QStringLiteral("000-000-000>L;0;_"), QStringLiteral("Invalid CRN"),
                     QStringLiteral("___-___-____"));
  auto* group = new QGroupBox(QStringLiteral("Service Type this Location"), &dlg);
  auto* groupLayout = new QVBoxLayout(group);
  QRadioButton* types[3];
  const char* captions[3] = {"OSHC/VAC", "LDC/OCC", "UNF/REG"};
  for (int i = 0; i < 3; ++i) {
    types[i] = new QRadioButton(QLatin1String(captions[i]), group);
    SetDlgItemId(types[i], 111 + i);
    groupLayout->addWidget(types[i]);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
  SetDlgItemId(buttons->button(QDialogButtonBox::Ok), IDOK);
  SetDlgItemId(buttons->button(QDialogButtonBox::Cancel), IDCANCEL);
  auto* form = new QFormLayout(&dlg);
  form->addRow(QStringLiteral("Location Name:"), name);
  form->addRow(QStringLiteral("Abbreviation:"), abbrev);
  form->addRow(QStringLiteral("Post Code:"), postCode);
  form->addRow(QStringLiteral("Reg Carer CRN:"), crn);
  form->addRow(group);
  form->addRow(buttons);
  for (QLineEdit* e : {name, abbrev, postCode}) {
    EnableDlgEnterKey(e);
  }

  TLocationRec& rec = params.Location;
  if (params.EditMode) {
    dlg.setWindowTitle(QStringLiteral("Location Properties"));
    name->setText(QString::fromStdString(LocationName(rec)));
    abbrev->setText(QString::fromStdString(LocationAbbrev(rec)));
    postCode->setText(QString::fromStdString(LocationPostCode(rec)));
    crnMask->SetText(QString::fromStdString(LocationCRN(rec)));
    for (int i = 0; i < 3; ++i) {
      types[i]->setChecked(rec.SiteType == i + 1);
      types[i]->setEnabled(rec.SiteType == i + 1);
    }
    group->setEnabled(false);
    crn->setEnabled(rec.SiteType != 1 && rec.SiteType != 2);
  }

  QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, [&dlg] { dlg.EndDialog(IDCANCEL); });
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, [&] {
    QString newName = TrimBelow33(name->text()).left(25);
    if (newName.isEmpty()) {
      MsgBoxIds(&dlg, 301, 300, MB_ICONWARNING);
      return;
    }
    QString newAbbrev = TrimBelow33(abbrev->text()).left(4);
    if (newAbbrev.isEmpty()) {
      MsgBoxIds(&dlg, 303, 302, MB_ICONWARNING);
      return;
    }
    int siteType = 0;
    for (int i = 0; i < 3; ++i) {
      if (types[i]->isChecked()) {
        siteType = i + 1;
      }
    }
    if (siteType == 0) {
      MsgBoxIds(&dlg, 8, 349, MB_ICONWARNING);
      return;
    }
    SetLocationName(rec, newName.toStdString());
    SetLocationAbbrev(rec, newAbbrev.toStdString());
    SetLocationCRN(rec, crnMask->GetText().trimmed().left(10).toStdString());
    rec.SiteType = static_cast<uint8_t>(siteType);
    QString post = postCode->text().trimmed();
    if (post.size() == 4) {
      SetLocationPostCode(rec, post.toStdString());
    }
    dlg.EndDialog(IDOK);
  });
  return dlg.Execute() == IDOK;
}

}  // namespace qb
