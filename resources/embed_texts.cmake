# Writes OUT, a C++ source holding the bytes of MESSAGES and STRINGS.
function(byte_array file name result)
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" length)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  math(EXPR count "${length} / 2")
  set(${result} "const unsigned char ${name}[] = {${bytes}0x00};\nconst size_t ${name}Size = ${count};\n" PARENT_SCOPE)
endfunction()

byte_array(${MESSAGES} kMessageTable messages)
byte_array(${STRINGS} kStringTable strings)
file(WRITE ${OUT}.tmp "// Generated from resources/*.txt; do not edit.\n#include \"resources/embedded_texts.h\"\n\nnamespace qb {\nnamespace {\n${messages}${strings}}  // namespace\n\nstd::string_view EmbeddedMessageTable() {\n  return {reinterpret_cast<const char*>(kMessageTable), kMessageTableSize};\n}\n\nstd::string_view EmbeddedStringTable() {\n  return {reinterpret_cast<const char*>(kStringTable), kStringTableSize};\n}\n\n}  // namespace qb\n")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
