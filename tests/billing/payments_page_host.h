// The Payments page in a page control of a main window, as the main menu
// hosts it, for the page's tests.
#pragma once

#include <QMainWindow>
#include <memory>

#include "billing/ui/payments_frame.h"
#include "platform/ui/post_message.h"
#include "shell/page_control.h"

namespace qb::test {

class PaymentsPageHost {
 public:
  PaymentsPageHost() : host_(std::make_unique<QMainWindow>()) {
    pages_ = new TPageControl(host_.get(), host_.get());
    host_->setCentralWidget(pages_);
    host_->resize(1100, 600);
    host_->show();
  }

  // A fresh page on a sheet of its own, activated and shown; its loads are
  // still running.
  TPaymentsFrame* Open(TVyDataModule& gateway) {
    auto* sheet = new TTabSheet;
    pages_->AddSheet(sheet, QStringLiteral("Payments"));
    auto* page = new TPaymentsFrame(sheet, gateway);
    sheet->SetFrame(page);
    page->SetScale(10);
    page->Activate(Window());
    page->PageShowing(true);
    return page;
  }

  HWND Window() const { return WindowHandle(host_.get()); }

 private:
  std::unique_ptr<QMainWindow> host_;
  TPageControl* pages_ = nullptr;
};

}  // namespace qb::test
