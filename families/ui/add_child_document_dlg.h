#pragma once
// "Add Child Document": a file chosen under the documents root and a
// description not yet used for the child; OK is enabled once both are
// accepted.

#include <QDialog>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace qb {

class TdlgAddChildDocument : public QDialog {
  Q_OBJECT

 public:
  // root: the documents root as the page passes it on; descriptions: the
  // child's existing ones.
  TdlgAddChildDocument(QWidget* owner, std::string root, std::vector<std::string> descriptions);

  QToolButton* spbtnSelectDocument;
  QLabel* lblRelativePath;
  QLabel* lblChildDocsRootFolder;
  QLineEdit* edtDocDescription;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

  // The accepted file's path relative to the root.
  const std::string& RelativePath() const { return relativePath_; }

  void FormShow();
  void spbtnSelectDocumentClick();
  void edtDocDescriptionChange();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void UpdateOK();

  std::string root_;
  std::vector<std::string> descriptions_;
  std::string relativePath_;
  bool fileAccepted_ = false;
  bool descriptionAccepted_ = false;
};

}  // namespace qb
