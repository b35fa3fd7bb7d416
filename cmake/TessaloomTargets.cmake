# tl_library(NAME DEPS ...): a static library of every source file in the current folder.
# Headers are included from src/: #include "vault/VaultCrypto.h".
function(tl_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    return() # a folder joins the build with its first source file
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  # The program's own code stays free of warnings: one stops its build.
  target_compile_options(${name} PRIVATE -Werror)
  # Our own libraries join only once they have sources (folders are added lowest first).
  foreach(dep IN LISTS ARG_DEPS)
    if(NOT dep MATCHES "^tl_" OR TARGET ${dep})
      target_link_libraries(${name} PUBLIC ${dep})
    endif()
  endforeach()
endfunction()

# The libraries that exist in this build, for executables that want all of them.
function(tl_existing_libraries out)
  set(libs)
  foreach(lib tl_mainwindow tl_inspector tl_app tl_widgets tl_platform_gui tl_vault tl_platform_core)
    if(TARGET ${lib})
      list(APPEND libs ${lib})
    endif()
  endforeach()
  set(${out} ${libs} PARENT_SCOPE)
endfunction()

# Resources are object libraries so their registration is never dropped by the linker.
function(tl_link_resources target)
  foreach(res tl_images tl_text_resources)
    if(TARGET ${res})
      target_link_libraries(${target} PRIVATE ${res})
    endif()
  endforeach()
endfunction()

function(tl_executable name)
  add_executable(${name} ${ARGN})
  tl_existing_libraries(libs)
  target_link_libraries(${name} PRIVATE ${libs})
  tl_link_resources(${name})
endfunction()
