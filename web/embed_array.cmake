# cmake -DSYMBOL=name -DINPUT=file -DOUTPUT=file.cpp -P embed_array.cmake
# Writes INPUT's bytes as  extern "C" const unsigned char SYMBOL[]  and  SYMBOL_size.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){32})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}"
  "extern \"C\" const unsigned char ${SYMBOL}[] = {\n${bytes}0};\n"
  "extern \"C\" const unsigned long ${SYMBOL}_size = ${size};\n")
