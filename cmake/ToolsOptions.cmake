# Warnings and sanitizers for our own targets. Call tools_target_defaults(target) on every
# library and program of the project; third-party code never gets these flags.
set(TOOLS_SANITIZER_FLAGS "")
if(TOOLS_ASAN)
  set(TOOLS_SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
elseif(TOOLS_TSAN)
  set(TOOLS_SANITIZER_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
endif()
if(TOOLS_SANITIZER_FLAGS)
  # Sanitizers must cover every object of a program, tests included.
  add_compile_options(${TOOLS_SANITIZER_FLAGS})
  add_link_options(${TOOLS_SANITIZER_FLAGS})
endif()

function(tools_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(TOOLS_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
