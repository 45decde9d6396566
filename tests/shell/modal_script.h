#pragma once
// Answers the modal windows a test expects, in order, as they appear; a modal
// nobody expected is recorded and closed so the test does not hang.

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace qb::test {

struct SeenModal {
  std::string className;
  std::string title;
  std::string text;  // a message box's text
};

class ModalScript {
 public:
  using Step = std::function<void(QWidget* modal)>;

  ModalScript() {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start(10);
  }

  void Then(Step step) { steps_.push_back(std::move(step)); }
  const std::vector<SeenModal>& Seen() const { return seen_; }
  bool Done() const { return steps_.empty(); }
  int Unexpected() const { return unexpected_; }

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == last_)
      return;
    last_ = modal;
    SeenModal seen{modal->metaObject()->className(), modal->windowTitle().toStdString(), {}};
    if (auto* box = qobject_cast<QMessageBox*>(modal))
      seen.text = box->text().toStdString();
    seen_.push_back(seen);
    if (steps_.empty()) {
      ++unexpected_;
      if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
      else
        modal->close();
      return;
    }
    Step step = std::move(steps_.front());
    steps_.pop_front();
    step(modal);
  }

  QTimer timer_;
  QPointer<QWidget> last_;
  std::deque<Step> steps_;
  std::vector<SeenModal> seen_;
  int unexpected_ = 0;
};

// Presses a message box's first button.
inline void PressOk(QWidget* modal) {
  if (auto* box = qobject_cast<QMessageBox*>(modal))
    box->buttons().front()->click();
}

}  // namespace qb::test
