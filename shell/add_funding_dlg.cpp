#include "shell/add_funding_dlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include "core/day_numbers.h"
#include "platform/msgbox/message_box.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/dlg_enter_key.h"
#include "shell/controls/mini_mask.h"
#include "shell/controls/template_dialog.h"

namespace qb {

namespace {

constexpr int kMaxShortText = 15;

TSessionPropsOpener& Opener() {
  static TSessionPropsOpener opener;
  return opener;
}

}  // namespace

void RegisterSessionPropsOpener(TSessionPropsOpener opener) {
  Opener() = std::move(opener);
}

const TSessionPropsOpener& SessionPropsOpener() {
  return Opener();
}

int FillCareTypeCombo(QComboBox* combo, const TLocations& locations, int32_t locationID,
                      int careTypeToSelect) {
  combo->clear();
  const TLocationRec* rec = locations.FindByID(locationID);
  if (!rec) {
    return -1;
  }
  int first = 0;
  int last = -1;
  switch (rec->SiteType) {
    case 1:
      first = 0, last = 3;
      break;
    case 2:
      first = 4, last = 5;
      break;
    case 3:
      first = 0, last = 0;
      break;
    default:
      break;
  }
  int selected = -1;
  for (int careType = first; careType <= last; ++careType) {
    if (careType == careTypeToSelect) {
      selected = combo->count();
    }
    combo->addItem(QLatin1String(TLocations::CareTypeCode(careType)), careType);
  }
  combo->setCurrentIndex(selected);
  return selected;
}

int FillLocationCombo(QComboBox* combo, const TLocations& locations, int32_t locationID) {
  combo->clear();
  int selected = -1;
  for (int i = 0; const TLocationRec* rec = locations.GetLocation(i); ++i) {
    if (rec->LocationID == locationID) {
      selected = i;
    }
    combo->addItem(QString::fromStdString(LocationName(*rec)), rec->LocationID);
  }
  combo->setCurrentIndex(selected);
  return selected;
}

bool ShowAddFundingDlg(QWidget* owner, TFundingDlgParams& params) {
  TTemplateDialog dlg(owner, QStringLiteral("Add Funding Approval"),
                      TemplateFontSize(params.FontScale), IDCANCEL);
  auto* location = new QComboBox(&dlg);
  SetDlgItemId(location, 103);
  auto* careType = new QComboBox(&dlg);
  SetDlgItemId(careType, 114);
  QLineEdit* approvalId = AddDlgEdit(&dlg, 107, kMaxShortText);
  QLineEdit* startDate = AddDlgEdit(&dlg, 105, 10);
  TMiniMask* dateMask =
      AttachMiniMask(startDate, QStringLiteral("!#9/#9/0000;1;_"),
                     QStringLiteral("Invalid Approval Date"), QStringLiteral("__/__/____"));
  QLineEdit* login = AddDlgEdit(&dlg, 109, kMaxShortText);
  QLineEdit* password = AddDlgEdit(&dlg, 111, kMaxShortText);
  password->setEchoMode(QLineEdit::Password);
  auto* advance = new QGroupBox(QStringLiteral("Enrolment Advance"), &dlg);
  auto* advanceLayout = new QHBoxLayout(advance);
  auto* no = new QRadioButton(QStringLiteral("No"), advance);
  SetDlgItemId(no, 116);
  auto* yes = new QRadioButton(QStringLiteral("Yes"), advance);
  SetDlgItemId(yes, 117);
  advanceLayout->addWidget(no);
  advanceLayout->addWidget(yes);
  QLineEdit* places = AddDlgEdit(&dlg, 119, 3);
  places->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), places));
  auto* review = new QPushButton(QStringLiteral("Review Session Places"), &dlg);
  SetDlgItemId(review, 120);
  review->setEnabled(false);
  auto* save = new QPushButton(QStringLiteral("Save"), &dlg);
  SetDlgItemId(save, 112);
  save->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), &dlg);
  SetDlgItemId(cancel, IDCANCEL);
  auto* form = new QFormLayout(&dlg);
  form->addRow(QStringLiteral("Location:"), location);
  form->addRow(QStringLiteral("Funding Type:"), careType);
  form->addRow(QStringLiteral("CCB Approval ID:"), approvalId);
  form->addRow(QStringLiteral("Start Date:"), startDate);
  form->addRow(QStringLiteral("CCMS User ID:"), login);
  form->addRow(QStringLiteral("Password:"), password);
  form->addRow(advance);
  form->addRow(QStringLiteral("Places:"), places);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(review);
  buttons->addStretch();
  buttons->addWidget(save);
  buttons->addWidget(cancel);
  form->addRow(buttons);
  for (QLineEdit* e : {login, password, approvalId}) {
    EnableDlgEnterKey(e);
  }

  const TLocations& locations = *params.Locations;
  if (params.EditMode) {
    dlg.setWindowTitle(QStringLiteral("Edit Funding Approval"));
    careType->setEnabled(false);
    review->setEnabled(true);
    approvalId->setText(QString::fromStdString(params.CCBApprovalId));
    if (params.ApprovalDate != 0) {
      dateMask->SetText(FormatMaskDate(params.ApprovalDate));
    }
    login->setText(QString::fromStdString(params.CCMSLoginName));
    password->setText(QString::fromStdString(params.CCMSPassword));
    (params.EnrolmentAdvance ? yes : no)->setChecked(true);
    places->setText(QString::number(params.Places));
    FillLocationCombo(location, locations, params.LocationID);
    FillCareTypeCombo(careType, locations, params.LocationID, params.CareType);
    location->setEnabled(params.ChooseLocation);
  } else {
    no->setChecked(true);
    if (params.ChooseLocation) {
      FillLocationCombo(location, locations, -1);
    } else {
      location->setEnabled(false);
      if (const TLocationRec* only = locations.GetLocation(0)) {
        FillLocationCombo(location, locations, only->LocationID);
        FillCareTypeCombo(careType, locations, only->LocationID, -1);
      }
    }
  }
  QObject::connect(location, &QComboBox::activated, &dlg, [&](int index) {
    FillCareTypeCombo(careType, locations, location->itemData(index).toInt(), -1);
  });
  QObject::connect(review, &QPushButton::clicked, &dlg, [&] {
    if (params.ReviewSessionPlaces) {
      params.ReviewSessionPlaces(&dlg);
    }
  });
  QObject::connect(cancel, &QPushButton::clicked, &dlg, [&dlg] { dlg.EndDialog(IDCANCEL); });
  QObject::connect(save, &QPushButton::clicked, &dlg, [&] {
    if (!params.EditMode) {
      if (location->currentIndex() < 0) {
        MsgBoxIds(&dlg, 304, 263, MB_ICONWARNING);
        return;
      }
      if (careType->currentIndex() < 0) {
        MsgBoxIds(&dlg, 306, 305, MB_ICONWARNING);
        return;
      }
    }
    int32_t date = ParseDateText(dateMask->GetText().toStdString());
    if (date == 0) {
      MsgBoxIds(&dlg, 6, 308, MB_ICONWARNING);
      return;
    }
    bool ok = false;
    int count = places->text().trimmed().toInt(&ok);
    if (!ok || count <= 0) {
      MessageBox(&dlg,
                 "The Places text box cannot be blank and\r\nmust contain a number greater than "
                 "zero.",
                 "Invalid Places", MB_ICONWARNING);
      return;
    }
    if (!params.EditMode) {
      params.LocationID = location->currentData().toInt();
      params.CareType = careType->currentData().toInt();
    }
    params.CCBApprovalId = approvalId->text().left(kMaxShortText).toStdString();
    params.ApprovalDate = date;
    params.CCMSLoginName = login->text().trimmed().left(kMaxShortText).toStdString();
    params.CCMSPassword = password->text().trimmed().left(kMaxShortText).toStdString();
    params.EnrolmentAdvance = yes->isChecked();
    params.Places = count;
    dlg.EndDialog(IDOK);
  });
  return dlg.Execute() == IDOK;
}

}  // namespace qb
