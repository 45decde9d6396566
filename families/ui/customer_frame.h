#pragma once
// The customer page: one family at a time, chosen in the top bar and the
// record navigator, its data on nine tabs filled in the background when a
// tab shows another family than the current one.

#include <QPointer>
#include <QThreadPool>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/integer_list.h"
#include "core/short_string_list.h"
#include "families/card_cipher.h"
#include "families/family_lists.h"
#include "families/set_child_option.h"
#include "families/ui/child_group_run.h"
#include "families/ui/contacts_rows.h"
#include "platform/ui/column_autosize.h"
#include "shell/page_frame.h"
#include "shell/page_registry.h"

class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;

namespace qb {

class TACEdit;
class TAcctHistSheet;
class TBookingsSheet;
class TArrowButton;
class TAttendancesTab;
class TChildBooleanOptionsList;
class Field;
class TIDNameList;
class TChildDetails;
class TChildLocationsList;
class TChildNotesList;
class TEnrolmentsTab;
class TExtChildrenList;
class THtmlLite;
class TLocations;
class TOrvMaskEdit;
class TParentRelnsThread;
class TRadioGroup;
class TShortStringList;
class TSummaryPageThread;
class TSpecialWeeksFrame;
class TSysImageList;
class TTAEdit;
class TToolTipManager;
class TVyDataModule;
class TWinMsgEvent;
struct TAssessmentRec;
struct TContactSummary;
struct TFamSummary;
struct TJFAEligibility;
struct TJFAOverride;

class TCustomerFrame : public TPageFrame {
  Q_OBJECT

 public:
  TCustomerFrame(QWidget* owner, TVyDataModule& gateway);
  ~TCustomerFrame() override;

  void Activate(HWND ownerWnd) override;
  void Deactivate() override;
  bool CanLeave(bool prompt) override;
  void PageShowing(bool showing) override;

  // Top bar.
  QWidget* Panel1;
  QComboBox* cboCustomers;
  QPushButton* spbtnActive;
  QPushButton* spbtnAll;
  QPushButton* spbtnNew;
  QPushButton* btnDelete;
  QPushButton* btnPrint;
  QPushButton* btnFind;
  // Navigator.
  QGroupBox* pnlNavigator;
  TArrowButton* arwbtnFirst;
  TArrowButton* arwbtnPrev;
  TArrowButton* arwbtnNext;
  TArrowButton* arwbtnLast;
  QLineEdit* edtRecNum;
  QLabel* lblRecordCount;
  QLabel* lblSortOrder;
  QPushButton* btnSortOrder;
  // Tabs, each known by its "Tag" property.
  QTabWidget* PageControl1;
  QWidget* pgSummary;
  QWidget* pgParents;
  QWidget* pgChildren;
  QWidget* pgBookings;
  QWidget* pgContacts;
  QWidget* pgAcctHist;
  QWidget* pgCCB;
  QWidget* pgEnrolments;
  QWidget* pgAttendances;
  // Summary tab.
  QWidget* pnlSummary;
  QGroupBox* grpFamilyDetails;
  QLineEdit* edtFamilyName;
  QLineEdit* edtBPAYCustRef;
  QLineEdit* edtAccountName;
  QLineEdit* edtHomePhone;
  QLineEdit* edtHAddress1;
  QLineEdit* edtHAddress2;
  QPushButton* spbtnCopyHAddress;
  QLineEdit* edtMAddress1;
  QLineEdit* edtMAddress2;
  QLineEdit* edtMMobile;
  QLineEdit* edtEmailAddresses;
  QCheckBox* chkEmailInvoice;
  QTreeWidget* lvwChildren;
  QPushButton* btnChangeStatus;
  QTreeWidget* lvwParentNotes;
  QPushButton* btnAddParentNote;
  QPushButton* edtEditParentNote;
  QPushButton* btnDeleteParentNote;
  QComboBox* cboDistribChild;
  // Customer tab.
  QLabel* lblEzidebitUser;
  QGroupBox* grpCentrelink;
  QLineEdit* edtCustFirstName;
  QLineEdit* edtCustMiddleName;
  QLineEdit* edtCustLastName;
  TOrvMaskEdit* mskedtCustomerCRN;
  TOrvMaskEdit* mskedtDateOfBirth;
  TTAEdit* edtCustGender;
  QCheckBox* chkRequestJFA;
  QRadioButton* rbNormalEnrolment;
  QRadioButton* rbAMEPOther;
  QRadioButton* rbServiceSCCB;
  QGroupBox* grpWorkDetails;
  QLineEdit* edtMPlaceOfWork;
  QLineEdit* edtMBusPhone;
  QLineEdit* edtMBusAddress1;
  QLineEdit* edtMBusAddress2;
  QGroupBox* grpCreditCard;
  TOrvMaskEdit* mskedtCardNo;
  TOrvMaskEdit* mskedtCreditCardExpiry;
  QCheckBox* chkUseCreditCard;
  QLineEdit* edtNameOnCreditCard;
  QGroupBox* grpBankAccount;
  QLineEdit* edtBankAccountTitle;
  TOrvMaskEdit* mskedtBSB;
  TTAEdit* edtBankAccount;
  QCheckBox* chkUseDirectDebit;
  TRadioGroup* rgpPreferredInvoiceInterval;
  QCheckBox* chkWriteOff;
  TTAEdit* edtMaxDirectDebit;
  QGroupBox* grpParentCategory;
  QListWidget* lbxParentCatHistory;
  QPushButton* btnAddParentCatHistory;
  TACEdit* edtCustRelationship;
  // Contacts tab: the family's doctor.
  QGroupBox* grpDoctor;
  QLineEdit* edtDoctor;
  QLineEdit* edtDoctorAddress;
  QLineEdit* edtDoctorPhone;
  TOrvMaskEdit* edtMedicareNo;
  QCheckBox* chkAmbulance;
  QCheckBox* chkPrivateHealth;
  // The CCMS Enrolments and CCMS Attendances tabs.
  std::unique_ptr<TEnrolmentsTab> EnrolmentsTab;
  std::unique_ptr<TAttendancesTab> AttendancesTab;
  // CCB tab: assessments, the default percentage, JFA and special weeks.
  QTreeWidget* lvwAssts;
  QMenu* popAssessments;
  TTAEdit* edtStartingPct;
  QPushButton* btnNominateHours;
  QCheckBox* chkShowUnconfirmedPcts;
  QTabWidget* pgctlJFA;
  QTreeWidget* lvwJFAEligibility;
  QMenu* popJFAEligibility;
  QAction* miDeleteJFAEntry;
  QPlainTextEdit* mmoJFAComment;
  QTreeWidget* lvwJFAOverrides;
  QPushButton* btnAddJFAOverride;
  QPushButton* btnEditJFAOverride;
  QPushButton* btnDeleteJFAOverride;
  QTabWidget* pgctlSpecialCCB;
  TSpecialWeeksFrame* fmeSCCB;
  TSpecialWeeksFrame* fmeIncreaseHours;
  // Children tab: the list and the family's children at other services
  // beside the details panel; pnlChildren holds it all.
  QWidget* pnlChildren;
  QListWidget* lbxChildFirstNames;
  QPushButton* btnAddNewChild;
  QPushButton* btnDeleteChild;
  QTreeWidget* lvwExtChildren;
  QPushButton* btnExternalChildren;
  QWidget* pnlChildDetails;
  QGroupBox* pnlChildInfo;
  QLineEdit* edtFirstName;
  QLineEdit* edtLastName;
  QLineEdit* edtSex;
  TOrvMaskEdit* edtBirthdate;
  QLineEdit* edtGrade;
  TOrvMaskEdit* edtChildCRN;
  QLabel* lblChildCLinkName;
  QCheckBox* chkActive;
  TACEdit* edtChildGroup;
  QListWidget* chklbxChildOptions;
  QPushButton* btnAddChecklistItem;
  QPushButton* btnDeleteChecklistItem;
  QTabWidget* pgcChildDetails;
  QWidget* tabChildNotes;
  QWidget* tabChildOther;
  QWidget* tabCensus;
  QWidget* tabChildLocations;
  QWidget* tabChildDocuments;
  QTreeWidget* lvwChildNotes;
  QWidget* pnlFirstLineOfNote;
  QLineEdit* edtChildNoteText;
  QPushButton* btnAddChildNote;
  QPushButton* btnEditChildNote;
  QPushButton* btnDeleteChildNote;
  QGroupBox* grpIndigenousStatus;
  QButtonGroup* rgIndigenousStatus;
  QComboBox* cboDisability;
  TOrvMaskEdit* mskedtDisabilityDate;
  QComboBox* cboSpecialNeeds;
  TOrvMaskEdit* mskedtSpecialNeedsDate;
  QTreeWidget* lvwChildLocations;
  QPushButton* btnAddChildLocation;
  QPushButton* btnDeleteChildLocation;
  QTreeWidget* lvwChildOther;
  QPushButton* btnAddChildOther;
  QPushButton* btnDeleteChildOther;
  QTreeWidget* lvwChildDocuments;
  QPushButton* btnAddChildDocument;
  QPushButton* btnViewChildDocument;
  QPushButton* btnDeleteChildDocument;
  TSysImageList* sysimgChildDocs;
  // Contacts tab.
  QTreeWidget* lvwContacts;
  TArrowButton* spbtnUp;
  TArrowButton* spbtnDown;
  QPushButton* btnNewContact;
  QPushButton* btnEditContact;
  QPushButton* btnDeleteContact;
  THtmlLite* htmlLite1;
  QComboBox* cboParent2;
  // Account History and Bookings tabs.
  TAcctHistSheet* AcctHistSheet;
  TBookingsSheet* BookingsSheet;
  // Hints on the family fields, registered again on every activation.
  TToolTipManager* ToolTipManager1;

  // Page state.
  int32_t ParentID = 0;
  int32_t ChildID = 0;
  TFamilyLists Lists;
  TIntegerList* NavList = nullptr;
  int SortOrder = soOrderAdded;
  bool ShowFullCC = false;
  bool UsesPelvoro = false;
  std::unique_ptr<TLocations> Locations;
  std::string ChildDocsRoot;
  bool ExitRefused = false;
  std::string ErrorText;
  bool ErrorShowing = false;
  bool Destroying = false;
  // "Copy Down" acts once per summary shown; each summary load re-arms it.
  bool CopyDownArmed = false;
  // The family's second parent or guardian (a ContactID, 0 for none).
  int32_t Parent2ContactID = 0;
  // The enrolment type the Customer tab showed last.
  bool AMEPShown = false;
  bool ServiceSCCBShown = false;
  // The family categories with their CatIDs; refilled on every activation.
  std::unique_ptr<TIDNameList> ParentCategories;
  // The deployment's card key; none when no readable key file is set.
  std::optional<TCardKey> CardKey;
  // The name=value maps of the family's columns and their controls.
  TShortStringList CustomerDetailsControls{true};
  TShortStringList ControlFieldsNames{true};

  // Loads and the family each tab shows (0: none).
  bool SummaryLoading = false;
  std::unique_ptr<TSummaryPageThread> SummaryThread;  // while SummaryLoading
  bool ParentRelnsLoading = false;
  std::unique_ptr<TParentRelnsThread> ParentRelnsThread;  // while ParentRelnsLoading
  int32_t SummaryShownFor = 0;
  int32_t CustomerShownFor = 0;
  int32_t ChildrenShownFor = 0;
  int32_t ContactsShownFor = 0;
  int32_t EnrolmentsShownFor = 0;
  int32_t CCBShownFor = 0;
  int32_t AcctHistShownFor = 0;
  int32_t BookingsShownFor = 0;
  int32_t AttendancesShownFor = 0;

  // The child group: at most one of its loads runs; the others wait.
  bool ChildPageLoading = false;
  bool ExtChildrenLoading = false;
  bool ChildDetailsLoading = false;
  bool ChildNotesLoading = false;
  bool ChildLocationsLoading = false;
  bool ChildOtherLoading = false;
  bool ChildOptionsLoading = false;
  bool ChildDocumentsLoading = false;
  bool ChildPagePending = false;
  bool ExtChildrenPending = false;
  bool ChildDetailsPending = false;
  bool ChildNotesPending = false;
  bool ChildLocationsPending = false;
  bool ChildOtherPending = false;
  bool ChildOptionsPending = false;
  bool ChildDocumentsPending = false;
  // Checklist values of the shown child (null when none) and the items that
  // read as "no" without a value.
  std::unique_ptr<TChildBooleanOptionsList> ChildOptions;
  TIntegerList DefaultFalseOptions;

  void RefreshPage();
  // The active tab's part of the refresh; tag is the tab's Tag.
  void RefreshTab(int tag);
  // The shown family's text in the family box, cut to 80 characters.
  std::string FamilyBoxName() const;
  // Customer tab, doctor group and starting percentage.
  void ShowFamilyDetails();
  void ClearCustomerTab();
  void ShowDoctorDetails();
  void ClearDoctorBox();
  void ClearGroupBoxEdits(QGroupBox* box);
  void ShowStartingPct();
  void LoadParentRelns();
  void LoadParentCategories();
  void ShowParentCatHistory();
  void LoadSummary();
  void ClearSummaryTab();
  // Any load running or waiting.
  bool LoadsPending() const;

  // Start operations of the child group.
  void LoadChildPage();
  void LoadExtChildren();
  void LoadChildDetails();
  void LoadChildNotes();
  void LoadChildLocations();
  void LoadChildOther();
  void LoadChildOptions();
  void LoadChildDocuments();
  // A load of the child group running or waiting.
  bool ChildLoadsPending() const;
  // The choices of the school or group box and the checklist's items.
  void LoadChildGroupNames();
  void LoadChildOptionNames();
  // Saves one checklist value of the current child in the background.
  void StartSetChildOption(int32_t optionID, int32_t newValue);

  // The focused edit of the page when modified since its last save.
  QLineEdit* ModifiedActiveEdit() const;
  void RunExitHandler(QLineEdit* edit);

  // Handlers.
  void spbtnFilterClick(QPushButton* button);
  void cboCustomersSelect(int index);
  void cboCustomersChange();
  void tbtnNavBtnClick(int tag);
  void btnSortOrderClick();
  void spbtnNewClick();
  void edtFamilyNameExit();
  void btnFindClick();
  void btnDeleteClick();
  void btnPrintClick();
  void btnAddParentNoteClick();
  void edtEditParentNoteClick();
  void btnDeleteParentNoteClick();
  bool PageControl1Changing();
  void PageControl1Change();
  // Family field saves.
  void ParentEditBoxExit(QLineEdit* edit);
  void CustomerTEditExit(QLineEdit* edit);
  void CustomerMaskEditExit(TOrvMaskEdit* edit);
  void ParentCheckboxClick(QCheckBox* box);
  void edtCustNameExit(QLineEdit* edit);
  void edtCustGenderExit();
  void mskedtCustomerCRNExit();
  void mskedtDateOfBirthExit();
  void edtMaxDirectDebitExit();
  void rgpPreferredInvoiceIntervalClick();
  void cboDistribChildSelect();
  void cboParent2Select();
  void spbtnCopyHAddressClick();
  void edtCustRelationshipExit();
  void edtStartingPctExit();
  void EditBankOrCardDetailsEnter();
  void btnAddParentCatHistoryClick();
  // Children tab.
  void lbxChildFirstNamesClick();
  void btnAddNewChildClick();
  void btnDeleteChildClick();
  void edtChildNameExit(QLineEdit* edit);
  void edtSexExit();
  void ChildDateExit(TOrvMaskEdit* edit);
  void ChildTextExit(QLineEdit* edit);
  void edtChildCRNExit();
  void ChildCheckboxClick();
  void rgIndigenousStatusClick();
  void cboDisabilitySelect();
  void cboSpecialNeedsSelect();
  void lvwChildNotesSelectItem();
  void btnAddChildNoteClick();
  void btnEditChildNoteClick();
  void btnDeleteChildNoteClick();
  void btnAddChildLocationClick();
  void btnDeleteChildLocationClick();
  void btnExternalChildrenClick();
  void ChildACEditExit();
  void btnAddChildOtherClick();
  void btnDeleteChildOtherClick();
  void chklbxChildOptionsClickCheck();
  void btnAddChecklistItemClick();
  void btnDeleteChecklistItemClick();
  void btnViewChildDocumentClick();
  void btnAddChildDocumentClick();
  void btnDeleteChildDocumentClick();
  // CCB tab.
  void LoadAssessments();
  void LoadSpecialCCBWeeks();
  void LoadIncreaseHoursWeeks();
  void LoadJFA();
  void miDeleteAssessmentClick();
  void btnNominateHoursClick();
  void chkShowUnconfirmedPctsClick();
  void btnAddSCCBClick();
  void btnDeleteSCCBClick();
  void btnAddIncreaseHoursClick();
  void btnDeleteIncreaseHoursClick();
  void lvwJFAEligibilitySelectItem();
  void popJFAEligibilityPopup();
  void miDeleteJFAEntryClick();
  void btnAddJFAOverrideClick();
  void btnJFADOWClick();
  void btnDeleteJFAOverrideClick();
  // The family's CCMS flags and the children's status.
  void rbEnrolmentTypeClick(int tag);
  void chkRequestJFAClick();
  void btnChangeStatusClick();
  // Contacts tab.
  // Lists the family's contacts as the server reads them, and gives them.
  std::vector<TContactSummary> LoadContactsList();
  void ShowContactsHtml();
  // The page of the contacts just listed, without reading them again.
  void ShowContactsHtml(const std::vector<TContactSummary>& contacts);
  void lvwContactsSelectItem();
  void spbtnUpClick();
  void spbtnDownClick();
  void btnNewContactClick();
  void btnEditContactClick();
  void btnDeleteContactClick();

 protected:
  friend class TAcctHistSheet;
  friend class TBookingsSheet;
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void BuildTopBar();
  void BuildNavigator();
  void BuildTabs();
  void BuildSummaryTab(QWidget* sheet);
  void BuildCustomerTab(QWidget* sheet);
  void BuildCentrelinkGroup(QWidget* parent);
  void BuildCardAndBankGroups(QWidget* parent);
  void BuildDoctorGroup(QWidget* sheet);
  void BuildStartingPct(QWidget* sheet, QBoxLayout* row);
  void ConnectFamilyFieldSaves();
  void FillFieldMaps();
  // One field of the Customer tab's row shown in its control.
  void ShowFamilyField(Field& field);
  // The page's control of that name, none when there is none; found once,
  // since the page's controls stay as long as the page.
  QWidget* NamedControl(const std::string& controlName);
  void ShowCardNumber(TOrvMaskEdit* edit, const std::string& stored);
  // The card number box emptied, usable only with the card key.
  void ResetCardBox();
  void ParentRelnsDone();
  void WMParentRelns(std::unique_ptr<TShortStringList> list);
  // Saves a Centrelink field with its typed operation when a family is
  // current; a failure undoes the box and keeps the user there.
  void SaveCustomerField(QLineEdit* edit, const std::string& value,
                         const std::function<void()>& save);
  // The generic update of one Parents column with its SQL value text.
  void UpdateParentsField(const std::string& column, const std::string& value);
  // Refuses a field of a family not created yet: true (after the message)
  // when there is no current family.
  bool RefuseWithoutFamily(QLineEdit* edit);
  void ApplyLockouts();
  void ChooseCurrentFamily();
  void PublishCurrentChild();
  void PostShown(bool shown);
  QWidget* OwnerWidget();
  int ActiveTag() const;
  QWidget* SheetByName(const std::string& name) const;

  void FillFamilyBox();
  void SelectFamilyBoxItem();
  void UpdateNavigator();
  void SetNavList(bool active);
  void SetCurrentFamily(int32_t parentID);
  void AddFamilyBoxItem(const std::string& text, int32_t parentID);
  void CreateFamily(const std::string& name);
  void RenameFamily(const std::string& name);

  void SummaryDone();
  void WMSummary(int32_t parentID, std::unique_ptr<TFamSummary> summary);
  void ShowSummary(const TFamSummary& summary);
  // The Summary tab's edits and commands usable, or not while another
  // family's summary is on its way.
  void EnableSummaryEdits(bool enabled);
  void WMCustError();
  int32_t SelectedNoteID() const;

  // Children tab.
  enum TChildLoad : int {
    clChildPage,
    clExtChildren,
    clChildDetails,
    clChildNotes,
    clChildLocations,
    clChildOther,
    clChildOptions,
    clChildDocuments,
  };
  void BuildChildrenTab(QWidget* sheet);
  void BuildChildInfo(QWidget* parent);
  void BuildChildNotesSheet(QWidget* sheet);
  void BuildCensusSheet(QWidget* sheet);
  void BuildChildLocationsSheet(QWidget* sheet);
  void AddFieldExit(QLineEdit* edit, std::function<void()> handler);
  // The pgChildren lock-out: details panel and child buttons disabled.
  void LockChildDetails(bool locked);
  // The tab's buttons usable or not (not while a family's children are on
  // their way); the child list's buttons stay disabled under the lock-out.
  void EnableChildCommands(bool enabled);
  void EnableChildListCommands();
  void RefreshChildrenTab();
  void ClearChildrenTab();
  void StartChildLoad(TChildLoad load);
  // Starts the load while none of the group runs; false when it has nothing
  // to load (a child load without a child).
  bool RunChildLoad(TChildLoad load);
  // Starts the first waiting load that can run, in the order of the load
  // that completed.
  void RunFirstWaitingAfter(TChildLoad load);
  TChildGroupRun NewChildGroupRun(TChildLoad load);
  void ChildLoadDone();
  bool ChildGroupMessage(TWinMsgEvent& msg);
  void StartChildLoads();
  void WMChildList(int32_t parentID, std::unique_ptr<TShortStringList> list);
  void WMExtChildren(int32_t parentID, std::unique_ptr<TExtChildrenList> list);
  void WMChildDetails(int32_t childID, std::unique_ptr<TChildDetails> details);
  void WMChildNotes(int32_t childID, std::unique_ptr<TChildNotesList> notes);
  void WMChildLocations(int32_t childID, std::unique_ptr<TChildLocationsList> sites);
  // The details panel and its sheets emptied; a reset also makes the
  // details usable again.
  void ResetChildPanel();
  void ClearChildPanel();
  // The details boxes and census choices emptied without their events, and
  // whether they can be typed into (not while another child's load).
  void ClearChildFields();
  void EnableChildFields(bool enabled);
  void ClearChildNotes();
  void SelectChildEntry(int index);
  void RunSetChildOption(std::shared_ptr<TSetChildOptionThread> save);
  void SetChildOptionDone(const TSetChildOptionThread& thread);
  void ShowFieldSaveError(const std::exception& e);
  // The loads, displays and resets of the Other Child Items, checklist and
  // Documents parts of the tab.
  void BuildChildItemsControls();
  TChildGroupRun NewChildOtherRun();
  TChildGroupRun NewChildOptionsRun();
  TChildGroupRun NewChildDocumentsRun();
  void WMChildOtherItems(int32_t childID, TWinMsgEvent& msg);
  void WMChildOptions(int32_t childID, TWinMsgEvent& msg);
  void WMChildDocuments(int32_t childID, TWinMsgEvent& msg);
  void ClearChildOtherItems();
  void ClearChildOptions();
  void ClearChildDocuments();
  // Contacts tab.
  void BuildContactsTab(QWidget* sheet);
  void RefreshContactsTab();
  void MoveContact(bool up);
  // CCB tab.
  void BuildCCBTab(QWidget* sheet);
  void BuildJFASheets(QWidget* parent);
  void RefreshCCBTab();
  void ClearCCBTab();
  // The family's children's first names with their ChildIDs as data.
  std::unique_ptr<TShortStringList> FamilyChildren();
  std::string CareLabel(int32_t locationID, int32_t careType) const;
  // The record of the selected assessment row, or null.
  TAssessmentRec* SelectedAssessment() const;
  TJFAOverride* SelectedJFAOverride() const;
  void RefreshSpecialWeeks(TSpecialWeeksFrame* frame, int increaseType);
  void AddSpecialWeeks(int increaseType);
  void DeleteSpecialWeek(int increaseType);
  void ConnectCCMSFlags();
  // Enrolment type buttons: clicks passed on, or not.
  void AttachEnrolmentTypeClicks(bool attached);
  void WMEnrolmentTypeRefused();
  // The current child's entry text in the child list.
  std::string ChildListName() const;
  void AddChecklistEntry(const std::string& name, int32_t optionID, Qt::CheckState state);

  // Runs work on the loads' worker, then done in the page's thread.
  void RunLoad(std::function<void()> work, std::function<void()> done);

  TVyDataModule& gateway_;
  QThreadPool loadWorkers_;
  TChecklistSaveQueue optionSaves_;
  std::map<QLineEdit*, std::function<void()>> exitHandlers_;
  std::map<std::string, QWidget*, std::less<>> namedControls_;
  // The widths of the texts the Summary tab's children list, the contacts
  // list and the CCB tab's assessment and JFA lists measured.
  TTextWidths childrenWidths_;
  TTextWidths contactsWidths_;
  TTextWidths asstsWidths_;
  TTextWidths jfaEligibilityWidths_;
  TTextWidths jfaOverridesWidths_;
  // The HTML the contacts page was last given, so that the same page is not
  // parsed and laid out again.
  std::string contactsHtml_;
  // The family name as last shown or saved, put back when a blank one is refused.
  std::string savedFamilyName_;
  bool summaryAgain_ = false;
  bool filterBusy_ = false;
  int approvedTab_ = -1;
  int shownTab_ = 0;
  bool revertingTab_ = false;
  // The running load of the child group and what it serves.
  TChildGroupRun childRun_;
  TChildLoad childRunLoad_ = clChildPage;
  bool childDetailsLocked_ = false;
  bool childCommandsEnabled_ = true;
  // The child whose details the panel shows (0: none).
  int32_t detailsShownFor_ = 0;
  TOrderedMoves contactMoves_;
  // The records of the CCB tab's rows, row data being the index.
  std::vector<std::unique_ptr<TAssessmentRec>> assessments_;
  std::vector<std::unique_ptr<TJFAEligibility>> jfaEligibility_;
  std::vector<std::unique_ptr<TJFAOverride>> jfaOverrides_;
  // The message of the last refused enrolment type change.
  std::string enrolmentTypeError_;
  bool enrolmentTypeClicks_ = false;
};

// The page as the main menu opens it ("TCustomerFrame"), on that gateway.
TPageClass CustomerFramePageClass(TVyDataModule& gateway);

}  // namespace qb
