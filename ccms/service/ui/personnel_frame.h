#pragma once
// The Personnel page (key users only): the staff records CCMS needs for
// each funding approval. A person is chosen (or a new one started) at the
// top and edited below; their services (approvals, with CCMS's ids and
// authorisation) and the dated updates of the chosen service are listed
// beside the editor. "Save Changes" stores the record; "Add Service" and
// "Change Role" record an update and send the person's pending updates of
// that approval to CCMS at once; an unsent update can be deleted from the
// updates list's menu.

#include <QMetaObject>
#include <memory>

#include "ccms/service/personnel_list.h"
#include "core/short_string_list.h"
#include "shell/page_frame.h"

class QAction;
class QComboBox;
class QMenu;
class QPushButton;
class QScrollArea;
class QTreeWidget;
class QTreeWidgetItem;

namespace qb {

class TLocations;
class TPersonnelDetailsFrame;
class TVyDataModule;

class TPersonnelFrame : public TPageFrame {
  Q_OBJECT

 public:
  TPersonnelFrame(QWidget* owner, TVyDataModule& gateway);
  ~TPersonnelFrame() override;

  QComboBox* cboSelectPerson;
  QPushButton* btnNewStaff;
  QWidget* pnlUpdates;
  QPushButton* btnChangeRole;
  QTreeWidget* lvwPersUpdates;
  QMenu* pmnuUpdates;
  QAction* Deleteupdate1;
  QWidget* pnlServices;
  QPushButton* btnAddPersService;
  QTreeWidget* lvwPersonServices;
  QPushButton* btnSaveStaff;
  QScrollArea* ScrollBox1;
  TPersonnelDetailsFrame* DetailsFrame;

  std::unique_ptr<TLocations> Locations;
  // Role names cut to 30 characters, tagged with their RoleID.
  TShortStringList RoleNames;
  TPersonnelList Personnel;

  void Activate(HWND ownerWnd) override;
  void Deactivate() override;

  void cboSelectPersonSelect();
  void btnNewStaffClick();
  void btnSaveStaffClick();
  void lvwPersonServicesSelectItem(QTreeWidgetItem* item, bool selected);
  void Deleteupdate1Click();
  void btnAddPersServiceClick();
  void btnChangeRoleClick();

  void LoadPersonnel();
  void NewPerson();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void AttachServiceSelect();
  void DetachServiceSelect();
  // The row's service, or null.
  static TPersonService* ServiceOf(const QTreeWidgetItem* row);
  QTreeWidgetItem* SelectedService() const;
  QTreeWidgetItem* AddServiceRow(const TPersonService& service);
  // The person chosen in cboSelectPerson, or null.
  TPersonnel* ChosenPerson() const;
  void AddPersonChoice(const TPersonnel& person);
  // The "Staff Member Not Saved" guard of the service actions.
  bool RefuseUnsavedPerson();
  void ReportUpdateFailed();
  QWidget* OwnerWidget();

  TVyDataModule& gateway_;
  QMetaObject::Connection serviceSelect_;
};

}  // namespace qb
