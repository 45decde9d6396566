#include "shell/preview/preview_form.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/file_utils.h"
#include "platform/msgbox/message_box.h"
#include "platform/report/page_file_tools.h"
#include "platform/report/qr_preview.h"
#include "platform/report/qr_printer.h"
#include "platform/report/quick_rep.h"
#include "platform/report/report_export.h"
#include "platform/rtl/exception.h"
#include "platform/ui/beep.h"
#include "shell/controls/arrow_button.h"
#include "shell/controls/file_dialogs.h"
#include "shell/controls/select_item_dlg.h"
#include "shell/controls/ta_edit.h"
#include "shell/mail/email_dlg_form.h"
#include "shell/preview/export_names.h"
#include "shell/preview/select_printer.h"
#include "shell/preview/wait_report_dlg.h"

namespace qb {

namespace {

TArrowButton* NewArrow(QWidget* parent, const char* name, TOrientation orientation, bool endStop,
                       int tag) {
  auto* button = new TArrowButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->SetOrientation(orientation);
  button->SetEndStop(endStop);
  button->setProperty("Tag", tag);
  button->setFixedSize(24, 22);
  return button;
}

QToolButton* NewToolButton(QToolBar* bar, const char* name, const QString& caption,
                           QStyle::StandardPixmap icon) {
  auto* button = new QToolButton(bar);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(caption);
  button->setIcon(bar->style()->standardIcon(icon));
  button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  bar->addWidget(button);
  return button;
}

// The page files of one print job, removed in reverse order of creation
// once the job has gone through.
struct TPrintFiles {
  std::string Whole = NewQRPTempFile();
  std::string Range = NewQRPTempFile();
  std::string Merged = NewQRPTempFile();
  void Remove() const {
    std::remove(Merged.c_str());
    std::remove(Range.c_str());
    std::remove(Whole.c_str());
  }
};

// A new file only this user can write, so that a name in the shared
// temporary folder cannot be a link planted to point elsewhere.
void CreatePrivateFile(const std::string& fileName) {
  if (::unlink(fileName.c_str()) != 0 && errno != ENOENT)
    throw Exception("Cannot replace " + fileName + ": " + std::strerror(errno));
  const int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
  if (fd < 0)
    throw Exception("Cannot create " + fileName + ": " + std::strerror(errno));
  ::close(fd);
}

}  // namespace

TPreviewForm::TPreviewForm(QWidget* owner) : QWidget(nullptr), owner_(owner) {
  setObjectName(QStringLiteral("PreviewForm"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Report Preview"));
  CreatePrinter = [](const TQRPrinter& printer) { return printer.NewSystemPrinter(); };

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  auto* zoomGroup = new QActionGroup(this);
  auto zoomItem = [&](const char* name, const QString& caption) {
    QAction* action = PopupMenu1->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    action->setCheckable(true);
    zoomGroup->addAction(action);
    return action;
  };
  miPageWidth = zoomItem("miPageWidth", QStringLiteral("Page Width"));
  mi100 = zoomItem("mi100", QStringLiteral("100%"));
  mi150 = zoomItem("mi150", QStringLiteral("150%"));
  mi200 = zoomItem("mi200", QStringLiteral("200%"));
  miShrinkToFit = zoomItem("miShrinkToFit", QStringLiteral("ShrinkToFit"));
  connect(miPageWidth, &QAction::triggered, this, [this] { PageWidthClick(); });
  connect(mi100, &QAction::triggered, this, [this] { ZoomClick(100); });
  connect(mi150, &QAction::triggered, this, [this] { ZoomClick(150); });
  connect(mi200, &QAction::triggered, this, [this] { ZoomClick(200); });
  connect(miShrinkToFit, &QAction::triggered, this, [this] { ShrinkToFitClick(); });

  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  btnPrint =
      NewToolButton(ToolBar1, "btnPrint", QStringLiteral("Print .."), QStyle::SP_DialogSaveButton);
  btnZoom =
      NewToolButton(ToolBar1, "btnZoom", QStringLiteral("Zoom"), QStyle::SP_FileDialogContentsView);
  btnZoom->setMenu(PopupMenu1);
  btnZoom->setPopupMode(QToolButton::InstantPopup);
  btnExport = NewToolButton(ToolBar1, "btnExport", QStringLiteral("Export .."),
                            QStyle::SP_DialogOpenButton);
  btnEmail =
      NewToolButton(ToolBar1, "btnEmail", QStringLiteral("Email .."), QStyle::SP_FileLinkIcon);
  ToolBar1->addSeparator();
  btnClose =
      NewToolButton(ToolBar1, "btnClose", QStringLiteral("Close"), QStyle::SP_DialogCloseButton);
  connect(btnPrint, &QToolButton::clicked, this, [this] { PrintClick(); });
  connect(btnExport, &QToolButton::clicked, this, [this] { ExportClick(); });
  connect(btnEmail, &QToolButton::clicked, this, [this] { EmailClick(); });
  connect(btnClose, &QToolButton::clicked, this, &QWidget::close);
  layout->addWidget(ToolBar1);

  QRPreview1 = new TQRPreview(this);
  QRPreview1->setObjectName(QStringLiteral("QRPreview1"));
  QRPreview1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(QRPreview1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { PopupMenu1->popup(QRPreview1->mapToGlobal(pos)); });
  layout->addWidget(QRPreview1, 1);

  pnlNavigator = new QFrame(this);
  pnlNavigator->setObjectName(QStringLiteral("pnlNavigator"));
  pnlNavigator->setFrameShape(QFrame::StyledPanel);
  auto* nav = new QHBoxLayout(pnlNavigator);
  nav->setContentsMargins(4, 2, 4, 2);
  nav->addStretch();
  nav->addWidget(new QLabel(QStringLiteral("Page"), pnlNavigator));
  arwbtnFirst = NewArrow(pnlNavigator, "arwbtnFirst", TOrientation::orLeft, true, 1);
  arwbtnPrev = NewArrow(pnlNavigator, "arwbtnPrev", TOrientation::orLeft, false, 2);
  edtRecNum = new TTAEdit(pnlNavigator);
  edtRecNum->setObjectName(QStringLiteral("edtRecNum"));
  edtRecNum->SetAlignment(TAlignment::taCenter);
  edtRecNum->setReadOnly(true);
  edtRecNum->setFixedWidth(48);
  arwbtnNext = NewArrow(pnlNavigator, "arwbtnNext", TOrientation::orRight, false, 3);
  arwbtnLast = NewArrow(pnlNavigator, "arwbtnLast", TOrientation::orRight, true, 4);
  lblRecordCount = new QLabel(QStringLiteral("of 0"), pnlNavigator);
  lblRecordCount->setObjectName(QStringLiteral("lblRecordCount"));
  nav->addWidget(arwbtnFirst);
  nav->addWidget(arwbtnPrev);
  nav->addWidget(edtRecNum);
  nav->addWidget(arwbtnNext);
  nav->addWidget(arwbtnLast);
  nav->addWidget(lblRecordCount);
  nav->addStretch();
  connect(arwbtnFirst, &QPushButton::clicked, this, [this] { arwbtnFirstClick(); });
  connect(arwbtnPrev, &QPushButton::clicked, this, [this] { arwbtnPrevClick(); });
  connect(arwbtnNext, &QPushButton::clicked, this, [this] { arwbtnNextClick(); });
  connect(arwbtnLast, &QPushButton::clicked, this, [this] { arwbtnLastClick(); });
  layout->addWidget(pnlNavigator);
  resize(800, 600);
}

TPreviewForm* TPreviewForm::CreateFromReport(QWidget* owner, TQuickRep& report) {
  std::unique_ptr<TPreviewForm> form(new TPreviewForm(owner));
  {
    TWaitReportDlg wait(owner);
    wait.show();
    QApplication::processEvents();
    report.Prepare();
    form->Title = report.ReportTitle;
    if (QString::fromStdString(form->Title).size() < 4)
      form->Title = report.ClassName();
    form->PageFileName = NewQRPTempFile();
    report.QRPrinter()->Save(form->PageFileName);
    report.TakeQRPrinter();
  }
  form->FormCreate();
  return form.release();
}

TPreviewForm* TPreviewForm::CreateFromFile(QWidget* owner, const std::string& fileName) {
  std::unique_ptr<TPreviewForm> form(new TPreviewForm(owner));
  form->PageFileName = fileName;
  form->Title = fileName;
  form->FormCreate();
  return form.release();
}

TPreviewForm::~TPreviewForm() {
  PagePrinter.reset();
  if (!PageFileName.empty())
    std::remove(PageFileName.c_str());
}

void TPreviewForm::FormCreate() {
  PagePrinter = std::make_unique<TQRPrinter>();
  setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  if (QString::fromStdString(Title).size() > 3)
    setWindowTitle(QString::fromStdString(Title));
}

void TPreviewForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!shown_) {
    shown_ = true;
    RunCommand([this] { FormShow(); });
  }
}

void TPreviewForm::FormShow() {
  PagePrinter->Load(PageFileName);
  QRPreview1->SetQRPrinter(PagePrinter.get());
  PageWidthClick();
  miPageWidth->setChecked(true);
  UpdatePageInfo();
}

void TPreviewForm::closeEvent(QCloseEvent* event) {
  if (PagePrinter)
    PagePrinter->ClosePreview();
  QWidget::closeEvent(event);
}

void TPreviewForm::UpdatePageInfo() {
  edtRecNum->setText(QString::number(QRPreview1->PageNumber()));
  lblRecordCount->setText(QStringLiteral("of %1").arg(PagePrinter ? PagePrinter->PageCount() : 0));
}

void TPreviewForm::PageWidthClick() {
  QRPreview1->ZoomToWidth();
}

void TPreviewForm::ZoomClick(int percent) {
  QRPreview1->SetZoom(percent);
}

void TPreviewForm::ShrinkToFitClick() {
  QRPreview1->ZoomToFit();
}

void TPreviewForm::arwbtnFirstClick() {
  QRPreview1->SetPageNumber(1);
  UpdatePageInfo();
}

void TPreviewForm::arwbtnPrevClick() {
  if (QRPreview1->PageNumber() > 1) {
    QRPreview1->SetPageNumber(QRPreview1->PageNumber() - 1);
    UpdatePageInfo();
  } else {
    MessageBeep();
  }
}

void TPreviewForm::arwbtnNextClick() {
  if (QRPreview1->PageNumber() < PagePrinter->PageCount()) {
    QRPreview1->SetPageNumber(QRPreview1->PageNumber() + 1);
    UpdatePageInfo();
  } else {
    MessageBeep();
  }
}

void TPreviewForm::arwbtnLastClick() {
  QRPreview1->SetPageNumber(PagePrinter->PageCount());
  UpdatePageInfo();
}

void TPreviewForm::RunCommand(const std::function<void()>& command) {
  try {
    command();
  } catch (const std::exception& e) {
    MessageBox(this, e.what(), QApplication::applicationDisplayName().toStdString(),
               MB_OK | MB_ICONERROR);
  }
}

void TPreviewForm::PrintPages(const TQRPrinter& pages) {
  std::unique_ptr<QPrinter> printer = CreatePrinter(pages);
  pages.PrintTo(*printer);
}

void TPreviewForm::PrintClick() {
  RunCommand([this] {
    int printerIndex = -1;
    int fromPage = 0;
    int toPage = 0;
    int copies = 1;
    {
      TfrmSelectPrinter dlg(nullptr);
      dlg.PagePrinter = PagePrinter.get();
      dlg.PrinterIndex = PagePrinter->PrinterIndex();
      dlg.CurrentPage = QRPreview1->PageNumber();
      if (dlg.exec() != QDialog::Accepted)
        return;
      printerIndex = dlg.cbPrinters->currentIndex();
      fromPage = dlg.FromPage;
      toPage = dlg.ToPage;
      copies = dlg.Copies;
    }
    PagePrinter->SetPrinterIndex(printerIndex);
    if (fromPage > 0 || copies > 1) {
      PrintRange(PagePrinter->PrinterIndex(), fromPage, toPage, copies);
    } else {
      PagePrinter->SetCopies(1);
      PagePrinter->Duplex = false;
      PrintPages(*PagePrinter);
    }
  });
}

void TPreviewForm::PrintRange(int printerIndex, int fromPage, int toPage, int copies) {
  const TPrintFiles files;
  PagePrinter->Save(files.Whole);
  ExtractQRPPages(files.Whole, files.Range, fromPage, toPage);
  TQRPrinter job;
  job.SetPrinterIndex(printerIndex);
  if (copies <= 1) {
    job.Load(files.Range);
  } else {
    // Copies go out as repeated pages of one job, whatever the driver can do.
    const std::vector<std::string> list(static_cast<size_t>(copies), files.Range);
    MergeQRPFiles(files.Merged, &list);
    job.Load(files.Merged);
  }
  PrintPages(job);
  files.Remove();
}

void TPreviewForm::ExportClick() {
  RunCommand([this] {
    TSelectItemParams params;
    params.Caption = "Select Export Format";
    params.OkText = "Save";
    for (const TExportFormatEntry& entry : kExportFormats)
      params.Items.push_back({entry.Text, 0});
    const int index = ShowSelectItemDlg(this, params);
    if (index < 0 || index >= static_cast<int>(kExportFormats.size()))
      return;
    const TExportFormatEntry& entry = kExportFormats[static_cast<size_t>(index)];
    std::string fileName;
    ShowSaveFileDlg(this, DefaultExportName(Title, entry.Extension), "Save Output To ..", fileName,
                    std::string(), entry.Filter);
    if (fileName.empty())
      return;
    ExportPageFile(entry.Format, PageFileName, ChangeFileExt(fileName, entry.Extension), Title);
  });
}

std::string TPreviewForm::WriteEmailAttachment() {
  const std::string path = EmailAttachmentPath(GetTempFolder(), Title);
  CreatePrivateFile(path);
  ExportPageFile(TQRExportFormat::PDF, PageFileName, path, Title);
  return path;
}

void TPreviewForm::EmailClick() {
  // The dialog deletes the PDF once it is sent or the dialog closes.
  RunCommand([this] { ShowEmailReportDlg(this, WriteEmailAttachment()); });
}

}  // namespace qb
