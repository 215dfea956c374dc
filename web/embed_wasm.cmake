# Writes the module's bytes into a script (cmake -DWASM=... -DOUT=... -P):
# a page opened from a folder may load scripts but fetch nothing.
execute_process(COMMAND base64 -w0 ${WASM} OUTPUT_VARIABLE encoded RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "base64 could not read ${WASM}")
endif()
file(WRITE ${OUT} "var tembrixWasmBase64 = \"${encoded}\";\n")
