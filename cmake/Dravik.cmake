# dravik_library(name "dir;dir..." deps...)
# A static library of every .cpp directly in the given folders. A library whose folders hold
# no source yet is an interface library, so that later folders can be filled without
# touching this file.
function(dravik_library name dirs)
  set(sources)
  foreach(dir IN LISTS dirs)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h)
    list(APPEND sources ${found})
  endforeach()
  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(cpp)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# The targets a target links, directly or through other targets, into `out`.
function(dravik_linked_targets target out)
  set(seen ${${out}})
  get_target_property(type ${target} TYPE)
  set(links)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(direct ${target} LINK_LIBRARIES)
    if(direct)
      list(APPEND links ${direct})
    endif()
  endif()
  get_target_property(iface ${target} INTERFACE_LINK_LIBRARIES)
  if(iface)
    list(APPEND links ${iface})
  endif()
  foreach(dep IN LISTS links)
    if(TARGET ${dep} AND NOT dep IN_LIST seen)
      list(APPEND seen ${dep})
      dravik_linked_targets(${dep} seen)
    endif()
  endforeach()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# dravik_no_widgets(targets...): the core libraries and their tests do without Qt Widgets.
# Configuring stops when one of them links Qt Widgets (or Qt Print Support, which brings it);
# compiling stops when one of their files includes a Qt Widgets header in any spelling:
# cmake/no-widgets comes first on their include path and its stand-ins for the headers every
# Qt Widgets header includes end the compile with an error.
function(dravik_no_widgets)
  foreach(t IN LISTS ARGN)
    set(linked)
    dravik_linked_targets(${t} linked)
    foreach(banned Qt6::Widgets Qt6::PrintSupport)
      if(banned IN_LIST linked)
        message(FATAL_ERROR "${t} links ${banned}: the core libraries and their tests do without "
                            "Qt Widgets (windows belong in a gui/ folder)")
      endif()
    endforeach()
    get_target_property(type ${t} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      target_include_directories(${t} BEFORE PRIVATE ${CMAKE_SOURCE_DIR}/cmake/no-widgets)
    endif()
  endforeach()
endfunction()

# dravik_test(name dir deps...): one GoogleTest program of every .cpp in tests/<dir>, run in a
# QApplication. dravik_core_test: the same for a core library's tests, run in a
# QGuiApplication, without Qt Widgets.
function(dravik_core_test name dir)
  dravik_test_program(${name} ${dir} dv_testsupport_core ${ARGN})
  if(TARGET ${name})
    dravik_no_widgets(${name})
  endif()
endfunction()

function(dravik_test name dir)
  dravik_test_program(${name} ${dir} dv_testsupport ${ARGN})
endfunction()

function(dravik_test_program name dir support)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARGN} ${support} GTest::gtest GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # A window left open by a test (a modal loop nobody ends) fails it instead of hanging the run;
  # the limit leaves room for the longest tests (about 400 s on the sanitizer build of a machine
  # busy with other work). The list of a test program's tests is read when ctest starts: there a
  # sanitizer build on a busy machine takes far longer than CMake's 5 s to print it.
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT 900 ENVIRONMENT "QT_QPA_PLATFORM=offscreen;DRAVIK_PROGRAM_DIR=${DRAVIK_PROGRAM_DIR};DRAVIK_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()
