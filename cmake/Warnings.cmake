# One place for the compile flags every target of the project shares.
add_library(pixtora_warnings INTERFACE)
target_compile_options(pixtora_warnings INTERFACE -Wall -Wextra -Werror)

if(PIXTORA_SANITIZE)
  target_compile_options(pixtora_warnings INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(pixtora_warnings INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

if(PIXTORA_SANITIZE_THREAD)
  if(PIXTORA_SANITIZE)
    message(FATAL_ERROR "ThreadSanitizer cannot be combined with AddressSanitizer")
  endif()
  target_compile_options(pixtora_warnings INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(pixtora_warnings INTERFACE -fsanitize=thread)
endif()

if(PIXTORA_BUILD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "The fuzzers need clang's libFuzzer: configure with CMAKE_CXX_COMPILER=clang++")
  endif()
  # clang, unlike g++, warns that exiv2's AutoPtr is deprecated.
  target_compile_options(pixtora_warnings INTERFACE -fsanitize=fuzzer-no-link -Wno-deprecated-declarations)
endif()
