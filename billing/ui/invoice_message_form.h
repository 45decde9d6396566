#pragma once
// "Invoice Message": the small rich-text editor of the message printed on
// the invoices of one batch. The caller hands it the stored message (rich
// text, else plain text), shows it modally and, when it was saved, reads
// the message back as plain text, rich text and HTML. It talks to no
// server.

#include <string>

#include "shell/rich_edit_form.h"

namespace qb {

class TInvoiceMessageForm : public TRichEditForm {
  Q_OBJECT

 public:
  explicit TInvoiceMessageForm(QWidget* owner);
  ~TInvoiceMessageForm() override;

  std::string MessageRTF;
  std::string MessagePlain;
  std::string MessageHTML;
  bool Saved = false;

  void tbtnSaveClick() override;
  // Whether the form may close: asks about unsaved changes.
  bool FormCloseQuery();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void FormShow();
};

}  // namespace qb
