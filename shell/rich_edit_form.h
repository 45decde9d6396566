#pragma once
// The base of the program's small rich-text editors: a formatting toolbar
// (bold, italic, underline, colour, font, size, alignment, bullets, save)
// over a rich edit. The toolbar follows the caret; a change applies to the
// selection or, without one, to the text typed at the end. Each editor
// lays the widgets out itself and decides what its save button does.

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

// The editor's text in the three forms it is kept in; all three empty when
// the plain text is.
struct TRichEditBodies {
  std::string Plain;  // lines ended by CR LF
  std::string RTF;
  std::string HTML;  // web addresses made links
};

class TRichEditForm : public QDialog {
  Q_OBJECT

 public:
  explicit TRichEditForm(QWidget* owner);
  ~TRichEditForm() override;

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
  virtual void tbtnSaveClick() = 0;

 protected:
  // Loads the rich text (none: the editor stays empty), then focuses the
  // editor unmodified, updates the toolbar and has the font list measured.
  void ShowBody(const std::string& rtf);
  // The editor's text in its three forms; the editor becomes unmodified.
  TRichEditBodies TakeBodies();

  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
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
