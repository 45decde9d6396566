#pragma once
// An edit that completes what the user types from a list: its own strings,
// or the file system. The suggestion list drops below the edit and the
// completion can be appended to the typed text.

#include <QLineEdit>
#include <QStringList>
#include <memory>

class QCompleter;

namespace qb {

// Enumerates the edit's strings for the completion list.
class TEnumString {
 public:
  static constexpr int S_OK = 0;
  static constexpr int S_FALSE = 1;
  static constexpr int E_NOTIMPL = static_cast<int>(0x80004001u);

  explicit TEnumString(const QStringList& strings) : Strings(strings) {}

  // Up to count strings from Index on; false (S_FALSE) when fewer were copied.
  int Next(int count, QStringList& items, int* fetched);
  int Skip(int count);
  int Reset();
  int Clone(std::unique_ptr<TEnumString>& clone);

  const QStringList& Strings;
  int Index = 0;
};

enum TACOption { acAutoAppend = 1, acAutoSuggest = 2, acUseArrowKey = 4 };
using TACOptions = int;
constexpr TACOptions kAllACOptions = acAutoAppend | acAutoSuggest | acUseArrowKey;

enum class TACSource { acsList, acsHistory, acsMRU, acsShell };

class TACEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TACEdit(QWidget* parent = nullptr);
  ~TACEdit() override;

  const QStringList& ACStrings() const { return acStrings_; }
  void SetACStrings(const QStringList& value);
  bool ACEnabled() const { return acEnabled_; }
  void SetACEnabled(bool value);
  TACOptions ACOptions() const { return acOptions_; }
  void SetACOptions(TACOptions value);
  TACSource ACSource() const { return acSource_; }
  void SetACSource(TACSource value);

  // The completion in use, or nullptr (none for the sources this platform
  // does not keep, or while disabled).
  QCompleter* AutoComplete() const { return autoComplete_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void CreateAutoComplete();
  void ApplyOptions();
  void AppendCompletion(const QString& typed);

  QStringList acStrings_;
  QCompleter* autoComplete_ = nullptr;
  bool acEnabled_ = true;
  TACOptions acOptions_ = kAllACOptions;
  TACSource acSource_ = TACSource::acsList;
  bool deleting_ = false;
};

}  // namespace qb
