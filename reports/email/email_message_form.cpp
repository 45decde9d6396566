/*
 * Lets the user write or edit one e-mail and saves it to the server through the gateway. The
 * opener's fields are copied into the working state and widgets when the form is shown, and edits
 * stay there until SaveToServer writes them, except that removing a stored draft's attachment
 * reaches the server at once. Sending is only requested here: the opener reads SendRequested after
 * the form has closed. Closing runs through done(), which asks about changes unless Send has
 * already saved. EmailID and SentLT together decide whether saving creates an e-mail or updates a
 * draft.
 */
#include "reports/email/email_message_form.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/message_table.h"
#include "core/sql_text.h"
#include "core/text_helpers.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "reports/email/attachment_check.h"
#include "server/vy_data_module.h"
#include "shell/app_exception.h"
#include "shell/controls/file_dialogs.h"

namespace qb {

namespace {

constexpr int kUpdateEmailSql = 71728;
constexpr int kDeleteAttachmentsSql = 71729;
constexpr int kAttachmentMissingText = 71735;
// Fits TEmailRec::Subject, whose 51 elements hold 50 characters and the closing null.
constexpr int kSubjectChars = 50;
constexpr int kClientWidth = 640;
constexpr int kClientHeight = 480;
constexpr int32_t kPlainFormat = 0;
constexpr int32_t kRichTextFormat = 1;
constexpr int32_t kHTMLFormat = 2;

QString Q(const std::u16string& s) {
  return QString::fromStdU16String(s);
}

std::string FileNameOf(const std::u16string& path) {
  return QFileInfo(Q(path)).fileName().toStdString();
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(QString::fromLatin1(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  // In a dialog Qt makes push buttons auto-default, so Enter in the subject line could otherwise
  // press one of them, Send included.
  button->setAutoDefault(false);
  return button;
}

QToolButton* KindButton(QWidget* parent, const char* name, const char* caption, int32_t tag) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(QString::fromLatin1(caption));
  button->setCheckable(true);
  button->setProperty("Tag", tag);
  return button;
}

}  // namespace

TEmailMessageForm::TEmailMessageForm(QWidget* owner, TVyDataModule& gateway)
    : TRichEditForm(owner), gateway_(gateway) {
  setObjectName(QStringLiteral("EmailMessageForm"));
  setWindowTitle(QStringLiteral("New Email"));
  resize(kClientWidth, kClientHeight);
  // Set up before any path is added: the sorted, case-blind list is what the duplicate test in
  // bbtnAddAttachmentClick and the comparison in AttachmentsChanged rely on.
  AttachmentPaths.SetSorted(true);
  AttachmentPaths.SetUnique(true);
  AttachmentPaths.SetCaseSensitive(false);

  spbtnGroup = KindButton(this, "spbtnGroup", "Group", kGroupRecipient);
  spbtnGroup->setChecked(true);
  spbtnIndividual = KindButton(this, "spbtnIndividual", "Individual", kFamilyRecipient);
  auto* kinds = new QButtonGroup(this);
  kinds->addButton(spbtnGroup);
  kinds->addButton(spbtnIndividual);
  cboRecipient = new QComboBox(this);
  cboRecipient->setObjectName(QStringLiteral("cboRecipient"));
  cboRecipient->setEditable(true);
  cboRecipient->setInsertPolicy(QComboBox::NoInsert);
  bbtnSend = Button(this, "bbtnSend", "Send");
  edtSubject = new QLineEdit(this);
  edtSubject->setObjectName(QStringLiteral("edtSubject"));
  edtSubject->setMaxLength(kSubjectChars);
  lbxAttachments = new QListWidget(this);
  lbxAttachments->setObjectName(QStringLiteral("lbxAttachments"));
  lbxAttachments->setMaximumHeight(fontMetrics().height() * 4);
  bbtnAddAttachment = Button(this, "bbtnAddAttachment", "Add");
  bbtnDeleteAttachment = Button(this, "bbtnDeleteAttachment", "Delete");

  auto* header = new QGridLayout;
  header->setContentsMargins(6, 6, 6, 6);
  header->addWidget(new QLabel(QStringLiteral("Recipient:"), this), 0, 0);
  auto* recipientRow = new QHBoxLayout;
  recipientRow->addWidget(spbtnGroup);
  recipientRow->addWidget(spbtnIndividual);
  recipientRow->addWidget(cboRecipient, 1);
  recipientRow->addWidget(bbtnSend);
  header->addLayout(recipientRow, 0, 1);
  header->addWidget(new QLabel(QStringLiteral("Subject:"), this), 1, 0);
  header->addWidget(edtSubject, 1, 1);
  header->addWidget(new QLabel(QStringLiteral("Attachments"), this), 2, 0, Qt::AlignTop);
  auto* attachmentRow = new QHBoxLayout;
  attachmentRow->addWidget(lbxAttachments, 1);
  auto* attachmentButtons = new QVBoxLayout;
  attachmentButtons->addWidget(bbtnAddAttachment);
  attachmentButtons->addWidget(bbtnDeleteAttachment);
  attachmentButtons->addStretch();
  attachmentRow->addLayout(attachmentButtons);
  header->addLayout(attachmentRow, 2, 1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addLayout(header);
  layout->addWidget(StandardToolBar);
  layout->addWidget(Editor, 1);

  for (QToolButton* kind : {spbtnGroup, spbtnIndividual}) {
    connect(kind, &QToolButton::clicked, this,
            [this, kind] { Guarded([&] { spbtnChangeRecipients(kind); }); });
  }
  // textEdited reports typing but not setEditText, and activated reports the user's choice but not
  // setCurrentIndex, so FillRecipients can refill the combo without disturbing CurrentRecipient.
  connect(cboRecipient->lineEdit(), &QLineEdit::textEdited, this, [this] { cboRecipientChange(); });
  connect(cboRecipient, &QComboBox::activated, this,
          [this](int index) { cboRecipientSelect(index); });
  connect(bbtnAddAttachment, &QPushButton::clicked, this,
          [this] { Guarded([&] { bbtnAddAttachmentClick(); }); });
  connect(bbtnDeleteAttachment, &QPushButton::clicked, this,
          [this] { Guarded([&] { bbtnDeleteAttachmentClick(); }); });
  connect(bbtnSend, &QPushButton::clicked, this, [this] { Guarded([&] { bbtnSendClick(); }); });
}

TEmailMessageForm::~TEmailMessageForm() = default;

void TEmailMessageForm::showEvent(QShowEvent* event) {
  TRichEditForm::showEvent(event);
  // Spontaneous show events come from the window system, for instance when a minimized window is
  // restored; running FormShow again then would overwrite the edits and list the attachments
  // twice.
  if (!event->spontaneous()) {
    FormShow();
  }
}

void TEmailMessageForm::FormShow() {
  CurrentKind = RecipientKind;
  CurrentRecipient = RecipientID;
  (CurrentKind == kGroupRecipient ? spbtnGroup : spbtnIndividual)->setChecked(true);
  FillRecipients();
  if (!Subject.empty()) {
    edtSubject->setText(Q(Subject));
  }
  if (AttachmentsIn) {
    for (int i = 0; i < AttachmentsIn->Count(); ++i) {
      const std::u16string path = AttachmentsIn->GetString(i);
      AttachmentPaths.Add(path);
      lbxAttachments->addItem(QString::fromStdString(FileNameOf(path)));
    }
  }
  ShowBody(BodyRTF);
}

void TEmailMessageForm::FillRecipients() {
  const TORVWideStringList* names = CurrentKind == kGroupRecipient ? GroupNames : CustomerNames;
  cboRecipient->clear();
  if (names) {
    for (int i = 0; i < names->Count(); ++i) {
      cboRecipient->addItem(Q(names->GetString(i)), names->GetData(i));
    }
  }
  // A stored recipient counts only in the list of its own kind: id 5 as a group must not select
  // family 5 after a switch to individuals.
  const int stored =
      CurrentKind == RecipientKind && RecipientID != 0 ? cboRecipient->findData(RecipientID) : -1;
  cboRecipient->setCurrentIndex(stored);
  if (stored >= 0) {
    CurrentRecipient = RecipientID;
  } else {
    cboRecipient->setEditText(QString());
  }
}

void TEmailMessageForm::spbtnChangeRecipients(QToolButton* sender) {
  CurrentKind = sender->property("Tag").toInt();
  // An id of one kind means nothing in the other, so the choice is dropped before the new list is
  // shown.
  CurrentRecipient = 0;
  FillRecipients();
}

// Typing drops the chosen id. Until an entry is picked, a typed name counts as no recipient, and
// bbtnSendClick refuses it.
void TEmailMessageForm::cboRecipientChange() {
  CurrentRecipient = 0;
}

void TEmailMessageForm::cboRecipientSelect(int index) {
  CurrentRecipient = cboRecipient->itemData(index).toInt();
}

void TEmailMessageForm::bbtnAddAttachmentClick() {
  std::string path;
  ShowOpenFileDlg(this, "Attachment", "PDF files (*.pdf)|*.pdf", path, "");
  if (path.empty()) {
    return;
  }
  const TAttachmentRefusal refusal = CheckPDFAttachment(path);
  if (!refusal.Text.empty()) {
    MessageBox(this, refusal.Text, refusal.Caption, MB_ICONWARNING);
    return;
  }
  const std::u16string wide = Utf8ToWide(path);
  // The path list holds no duplicates anyway, but the list box would still gain a second row.
  if (AttachmentPaths.IndexOf(wide) >= 0) {
    return;
  }
  AttachmentPaths.Add(wide);
  lbxAttachments->addItem(QString::fromStdString(FileNameOf(wide)));
}

void TEmailMessageForm::bbtnDeleteAttachmentClick() {
  QListWidgetItem* item = lbxAttachments->currentItem();
  if (!item || !item->isSelected()) {
    return;
  }
  // Rows stand in the order they were added while the paths are sorted, so a row number cannot
  // serve as an index; the path is looked up by its file name instead.
  const QString name = item->text();
  int found = -1;
  for (int i = 0; i < AttachmentPaths.Count(); ++i) {
    if (QString::fromStdString(FileNameOf(AttachmentPaths.GetString(i)))
            .compare(name, Qt::CaseInsensitive) == 0) {
      found = i;
    }
  }
  if (found < 0) {
    MessageBox(this, "Selected file not in list.", "Cannot Delete", MB_ICONERROR);
    return;
  }
  // Only a stored draft keeps its attachments on the server; a sent
  // e-mail is saved as a new one and a new one has none stored yet.
  if (EmailID != 0 && SentLT == 0) {
    // The server's copy goes first; if that call throws, the path and its row both stay.
    gateway_.DeleteEmailAttachment(EmailID, AttachmentPaths.GetString(found));
  }
  AttachmentPaths.Delete(found);
  delete item;
}

// Checks recipient, subject and attachment files in that order and stops at the first failure,
// leaving the form open. A file may have been moved since it was attached, so each one is looked
// for again.
void TEmailMessageForm::bbtnSendClick() {
  if (CurrentRecipient == 0) {
    MessageBox(this, "Cannot send email without a recipient.", "No Recipient Selected",
               MB_ICONWARNING);
    return;
  }
  if (TrimmedSubject().empty()) {
    MessageBox(this, "Cannot send email without a Subject.", "No Subject", MB_ICONWARNING);
    return;
  }
  for (int i = 0; i < AttachmentPaths.Count(); ++i) {
    const std::string path = WideToUtf8(AttachmentPaths.GetString(i));
    if (!AttachmentExists(path)) {
      MessageBox(this, LoadStr(kAttachmentMissingText), path, MB_ICONERROR);
      return;
    }
  }
  // SendRequested is raised only after the save has returned, and before accept(), because done()
  // asks FormCloseQuery, which would otherwise put the question about changes.
  SaveToServer();
  SendRequested = true;
  accept();
}

// Nothing reaches the server here, so SavedInMemory makes Changed() answer true even if the editor
// no longer counts as modified.
void TEmailMessageForm::tbtnSaveClick() {
  TRichEditBodies bodies = TakeBodies();
  BodyPlain = std::move(bodies.Plain);
  BodyRTF = std::move(bodies.RTF);
  BodyHTML = std::move(bodies.HTML);
  SavedInMemory = true;
}

std::string TEmailMessageForm::TrimmedSubject() const {
  return CutToChars(edtSubject->text().trimmed().toStdString(), kSubjectChars);
}

bool TEmailMessageForm::Changed() const {
  return Editor->document()->isModified() || SavedInMemory || CurrentKind != RecipientKind ||
         CurrentRecipient != RecipientID || TrimmedSubject() != WideToUtf8(Subject);
}

// Compares by position, letter case aside. A stored list in another order than the sorted working
// one also counts as changed, which merely makes SaveToServer write the same paths again.
bool TEmailMessageForm::AttachmentsChanged() const {
  const int stored = AttachmentsIn ? AttachmentsIn->Count() : 0;
  if (stored != AttachmentPaths.Count()) {
    return true;
  }
  for (int i = 0; i < stored; ++i) {
    if (QString::compare(Q(AttachmentsIn->GetString(i)), Q(AttachmentPaths.GetString(i)),
                         Qt::CaseInsensitive) != 0) {
      return true;
    }
  }
  return false;
}

void TEmailMessageForm::SaveToServer() {
  const std::string subject = TrimmedSubject();
  // Example: saving an edit of sent e-mail 12 with SentLT 900 creates a new draft, say 13. EmailID
  // becomes 13 and SentLT 0, so a further save from this form updates 13 instead of creating
  // another.
  const bool isNew = EmailID == 0 || SentLT != 0;
  if (isNew) {
    EmailID = gateway_.CreateEmail(subject, CurrentRecipient, CurrentKind);
    SentLT = 0;
    StoreAttachments();
  } else {
    gateway_.ExecuteSQL(Format(LoadStr(kUpdateEmailSql), CurrentKind, CurrentRecipient,
                               QuotedStrOrNull(subject), EmailID));
    if (AttachmentsChanged()) {
      gateway_.ExecuteSQL(Format(LoadStr(kDeleteAttachmentsSql), EmailID));
      StoreAttachments();
    }
  }
  // Fills the three body strings from the editor; sending them before this would store the body as
  // last kept.
  tbtnSaveClick();
  gateway_.SetEmailBody(EmailID, kPlainFormat, BodyPlain);
  gateway_.SetEmailBody(EmailID, kRichTextFormat, BodyRTF);
  gateway_.SetEmailBody(EmailID, kHTMLFormat, BodyHTML);
}

void TEmailMessageForm::StoreAttachments() {
  for (int i = 0; i < AttachmentPaths.Count(); ++i) {
    gateway_.AddEmailAttachment(EmailID, AttachmentPaths.GetString(i));
  }
}

bool TEmailMessageForm::FormCloseQuery() {
  if (SendRequested || !Changed()) {
    return true;
  }
  switch (MessageBox(this, "Do you want to save the changes?", "Editor Modified",
                     MB_ICONWARNING | MB_YESNOCANCEL)) {
    case IDYES:
      SaveToServer();
      return true;
    case IDNO:
      return true;
    default:
      return false;
  }
}

// accept(), reject() and the window's close button all end up here in QDialog, so this is the
// single place to hold the form open.
void TEmailMessageForm::done(int result) {
  // Starts as false so that an exception in the question or in the save leaves the form open with
  // its edits.
  bool close = false;
  Guarded([&] { close = FormCloseQuery(); });
  if (close) {
    QDialog::done(result);
  }
}

}  // namespace qb
