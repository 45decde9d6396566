#pragma once
// "Invoice Message": the small rich-text editor of the message printed on
// the invoices of one batch. The caller hands it the stored message (rich
// text, else plain text), shows it modally and, when it was saved, reads
// the message back as plain text, rich text and HTML. It talks to no
// server.

#include <QDialog>

#include <string>
#include <vector>

class QColorDialog;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QTextCharFormat;
class QTextEdit;
class QToolBar;
class QToolButton;

namespace qb {

class TInvoiceMessageForm : public QDialog {
  Q_OBJECT

 public:
  explicit TInvoiceMessageForm(QWidget* owner);
  ~TInvoiceMessageForm() override;

  std::string MessageRTF;
  std::string MessagePlain;
  std::string MessageHTML;
  bool Saved = false;
  // The point size the font list draws the font names at; 0 means 10.
  int PreviewSize = 0;

  QToolBar* StandardToolBar;
  QToolButton* BoldButton;
  QToolButton* ItalicButton;
  QToolButton* UnderlineButton;
  QToolButton* ColourButton;
  QComboBox* FontName;
  QLineEdit* edtFontSize;
  QSpinBox* UpDown1;
  QToolButton* LeftAlign;
  QToolButton* CenterAlign;
  QToolButton* RightAlign;
  QToolButton* BulletsButton;
  QToolButton* tbtnSave;
  QTextEdit* Editor;
  QColorDialog* ColorDialog1;

  // The height of a font list item (its name in its own font at the
  // preview size, once the form has shown).
  int FontItemHeight(int index) const;

  void SelectionChange();
  void BoldButtonClick();
  void ItalicButtonClick();
  void UnderlineButtonClick();
  void ColourButtonClick();
  void FontNameChange();
  void edtFontSizeChange();
  void AlignButtonClick(QToolButton* button);
  void BulletsButtonClick();
  void tbtnSaveClick();
  // Whether the form may close: asks about unsaved changes.
  bool FormCloseQuery();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;
  void done(int result) override;

 private:
  void FormCreate();
  void FormShow();
  // Sets the font list items' heights from their own fonts.
  void MeasureFontItems();
  // The text keeps 6 pixels from the editor's left and right edges.
  void SetMargins();
  int PreviewPointSize() const;
  // Applies the format to the selection, or, without one, at the end of
  // the text, where typing goes on.
  void FormatTarget(const QTextCharFormat& format);

  bool updating_ = false;
  std::vector<QString> fontNames_;
  std::vector<int> itemHeights_;
};

}  // namespace qb
