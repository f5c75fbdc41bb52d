# One OBJECT library per source folder; every .cpp in the folder belongs to it.
# The objects of all folders are linked into one shared library, so that the
# static registration objects of the stored classes survive linking.
set(PERAM_WARNINGS -Wall -Wextra)

function(peram_folder_library name)
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _sources)
    return()
  endif()
  add_library(${name} OBJECT ${_sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${PERAM_WARNINGS})
  target_link_libraries(${name} PUBLIC PkgConfig::OSG ${wxWidgets_LIBRARIES} OpenGL::GL)
  target_precompile_headers(${name} REUSE_FROM peram_pch)
  set_property(GLOBAL APPEND PROPERTY PERAM_FOLDER_LIBRARIES ${name})
endfunction()

include(GoogleTest)

# The settings every test runs with, whether ctest is started by scripts/test or by hand in the
# build folder: the toolkit and the GL drivers leak by design (leaks are not reported), UBSan
# stops at the first finding, GL is Mesa's software renderer, and tests that need a display get
# the build's own Xvfb (see peram_display_fixture below).
set(PERAM_TEST_ENVIRONMENT
  "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0:allocator_may_return_null=1"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
  "LIBGL_ALWAYS_SOFTWARE=1"
  "PERAM_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
  "PERAM_BINARY_DIR=${PROJECT_BINARY_DIR}")

# One virtual display per build folder, started by a CTest fixture before the first test that
# needs it and stopped after the last; its number comes from the build folder's path, so two
# build folders on one machine do not share a display.
string(MD5 _build_hash "${PROJECT_BINARY_DIR}")
string(SUBSTRING "${_build_hash}" 0 4 _build_hash)
math(EXPR PERAM_TEST_DISPLAY "0x${_build_hash} % 800 + 100" OUTPUT_FORMAT DECIMAL)
# A checkout seen under another's path (a second working copy mounted in its place) names its own.
if(DEFINED ENV{PERAM_TEST_DISPLAY})
  set(PERAM_TEST_DISPLAY "$ENV{PERAM_TEST_DISPLAY}")
endif()
# Called once, from tests/CMakeLists.txt, before the test folders.
function(peram_display_fixture)
  set(_script ${PROJECT_SOURCE_DIR}/scripts/test-display)
  add_test(NAME peram_display_start COMMAND bash ${_script} start ${PERAM_TEST_DISPLAY})
  add_test(NAME peram_display_stop COMMAND bash ${_script} stop ${PERAM_TEST_DISPLAY})
  set_tests_properties(peram_display_start PROPERTIES FIXTURES_SETUP peram_display LABELS display TIMEOUT 60)
  set_tests_properties(peram_display_stop PROPERTIES FIXTURES_CLEANUP peram_display LABELS display TIMEOUT 60)
endfunction()

# Time limits per test case by label: a case is one test of one executable.
set(PERAM_TIMEOUT_unit 600)
set(PERAM_TIMEOUT_gui 600)
set(PERAM_TIMEOUT_render 600)
set(PERAM_TIMEOUT_e2e 1200)

# A GoogleTest executable from every *Test.cpp of one tests/ folder; each test case is its own
# CTest entry, labelled by kind. Files named *GuiTest.cpp form a second executable labelled
# "gui", *RenderTest.cpp one labelled "render"; the e2e folder's tests are labelled "e2e" and
# run one at a time (real windows on one display).
function(peram_test_folder area)
  file(GLOB _all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
  set(_unit)
  set(_gui)
  set(_render)
  foreach(f ${_all})
    if(f MATCHES "GuiTest\\.cpp$")
      list(APPEND _gui ${f})
    elseif(f MATCHES "RenderTest\\.cpp$")
      list(APPEND _render ${f})
    else()
      list(APPEND _unit ${f})
    endif()
  endforeach()
  foreach(kind unit gui render)
    if(_${kind})
      set(_exe test_${area}_${kind})
      add_executable(${_exe} ${_${kind}})
      target_compile_options(${_exe} PRIVATE ${PERAM_WARNINGS})
      target_link_libraries(${_exe} PRIVATE peram_core peram_testsupport GTest::gtest GTest::gmock)
      if(kind STREQUAL "unit")
        target_link_libraries(${_exe} PRIVATE peram_testmain_unit)
      else()
        target_link_libraries(${_exe} PRIVATE peram_testmain_gui)
      endif()
      target_precompile_headers(${_exe} REUSE_FROM peram_testpch)
      set_target_properties(${_exe} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
      set_target_properties(${_exe} PROPERTIES BUILD_RPATH "$<TARGET_FILE_DIR:peram_core>")
      set(_label ${kind})
      if(area STREQUAL "e2e")
        set(_label e2e)
      endif()
      set(_environment ${PERAM_TEST_ENVIRONMENT} "PERAM_BIN=${PROJECT_BINARY_DIR}/bin/peram")
      set(_properties LABELS ${_label} TIMEOUT ${PERAM_TIMEOUT_${_label}})
      if(NOT _label STREQUAL "unit")
        list(APPEND _environment "DISPLAY=:${PERAM_TEST_DISPLAY}")
        list(APPEND _properties FIXTURES_REQUIRED peram_display)
      endif()
      if(_label STREQUAL "e2e")
        list(APPEND _properties RUN_SERIAL TRUE)
      endif()
      # Each case runs through env(1) with the settings above: a list-valued ENVIRONMENT does not
      # survive the discovery script, the arguments of a test's command do.
      set_target_properties(${_exe} PROPERTIES CROSSCOMPILING_EMULATOR "/usr/bin/env;${_environment}")
      gtest_discover_tests(${_exe}
        TEST_PREFIX "${area}."
        DISCOVERY_TIMEOUT 60
        PROPERTIES ${_properties})
    endif()
  endforeach()
endfunction()

# Test cases of this folder that need the display's keyboard run alone: a window another test
# shows meanwhile would take the keyboard from them. Names are as CTest lists them
# ("app.Suite.Case"); they are set after the folder's cases are discovered.
function(peram_tests_run_alone)
  set(_file ${CMAKE_CURRENT_BINARY_DIR}/run_alone.cmake)
  set(_text "")
  foreach(_name ${ARGN})
    string(APPEND _text "set_tests_properties([==[${_name}]==] PROPERTIES RUN_SERIAL TRUE)\n")
  endforeach()
  file(WRITE ${_file} "${_text}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_file})
endfunction()
