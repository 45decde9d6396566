#include "shell/page_registry.h"

namespace qb {

TPageRegistry& TPageRegistry::Global() {
  static TPageRegistry registry;
  return registry;
}

void TPageRegistry::RegisterPage(TPageClass page) {
  std::string name = page.Name;
  pages_.insert_or_assign(std::move(name), std::move(page));
}

void TPageRegistry::RegisterForm(TFormClass form) {
  std::string name = form.Name;
  forms_.insert_or_assign(std::move(name), std::move(form));
}

const TPageClass* TPageRegistry::FindPage(const std::string& name) const {
  const auto it = pages_.find(name);
  return it == pages_.end() ? nullptr : &it->second;
}

const TFormClass* TPageRegistry::FindForm(const std::string& name) const {
  const auto it = forms_.find(name);
  return it == forms_.end() ? nullptr : &it->second;
}

}  // namespace qb
