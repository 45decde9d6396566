#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "platform/report/qr_bands.h"
#include "platform/report/qr_controls.h"
#include "platform/report/quick_rep.h"
#include "platform/rtl/exception.h"

namespace qb::test {
namespace {

const TQRTextItem* FindText(const TQRPage& page, const std::string& text) {
  for (const TQRPageItem& item : page.Items) {
    if (const auto* t = std::get_if<TQRTextItem>(&item); t && t->Text == text)
      return t;
  }
  return nullptr;
}

// A title band holding one stretching rich text under a label placed below
// the band, so the label shows how far the band grew.
struct RichTextReport {
  TQuickRep rep;
  TQRRichText* rich;
  RichTextReport() {
    rep.OnNeedData = [](TQuickRep&, bool& more) { more = false; };
    auto* title = rep.AddBand(TQRBandType::rbTitle, "TitleBand1", 20);
    rich = title->Add<TQRRichText>("QRRichText1", 0, 0, 500, 20);
    rich->Stretch = true;
    rep.AddBand(TQRBandType::rbSummary, "SummaryBand1", 20)
        ->Add<TQRLabel>("lblAfter", 0, 0, 100, 20)
        ->Caption = "After";
  }
  const TQRPage& Page() {
    rep.Prepare();
    return rep.QRPrinter()->Pages().GetPage(1);
  }
};

TEST(RichTextControl, RtfKeepsItsRunsAndGrowsTheBand) {
  RichTextReport r;
  r.rich->LoadRichText(
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs18 Plain \\b Bold\\b0"
      "\\par Caf\\'e9 line\\par Third line\\par}");
  const TQRPage& page = r.Page();
  const TQRTextItem* plain = FindText(page, "Plain ");
  const TQRTextItem* bold = FindText(page, "Bold");
  const TQRTextItem* second = FindText(page, "Caf\xC3\xA9 line");
  const TQRTextItem* third = FindText(page, "Third line");
  const TQRTextItem* after = FindText(page, "After");
  ASSERT_TRUE(plain && bold && second && third && after);
  EXPECT_FALSE(plain->Font.Bold);
  EXPECT_TRUE(bold->Font.Bold);
  EXPECT_DOUBLE_EQ(plain->Font.Size, 9);
  EXPECT_GT(bold->Rect.left(), plain->Rect.left());
  EXPECT_GT(second->Rect.top(), plain->Rect.top());
  EXPECT_GT(third->Rect.top(), second->Rect.top());
  EXPECT_GE(after->Rect.top(), third->Rect.bottom() - 0.5) << "the band grew to hold three lines";
}

TEST(RichTextControl, PlainTextAndFiles) {
  RichTextReport r;
  r.rich->LoadRichText("First\r\nCaf\xE9");
  const TQRPage& page = r.Page();
  EXPECT_NE(FindText(page, "First"), nullptr);
  EXPECT_NE(FindText(page, "Caf\xC3\xA9"), nullptr) << "plain text is Windows-1252";

  QTemporaryDir dir;
  const std::string file = dir.path().toStdString() + "/info.rtf";
  std::ofstream(file) << "{\\rtf1\\ansi From a file\\par}";
  RichTextReport fromFile;
  fromFile.rich->LoadFromFile(file);
  EXPECT_NE(FindText(fromFile.Page(), "From a file"), nullptr);
  EXPECT_THROW(fromFile.rich->LoadFromFile(dir.path().toStdString() + "/missing.rtf"), Exception);
}

}  // namespace
}  // namespace qb::test
