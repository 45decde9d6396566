/*
 * Loads the stored message into the inherited Editor on show and hands it back through the same
 * string fields, which must be set beforehand. Only tbtnSaveClick changes them here; closing goes
 * through done, where FormCloseQuery can offer that save.
 */
#include "billing/ui/invoice_message_form.h"

#include <QShowEvent>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/msgbox/message_box.h"
#include "shell/app_exception.h"

namespace qb {

namespace {

constexpr int kClientWidth = 536;
constexpr int kClientHeight = 248;

}  // namespace

TInvoiceMessageForm::TInvoiceMessageForm(QWidget* owner) : TRichEditForm(owner) {
  setObjectName(QStringLiteral("InvoiceMessageForm"));
  setWindowTitle(QStringLiteral("Invoice Message"));
  resize(kClientWidth, kClientHeight);
  QFont editorFont(QStringLiteral("Courier New"));
  editorFont.setPixelSize(13);
  editorFont.setBold(true);
  editorFont.setItalic(true);
  Editor->setFont(editorFont);
  Editor->document()->setDefaultFont(editorFont);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(StandardToolBar);
  layout->addWidget(Editor, 1);
}

TInvoiceMessageForm::~TInvoiceMessageForm() = default;

void TInvoiceMessageForm::showEvent(QShowEvent* event) {
  TRichEditForm::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimised window is
  // restored; loading again then would discard the edits.
  if (!event->spontaneous()) {
    FormShow();
  }
}

void TInvoiceMessageForm::FormShow() {
  if (MessageRTF.empty() && !MessagePlain.empty()) {
    Editor->setPlainText(
        QString::fromStdString(MessagePlain).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  } else {
    Editor->clear();
  }
  ShowBody(MessageRTF);
}

void TInvoiceMessageForm::tbtnSaveClick() {
  TRichEditBodies bodies = TakeBodies();
  MessagePlain = std::move(bodies.Plain);
  MessageRTF = std::move(bodies.RTF);
  MessageHTML = std::move(bodies.HTML);
  Saved = true;
}

bool TInvoiceMessageForm::FormCloseQuery() {
  if (!Editor->document()->isModified()) {
    return true;
  }
  switch (MessageBox(this, "Do you want to save the changes?", "Editor Modified",
                     MB_ICONWARNING | MB_YESNOCANCEL)) {
    case IDYES:
      tbtnSaveClick();
      return true;
    case IDNO:
      // The message fields keep what they held, so after an earlier save Saved is still true and
      // that text stands.
      return true;
    default:
      return false;
  }
}

void TInvoiceMessageForm::done(int result) {
  // Stays false if FormCloseQuery throws, which keeps the form open. QDialog's accept and reject
  // both arrive here.
  bool close = false;
  Guarded([&] { close = FormCloseQuery(); });
  if (close) {
    QDialog::done(result);
  }
}

}  // namespace qb
