// One main for every test program: a QApplication exists for the whole run so
// that widget, clipboard and event-loop code can be tested offscreen, with
// the forms' font as in the program.
#include <gtest/gtest.h>
#include <QApplication>

#include "platform/fonts/forms_font.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                  : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  qb::ApplyFormsFont();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
