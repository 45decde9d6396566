#pragma once
// What the main form asks of its first MDI child, the main menu: its scale,
// whether its navigation bar is laid out, and the page protocol around logon,
// service changes and closing.

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace qb {

class TMainForm;
class TPageFrame;

class TMainMenuLink {
 public:
  virtual ~TMainMenuLink() = default;
  // The menu's window; null once it has closed.
  virtual QWidget* Form() const = 0;
  virtual void SetScale(int numerator) = 0;
  virtual bool IsLaidOut() const = 0;
  // Every page is asked, even after one refused.
  virtual bool CanCloseAllPages() = 0;
  virtual void DeactivateAllPages() = 0;
  // Fails closed and raises when the lock-outs cannot be read.
  virtual void ApplyMenuLockouts() = 0;
  // The page shown in the menu's tab control; null when none.
  virtual TPageFrame* ShownPage() const { return nullptr; }
};

// Makes the main menu for the main form (which adds it to its MDI area).
using TMainMenuFactory = std::function<std::unique_ptr<TMainMenuLink>(TMainForm& mainForm)>;

// The program's main menu form with the pages of the page registry.
std::unique_ptr<TMainMenuLink> MakeMainMenu(TMainForm& mainForm);

}  // namespace qb
