#pragma once
// The base of every page the main menu shows in its tab control. The host
// drives the protocol: CanOpen when created, SetScale, Activate once
// parented, PageShowing when shown or left, CanLeave before it is replaced
// or closed, and Deactivate exactly once before it is freed.

#include <QFrame>

#include "platform/ui/post_message.h"

class QLabel;

namespace qb {

class TPageFrame : public QFrame {
  Q_OBJECT

 public:
  explicit TPageFrame(QWidget* owner = nullptr);

  // The page's title: the tab's caption and, while shown, the host form's.
  QLabel* lblCaption;
  // The host form's window: owner of the page's boxes and target of what
  // the page posts to its host.
  HWND OwnerWnd = 0;
  // Scale numerator over 10 (10 = designed size).
  int ScaleNum = 0;
  // The page's menu number: its lock-out item and its tab icon.
  int Tag = 0;

  virtual void Activate(HWND ownerWnd);
  virtual void Deactivate();
  // Prompt False: the page decides silently.
  virtual bool CanLeave(bool prompt);
  virtual void SetScale(int numerator);
  // ownerWnd 0: a re-check that must not show anything.
  virtual bool CanOpen(HWND ownerWnd);
  virtual void PageShowing(bool showing);

  // The form whose page control holds this page's tab sheet; EInvalidCast
  // when the page is not parented in a tab sheet of a page control on a form.
  QWidget* GetHostForm() const;
};

}  // namespace qb
