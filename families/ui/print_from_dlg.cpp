/*
 * Asks for a date and time as text and turns it into a long time. ShowPrintFromDlg runs the dialog
 * and reads Result only when it ended with 1; any other ending gives 0. PrintClick alone sets
 * Result, and it does so before it ends the dialog.
 */
#include "families/ui/print_from_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/date_text.h"
#include "platform/rtl/format_date_time.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/template_dialog.h"

namespace qb {

namespace {

// The longest text filled in below, such as 31/12/2024 11:59:59 PM, has 22 characters and so fits.
// kReadMax is larger, so reading the box back cuts nothing the box accepted.
constexpr int kEditMax = 25;
constexpr int kReadMax = 30;
constexpr int kInvalidDateMsg = 236;  // "Invalid Date"

// Strips blanks at both ends. Once a first non-blank is found a last one exists too, so the length
// is sound: " ab " gives first 1, last 2 and length 2.
std::string TrimBlanks(std::string text) {
  const char* const blanks = " \t\r\n";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

class TPrintFromDlg : public TTemplateDialog {
 public:
  TPrintFromDlg(QWidget* owner, int32_t longTime)
      : TTemplateDialog(owner, QStringLiteral("Print Account History from ..."), 10, 0) {
    setObjectName(QStringLiteral("DATETIMEDLG"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Date of the first entry to print from."), this);
    SetDlgItemId(label, 101);
    layout->addWidget(label);
    edit_ = new QLineEdit(this);
    SetDlgItemId(edit_, 102);
    edit_->setMaxLength(kEditMax);
    if (longTime > 0) {
      edit_->setText(QString::fromStdString(
          FormatDateTime("d/mm/yyyy h:nn:ss AM/PM", LongTimeToDateTime(longTime))));
    }
    layout->addWidget(edit_);
    auto* hint = new QLabel(
        QStringLiteral("HINT: Click on the row in the Account History that you want to print "
                       "from before clicking Print. This fills in the date/time of the selected "
                       "entry for you."),
        this);
    hint->setWordWrap(true);
    SetDlgItemId(hint, 103);
    layout->addWidget(hint);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    auto* print = new QPushButton(QStringLiteral("Print"), this);
    SetDlgItemId(print, 104);
    // Lets Enter in the edit act as Print.
    print->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetDlgItemId(cancel, 2);
    buttons->addWidget(print);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(print, &QPushButton::clicked, this, [this] { PrintClick(); });
    connect(cancel, &QPushButton::clicked, this, [this] { EndDialog(0); });
  }

  int32_t Result = 0;

 private:
  // Blank text ends the dialog like Cancel. Text that is no date shows the warning and returns
  // without EndDialog, so the dialog stays open with the text still there to correct.
  void PrintClick() {
    const std::string text = TrimBlanks(edit_->text().left(kReadMax).toStdString());
    if (text.empty()) {
      EndDialog(0);
      return;
    }
    TDateTime value = 0;
    if (!TryStrToDateTime(text, value)) {
      MsgBoxIds(this, kInvalidDateMsg, kInvalidDateMsg, MB_ICONWARNING);
      return;
    }
    Result = DateTimeToLongTime(value);
    EndDialog(1);
  }

  QLineEdit* edit_;
};

}  // namespace

int32_t ShowPrintFromDlg(QWidget* owner, int32_t longTime) {
  TPrintFromDlg dlg(owner, longTime);
  return dlg.Execute() == 1 ? dlg.Result : 0;
}

}  // namespace qb
