# Writes OUT, a header defining the window icon's RGBA bytes read from IN.
file(READ "${IN}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE "${OUT}" "#pragma once\n// Generated from ${IN}; do not edit.\nnamespace vantrel::host::config::build {\ninline constexpr unsigned char window_icon_rgba[] = {${bytes}};\n}\n")
