#pragma once
// Shared by the settings form tests: a live server with a known service row
// and a catcher that answers every message box and keeps what it showed.

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "platform/ado/recordset.h"
#include "shell/settings_form.h"
#include "support/live_server_fixture.h"

namespace qb::test {

struct ShownBox {
  std::string caption;
  std::string text;
};

class BoxCatcher {
 public:
  BoxCatcher() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        boxes.push_back({box->windowTitle().toStdString(), box->text().toStdString()});
        box->buttons().first()->click();
      }
    });
    timer_.start(5);
  }
  std::vector<ShownBox> boxes;
  std::string Captions() const {
    std::string all;
    for (const auto& b : boxes) {
      all += b.caption + "|";
    }
    return all;
  }

 private:
  QTimer timer_;
};

class SettingsFormTest : public LiveServerTest {
 protected:
  void SetUp() override {
    LiveServerTest::SetUp();
    LogOn();
    ExecuteSQL("DELETE FROM [User Details];");
    ExecuteSQL(
        "INSERT INTO [User Details] (ServiceName, Address, Phone, ABN, BPAYBiller, AbbrevName, "
        "BSB, AccountNo, DueWeek, DueDay, PaymentOptions, State, BPAYPrefix, BPAYStartNbr, "
        "ReceiptSortField, EzidebitKey, MinDebit, MaxDebit, ServiceEmail) VALUES ('Sunny Care', "
        "'1 Main St', '02 5550 1111', '12345678901', '1234567', 'SUNNY', '062000', '123456789', "
        "2, 3, 1, 2, '12ab', '000100', 1, 'key-abc', 25.5, 300, 'office@example.org');");
  }

  std::unique_ptr<TSettingsForm> OpenForm(int scale = 10) {
    auto form = std::make_unique<TSettingsForm>(nullptr, Gateway(), scale);
    form->show();
    return form;
  }

  // The row's value as text, "<null>" for Null.
  std::string Column(const std::string& column, const std::string& table = "[User Details]") {
    auto rs = Gateway().GetRecordset("SELECT " + column + " FROM " + table + ";");
    if (rs->Eof()) {
      return "<no row>";
    }
    const Field& f = rs->Fields()[0];
    return f.IsNull() ? "<null>" : f.AsString();
  }

  template <class T = QWidget>
  static T* Find(QWidget* form, const char* name) {
    T* w = form->findChild<T*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
};

}  // namespace qb::test
