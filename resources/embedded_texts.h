#pragma once
// The raw bytes of resources/message_table.txt and resources/string_table.txt
// as compiled into the program. Read them through core/message_table.h.

#include <cstddef>
#include <string_view>

namespace qb {

std::string_view EmbeddedMessageTable();
std::string_view EmbeddedStringTable();

}  // namespace qb
