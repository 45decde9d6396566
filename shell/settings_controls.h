#pragma once
// Shared by the settings form's files: text conversions and the kinds of
// edit and check box its tabs are made of.

#include <QCheckBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QString>
#include <string>

namespace qb::settings_controls {

constexpr int kStoredOptionMax = 50;
inline const char* const kStartNbrText = "BPAY Starting Number must be 6 digits long.";
inline const char* const kStartNbrCaption = "BPAY Starting Number Invalid";

inline QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

inline std::string S(const QString& s) {
  return s.toStdString();
}

inline std::string Trimmed(const QLineEdit* e) {
  return S(e->text().trimmed());
}

inline bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return QString::compare(Q(a), Q(b), Qt::CaseInsensitive) == 0;
}

inline QLineEdit* DigitsEdit(QWidget* parent, int maxLength) {
  auto* e = new QLineEdit(parent);
  e->setMaxLength(maxLength);
  e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
  return e;
}

inline QLineEdit* Edit(QWidget* parent, const char* name, int maxLength) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  e->setMaxLength(maxLength);
  return e;
}

inline QCheckBox* Check(QWidget* parent, const char* name, const char* caption) {
  auto* c = new QCheckBox(QString::fromUtf8(caption), parent);
  c->setObjectName(QLatin1String(name));
  return c;
}

}  // namespace qb::settings_controls
