// An invoice library that lacks CreateInvoiceReport. Nothing of it may be
// called: InitInvoiceDLL ends the test program.

#include <cstdlib>

extern "C" {

void InitInvoiceDLL(void*, void*) {
  std::abort();
}

void FinaliseInvoiceDLL() {
  std::abort();
}

}  // extern "C"
