# Helpers shared by the top-level build and the tests.

function(payroll_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wold-style-cast -Wcast-align -Woverloaded-virtual)
  target_compile_definitions(${target} PRIVATE QT_NO_CAST_FROM_BYTEARRAY QT_NO_URL_CAST_FROM_STRING)
endfunction()

# payroll_add_library(<folder> <dependencies...>)
# Builds src/<folder> (with its sub-folders) into the static library payroll_<folder>.
# A folder without sources yet becomes an interface target, so dependants link the same way.
function(payroll_add_library folder)
  set(target payroll_${folder})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp
       ${PROJECT_SOURCE_DIR}/src/${folder}/*.h
       ${PROJECT_SOURCE_DIR}/src/${folder}/*.qrc)
  list(FILTER sources INCLUDE REGEX "\\.cpp$|\\.h$|\\.qrc$")
  set(has_cpp FALSE)
  foreach(s IN LISTS sources)
    if(s MATCHES "\\.cpp$")
      set(has_cpp TRUE)
    endif()
  endforeach()
  if(has_cpp)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${ARGN})
    payroll_warnings(${target})
    # The sources of a library are compiled in batches (one compiler run parses Qt's headers once for
    # several files): names at file scope, also in anonymous namespaces, must differ between the
    # files of a folder.
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${ARGN})
  endif()
endfunction()

# payroll_find_system_library(<name> <header> <library> [<header folder>...]): an imported target
# payroll::<name> for a C library installed from the distribution's -dev package; the header is
# looked for in the include folders and in the named folders below them.
function(payroll_find_system_library name header library)
  find_path(${name}_INCLUDE_DIR ${header} PATH_SUFFIXES ${ARGN} REQUIRED)
  find_library(${name}_LIBRARY ${library} REQUIRED)
  add_library(payroll::${name} UNKNOWN IMPORTED)
  set_target_properties(payroll::${name} PROPERTIES
      IMPORTED_LOCATION ${${name}_LIBRARY}
      INTERFACE_INCLUDE_DIRECTORIES ${${name}_INCLUDE_DIR})
endfunction()

# payroll_add_schema_resources(<target> <folder>): every .sql file under <folder> compiled into
# <target> as the resource ":/schema/<path below folder>" (the numbered migrations).
function(payroll_add_schema_resources target folder)
  file(GLOB_RECURSE sql_files CONFIGURE_DEPENDS ${folder}/*.sql)
  list(SORT sql_files)
  set(content "<RCC>\n  <qresource prefix=\"/schema\">\n")
  foreach(f IN LISTS sql_files)
    file(RELATIVE_PATH rel ${folder} ${f})
    string(APPEND content "    <file alias=\"${rel}\">${f}</file>\n")
  endforeach()
  string(APPEND content "  </qresource>\n</RCC>\n")
  set(qrc ${CMAKE_BINARY_DIR}/generated/schema.qrc)
  file(CONFIGURE OUTPUT ${qrc} CONTENT "${content}")
  target_sources(${target} PRIVATE ${qrc})
endfunction()
