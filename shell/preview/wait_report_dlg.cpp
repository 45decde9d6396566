#include "shell/preview/wait_report_dlg.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "platform/ui/window_utils.h"
#include "shell/controls/animate_image.h"
#include "shell/controls/image_list.h"

namespace qb {

namespace {

constexpr int kFrameCount = 12;
constexpr int kFrameSize = 32;
// The picture's own pace is 100 ms a frame; it runs at half speed.
constexpr int kFrameInterval = 200;

// A ring of dots whose brightest dot moves one place a frame.
QPixmap SpinnerFrame(int frame) {
  QPixmap pixmap(kFrameSize, kFrameSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(kFrameSize / 2.0, kFrameSize / 2.0);
  for (int i = 0; i < kFrameCount; ++i) {
    const int age = (frame - i + kFrameCount) % kFrameCount;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 64, 160, 255 - age * 18));
    painter.drawEllipse(QPointF(0, -11), 3, 3);
    painter.rotate(360.0 / kFrameCount);
  }
  return pixmap;
}

}  // namespace

TWaitReportDlg::TWaitReportDlg(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowStaysOnTopHint),
      frames_(new TCustomImageList(QSize(kFrameSize, kFrameSize), this)) {
  setObjectName(QStringLiteral("WaitReportDlg"));
  setWindowTitle(QStringLiteral("Preparing Report"));
  for (int i = 0; i < kFrameCount; ++i)
    frames_->Add(SpinnerFrame(i));
  auto* layout = new QHBoxLayout(this);
  Image1 = new TAnimateImage(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->SetImages(frames_);
  Image1->SetInterval(kFrameInterval);
  Image1->SetAutoSize(true);
  Image1->setFixedSize(kFrameSize, kFrameSize);
  Image1->SetActive(true);
  Label1 = new QLabel(QStringLiteral("The report is being calculated. Please wait ..."), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  layout->addWidget(Image1);
  layout->addWidget(Label1);
}

TWaitReportDlg::~TWaitReportDlg() = default;

void TWaitReportDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CentreWindow(this);
}

void TWaitReportDlg::closeEvent(QCloseEvent* event) {
  // Only the owner ends it, once the report is ready.
  event->ignore();
}

}  // namespace qb
