#pragma once
// "Child Notes" of a session: the medical and priority notes of the
// children booked at one session, with the selected note's text, printed as
// the medical conditions report. The list and each note's text are read by
// background workers; only the GUI thread changes the list, the memo and
// SelectedNoteID, and a text that arrives for a note no longer selected is
// dropped (the newest selection is read next).

#include <QDialog>
#include <atomic>
#include <cstdint>
#include <string>

#include "platform/rtl/object.h"
#include "sessions/child_list.h"

class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace qb {

class TBackgroundWorker;
class TVyDataModule;

struct TSessionChildNote : TObject {
  int32_t NoteID = 0;
  int32_t ChildID = 0;
  int32_t NoteDate = 0;  // day number
  bool PriorityNote = false;
  bool Medical = false;
  std::string Topic;  // at most 50 characters
};

class TSessionChildNotesForm : public QDialog {
  Q_OBJECT

 public:
  // Starts reading the list. Children is the caller's and must outlive the
  // form.
  TSessionChildNotesForm(TVyDataModule& gateway, QWidget* owner, int32_t sessionDate,
                         int32_t sessTypeID, const std::string& title, const TChildList& children);
  ~TSessionChildNotesForm() override;

  QTreeWidget* lvwChildNotes;
  QPlainTextEdit* Memo1;
  QPushButton* btnPrint;
  TBackgroundWorker* bgwChildNotes;
  TBackgroundWorker* bgwNoteText;

  // The note of the selected item, 0 when none; written by the GUI thread
  // only and read once by each text fetch at its start.
  std::atomic<int32_t> SelectedNoteID{0};
  // The note whose text the memo shows.
  int32_t ShownNoteID = 0;

 protected:
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void bgwChildNotesWork();
  void bgwChildNotesFeedback(std::unique_ptr<TObject> value);
  void WMListLoaded();
  void lvwChildNotesSelectItem();
  void bgwNoteTextWork();
  void bgwNoteTextFeedback(std::unique_ptr<TObject> value);
  void WMNoteTextDone(bool failed);
  void btnPrintClick();

  TVyDataModule& gateway_;
  const int32_t SessTypeID;
  const int32_t SessionDate;
  const std::string SessionTitle;
  const TChildList& Children;
};

// Shows the form for the session: title is the session type's name (with
// its site before it on a service with several sites).
void ShowSessionChildNotesForm(TVyDataModule& gateway, int32_t sessionDate, int32_t sessTypeID,
                               const std::string& title, int scaleNumerator,
                               const TChildList& children);

}  // namespace qb
