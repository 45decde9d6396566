#include <gtest/gtest.h>

#include <QWidget>

#include "platform/rtl/exception.h"
#include "shell/page_control.h"
#include "shell/page_frame.h"

namespace qb {
namespace {

TEST(PageFrameTest, HostFormIsTheFormOfThePageControlOnlyWhenParentedInATabSheet) {
  QWidget form;
  TPageControl control(&form, &form);
  auto* sheet = new TTabSheet(&form);
  control.AddSheet(sheet, "Sheet");
  auto* page = new TPageFrame(&form);
  sheet->SetFrame(page);
  EXPECT_EQ(page->GetHostForm(), &form);
  EXPECT_EQ(sheet->Frame(), page);

  // On the form itself, or in a sheet that no page control holds.
  page->setParent(&form);
  EXPECT_THROW(page->GetHostForm(), EInvalidCast);
  control.RemoveSheet(sheet);
  page->setParent(sheet);
  EXPECT_THROW(page->GetHostForm(), EInvalidCast);
}

}  // namespace
}  // namespace qb
