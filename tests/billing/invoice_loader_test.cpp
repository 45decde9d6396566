// The invoice library loader: which file it loads, a library without all
// its exports, and the loaders it hands the library, against a live server.

#include "billing/invoice_loader.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>
#include <string>
#include <variant>

#include "core/message_table.h"
#include "core/settings_file.h"
#include "dataserver/billing_fixture.h"
#include "dataserver/payload.h"
#include "platform/report/quick_rep.h"
#include "platform/rtl/format.h"
#include "support/live_server_fixture.h"

namespace qb {
namespace {

// Passed to CreateInvoiceReport as the program directory. The report test sets no custom name, so
// there the default library is taken from this directory; in the failing cases the custom name
// wins over it.
const std::string kProgramDir = QFileInfo(QB_INVOICE_LIBRARY).absolutePath().toStdString();

class InvoiceLoaderTest : public test::LiveServerTest {
 protected:
  void SetUp() override {
    LiveServerTest::SetUp();
    LogOn();
    ASSERT_TRUE(dir_.isValid());
  }
  void TearDown() override {
    // Both names live in the settings, so they are emptied here or one test's library would reach
    // the next. SetNames asks the gateway for its DataID, which is why this comes before the base
    // class teardown.
    SetNames("", "");
    LiveServerTest::TearDown();
  }

  // The service's own and the general custom library names.
  void SetNames(const std::string& service, const std::string& general) {
    // The service's own name is keyed by its DataID, while the general one is a single entry under
    // Settings. An empty string counts as no name.
    WriteSettingString("CustomInvoiceDLL", Gateway().DataID(), service, "");
    WriteSettingString("Settings", "CustomInvoiceDLL", general, "");
  }

  // Makes a file that exists but holds plain text: enough for the choice of a name, which looks
  // for the file, and useless to the step that loads it.
  std::string File(const std::string& name) {
    const std::string path = dir_.filePath(QString::fromStdString(name)).toStdString();
    std::FILE* f = std::fopen(path.c_str(), "w");
    std::fputs("not a library", f);
    std::fclose(f);
    return path;
  }

  QTemporaryDir dir_;
};

// The service's name beats the general one. A missing file falls back to the default, and so does
// the bare "mine.so", although a file of that name exists in dir_. Nothing is loaded here, so
// /opt/qb need not exist.
TEST_F(InvoiceLoaderTest, LibraryFileIsAnExistingAbsoluteCustomNameElseTheDefault) {
  const std::string fallback = "/opt/qb/libQbInvoiceReports.so";
  const std::string mine = File("mine.so");
  const std::string theirs = File("theirs.so");
  struct Case {
    std::string service, general, expected;
  };
  const Case cases[] = {
      {"", "", fallback},        {mine, theirs, mine},
      {"", theirs, theirs},      {dir_.filePath("missing.so").toStdString(), "", fallback},
      {"mine.so", "", fallback},
  };
  for (const Case& c : cases) {
    SetNames(c.service, c.general);
    EXPECT_EQ(InvoiceLibraryFileName(Gateway().DataID(), "/opt/qb"), c.expected)
        << c.service << " | " << c.general;
  }
}

TEST_F(InvoiceLoaderTest, ALibraryThatCannotLoadOrLacksAnExportFailsBeforeAnyCall) {
  const std::string junk = File("junk.so");
  SetNames(junk, "");
  TInvoiceLoader junkLoader(Gateway());
  try {
    junkLoader.CreateInvoiceReport(nullptr, false, kProgramDir);
    FAIL() << "a file that is no library loaded";
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("junk.so"), std::string::npos) << e.what();
  }
  EXPECT_EQ(junkLoader.Handle, nullptr);

  // This library does load, so the failure comes from looking up its exports. That has to happen
  // before InitInvoiceDLL is called, since that function aborts the process.
  SetNames(QB_PARTIAL_INVOICE_LIBRARY, "");
  TInvoiceLoader loader(Gateway());
  try {
    loader.CreateInvoiceReport(nullptr, false, kProgramDir);
    FAIL() << "a library without CreateInvoiceReport was used";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), Format(LoadStr(70660), std::string(QB_PARTIAL_INVOICE_LIBRARY),
                                            std::string("CreateInvoiceReport")));
  }
  // FinaliseProc stays null although the library exports FinaliseInvoiceDLL. Unload can then
  // release the handle without calling it, which would abort.
  EXPECT_EQ(loader.FinaliseProc, nullptr);
  loader.Unload();
  EXPECT_EQ(loader.Handle, nullptr);
}

TEST_F(InvoiceLoaderTest, ReportGetsTheServersDataAndMessagesUnlessNoMessages) {
  auto service = Server().Services().Open(test::kLiveService);
  test::AddBillingFixture(service->Db());
  // The run returned here ties the three calls together: prepare invoice 1 within it, then close
  // it. That invoice is the one the report reads below.
  const std::string run = Gateway().InitInvoicing(test::kBillSunday);
  Gateway().PrepareOneInvoice(run, 1, test::kBillSunday, false, false, true);
  Gateway().CloseInvoicing(run);
  service->Db()
      .Prepare("INSERT INTO InvoiceMessageTexts (InvMsgID, InvMessage) VALUES (1, ?)")
      .Bind(1, CompressedPayload("Plain words only"))
      .Run();
  service->Db().ExecScript(
      Format("INSERT INTO InvoiceBatchMessage VALUES (%d, 0, 1);", test::kBillSunday));

  for (bool noMessages : {true, false}) {
    TInvoiceLoader loader(Gateway());
    QObject owner;
    IInvoiceReport* report = loader.CreateInvoiceReport(&owner, noMessages, kProgramDir);
    // The returned text belongs to the caller and is released with free. With noMessages it is
    // null, which free accepts.
    char* message = report->GetInvoiceMessageLoader()(test::kBillSunday);
    if (noMessages) {
      EXPECT_EQ(message, nullptr);
    } else {
      ASSERT_NE(message, nullptr);
      EXPECT_STREQ(message, "Plain words only");
    }
    std::free(message);
    // The records are loaded before Prepare, which lays out the pages read below.
    report->LoadRecordset("SELECT * FROM Invoices WHERE Invoices.InvoiceNo = 1;");
    TQuickRep* rep = report->GetQuickRep();
    rep->Prepare();
    std::string text;
    // Gathers the text items of page 1 and skips other kinds. Each gets a line end, so "Lee\n"
    // matches only an item that ends in Lee.
    for (const TQRPageItem& item : rep->QRPrinter()->Pages().GetPage(1).Items) {
      if (const auto* t = std::get_if<TQRTextItem>(&item)) {
        text += t->Text + "\n";
      }
    }
    EXPECT_NE(text.find("Lee\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Amy w/e 8/03/2026"), std::string::npos) << text;
    EXPECT_EQ(text.find("Plain words only") != std::string::npos, !noMessages) << text;
    // Takes the report by reference and sets it to null, unloads the library and leaves nothing
    // under owner. The report's code is in the library, so the report must go before the handle
    // does.
    ReleaseInvoiceReport(loader, report);
    EXPECT_EQ(report, nullptr);
    EXPECT_EQ(loader.Handle, nullptr);
    EXPECT_TRUE(owner.children().isEmpty());
  }
}

}  // namespace
}  // namespace qb
