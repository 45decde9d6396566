/*
 * Lets the user write or change a child's note in a dialog and stores the result through the
 * gateway. A NoteParam carries the data both ways: the commands fill it, the dialog reads it while
 * it is built, and SaveClick writes it back once the topic has passed its check, so Cancel leaves
 * it as it was. The add command creates the note first, because the text is stored under the new
 * note's ID. The edit command keeps the stored values beside the edited ones and writes only when
 * ChildNoteUpdateSql returns a statement for the two.
 */
#include "families/ui/child_note_dlg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/text_helpers.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/message_box_flags.h"
#include "server/vy_data_module.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/dlg_enter_key.h"

namespace qb {

namespace {

constexpr int kTopicMax = 50;
constexpr int kCaptionMax = 63;

// Blanks, tabs and line breaks off both ends.
std::string TrimNoteText(std::string s) {
  const char* const blanks = " \t\r\n";
  const size_t first = s.find_first_not_of(blanks);
  if (first == std::string::npos) {
    return {};
  }
  // For " ab\r\n" first is 1 and the last kept index is 2: erasing from 3 leaves " ab", and the
  // front erase then leaves "ab". Without trailing blanks the first erase starts at size(), which
  // is allowed and removes nothing.
  s.erase(s.find_last_not_of(blanks) + 1);
  s.erase(0, first);
  return s;
}

// The edit keeps line feeds; the stored text has CR LF line ends.
QString EditText(const std::string& text) {
  QString s = QString::fromStdString(text);
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return s;
}

// Expects bare line feeds, as toPlainText gives them: "a\nb" becomes "a\r\nb". Text that already
// has CR LF would get a second CR on each line.
std::string StoredText(const QString& text) {
  QString s = text;
  s.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  return s.toStdString();
}

// The prefix counts towards the limit: "Add Note - " takes 11 of the 63 characters and leaves 52
// for the names and the blank between them.
std::string NoteCaption(const char* prefix, const std::string& first, const std::string& last) {
  return CutToChars(std::string(prefix) + first + " " + last, kCaptionMax);
}

}  // namespace

// The dialog keeps a reference to the note, so the note must outlive it.
TChildNoteDlg::TChildNoteDlg(QWidget* owner, NoteParam& note)
    : TTemplateDialog(owner, QString::fromStdString(note.Caption), 10, IDCANCEL), note_(note) {
  setObjectName(QStringLiteral("CHILDNOTEDLG"));
  auto* layout = new QVBoxLayout(this);
  auto* topicLabel = new QLabel(
      QStringLiteral("Note Topic (eg. Allergy, illness, or other reason for note)"), this);
  SetDlgItemId(topicLabel, 101);
  topic_ = AddDlgEdit(this, 102, kTopicMax);
  topicLabel->setBuddy(topic_);
  EnableDlgEnterKey(topic_);
  layout->addWidget(topicLabel);
  layout->addWidget(topic_);
  auto* flags = new QHBoxLayout();
  medical_ = new QCheckBox(QStringLiteral("Medical Note"), this);
  SetDlgItemId(medical_, 103);
  priority_ = new QCheckBox(QStringLiteral("Priority Note"), this);
  SetDlgItemId(priority_, 104);
  flags->addWidget(medical_);
  flags->addWidget(priority_);
  flags->addStretch();
  layout->addLayout(flags);
  auto* textLabel = new QLabel(QStringLiteral("Note Text (optional)"), this);
  SetDlgItemId(textLabel, 105);
  text_ = new QPlainTextEdit(this);
  SetDlgItemId(text_, 106);
  text_->setMinimumSize(380, 150);
  textLabel->setBuddy(text_);
  layout->addWidget(textLabel);
  layout->addWidget(text_, 1);
  auto* buttons = new QHBoxLayout();
  auto* save = new QPushButton(QStringLiteral("Save"), this);
  SetDlgItemId(save, 107);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  SetDlgItemId(cancel, IDCANCEL);
  buttons->addStretch();
  buttons->addWidget(save);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  // When adding, the controls start empty and unticked and only the Caption of the note is used.
  if (note.EditMode) {
    topic_->setText(QString::fromStdString(note.Topic));
    medical_->setChecked(note.MedicalNote);
    priority_->setChecked(note.PriorityNote);
    if (!note.NoteText.empty()) {
      text_->setPlainText(EditText(note.NoteText));
    }
  }
  connect(save, &QPushButton::clicked, this, &TChildNoteDlg::SaveClick);
  connect(cancel, &QPushButton::clicked, this, &TChildNoteDlg::reject);
  topic_->setFocus();
}

void TChildNoteDlg::SaveClick() {
  // The cut comes before the trim, so leading blanks count towards the 50 characters: 3 blanks and
  // 50 letters leave 47 letters. The trim also takes off a blank that the cut left at the end.
  const std::string topic = TrimNoteText(CutToChars(topic_->text().toStdString(), kTopicMax));
  if (topic.empty()) {
    MessageBox(this, "Topic must not be blank.", "Topic is Blank", MB_OK | MB_ICONWARNING);
    return;
  }
  note_.Topic = topic;
  // The trim takes off CR and LF as well, so a text of empty lines only is stored as empty.
  note_.NoteText = TrimNoteText(StoredText(text_->toPlainText()));
  note_.MedicalNote = medical_->isChecked();
  note_.PriorityNote = priority_->isChecked();
  EndDialog(IDOK);
}

int ChildNoteDlgProc(QWidget* owner, NoteParam& note) {
  TChildNoteDlg dlg(owner, note);
  return dlg.Execute();
}

int32_t ShowAddChildNoteDlg(QWidget* owner, TVyDataModule& gateway, int32_t childID) {
  try {
    NoteParam note;
    std::string first, last;
    GetChildNoteNames(gateway, childID, first, last);
    note.Caption = NoteCaption("Add Note - ", first, last);
    if (ChildNoteDlgProc(owner, note) != IDOK) {
      return 0;
    }
    const int32_t noteID = gateway.AddChildNote(childID, note.MedicalNote, note.PriorityNote,
                                                CutToChars(note.Topic, kTopicMax));
    if (!note.NoteText.empty()) {
      gateway.SetChildNoteText(noteID, note.NoteText);
    }
    return noteID;
  } catch (const std::exception& e) {
    MessageBox(owner, e.what(), "Add Note Error", MB_OK | MB_ICONERROR);
    return 0;
  }
}

bool ShowEditChildNoteDlg(QWidget* owner, TVyDataModule& gateway, int32_t noteID) {
  try {
    NoteParam stored;
    int32_t childID = 0;
    if (!ReadChildNote(gateway, noteID, childID, stored)) {
      return false;
    }
    std::string first, last;
    GetChildNoteNames(gateway, childID, first, last);
    // The stored note stays untouched as the base for the comparison below; the dialog works on
    // the copy.
    NoteParam edited = stored;
    edited.Caption = NoteCaption("Edit Note - ", first, last);
    edited.EditMode = true;
    if (ChildNoteDlgProc(owner, edited) != IDOK) {
      return false;
    }
    bool textChanged = false;
    const std::optional<std::string> sql =
        ChildNoteUpdateSql(noteID, gateway.ServerDate(), stored, edited, textChanged);
    // Without a statement there is nothing to write, and the caller gets the same false as after
    // Cancel.
    if (!sql) {
      return false;
    }
    gateway.ExecuteSQL(*sql);
    if (textChanged) {
      gateway.SetChildNoteText(noteID, edited.NoteText);
    }
    return true;
  } catch (const std::exception& e) {
    MessageBox(owner, e.what(), "Edit Note Error", MB_OK | MB_ICONERROR);
    return false;
  }
}

}  // namespace qb
