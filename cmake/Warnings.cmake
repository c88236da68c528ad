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
