#include <QLabel>
#include <QVBoxLayout>

#include "shell/main_menu_link.h"

namespace qb {

namespace {

class TEmptyMainMenu : public TMainMenuLink {
 public:
  TEmptyMainMenu() : form_(new QWidget) {
    form_->setObjectName(QStringLiteral("MainMenuForm"));
    form_->setWindowTitle(QStringLiteral("Main Menu"));
    auto* layout = new QVBoxLayout(form_);
    layout->addWidget(new QLabel(QStringLiteral("No pages are available."), form_));
  }

  QWidget* Form() const override { return form_; }
  void SetScale(int) override {}
  bool IsLaidOut() const override { return true; }
  bool CanCloseAllPages() override { return true; }
  void DeactivateAllPages() override {}
  void ApplyMenuLockouts() override {}

 private:
  QPointer<QWidget> form_;
};

}  // namespace

std::unique_ptr<TMainMenuLink> MakeEmptyMainMenu(TMainForm&) {
  return std::make_unique<TEmptyMainMenu>();
}

}  // namespace qb
