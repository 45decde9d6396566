#pragma once
// "New Email": writes one of the service's own e-mails to a family or a
// customer group, with a formatted body and PDF attachments. The opener
// sets the stored e-mail's fields (none for a new one) and the recipient
// lists, shows the form modally and reads EmailID (0: nothing saved) and
// SendRequested. Send and a Yes to the close question save the e-mail on
// the server; a sent e-mail is never changed, its edit is saved as a new
// draft.

#include <cstdint>
#include <string>

#include "core/wide_string_list.h"
#include "shell/rich_edit_form.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace qb {

class TVyDataModule;

class TEmailMessageForm : public TRichEditForm {
  Q_OBJECT

 public:
  static constexpr int32_t kFamilyRecipient = 0;
  static constexpr int32_t kGroupRecipient = 1;

  TEmailMessageForm(QWidget* owner, TVyDataModule& gateway);
  ~TEmailMessageForm() override;

  // Set by the opener.
  int32_t RecipientKind = kGroupRecipient;
  int32_t RecipientID = 0;  // a ParentID or CustomerGroupID; 0 for a new e-mail
  int32_t SentLT = 0;       // 0: a draft
  std::u16string Subject;
  // The stored e-mail, 0 for a new one; after closing the id it was saved
  // under (0: never saved).
  int32_t EmailID = 0;
  std::string BodyRTF;
  // The stored attachment paths, or none; the opener's.
  const TORVWideStringList* AttachmentsIn = nullptr;
  // The names to choose the recipient from, their ids as data; the opener's.
  const TORVWideStringList* GroupNames = nullptr;
  const TORVWideStringList* CustomerNames = nullptr;

  // Working state.
  int32_t CurrentKind = kGroupRecipient;
  int32_t CurrentRecipient = 0;  // 0: none chosen
  // Sorted, without duplicates, letter case aside.
  TORVWideStringList AttachmentPaths;
  std::string BodyPlain;
  std::string BodyHTML;
  bool SavedInMemory = false;
  bool SendRequested = false;

  QToolButton* spbtnGroup;
  QToolButton* spbtnIndividual;
  QComboBox* cboRecipient;
  QPushButton* bbtnSend;
  QLineEdit* edtSubject;
  QListWidget* lbxAttachments;
  QPushButton* bbtnAddAttachment;
  QPushButton* bbtnDeleteAttachment;

  void spbtnChangeRecipients(QToolButton* sender);
  void cboRecipientChange();
  void cboRecipientSelect(int index);
  void bbtnAddAttachmentClick();
  void bbtnDeleteAttachmentClick();
  void bbtnSendClick();
  // Keeps the body in its three forms in memory.
  void tbtnSaveClick() override;
  // Whether the form may close: asks about unsaved changes and saves on
  // Yes.
  bool FormCloseQuery();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void FormShow();
  // The recipient combo from the list of the current kind; the stored
  // recipient chosen again when the kind is the stored one.
  void FillRecipients();
  // The subject as it is saved: trimmed, at most 50 characters.
  std::string TrimmedSubject() const;
  bool Changed() const;
  bool AttachmentsChanged() const;
  void SaveToServer();
  void StoreAttachments();

  TVyDataModule& gateway_;
};

}  // namespace qb
