#include <gtest/gtest.h>

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

#include "platform/report/qr_bands.h"
#include "platform/report/qr_controls.h"
#include "platform/report/qr_preview.h"
#include "platform/report/qr_printer.h"
#include "platform/report/quick_rep.h"
#include "platform/rtl/exception.h"
#include "platform/ui/beep.h"
#include "preview_test_helpers.h"
#include "shell/controls/arrow_button.h"
#include "shell/controls/select_item_dlg.h"
#include "shell/controls/ta_edit.h"
#include "shell/controls/widget_test_helpers.h"
#include "shell/mail/email_dlg_form.h"
#include "shell/preview/export_names.h"
#include "shell/preview/preview_form.h"
#include "shell/preview/select_printer.h"

namespace qb::test {
namespace {

// Closes the form and lets its deferred deletion run.
void CloseAndFlush(TPreviewForm* form) {
  QPointer<TPreviewForm> guard(form);
  form->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(guard.isNull());
}

std::string ReadHead(const std::string& fileName, int bytes) {
  QFile f(QString::fromStdString(fileName));
  if (!f.open(QIODevice::ReadOnly))
    return std::string();
  return f.read(bytes).toStdString();
}

class PreviewFormTest : public ::testing::Test {
 protected:
  // A shown preview of a page file of Pages pages ("Page 1", ...).
  TPreviewForm* OpenPreview(int pages) {
    const std::string file = temp_.Path() + "/pages.qrp";
    WritePageFile(file, pages);
    TPreviewForm* form = TPreviewForm::CreateFromFile(nullptr, file);
    form->show();
    return form;
  }

  void SetUp() override {
    SetBeepSink([this](unsigned) { ++beeps_; });
  }
  void TearDown() override { SetBeepSink(nullptr); }

  PrivateTempFolder temp_;
  int beeps_ = 0;
};

TEST_F(PreviewFormTest, CreateFromReportTakesThePagesAndTitlesShortTitlesByClass) {
  struct Case {
    std::string title;
    std::string expected;
  };
  for (const Case& c : {Case{"Weekly Roll", "Weekly Roll"}, Case{"Abc", "TQuickRep"},
                        Case{"", "TQuickRep"}, Case{"Roll", "Roll"}}) {
    TQuickRep rep;
    rep.ReportTitle = c.title;
    int rows = 0;
    rep.OnNeedData = [&rows](TQuickRep&, bool& more) { more = ++rows <= 10; };
    auto* detail = rep.AddBand(TQRBandType::rbDetail, "DetailBand1", 300);
    detail->Add<TQRLabel>("lblRow", 0, 0, 200, 20)->Caption = "Row";
    TPreviewForm* form = TPreviewForm::CreateFromReport(nullptr, rep);
    EXPECT_EQ(rep.QRPrinter(), nullptr) << "the report keeps no pages";
    EXPECT_EQ(form->Title, c.expected);
    EXPECT_EQ(form->windowTitle().toStdString(), c.expected);
    EXPECT_EQ(QFileInfo(QString::fromStdString(form->PageFileName)).fileName().left(3),
              QStringLiteral("QRP"));
    form->show();
    EXPECT_EQ(form->lblRecordCount->text(), QStringLiteral("of 4"));
    EXPECT_EQ(temp_.PageFiles().size(), 1);
    CloseAndFlush(form);
    EXPECT_TRUE(temp_.PageFiles().isEmpty()) << "closing deletes the page file";
  }
}

TEST_F(PreviewFormTest, AFailedPreparationLeavesNoWindowAndNoFile) {
  TQuickRep rep;
  rep.ReportTitle = "Broken report";
  rep.AddBand(TQRBandType::rbDetail, "DetailBand1", 20)
      ->Add<TQRExpr>("exprBad", 0, 0, 100, 20)
      ->Expression = "1 +";
  rep.OnNeedData = [](TQuickRep&, bool& more) { more = false; };
  rep.AddBand(TQRBandType::rbSummary, "SummaryBand1", 20)
      ->Add<TQRExpr>("exprBad2", 0, 0, 100, 20)
      ->Expression = "SUM(";
  EXPECT_THROW(TPreviewForm::CreateFromReport(nullptr, rep), Exception);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_EQ(qobject_cast<TPreviewForm*>(w), nullptr);
  EXPECT_TRUE(temp_.PageFiles().isEmpty());
}

TEST_F(PreviewFormTest, CreateFromFileTakesTheFileOver) {
  const std::string file = temp_.Path() + "/merged.qrp";
  WritePageFile(file, 2);
  TPreviewForm* form = TPreviewForm::CreateFromFile(nullptr, file);
  EXPECT_EQ(form->windowTitle().toStdString(), file);
  form->show();
  EXPECT_EQ(form->edtRecNum->text(), QStringLiteral("1"));
  EXPECT_EQ(form->lblRecordCount->text(), QStringLiteral("of 2"));
  form->btnClose->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));
}

TEST_F(PreviewFormTest, PagingBeepsOnlyPastTheEnds) {
  TPreviewForm* form = OpenPreview(3);
  struct Step {
    TArrowButton* button;
    int page;
    int beeps;
  };
  const Step steps[] = {
      {form->arwbtnPrev, 1, 1}, {form->arwbtnFirst, 1, 1}, {form->arwbtnNext, 2, 1},
      {form->arwbtnNext, 3, 1}, {form->arwbtnNext, 3, 2},  {form->arwbtnLast, 3, 2},
      {form->arwbtnPrev, 2, 2}, {form->arwbtnFirst, 1, 2}, {form->arwbtnLast, 3, 2},
  };
  int n = 0;
  for (const Step& s : steps) {
    s.button->click();
    EXPECT_EQ(form->QRPreview1->PageNumber(), s.page) << "step " << n;
    EXPECT_EQ(form->edtRecNum->text(), QString::number(s.page)) << "step " << n;
    EXPECT_EQ(beeps_, s.beeps) << "step " << n;
    ++n;
  }
  EXPECT_EQ(form->lblRecordCount->text(), QStringLiteral("of 3"));
  CloseAndFlush(form);
}

TEST_F(PreviewFormTest, ZoomMenuChoosesTheZoom) {
  TPreviewForm* form = OpenPreview(1);
  EXPECT_TRUE(form->miPageWidth->isChecked());
  EXPECT_EQ(form->QRPreview1->ZoomMode(), TQRPreview::TZoomMode::PageWidth);
  EXPECT_EQ(form->btnZoom->menu(), form->PopupMenu1);
  struct Case {
    QAction* item;
    TQRPreview::TZoomMode mode;
    double percent;  // 0: depends on the window
  };
  const Case cases[] = {{form->mi150, TQRPreview::TZoomMode::Percent, 150},
                        {form->mi100, TQRPreview::TZoomMode::Percent, 100},
                        {form->mi200, TQRPreview::TZoomMode::Percent, 200},
                        {form->miShrinkToFit, TQRPreview::TZoomMode::WholePage, 0},
                        {form->miPageWidth, TQRPreview::TZoomMode::PageWidth, 0}};
  for (const Case& c : cases) {
    c.item->trigger();
    EXPECT_TRUE(c.item->isChecked()) << c.item->text().toStdString();
    EXPECT_EQ(form->QRPreview1->ZoomMode(), c.mode) << c.item->text().toStdString();
    if (c.percent > 0) {
      EXPECT_DOUBLE_EQ(form->QRPreview1->Zoom(), c.percent);
    }
  }
  int checked = 0;
  for (QAction* a : form->PopupMenu1->actions())
    checked += a->isChecked() ? 1 : 0;
  EXPECT_EQ(checked, 1);
  CloseAndFlush(form);
}

TEST_F(PreviewFormTest, ExportWritesEachFormatUnderItsExtension) {
  TPreviewForm* form = OpenPreview(2);
  form->Title = "Roll 2024.v1";
  const std::string magic[] = {"%PDF", std::string("\xD0\xCF\x11\xE0", 4), "<", "", "{\\rtf"};
  for (size_t i = 0; i < kExportFormats.size(); ++i) {
    QString caption, okText, offered;
    QStringList filters;
    const QString typed =
        QString::fromStdString(temp_.Path()) + QStringLiteral("/out%1.txt").arg(i);
    WhenModal<TSelectItemDlg>([&](TSelectItemDlg* dlg) {
      caption = dlg->windowTitle();
      okText = dlg->OkButton()->text();
      EXPECT_EQ(dlg->List()->count(), 5);
      EXPECT_FALSE(dlg->OkButton()->isEnabled()) << "nothing preselected";
      dlg->List()->setCurrentRow(static_cast<int>(i));
      dlg->OkButton()->click();
    });
    WhenModal<QFileDialog>([&](QFileDialog* dlg) {
      offered = QFileInfo(dlg->selectedFiles().value(0)).fileName();
      filters = dlg->nameFilters();
      dlg->selectFile(typed);
      static_cast<QDialog*>(dlg)->accept();
    });
    form->ExportClick();
    const std::string ext = kExportFormats[i].Extension;
    EXPECT_EQ(caption, QStringLiteral("Select Export Format"));
    EXPECT_EQ(okText, QStringLiteral("Save"));
    EXPECT_EQ(offered.toStdString(), "Roll 2024" + ext);
    EXPECT_EQ(filters.size(), 1);
    const std::string written = temp_.Path() + "/out" + std::to_string(i) + ext;
    ASSERT_TRUE(QFile::exists(QString::fromStdString(written))) << written;
    EXPECT_FALSE(QFile::exists(typed));
    const std::string head = ReadHead(written, 8);
    if (kExportFormats[i].Format == TQRExportFormat::TIF)
      EXPECT_TRUE(head.rfind("II*", 0) == 0 || head.rfind("MM", 0) == 0) << head;
    else
      EXPECT_EQ(head.substr(0, magic[i].size()), magic[i]) << ext;
  }
  EXPECT_EQ(PdfPageTexts(temp_.Path() + "/out0.pdf"),
            (std::vector<std::string>{"Page 1", "Page 2"}));
  CloseAndFlush(form);
}

TEST_F(PreviewFormTest, CancellingTheExportWritesNothing) {
  TPreviewForm* form = OpenPreview(1);
  WhenModal<TSelectItemDlg>([](TSelectItemDlg* dlg) { dlg->reject(); });
  form->btnExport->click();
  WhenModal<TSelectItemDlg>([](TSelectItemDlg* dlg) {
    dlg->List()->setCurrentRow(0);
    dlg->OkButton()->click();
  });
  WhenModal<QFileDialog>([](QFileDialog* dlg) { dlg->reject(); });
  form->btnExport->click();
  EXPECT_EQ(QDir(QString::fromStdString(temp_.Path())).entryList(QDir::Files),
            QStringList{QStringLiteral("pages.qrp")});
  CloseAndFlush(form);
}

TEST_F(PreviewFormTest, AFailedExportIsShownAndThePreviewStays) {
  TPreviewForm* form = OpenPreview(1);
  QString shown;
  WhenModal<TSelectItemDlg>([](TSelectItemDlg* dlg) {
    dlg->List()->setCurrentRow(0);
    dlg->OkButton()->click();
  });
  WhenModal<QFileDialog>([](QFileDialog* dlg) {
    dlg->selectFile(QStringLiteral("/nonexistent-folder/out.pdf"));
    static_cast<QDialog*>(dlg)->accept();
  });
  WhenModal<QMessageBox>([&](QMessageBox* box) {
    shown = box->text();
    box->accept();
  });
  form->ExportClick();
  EXPECT_FALSE(shown.isEmpty());
  EXPECT_TRUE(form->isVisible());
  CloseAndFlush(form);
}

// Prints through the dialog to a PDF file; returns each printed page's text.
class PrintTest : public PreviewFormTest {
 protected:
  struct Job {
    int copies;
    bool duplex;
    int pages;
  };

  std::vector<std::string> Print(TPreviewForm* form,
                                 const std::function<void(TfrmSelectPrinter*)>& choose) {
    const std::string pdf = temp_.Path() + "/printed.pdf";
    QFile::remove(QString::fromStdString(pdf));
    form->CreatePrinter = [this, pdf](const TQRPrinter& pages) {
      jobs_.push_back({pages.Copies(), pages.Duplex, pages.PageCount()});
      auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
      printer->setOutputFormat(QPrinter::PdfFormat);
      printer->setOutputFileName(QString::fromStdString(pdf));
      return printer;
    };
    WhenModal<TfrmSelectPrinter>([choose](TfrmSelectPrinter* dlg) {
      choose(dlg);
      dlg->BitBtn1->click();
    });
    form->btnPrint->click();
    if (!QFile::exists(QString::fromStdString(pdf)))
      return {};
    return PdfPageTexts(pdf);
  }

  std::vector<Job> jobs_;
};

TEST_F(PrintTest, AllPagesOneCopyPrintsTheShownPagesWithDuplexOff) {
  TPreviewForm* form = OpenPreview(3);
  form->PagePrinter->Duplex = true;
  EXPECT_EQ(Print(form, [](TfrmSelectPrinter*) {}),
            (std::vector<std::string>{"Page 1", "Page 2", "Page 3"}));
  ASSERT_EQ(jobs_.size(), 1u);
  EXPECT_EQ(jobs_[0].copies, 1);
  EXPECT_FALSE(jobs_[0].duplex);
  EXPECT_FALSE(form->PagePrinter->Duplex);
  EXPECT_EQ(temp_.PageFiles().size(), 0) << "no job files, the page file lives elsewhere";
  CloseAndFlush(form);
}

TEST_F(PrintTest, RangesCurrentPageAndCopiesRepeatPagesInOneJob) {
  struct Case {
    const char* name;
    std::function<void(TfrmSelectPrinter*)> choose;
    std::vector<std::string> printed;
  };
  const std::vector<Case> cases = {
      {"two copies of 2..3",
       [](TfrmSelectPrinter* d) {
         d->RangeRb->click();
         d->FromEdt->setText(QStringLiteral("2"));
         d->ToEdt->setText(QStringLiteral("3"));
         d->CopiesSe->setValue(2);
       },
       {"Page 2", "Page 3", "Page 2", "Page 3"}},
      {"current page", [](TfrmSelectPrinter* d) { d->rbCurrentPage->click(); }, {"Page 2"}},
      {"all pages, three copies",
       [](TfrmSelectPrinter* d) { d->CopiesSe->setValue(3); },
       {"Page 1", "Page 2", "Page 3", "Page 1", "Page 2", "Page 3", "Page 1", "Page 2", "Page 3"}},
      {"range past the end",
       [](TfrmSelectPrinter* d) {
         d->RangeRb->click();
         d->FromEdt->setText(QStringLiteral("3"));
         d->ToEdt->setText(QStringLiteral("9"));
       },
       {"Page 3"}},
  };
  TPreviewForm* form = OpenPreview(3);
  form->arwbtnNext->click();
  for (const Case& c : cases) {
    jobs_.clear();
    EXPECT_EQ(Print(form, c.choose), c.printed) << c.name;
    ASSERT_EQ(jobs_.size(), 1u) << c.name;
    EXPECT_EQ(jobs_[0].copies, 1) << c.name << ": copies are pages, not a driver count";
    EXPECT_EQ(jobs_[0].pages, static_cast<int>(c.printed.size())) << c.name;
    EXPECT_EQ(temp_.PageFiles().size(), 0) << c.name << ": the job's page files are gone";
  }
  EXPECT_EQ(form->PagePrinter->PageCount(), 3);
  CloseAndFlush(form);
}

TEST_F(PrintTest, CancellingThePrinterDialogPrintsNothing) {
  TPreviewForm* form = OpenPreview(2);
  bool printed = false;
  form->CreatePrinter = [&printed](const TQRPrinter&) -> std::unique_ptr<QPrinter> {
    printed = true;
    return nullptr;
  };
  WhenModal<TfrmSelectPrinter>([](TfrmSelectPrinter* dlg) { dlg->BitBtn2->click(); });
  form->PrintClick();
  EXPECT_FALSE(printed);
  CloseAndFlush(form);
}

TEST_F(PreviewFormTest, EmailAttachmentStaysInTheTemporaryFolder) {
  TPreviewForm* form = OpenPreview(1);
  const QString folder = QDir(QString::fromStdString(temp_.Path())).canonicalPath();
  struct Case {
    std::string title;
    std::string name;
  };
  for (const Case& c :
       {Case{"Family Details - Smith", "Family Details - Smith.pdf"},
        Case{"../../outside/Report", "..-..pdf"}, Case{"/etc/passwd", "-etc-passwd.pdf"},
        Case{"..", "..pdf"}, Case{"a\\b:c*d?e\"f<g>h|i\x01j", "a-b-c-d-e-f-g-h-i-j.pdf"},
        Case{"Receipt 12.old", "Receipt 12.pdf"}}) {
    form->Title = c.title;
    const QFileInfo written(QString::fromStdString(form->WriteEmailAttachment()));
    EXPECT_EQ(written.fileName().toStdString(), c.name);
    EXPECT_EQ(written.absoluteDir().canonicalPath(), folder) << c.title;
    EXPECT_EQ(ReadHead(written.filePath().toStdString(), 4), "%PDF");
    EXPECT_EQ(written.permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
  }
  CloseAndFlush(form);
}

TEST_F(PreviewFormTest, EmailAttachmentDoesNotFollowAPlantedLink) {
  TPreviewForm* form = OpenPreview(1);
  form->Title = "Invoice";
  QTemporaryDir elsewhere;
  const QString victim = elsewhere.path() + QStringLiteral("/victim.txt");
  {
    QFile f(victim);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep");
  }
  const QString planted = QString::fromStdString(temp_.Path()) + QStringLiteral("/Invoice.pdf");
  ASSERT_TRUE(QFile::link(victim, planted));
  const std::string path = form->WriteEmailAttachment();
  EXPECT_FALSE(QFileInfo(QString::fromStdString(path)).isSymLink());
  EXPECT_EQ(ReadHead(path, 4), "%PDF");
  EXPECT_EQ(ReadHead(victim.toStdString(), 10), "keep");
  CloseAndFlush(form);
}

TEST_F(PreviewFormTest, EmailCommandHandsThePdfToTheMailDialog) {
  TPreviewForm* form = OpenPreview(2);
  form->Title = "Weekly Roll";
  std::string sent;
  std::vector<std::string> pages;
  QString shown;
  WhenModal<TEmailDlgForm>([&](TEmailDlgForm* dlg) {
    EXPECT_EQ(dlg->parentWidget(), form);
    sent = dlg->AttachmentFileName;
    pages = PdfPageTexts(sent);
    shown = dlg->findChild<QLabel*>(QStringLiteral("lblAttachmentName"))->text();
    dlg->reject();
  });
  ASSERT_TRUE(form->btnEmail->isEnabled());
  form->btnEmail->click();
  EXPECT_EQ(shown, QStringLiteral("Weekly Roll.pdf"));
  EXPECT_EQ(pages, (std::vector<std::string>{"Page 1", "Page 2"}));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(sent))) << "the dialog deletes its PDF";
  CloseAndFlush(form);
}

}  // namespace
}  // namespace qb::test
