/*
 * Shows the activities as a tick list and writes changed ticks back, one insert or delete per
 * changed item. FormShow builds the list from Activities; each item carries a pointer to its
 * TActivity, whose Selected field holds the tick last known to be stored. Saving compares the two
 * and updates Selected as it goes. Adding writes the activity to the database first, then puts it
 * in Activities and the list. Activities must be set before the list is filled, and SessionDate
 * and SessTypeID before a save.
 */
#include "sessions/ui/session_activities_dlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/message_table.h"
#include "core/sql_text.h"
#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "server/vy_data_module.h"
#include "sessions/activities.h"
#include "shell/app_exception.h"

namespace qb {

namespace {

constexpr int kInsertSessionActivitySql = 64954;
constexpr int kDeleteSessionActivitySql = 64955;
constexpr int kMaxActivityIDSql = 64953;
constexpr int kInsertActivitySql = 64956;
constexpr int kActivityExistsText = 318;
constexpr int kActivityExistsCaption = 317;

// The list is sorted by name, so a row number says nothing about a place in Activities; the
// pointer stored by NewItem is the link. It holds only while Activities keeps the object.
TActivity* ItemActivity(const QListWidgetItem* item) {
  return static_cast<TActivity*>(item->data(Qt::UserRole).value<void*>());
}

// The item has no parent yet: the list it is added to takes ownership of it, but not of the
// activity.
QListWidgetItem* NewItem(TActivity* activity, bool ticked) {
  auto* item = new QListWidgetItem(QString::fromStdString(activity->Activity));
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
  item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(activity)));
  return item;
}

}  // namespace

TSessionActivitiesDlgForm::TSessionActivitiesDlgForm(TVyDataModule& gateway, QWidget* owner)
    : QDialog(owner), gateway_(gateway) {
  setObjectName("SessionActivitiesDlgForm");
  setWindowTitle("Session Activities");
  auto* layout = new QVBoxLayout(this);
  gbxActivities = new QGroupBox("Tick Activities to be run for this session", this);
  auto* activitiesLayout = new QVBoxLayout(gbxActivities);
  chklbxActivities = new QListWidget(gbxActivities);
  chklbxActivities->setObjectName("chklbxActivities");
  chklbxActivities->setSortingEnabled(true);
  activitiesLayout->addWidget(chklbxActivities);
  btnSave = new QPushButton("Save", gbxActivities);
  btnSave->setObjectName("btnSave");
  activitiesLayout->addWidget(btnSave, 0, Qt::AlignRight);
  layout->addWidget(gbxActivities);

  gbxNewActivity = new QGroupBox("New Activitiy", this);
  auto* newLayout = new QHBoxLayout(gbxNewActivity);
  lblDescription = new QLabel("Description", gbxNewActivity);
  edtNewActivity = new QLineEdit(gbxNewActivity);
  edtNewActivity->setObjectName("edtNewActivity");
  btnAdd = new QPushButton("Add", gbxNewActivity);
  btnAdd->setObjectName("btnAdd");
  newLayout->addWidget(lblDescription);
  newLayout->addWidget(edtNewActivity, 1);
  newLayout->addWidget(btnAdd);
  layout->addWidget(gbxNewActivity);

  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  layout->addWidget(btnCancel, 0, Qt::AlignRight);
  resize(320, 380);

  // Wraps a slot so that an exception ends in HandleException and does not travel into Qt's event
  // loop. A save that throws never reaches accept(), so the dialog stays open with the user's
  // ticks.
  auto guarded = [](auto handler) {
    return [handler] {
      try {
        handler();
      } catch (const std::exception& e) {
        HandleException(e);
      }
    };
  };
  connect(btnSave, &QPushButton::clicked, this, guarded([this] { btnSaveClick(); }));
  connect(btnAdd, &QPushButton::clicked, this, guarded([this] { btnAddClick(); }));
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TSessionActivitiesDlgForm::FormShow() {
  chklbxActivities->clear();
  for (TActivity* activity : *Activities) {
    chklbxActivities->addItem(NewItem(activity, activity->Selected));
  }
}

void TSessionActivitiesDlgForm::btnSaveClick() {
  for (int i = 0; i < chklbxActivities->count(); ++i) {
    QListWidgetItem* item = chklbxActivities->item(i);
    TActivity* activity = ItemActivity(item);
    const bool ticked = item->checkState() == Qt::Checked;
    if (ticked == activity->Selected) {
      continue;
    }
    // Both statements take the same three arguments in the same order, so one Format call serves
    // either.
    const int sql = ticked ? kInsertSessionActivitySql : kDeleteSessionActivitySql;
    gateway_.ExecuteSQL(Format(LoadStr(sql), SessionDate, SessTypeID, activity->ActivityID));
    // Set only once the statement has run. If the third of five changes throws, the first two
    // already match their ticks, and the next Save resumes at the third.
    activity->Selected = ticked;
  }
  accept();
}

void TSessionActivitiesDlgForm::btnAddClick() {
  // Cut before the lookup, so that the name compared is the name that would be stored.
  const std::string name =
      CutToChars(edtNewActivity->text().trimmed().toStdString(), kActivityNameMax);
  if (Activities->FindByName(name)) {
    MsgBoxIds(this, kActivityExistsText, kActivityExistsCaption, MB_OK | MB_ICONWARNING);
    edtNewActivity->clear();
    return;
  }
  auto rs = gateway_.GetRecordset(LoadStr(kMaxActivityIDSql));
  const Field& max = rs->Fields()["MaxOfActivityID"];
  // No row or a null maximum gives 1; a maximum of 17 gives 18.
  const int32_t activityID = rs->Eof() || max.IsNull() ? 1 : max.AsInteger() + 1;
  rs->Close();
  gateway_.ExecuteSQL(Format(LoadStr(kInsertActivitySql), activityID, QuotedStr(name)));
  auto activity = std::make_unique<TActivity>();
  activity->ActivityID = activityID;
  activity->Activity = name;
  // Taken before the move, which leaves activity null.
  TActivity* added = activity.get();
  Activities->Add(std::move(activity));
  chklbxActivities->addItem(NewItem(added, false));
}

}  // namespace qb
