#pragma once
// The application's last word on an exception that no handler dealt with:
// its message in an error box under the program's title.

#include <exception>

#include <QApplication>

namespace qb {

void HandleException(const std::exception& e);

// Runs a handler at the boundary of the event loop: what it raises is shown
// by HandleException.
template <class F>
void Guarded(F&& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    HandleException(e);
  }
}

// The program's application object: an exception leaving an event handler
// is shown instead of ending the program.
class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace qb
