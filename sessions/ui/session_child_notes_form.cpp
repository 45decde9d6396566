/*
 * Lists a session's notes, shows the text of the selected one and prints them all, with the
 * reading for the screen done by two workers. The constructor starts the list worker, whose rows
 * come back one at a time as feedback; its completion message sorts the list and selects the first
 * row. Each selection records the note's ID and starts the text worker if both workers are idle.
 * When a text fetch ends, a further one starts if the selection has moved on meanwhile. Printing
 * runs its own query and does not use the list.
 */
#include "sessions/ui/session_child_notes_form.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <exception>
#include <vector>

#include "core/day_numbers.h"
#include "core/integer_list.h"
#include "core/message_table.h"
#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "platform/ui/post_message.h"
#include "platform/ui/scale.h"
#include "platform/ui/window_messages.h"
#include "reports/forms/medical_conditions_report.h"
#include "server/vy_data_module.h"
#include "shell/app_exception.h"
#include "shell/preview/background_worker.h"
#include "shell/preview/preview_form.h"
#include "shell/preview/report_recordsets.h"

namespace qb {

namespace {

constexpr int kNotesSql = 64553;
constexpr int kPrintNotesSql = 64554;
constexpr int kChildrenSql = 64690;
// Posted to this form by the workers' completion handlers and told apart in event() by number, so
// the two values must differ.
constexpr unsigned WM_NOTETEXTDONE = WM_USER + 1;
constexpr unsigned WM_LISTLOADED = WM_USER + 2;
constexpr int kTitleMax = 30;
constexpr int kTopicMax = 50;
constexpr int kServiceNameMax = 50;

// One note's text as lines; no lines for an empty text.
struct TNoteText : TObject {
  // Travels with the text, so that the receiver can tell whether the note is still the selected
  // one.
  int32_t NoteID = 0;
  std::vector<std::string> Lines;
};

// Splits at CR LF pairs only; a lone LF stays inside its line. "a\r\nb" gives two lines, and
// "a\r\n" gives "a" and an empty line, because the text after the last break is kept even when
// empty.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  if (text.empty()) {
    return lines;
  }
  size_t start = 0;
  for (;;) {
    const size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, end - start));
    // Steps over both characters of the break. After a break at the very end, start equals the
    // text's length, which substr accepts and answers with an empty string.
    start = end + 2;
  }
}

}  // namespace

TSessionChildNotesForm::TSessionChildNotesForm(TVyDataModule& gateway, QWidget* owner,
                                               int32_t sessionDate, int32_t sessTypeID,
                                               const std::string& title, const TChildList& children)
    : QDialog(owner),
      gateway_(gateway),
      SessTypeID(sessTypeID),
      SessionDate(sessionDate),
      SessionTitle(CutToChars(title, kTitleMax)),
      Children(children) {
  setObjectName(QStringLiteral("SessionChildNotesForm"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  // The platform's list icon stands in for the form's own.
  setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogListView));

  lvwChildNotes = new QTreeWidget(this);
  lvwChildNotes->setObjectName(QStringLiteral("lvwChildNotes"));
  lvwChildNotes->setRootIsDecorated(false);
  lvwChildNotes->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvwChildNotes->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvwChildNotes->setSelectionMode(QAbstractItemView::SingleSelection);
  lvwChildNotes->setHeaderLabels({QStringLiteral("Child"), QStringLiteral("Topic"),
                                  QStringLiteral("Type"), QStringLiteral("Note Date")});
  lvwChildNotes->headerItem()->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
  const int widths[] = {180, 180, 65, 80};
  for (int i = 0; i < 4; ++i) {
    lvwChildNotes->setColumnWidth(i, widths[i]);
  }
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  btnPrint = new QPushButton(QStringLiteral("Print"), this);
  btnPrint->setObjectName(QStringLiteral("btnPrint"));
  btnPrint->setAutoDefault(false);

  auto* lower = new QWidget(this);
  auto* lowerLayout = new QVBoxLayout(lower);
  lowerLayout->setContentsMargins(0, 0, 0, 0);
  lowerLayout->addWidget(Memo1, 1);
  lowerLayout->addWidget(btnPrint, 0, Qt::AlignRight);
  auto* splitter = new QSplitter(Qt::Vertical, this);
  splitter->addWidget(lvwChildNotes);
  splitter->addWidget(lower);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(splitter);
  resize(560, 480);

  connect(lvwChildNotes, &QTreeWidget::itemSelectionChanged, this,
          [this] { lvwChildNotesSelectItem(); });
  connect(btnPrint, &QPushButton::clicked, this, [this] { Guarded([this] { btnPrintClick(); }); });

  bgwChildNotes = new TBackgroundWorker(this);
  bgwChildNotes->setObjectName(QStringLiteral("bgwChildNotes"));
  bgwChildNotes->OnWork = [this](TBackgroundWorker&) { bgwChildNotesWork(); };
  bgwChildNotes->OnWorkFeedback = [this](TBackgroundWorker&, int, std::unique_ptr<TObject> value) {
    bgwChildNotesFeedback(std::move(value));
  };
  // Posted rather than called, so that WMListLoaded runs from the event loop after this handler
  // has returned. It selects a row, and that starts a text fetch only if the list worker is no
  // longer running.
  bgwChildNotes->OnWorkComplete = [this](TBackgroundWorker&, bool) {
    PostMessage(WindowHandle(this), WM_LISTLOADED);
  };
  bgwNoteText = new TBackgroundWorker(this);
  bgwNoteText->setObjectName(QStringLiteral("bgwNoteText"));
  bgwNoteText->OnWork = [this](TBackgroundWorker&) { bgwNoteTextWork(); };
  bgwNoteText->OnWorkFeedback = [this](TBackgroundWorker&, int, std::unique_ptr<TObject> value) {
    bgwNoteTextFeedback(std::move(value));
  };
  bgwNoteText->OnWorkComplete = [this](TBackgroundWorker&, bool cancelled) {
    PostMessage(WindowHandle(this), WM_NOTETEXTDONE, cancelled ? 1 : 0);
  };

  lvwChildNotes->clear();
  // Comes last because the handlers and the widgets they fill must exist before the worker reports
  // anything.
  bgwChildNotes->Start();
}

TSessionChildNotesForm::~TSessionChildNotesForm() {
  // The workers' handlers are this form's: both end before it goes.
  for (TBackgroundWorker* worker : {bgwChildNotes, bgwNoteText}) {
    // Both callbacks are cleared before Abandon, so that a late report or completion cannot reach
    // widgets that are being destroyed. OnWork is left in place, as it may still be executing.
    worker->OnWorkFeedback = nullptr;
    worker->OnWorkComplete = nullptr;
    worker->Abandon();
  }
}

void TSessionChildNotesForm::showEvent(QShowEvent* event) {
  // The title set here is also the printed report's title: btnPrintClick reads it back from the
  // window.
  setWindowTitle(
      QString::fromStdString("Child Notes - " + SessionTitle + ", " + LongDateText(SessionDate)));
  QDialog::showEvent(event);
}

bool TSessionChildNotesForm::event(QEvent* e) {
  // Messages posted with PostMessage arrive as one event type. Those with another number are
  // consumed here too; all other events go on to QDialog.
  if (TWinMsgEvent* message = AsWinMsg(e)) {
    Guarded([&] {
      if (message->Msg() == WM_LISTLOADED) {
        WMListLoaded();
      } else if (message->Msg() == WM_NOTETEXTDONE) {
        WMNoteTextDone(message->WParam() != 0);
      }
    });
    return true;
  }
  return QDialog::event(e);
}

void TSessionChildNotesForm::bgwChildNotesWork() {
  // The statement takes the date and session type twice. Its columns are read by position below,
  // so their order in the SQL must stay NoteID, ChildID, date, priority, medical, topic.
  auto rs = gateway_.GetRecordset(
      Format(LoadStr(kNotesSql), SessionDate, SessTypeID, SessionDate, SessTypeID));
  for (; !rs->Eof(); rs->MoveNext()) {
    Fields& f = rs->Fields();
    auto note = std::make_unique<TSessionChildNote>();
    note->NoteID = f[0].AsInteger();
    note->ChildID = f[1].AsInteger();
    note->NoteDate = f[2].AsInteger();
    note->PriorityNote = f[3].AsBoolean();
    note->Medical = f[4].AsBoolean();
    note->Topic = CutToChars(f[5].AsString(), kTopicMax);
    bgwChildNotes->ReportFeedback(0, std::move(note));
  }
}

void TSessionChildNotesForm::bgwChildNotesFeedback(std::unique_ptr<TObject> value) {
  const auto* note = dynamic_cast<const TSessionChildNote*>(value.get());
  if (!note) {
    return;
  }
  const TChildListRec* child = Children.FindByChildID(note->ChildID);
  int year = 0, month = 0, day = 0;
  DecodeDayNo(note->NoteDate, year, month, day);
  auto* item = new QTreeWidgetItem(lvwChildNotes);
  // A child missing from Children still gets a row: ID 42 shows as "(child 42)".
  item->setText(0, QString::fromStdString(child ? child->Name
                                                : "(child " + std::to_string(note->ChildID) + ")"));
  // The selection handler reads the ID back from column 0 under this same role.
  item->setData(0, Qt::UserRole, note->NoteID);
  item->setText(1, QString::fromStdString(note->Topic));
  // A note that is both medical and priority shows as Medical; PriorityNote is not consulted.
  item->setText(2, note->Medical ? QStringLiteral("Medical") : QStringLiteral("Priority"));
  // Only the month is padded: day 7 of month 3 starts "7/03/".
  item->setText(3, QString::fromStdString(Format("%d/%.2d/%d", day, month, year)));
  item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
}

void TSessionChildNotesForm::WMListLoaded() {
  if (lvwChildNotes->topLevelItemCount() == 0) {
    MessageBox(this, "No children at this session have Child Notes marked as Medical or Priority.",
               "No Child Notes", MB_ICONINFORMATION);
    reject();
    return;
  }
  // Sorted once all rows are in, by child name. Making the top row current then changes the
  // selection, and that fetches the first text.
  lvwChildNotes->sortItems(0, Qt::AscendingOrder);
  lvwChildNotes->setCurrentItem(lvwChildNotes->topLevelItem(0));
}

void TSessionChildNotesForm::lvwChildNotesSelectItem() {
  const QList<QTreeWidgetItem*> selected = lvwChildNotes->selectedItems();
  if (selected.isEmpty()) {
    SelectedNoteID = 0;
    Memo1->clear();
    return;
  }
  SelectedNoteID = selected.first()->data(0, Qt::UserRole).toInt();
  // While either worker runs, only the ID is recorded. WMListLoaded makes its own selection after
  // the list, and WMNoteTextDone picks up a newer ID after a text.
  if (!bgwChildNotes->IsRunning() && !bgwNoteText->IsRunning()) {
    bgwNoteText->Start();
  }
}

void TSessionChildNotesForm::bgwNoteTextWork() {
  auto text = std::make_unique<TNoteText>();
  // Read once, so that the ID and the text fetched for it belong together even if the user selects
  // another note meanwhile.
  text->NoteID = SelectedNoteID.load();
  if (text->NoteID == 0) {
    return;
  }
  text->Lines = SplitLines(gateway_.GetChildNoteText(text->NoteID));
  bgwNoteText->ReportFeedback(0, std::move(text));
}

void TSessionChildNotesForm::bgwNoteTextFeedback(std::unique_ptr<TObject> value) {
  const auto* text = dynamic_cast<const TNoteText*>(value.get());
  // If the user moves from note 12 to 15 during the fetch of 12, the text of 12 is dropped here
  // and ShownNoteID stays as it was.
  if (!text || text->NoteID != SelectedNoteID) {
    return;
  }
  // Set for an empty text too, so that WMNoteTextDone does not fetch it again.
  ShownNoteID = text->NoteID;
  Memo1->clear();
  for (const std::string& line : text->Lines) {
    Memo1->appendPlainText(QString::fromStdString(line));
  }
}

// In the case of notes 12 and 15, the selected ID still differs from the shown one, so a fetch of
// 15 starts. Once the two are equal, the chain stops.
void TSessionChildNotesForm::WMNoteTextDone(bool failed) {
  // A failed fetch is not repeated on its own: the next selection tries again.
  if (!failed && SelectedNoteID != 0 && SelectedNoteID != ShownNoteID &&
      !bgwNoteText->IsRunning()) {
    bgwNoteText->Start();
  }
}

void TSessionChildNotesForm::btnPrintClick() {
  std::unique_ptr<Recordset> notes = gateway_.GetRecordset(
      Format(LoadStr(kPrintNotesSql), SessionDate, SessTypeID, SessionDate, SessTypeID));
  TIntegerList childIDs;
  for (; !notes->Eof(); notes->MoveNext()) {
    childIDs.Add(notes->Fields()[1].AsInteger());
  }
  if (childIDs.Count() == 0) {
    MessageBox(this, "There are no children with Medical or Priority notes.", "Nothing to Report",
               MB_ICONINFORMATION);
    notes->Close();
    return;
  }
  // The IDs were added one per note, so a child with two notes is in the list twice up to here.
  childIDs.SetSorted(true);
  childIDs.SetUnique(true);
  TMedicalConditionsReport report(gateway_);
  report.QuickRep1->ReportTitle = windowTitle().toStdString();
  report.ReportDate = gateway_.ServerDate();
  report.ServiceName = CutToChars(gateway_.GetServiceName(), kServiceNameMax);
  // The loop above left the recordset at its end; the report's notes are cloned from it below.
  notes->MoveFirst();
  // The IDs become a comma-separated part of the SQL text, which is why an empty list has to
  // return earlier.
  report.adodsChild.SetRecordset(
      GetReportRecordset(gateway_, Format(LoadStr(kChildrenSql), childIDs.GetCommaText())));
  report.adodsChild.SetSort("LastName, ChildID");
  report.adodsMedNotes.SetRecordset(CloneReportRecordset(*notes));
  report.adodsMedNotes.SetSort("NoteDate DESC");
  // The preview must not belong to this form, which closes right after showing it. Without a
  // parent the preview has no owner.
  QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
  // The data sets close with the report, also when the preview fails.
  TPreviewForm* preview = TPreviewForm::CreateFromReport(owner, *report.QuickRep1);
  report.adodsChild.Close();
  report.adodsMedNotes.Close();
  preview->show();
  accept();
}

void ShowSessionChildNotesForm(TVyDataModule& gateway, int32_t sessionDate, int32_t sessTypeID,
                               const std::string& title, int scaleNumerator,
                               const TChildList& children) {
  TSessionChildNotesForm form(gateway, nullptr, sessionDate, sessTypeID, title, children);
  // The scale is in tenths, with 10 as normal size. Column widths are scaled on their own: at 12,
  // a width of 180 becomes 180 * 12 / 10 = 216.
  if (scaleNumerator != 10) {
    ScaleWidget(&form, scaleNumerator);
    for (int i = 0; i < form.lvwChildNotes->columnCount(); ++i) {
      form.lvwChildNotes->setColumnWidth(
          i, MulDiv(form.lvwChildNotes->columnWidth(i), scaleNumerator, 10));
    }
  }
  form.exec();
}

}  // namespace qb
