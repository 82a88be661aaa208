# One CMake library per source folder. Each library sees only its own headers and those of the
# libraries it links: its include root is a folder in the build tree holding a single link
# <root>/<name> -> the source folder, so `#include "table/Pawn.h"` from a library that does not link
# the table library fails to compile instead of slipping through review.

set(LUDO_WARNINGS -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor -Wno-missing-field-initializers)

function(ludo_apply_warnings target)
  target_compile_options(${target} PRIVATE ${LUDO_WARNINGS})
  if(LUDO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# ludo_library(<target> FOLDER <path under repo> INCLUDE_AS <prefix>
#              [DEPS <ludo targets>...] [LIBS <external targets>...] [EXCLUDE <regex>...])
# The sources are every .cpp under FOLDER (recursively, excluding sub-folders that are libraries
# of their own, listed with EXCLUDE).
function(ludo_library target)
  cmake_parse_arguments(L "" "FOLDER;INCLUDE_AS" "DEPS;LIBS;EXCLUDE;PRIVATE_LIBS" ${ARGN})
  set(src_dir ${PROJECT_SOURCE_DIR}/${L_FOLDER})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${src_dir}/*.cpp ${src_dir}/*.c)
  foreach(pattern IN LISTS L_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()

  set(inc_root ${PROJECT_BINARY_DIR}/include_roots/${target})
  get_filename_component(link_parent ${inc_root}/${L_INCLUDE_AS} DIRECTORY)
  file(MAKE_DIRECTORY ${link_parent})
  if(NOT EXISTS ${inc_root}/${L_INCLUDE_AS})
    file(CREATE_LINK ${src_dir} ${inc_root}/${L_INCLUDE_AS} SYMBOLIC)
  endif()

  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${inc_root})
    target_link_libraries(${target} PUBLIC ${L_DEPS} ${L_LIBS} PRIVATE ${L_PRIVATE_LIBS})
    ludo_apply_warnings(${target})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${inc_root})
    target_link_libraries(${target} INTERFACE ${L_DEPS} ${L_LIBS})
  endif()
  if(LUDO_SANITIZE)
    ludo_apply_sanitizers(${target})
  endif()
endfunction()

function(ludo_apply_sanitizers target)
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
  target_link_options(${target} PUBLIC -fsanitize=address,undefined)
endfunction()

# ludo_executable(<target> SOURCES... DEPS ...)
function(ludo_executable target)
  cmake_parse_arguments(E "" "OUTPUT_NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${E_SOURCES})
  target_link_libraries(${target} PRIVATE ${E_DEPS})
  ludo_apply_warnings(${target})
  if(E_OUTPUT_NAME)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${E_OUTPUT_NAME})
  endif()
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
  if(LUDO_SANITIZE)
    ludo_apply_sanitizers(${target})
  endif()
endfunction()
