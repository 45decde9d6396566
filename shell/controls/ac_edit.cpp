/*
 * Builds a QCompleter for the line edit and keeps it in step with the source, the strings, the
 * options and the enabled flag. A change of strings or source rebuilds the completer, while a
 * change of options or the enabled flag just reconfigures it or detaches it from the edit. Typing
 * passes through keyPressEvent, which lets QLineEdit handle the key first and then lets
 * AppendCompletion add the rest of the first match.
 */
#include "shell/controls/ac_edit.h"

#include <QAbstractFileIconProvider>
#include <QAbstractItemView>
#include <QCompleter>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QStringListModel>

namespace qb {

namespace {

class TNoIconProvider : public QAbstractFileIconProvider {
 public:
  QIcon icon(IconType) const override { return QIcon(); }
  QIcon icon(const QFileInfo&) const override { return QIcon(); }
};

// One shared provider that outlives the models: setIconProvider stores the pointer without taking
// ownership.
QAbstractFileIconProvider& NoIcons() {
  static TNoIconProvider provider;
  return provider;
}

}  // namespace

// With 70 strings and a count of 64, the first call copies 64 and gives S_OK; the second copies 6
// and gives S_FALSE. A short last batch is therefore still delivered along with S_FALSE.
int TEnumString::Next(int count, QStringList& items, int* fetched) {
  int copied = 0;
  while (copied < count && Index < Strings.size()) {
    items << Strings[Index++];
    ++copied;
  }
  if (fetched) {
    *fetched = copied;
  }
  return copied < count ? S_FALSE : S_OK;
}

int TEnumString::Skip(int count) {
  if (Index + count <= Strings.size()) {
    Index += count;
    return S_OK;
  }
  Index = static_cast<int>(Strings.size());
  return S_FALSE;
}

int TEnumString::Reset() {
  Index = 0;
  return S_OK;
}

int TEnumString::Clone(std::unique_ptr<TEnumString>& clone) {
  clone.reset();
  return E_NOTIMPL;
}

TACEdit::TACEdit(QWidget* parent) : QLineEdit(parent) {
  CreateAutoComplete();
}

// Detaching comes first, so the edit lets go of the completer before it is deleted.
TACEdit::~TACEdit() {
  setCompleter(nullptr);
  delete autoComplete_;
}

void TACEdit::SetACStrings(const QStringList& value) {
  acStrings_ = value;
  CreateAutoComplete();
}

void TACEdit::SetACEnabled(bool value) {
  acEnabled_ = value;
  ApplyOptions();
}

void TACEdit::SetACOptions(TACOptions value) {
  acOptions_ = value;
  ApplyOptions();
}

void TACEdit::SetACSource(TACSource value) {
  if (value != acSource_) {
    acSource_ = value;
    CreateAutoComplete();
  }
}

void TACEdit::CreateAutoComplete() {
  setCompleter(nullptr);
  delete autoComplete_;
  // Must be null before the switch: the history and MRU sources return early, and ApplyOptions
  // relies on null meaning no completer.
  autoComplete_ = nullptr;
  switch (acSource_) {
    case TACSource::acsList: {
      TEnumString strings(acStrings_);
      QStringList items;
      strings.Reset();
      while (strings.Next(64, items, nullptr) == TEnumString::S_OK) {
      }
      // No parent on purpose: QLineEdit deletes a completer it owns when another is set, which
      // would break detaching and reattaching in ApplyOptions.
      autoComplete_ = new QCompleter(new QStringListModel(items), nullptr);
      autoComplete_->model()->setParent(autoComplete_);
      break;
    }
    case TACSource::acsShell: {
      auto* model = new QFileSystemModel();
      // Names only: the suggestion list shows no icons and need not watch folders.
      model->setIconProvider(&NoIcons());
      model->setRootPath(QString());
      autoComplete_ = new QCompleter(model, nullptr);
      // Folders are read on demand: start reading the one being typed in.
      connect(this, &QLineEdit::textChanged, autoComplete_,
              [model](const QString& typed) { model->index(QFileInfo(typed).path()); });
      model->setParent(autoComplete_);
      break;
    }
    case TACSource::acsHistory:
    case TACSource::acsMRU:
      // The desktop keeps no such lists here: the edit works without completion.
      return;
  }
  autoComplete_->setCaseSensitivity(Qt::CaseInsensitive);
  autoComplete_->setObjectName(QStringLiteral("AutoComplete"));
  ApplyOptions();
}

// Without acAutoSuggest, Qt's inline mode does the appending itself. With acUseArrowKey alone (4)
// neither completion bit is set, so the completer is detached.
void TACEdit::ApplyOptions() {
  if (!autoComplete_) {
    return;
  }
  autoComplete_->setCompletionMode((acOptions_ & acAutoSuggest) ? QCompleter::PopupCompletion
                                                                : QCompleter::InlineCompletion);
  const bool active = acEnabled_ && (acOptions_ & (acAutoSuggest | acAutoAppend));
  setCompleter(active ? autoComplete_ : nullptr);
}

void TACEdit::AppendCompletion(const QString& typed) {
  // The popup only suggests; appending the rest of the first match is ours.
  if (deleting_ || typed.isEmpty() || completer() != autoComplete_ || !autoComplete_ ||
      !(acOptions_ & acAutoAppend) || !(acOptions_ & acAutoSuggest) ||
      cursorPosition() != typed.size()) {
    return;
  }
  autoComplete_->setCompletionPrefix(typed);
  const QString match = autoComplete_->currentCompletion();
  if (match.size() > typed.size() && match.startsWith(typed, Qt::CaseInsensitive)) {
    // Typing "lon" with the match "London" gives "london": the typed letters keep their case, and
    // the added "don" is selected so the next key replaces it.
    setText(typed + match.mid(typed.size()));
    setSelection(static_cast<int>(typed.size()), static_cast<int>(match.size() - typed.size()));
  }
}

void TACEdit::keyPressEvent(QKeyEvent* event) {
  // Without this flag, Backspace would remove the selected tail and AppendCompletion would put it
  // straight back.
  deleting_ = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
  if (event->key() == Qt::Key_Down && completer() && (acOptions_ & acUseArrowKey) &&
      !completer()->popup()->isVisible()) {
    completer()->setCompletionPrefix(text());
    completer()->complete();
    return;
  }
  const QString before = text();
  QLineEdit::keyPressEvent(event);
  // After the suggestion list took the typed text: append the first match.
  if (!deleting_ && text() != before) {
    AppendCompletion(text());
  }
  deleting_ = false;
}

}  // namespace qb
