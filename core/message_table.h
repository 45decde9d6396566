#pragma once
// Texts by number from the program's two numbered tables (compiled in from
// resources/message_table.txt and resources/string_table.txt).
//
//   MessageText(id)  the message table, 1..450: texts and captions of the
//                    message boxes (see platform/msgbox); inserts such as
//                    "%1" are left as they stand.
//   LoadStr(id)      the string table: the numbered SQL texts (64240..65023
//                    and others) and messages; "%d"/"%s" inserts are filled
//                    by the caller with Format.
//
// Texts are UTF-8 with real line breaks ("\r\n" as in the original). A
// number that is not in the table gives the visible text "missing text <id>"
// instead of failing, so a gap shows up on screen rather than as a crash.
// Both are safe to call from any thread.

#include <string>

namespace qb {

std::string MessageText(int id);
std::string LoadStr(int id);

bool HasMessageText(int id);
bool HasString(int id);

}  // namespace qb
