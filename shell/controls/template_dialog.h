#pragma once
// Base of the dialogs built from the program's dialog templates: the
// template's caption and font (its large-font twin at 13 points), and a
// modal run that ends with any integer result, as the templates' dialog
// procedures do.

#include <QDialog>

namespace qb {

// The template font at the large-font size when the scale numerator asks
// for it (13 or more).
int TemplateFontSize(int scaleNumerator);

class TTemplateDialog : public QDialog {
  Q_OBJECT

 public:
  TTemplateDialog(QWidget* owner, const QString& caption, int fontSize, int cancelResult);

  // Runs modally; the result is the value passed to EndDialog.
  int Execute();
  void EndDialog(int result) { done(result); }
  int CancelResult() const { return cancelResult_; }
  void SetCancelResult(int value) { cancelResult_ = value; }

  // Escape and the close box end with the cancel result.
  void reject() override;

 private:
  int cancelResult_;
};

}  // namespace qb
