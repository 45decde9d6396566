#pragma once
// The customer criteria dialog (template MAILMERGEDLG): all families with
// current children, or the families whose children attended sessions of
// any or chosen types, at any time, on or after a date or on one date. The
// mode sets the caption and texts: the mail-merge export, the e-mail
// address export or a report's criteria. OK gives the criteria as a
// condition over table Child.

#include <cstdint>
#include <optional>
#include <string>

class QWidget;

namespace qb {

class TVyDataModule;

enum class TCriteriaMode : int16_t { MailMerge = 0, EmailAddresses = 2, Report = 3 };

// The dialog's control numbers.
namespace mail_merge_dlg {
inline constexpr int kFamiliesGroup = 101;
inline constexpr int kAllFamilies = 102;
inline constexpr int kAttended = 103;
inline constexpr int kTypesGroup = 104;
inline constexpr int kAnyType = 105;
inline constexpr int kSelectedTypes = 106;
inline constexpr int kSeveralNote = 107;
inline constexpr int kPeriodGroup = 108;
inline constexpr int kAnyPeriod = 109;
inline constexpr int kOnOrAfter = 110;
inline constexpr int kOnDate = 111;
inline constexpr int kDate = 112;
inline constexpr int kTypes = 113;
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
}  // namespace mail_merge_dlg

// The condition, or nothing when the user cancels.
std::optional<std::string> ShowMailMergeDlg(QWidget* owner, TVyDataModule& gateway,
                                            TCriteriaMode mode);

// The criteria of a report or of a selection of families (report mode).
std::optional<std::string> SelectCustomerCriteria(QWidget* owner, TVyDataModule& gateway);

}  // namespace qb
