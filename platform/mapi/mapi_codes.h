#pragma once
// Result codes and flags of the two mail interfaces, with the values
// callers and stored texts know them by.

#include <cstdint>

namespace qb::mapi {

using HRESULT = uint32_t;

// Extended interface results.
constexpr HRESULT S_OK = 0;
constexpr HRESULT MAPI_W_ERRORS_RETURNED = 0x00040380;
constexpr HRESULT MAPI_E_CALL_FAILED = 0x80004005;
constexpr HRESULT MAPI_E_NOT_FOUND = 0x8004010F;
constexpr HRESULT MAPI_E_LOGON_FAILED = 0x80040111;
constexpr HRESULT MAPI_E_USER_CANCEL = 0x80040113;
constexpr HRESULT MAPI_E_UNKNOWN_CPID = 0x8004011E;
constexpr HRESULT MAPI_E_UNKNOWN_LCID = 0x8004011F;
constexpr HRESULT MAPI_E_TIMEOUT = 0x80040401;
constexpr HRESULT MAPI_E_NO_RECIPIENTS = 0x80040607;
constexpr HRESULT MAPI_E_AMBIGUOUS_RECIP = 0x80040700;
constexpr HRESULT MAPI_E_NO_ACCESS = 0x80070005;
constexpr HRESULT MAPI_E_INVALID_PARAMETER = 0x80070057;

// Logon and open flags.
constexpr uint32_t MAPI_LOGON_UI = 0x00000001;
constexpr uint32_t MAPI_NEW_SESSION = 0x00000002;
constexpr uint32_t MAPI_DIALOG = 0x00000008;
constexpr uint32_t MAPI_EXTENDED = 0x00000020;
constexpr uint32_t MAPI_USE_DEFAULT = 0x00000040;
constexpr uint32_t MAPI_MODIFY = 0x00000001;
constexpr uint32_t MAPI_CREATE = 0x00000002;
constexpr uint32_t MDB_WRITE = 0x00000004;
constexpr uint32_t MAPI_BEST_ACCESS = 0x00000010;
constexpr uint32_t MODRECIP_ADD = 0x00000002;

// Recipient types (both interfaces).
constexpr uint32_t MAPI_ORIG = 0;
constexpr uint32_t MAPI_TO = 1;
constexpr uint32_t MAPI_CC = 2;
constexpr uint32_t MAPI_BCC = 3;

constexpr uint32_t MSGFLAG_UNSENT = 0x00000008;
constexpr uint32_t ATTACH_BY_VALUE = 1;

// Simple interface results.
constexpr uint32_t SUCCESS_SUCCESS = 0;
constexpr uint32_t MAPI_E_USER_ABORT = 1;
constexpr uint32_t MAPI_E_FAILURE = 2;
constexpr uint32_t MAPI_E_LOGIN_FAILURE = 3;
constexpr uint32_t MAPI_E_INSUFFICIENT_MEMORY = 5;
constexpr uint32_t MAPI_E_TOO_MANY_FILES = 9;
constexpr uint32_t MAPI_E_TOO_MANY_RECIPIENTS = 10;
constexpr uint32_t MAPI_E_ATTACHMENT_NOT_FOUND = 11;
constexpr uint32_t MAPI_E_ATTACHMENT_OPEN_FAILURE = 12;
constexpr uint32_t MAPI_E_UNKNOWN_RECIPIENT = 14;
constexpr uint32_t MAPI_E_BAD_RECIPTYPE = 15;
constexpr uint32_t MAPI_E_TEXT_TOO_LARGE = 18;
constexpr uint32_t MAPI_E_AMBIGUOUS_RECIPIENT = 21;
constexpr uint32_t MAPI_E_NOT_SUPPORTED = 26;

}  // namespace qb::mapi
