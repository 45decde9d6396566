#pragma once
// The pages and MDI forms the main menu can open, by class name. Pages of
// the subsystems register here as they are built; a link whose class is not
// registered stays disabled.

#include <functional>
#include <map>
#include <string>

class QWidget;

namespace qb {

class TPageFrame;

struct TPageClass {
  std::string Name;
  std::function<TPageFrame*(QWidget* owner)> Create;
  // The frame is of this class or derived from it.
  std::function<bool(const TPageFrame* frame)> IsInstance;

  template <class T>
  static TPageClass Of(std::string name) {
    return {std::move(name), [](QWidget* owner) -> TPageFrame* { return new T(owner); },
            [](const TPageFrame* frame) { return dynamic_cast<const T*>(frame) != nullptr; }};
  }
};

struct TFormClass {
  std::string Name;
  std::function<QWidget*(QWidget* owner)> Create;
  std::function<bool(const QWidget* form)> IsInstance;

  template <class T>
  static TFormClass Of(std::string name) {
    return {std::move(name), [](QWidget* owner) -> QWidget* { return new T(owner); },
            [](const QWidget* form) { return dynamic_cast<const T*>(form) != nullptr; }};
  }
};

class TPageRegistry {
 public:
  // The program's registry.
  static TPageRegistry& Global();

  // Registers under the class's own name.
  template <class T>
  void RegisterPage() {
    RegisterPage(TPageClass::Of<T>(T::staticMetaObject.className()));
  }
  template <class T>
  void RegisterForm() {
    RegisterForm(TFormClass::Of<T>(T::staticMetaObject.className()));
  }
  void RegisterPage(TPageClass page);
  void RegisterForm(TFormClass form);

  // Null when not registered.
  const TPageClass* FindPage(const std::string& name) const;
  const TFormClass* FindForm(const std::string& name) const;

 private:
  std::map<std::string, TPageClass> pages_;
  std::map<std::string, TFormClass> forms_;
};

}  // namespace qb
