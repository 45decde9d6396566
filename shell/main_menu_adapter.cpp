#include <QPointer>

#include "shell/main_form.h"
#include "shell/main_menu_form.h"
#include "shell/main_menu_link.h"
#include "shell/page_control.h"
#include "shell/page_registry.h"

namespace qb {

namespace {

// The main menu form as the main form sees it.
class TMainMenuAdapter : public TMainMenuLink {
 public:
  explicit TMainMenuAdapter(TMainForm& mainForm)
      : form_(new TMainMenuForm(mainForm.Gateway(), mainForm.MdiArea, TPageRegistry::Global())) {}

  QWidget* Form() const override { return form_; }
  void SetScale(int numerator) override {
    if (form_)
      form_->SetScale(numerator);
  }
  bool IsLaidOut() const override { return form_ && form_->IsLaidOut(); }
  bool CanCloseAllPages() override { return !form_ || form_->CanCloseAllPages(); }
  void DeactivateAllPages() override {
    if (form_)
      form_->DeactivateAllPages();
  }
  void ApplyMenuLockouts() override {
    if (form_)
      form_->ApplyMenuLockouts();
  }
  TPageFrame* ShownPage() const override {
    TTabSheet* sheet = form_ ? form_->PageControl1->ActivePage() : nullptr;
    return sheet ? sheet->Frame() : nullptr;
  }

 private:
  QPointer<TMainMenuForm> form_;
};

}  // namespace

std::unique_ptr<TMainMenuLink> MakeMainMenu(TMainForm& mainForm) {
  return std::make_unique<TMainMenuAdapter>(mainForm);
}

}  // namespace qb
