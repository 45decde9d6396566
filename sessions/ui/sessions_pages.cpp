/*
 * Hands the sessions frames and the session type properties dialog to the program as callbacks, so
 * that they are built on demand. Each page entry pairs a class name with a lambda that creates the
 * frame for an owner and one that recognises a frame of that class. The lambdas capture the
 * gateway by reference, so it must outlive the registry's entries and the registered opener.
 */
#include "sessions/ui/sessions_pages.h"

#include "sessions/ui/att_list_frame.h"
#include "sessions/ui/bookings_frame.h"
#include "sessions/ui/extra_charges_frame.h"
#include "sessions/ui/fee_estimator_frame.h"
#include "sessions/ui/fee_scales_frame.h"
#include "sessions/ui/perm_waiting_frame.h"
#include "sessions/ui/sess_vacs_frame.h"
#include "sessions/ui/session_props_dlg.h"
#include "sessions/ui/sessions_frame.h"
#include "shell/add_funding_dlg.h"
#include "shell/page_registry.h"

namespace qb {

void RegisterSessionsPages(TPageRegistry& registry, TVyDataModule& gateway) {
  registry.RegisterPage(
      {"TAttListFrame",
       [&gateway](QWidget* owner) -> TPageFrame* { return new TAttListFrame(owner, gateway); },
       [](const TPageFrame* frame) {
         // The test goes by run-time type, so a class derived from the frame would match too, and
         // a null frame gives false.
         return dynamic_cast<const TAttListFrame*>(frame) != nullptr;
       }});
  // The name, the class created and the class tested must agree within an entry. A mismatch still
  // compiles, because both lambdas deal in plain TPageFrame pointers.
  registry.RegisterPage(
      {"TSessionsFrame",
       [&gateway](QWidget* owner) -> TPageFrame* { return new TSessionsFrame(owner, gateway); },
       [](const TPageFrame* frame) {
         return dynamic_cast<const TSessionsFrame*>(frame) != nullptr;
       }});
  registry.RegisterPage(
      {"TBookingsFrame",
       [&gateway](QWidget* owner) -> TPageFrame* { return new TBookingsFrame(owner, gateway); },
       [](const TPageFrame* frame) {
         return dynamic_cast<const TBookingsFrame*>(frame) != nullptr;
       }});
  registry.RegisterPage(
      {"TFeeEstimatorFrame",
       [&gateway](QWidget* owner) -> TPageFrame* { return new TFeeEstimatorFrame(owner, gateway); },
       [](const TPageFrame* frame) {
         return dynamic_cast<const TFeeEstimatorFrame*>(frame) != nullptr;
       }});
  registry.RegisterPage(
      {"TExtraChargesFrame",
       [&gateway](QWidget* owner) -> TPageFrame* { return new TExtraChargesFrame(owner, gateway); },
       [](const TPageFrame* frame) {
         return dynamic_cast<const TExtraChargesFrame*>(frame) != nullptr;
       }});
  registry.RegisterPage(
      {"TPermWaitingFrame",
       [&gateway](QWidget* owner) -> TPageFrame* { return new TPermWaitingFrame(owner, gateway); },
       [](const TPageFrame* frame) {
         return dynamic_cast<const TPermWaitingFrame*>(frame) != nullptr;
       }});
  registry.RegisterPage(
      {"TFeeScalesFrame",
       [&gateway](QWidget* owner) -> TPageFrame* { return new TFeeScalesFrame(owner, gateway); },
       [](const TPageFrame* frame) {
         return dynamic_cast<const TFeeScalesFrame*>(frame) != nullptr;
       }});
  registry.RegisterPage(
      {"TSessVacsFrame",
       [&gateway](QWidget* owner) -> TPageFrame* { return new TSessVacsFrame(owner, gateway); },
       [](const TPageFrame* frame) {
         return dynamic_cast<const TSessVacsFrame*>(frame) != nullptr;
       }});
}

void RegisterSessionTypeForms(TVyDataModule& gateway) {
  // The caller supplies only the owner, the session type and the font scale; the gateway comes
  // from the capture, so the calling form needs no access to it.
  RegisterSessionPropsOpener([&gateway](QWidget* owner, int32_t sessTypeID, int fontScale) {
    ShowSessionPropsDlg(owner, gateway, sessTypeID, fontScale);
  });
}

}  // namespace qb
