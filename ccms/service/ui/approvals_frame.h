#pragma once
// The Service Details page (key users only): a tree of the service's funded
// approvals, each with its "Operational Profiles" and "Fee Sets" nodes, and
// on the right one sub-frame at a time for the node chosen: the approval's
// service record (its contact details and addresses sent with "Save
// Changes"), its operational profiles or its fee sets. "Query Service" asks
// CCMS for the chosen approval's details.
//
// Sub-frames: the page makes the sub-frame of a node's kind, named
// "ServiceFrame1", "OpProfileFrame1" or "FeesFrame1", scaled by ScaleNum
// over 10 and parented into pnlService, and wires its buttons to the page's
// handlers with AssignOnClick. The profile and fee set frames call back
// ShowOpProfile and ShowFeeSet when the user picks one of their dates.

#include <QMetaObject>
#include <memory>
#include <string>

#include "ccms/service/change_reasons.h"
#include "ccms/service/services_list.h"
#include "core/short_string_list.h"
#include "shell/controls/approvals_list.h"
#include "shell/page_frame.h"

class QAbstractButton;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qb {

class TFeesFrame;
class TLocations;
class TOpProfileFrame;
class TServiceFrame;
class TVyDataModule;
struct TUpdateFees;

class TApprovalsFrame : public TPageFrame {
  Q_OBJECT

 public:
  // The kinds of sub-frame, by the node chosen.
  enum TSubFrameKind { skNone = 0, skService = 1, skOpProfiles = 2, skFeeSets = 3 };

  TApprovalsFrame(QWidget* owner, TVyDataModule& gateway);
  ~TApprovalsFrame() override;

  QTreeWidget* tvwServices;
  QPushButton* btnQueryService;
  QPushButton* btnSaveChanges;
  QLabel* lblNoServiceDetails;
  QWidget* pnlService;

  std::unique_ptr<TLocations> Locations;
  TApprovalsList Approvals;
  TServicesList Services;
  int ShownKind = skNone;
  TShortStringList AgeGroupNames;
  TShortStringList OperationalStatusNames;
  TShortStringList ProfileStatusNames;
  TShortStringList ProfileDayNames;
  TShortStringList FeeOptionNames;
  // Loaded the first time fee sets are shown.
  std::unique_ptr<TShortStringList> FeePeriodNames;
  TChangeReasonsList ChangeReasons{true};
  TAllowedReasonsList AllowedReasons{ChangeReasons};

  void Activate(HWND ownerWnd) override;
  void Deactivate() override;
  bool CanLeave(bool prompt) override;

  void tvwServicesChange(QTreeWidgetItem* node);
  void btnQueryServiceClick();
  void btnSaveServiceDetailsClick();
  void ApplicationEvents1Idle();
  void LoadServices();

  // Operational profiles (approvals_frame_profiles.cpp).
  void ShowOpProfile(TOpProfileFrame* frame);
  // The first fault of the new profile's inputs, empty when none.
  std::string ValidateOpProfile(TOpProfileFrame* frame);
  void btnAddOpProfileClick();
  void btnAddOpProfileHoursClick();
  void btnSaveOpProfileClick();
  void btnDeleteOpProfileClick();
  void btnSendProfilesClick();

  // Fee sets (approvals_frame_fees.cpp).
  void ShowFeeSet(TFeesFrame* frame);
  void btnAddFeeSetClick();
  void btnAddFeeDetailsClick();
  void btnSaveFeeSetClick();

  // Makes handler the button's only click handler (none for null).
  void AssignOnClick(QAbstractButton* button, void (TApprovalsFrame::*handler)());
  // The sub-frame in pnlService, or null.
  QWidget* SubFrame() const;
  TServiceFrame* ServiceFrame() const;
  TOpProfileFrame* OpProfileFrame() const;
  TFeesFrame* FeesFrame() const;

 private:
  void AttachTreeChange();
  void DetachTreeChange();
  void LoadNameLists();
  void FillTree();
  // The kind of the sub-frame shown, by its name.
  static int KindOf(const QWidget* subFrame);
  // A new sub-frame of the kind, named, scaled and parented; null for a
  // kind without one.
  QWidget* CreateSubFrame(int kind);
  QWidget* OwnerWidget();
  // The approval of the selected node, null for none.
  const TApproval* SelectedApproval() const;
  // Asks for a date of effect under the caption: the day typed, or 0 when
  // the user gave none or a date not after the server's (each refusal
  // shown); the server date in serverDate.
  int32_t AskDateOfEffect(const char* caption, int32_t& serverDate);
  // A new profiles frame: its reasons, its statuses, "Send Profiles" and
  // its callback.
  void SetUpOpProfileFrame(TOpProfileFrame* frame);
  // Kind 2 of a node: the approval's dates of effect, the one in force shown.
  void ShowOpProfiles(TOpProfileFrame* frame, const TApproval& approval);
  // A new fee sets frame: the fee periods (loaded once) and its callback.
  void SetUpFeesFrame(TFeesFrame* frame);
  // Kind 3 of a node, as kind 2.
  void ShowFeeSets(TFeesFrame* frame, const TApproval& approval);
  // A row of the frame's age group fees.
  void AddAgeGroupFeeRow(TFeesFrame* frame, const TUpdateFees& fee);

  TVyDataModule& gateway_;
  QMetaObject::Connection treeChange_;
};

}  // namespace qb
