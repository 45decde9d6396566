#pragma once
// The report preview window: shows the pages of a saved page file, pages
// through them and zooms, prints them through the printer selection dialog,
// exports them and e-mails them as a PDF. It owns its page file and deletes
// it when it is destroyed; it frees itself when closed. A plain widget, so
// the main form can put it in its MDI area.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

class QAction;
class QActionGroup;
class QFrame;
class QLabel;
class QMenu;
class QPrinter;
class QToolBar;
class QToolButton;

namespace qb {

class TArrowButton;
class TQRPreview;
class TQRPrinter;
class TQuickRep;
class TTAEdit;

class TPreviewForm : public QWidget {
  Q_OBJECT

 public:
  // Prepares Report, saves its pages to a new page file and takes that file
  // over; the report is left without a page printer, so it can be released
  // at once. A failure passes on and leaves no window.
  static TPreviewForm* CreateFromReport(QWidget* owner, TQuickRep& report);
  // Takes the page file over (it is deleted when the preview goes).
  static TPreviewForm* CreateFromFile(QWidget* owner, const std::string& fileName);
  ~TPreviewForm() override;

  std::unique_ptr<TQRPrinter> PagePrinter;
  std::string PageFileName;
  std::string Title;

  TQRPreview* QRPreview1;
  QFrame* pnlNavigator;
  TArrowButton* arwbtnFirst;
  TArrowButton* arwbtnPrev;
  TArrowButton* arwbtnNext;
  TArrowButton* arwbtnLast;
  TTAEdit* edtRecNum;
  QLabel* lblRecordCount;
  QToolBar* ToolBar1;
  QToolButton* btnPrint;
  QToolButton* btnZoom;
  QToolButton* btnExport;
  QToolButton* btnEmail;
  QToolButton* btnClose;
  QMenu* PopupMenu1;
  QAction* miPageWidth;
  QAction* mi100;
  QAction* mi150;
  QAction* mi200;
  QAction* miShrinkToFit;

  // The printer a job goes to: the page printer's chosen system printer
  // with its copies and duplex.
  std::function<std::unique_ptr<QPrinter>(const TQRPrinter&)> CreatePrinter;

  void UpdatePageInfo();
  void PageWidthClick();
  void ZoomClick(int percent);
  void ShrinkToFitClick();
  void arwbtnFirstClick();
  void arwbtnPrevClick();
  void arwbtnNextClick();
  void arwbtnLastClick();
  void PrintClick();
  void ExportClick();
  void EmailClick();

  // Writes the report as a PDF under its e-mail name in the temporary
  // folder; its full name.
  std::string WriteEmailAttachment();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  explicit TPreviewForm(QWidget* owner);
  void FormCreate();
  void FormShow();
  void PrintPages(const TQRPrinter& pages);
  void PrintRange(int printerIndex, int fromPage, int toPage, int copies);
  // Failures of the commands: the message is shown, the preview stays.
  void RunCommand(const std::function<void()>& command);

  QPointer<QWidget> owner_;
  bool shown_ = false;
};

}  // namespace qb
