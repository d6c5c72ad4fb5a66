# Compiler flags shared by every target of the project.
add_library(mj_flags INTERFACE)
target_compile_options(mj_flags INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(MJ_WERROR)
  target_compile_options(mj_flags INTERFACE -Werror)
endif()
if(MJ_SANITIZE)
  target_compile_options(mj_flags INTERFACE -fsanitize=${MJ_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(mj_flags INTERFACE -fsanitize=${MJ_SANITIZE})
endif()
if(MJ_FUZZ)
  # clang 14 cannot assemble coroutines that carry both the function-type check and the fuzzer's
  # coverage tables; the function-type check is the one that goes.
  target_compile_options(mj_flags INTERFACE -fno-sanitize=function)
endif()

# mj_floor(NAME DIR [DEPS ...]): one floor of the house as a static library made of every
# source below src/DIR, except those below a folder that an earlier call made a floor of its own
# (src/table/rules beneath src/table). A floor links only the floors beneath it, so an upward
# include fails to link.
function(mj_floor name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp)
  get_property(floor_dirs GLOBAL PROPERTY MJ_FLOOR_DIRS)
  foreach(other IN LISTS floor_dirs)
    string(FIND "${other}" "${dir}/" at)
    if(at EQUAL 0)
      list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/src/${other}/")
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY MJ_FLOOR_DIRS ${dir})
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC mj_flags ${ARGN})
endfunction()
