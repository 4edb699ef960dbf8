# Compiles SOURCE as LANGUAGE (c or c++) for the image, with DEFINE set, and passes only when the compiler
# refuses it with a message that holds EXPECTED.
execute_process(
  COMMAND ${COMPILER} --target=x86_64-unknown-windows -ffreestanding -Wall -Wextra -Werror -fsyntax-only
          -x ${LANGUAGE} -D${DEFINE} -I${INCLUDE} ${SOURCE}
  RESULT_VARIABLE Result
  OUTPUT_VARIABLE Output
  ERROR_VARIABLE Output)
if(Result EQUAL 0)
  message(FATAL_ERROR "${SOURCE} with ${DEFINE} compiled as ${LANGUAGE}; it must not")
endif()
string(FIND "${Output}" "${EXPECTED}" At)
if(At EQUAL -1)
  message(FATAL_ERROR "the compiler refused ${SOURCE} with ${DEFINE}, but its message does not name ${EXPECTED}:\n${Output}")
endif()
message(STATUS "refused, naming ${EXPECTED}")
