// The program: one copy per desktop session, one data gateway, the main form.
#include "billing/ui/account_tools_commands.h"
#include "billing/ui/billing_pages.h"
#include "ccms/ui/ccms_pages.h"
#include "families/ui/customer_frame.h"
#include "platform/fonts/forms_font.h"
#include "platform/rtl/exception.h"
#include "reports/email/mail_merge_export.h"
#include "reports/ui/reports_pages.h"
#include "server/gateway_callbacks.h"
#include "server/vy_data_module_indy.h"
#include "sessions/ui/sessions_pages.h"
#include "shell/app_exception.h"
#include "shell/mail/smtp_settings.h"
#include "shell/main_form.h"
#include "shell/main_menu_link.h"
#include "shell/options/service_options.h"
#include "shell/page_registry.h"
#include "shell/single_instance.h"
#include "shell/tools_commands.h"

int main(int argc, char** argv) {
  qb::TApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Quillaby"));
  qb::ApplyFormsFont();

  qb::TSingleInstance instance;
  if (instance.ActivateRunningInstance())
    return 0;

  qb::TVyDataModuleIndy gateway;
  qb::SetCallbackGateway(&gateway);
  qb::RegisterToolsCommands();
  qb::RegisterAccountToolsCommands();
  qb::RegisterCustomerCriteriaCommands(gateway);
  qb::RegisterSessionsPages(qb::TPageRegistry::Global(), gateway);
  qb::RegisterSessionTypeForms(gateway);
  qb::RegisterBillingPages(qb::TPageRegistry::Global(), gateway);
  qb::RegisterCCMSPages(qb::TPageRegistry::Global(), gateway);
  qb::TPageRegistry::Global().RegisterPage(qb::CustomerFramePageClass(gateway));
  qb::RegisterReportsPages(qb::TPageRegistry::Global(), gateway);
  qb::SetServiceOptionSource(qb::GatewayRecordsetSource(gateway));
  qb::TMainForm mainForm(gateway, qb::MakeMainMenu);
  instance.Listen([&mainForm] { qb::BringToFront(&mainForm); });
  mainForm.show();
  const int result = app.exec();
  try {
    gateway.DataModuleDestroy();
  } catch (const std::exception& e) {
    qb::HandleException(e);
  }
  return result;
}
