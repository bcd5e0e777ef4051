# Writes build_stamp.h holding today's date, rewriting it only when the date
# has changed. reference.cpp includes it, so the first build of every day
# compiles the About dialog again and its __DATE__ is the date of the build.
string(TIMESTAMP day "%Y-%m-%d")
file(WRITE "${OUT}.tmp" "// Day of the build: ${day}\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${OUT}.tmp" "${OUT}")
file(REMOVE "${OUT}.tmp")
