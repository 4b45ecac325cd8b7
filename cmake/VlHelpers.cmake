# vl_library(NAME [DEPS lib...])
# A static library of every .cpp file in the calling folder; sources are included from the
# repository root ("platform/rtl/SysUtils.h", "spelling/vlTrie.h").
function(vl_library name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    if(ARG_DEPS)
        target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    endif()
endfunction()

# vl_tests([DEPS lib...])
# One test program per *_test.cpp file of the calling folder, registered with CTest.
# Tests run in the test's build folder so that files they write stay there. A table case is named by its
# case's name only: without NO_PRETTY_VALUES CTest would append the printed parameter, the raw bytes of the
# case (pointers among them), to the name.
function(vl_tests)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
    file(RELATIVE_PATH prefix ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" "_" prefix "${prefix}")
    foreach(source IN LISTS tests)
        get_filename_component(stem ${source} NAME_WE)
        set(target test_${prefix}_${stem})
        add_executable(${target} ${source})
        target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
        target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
        target_compile_definitions(${target} PRIVATE
            VL_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
            VL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
            VL_BINARY_DIR="${CMAKE_BINARY_DIR}")
        gtest_discover_tests(${target} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} NO_PRETTY_VALUES
                             DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
    endforeach()
endfunction()

# vl_xvfb_test(NAME <test> COMMAND <program> [args...] [WORKING_DIRECTORY dir] [PROPERTIES prop value...])
# A test on a virtual X desktop of its own (tests/platform/backend/run_xvfb.sh). A failing step leaves its
# evidence (a picture of the screen, the window tree) in Testing/Temporary/xvfb/<test>, beside CTest's log.
# The script's own bounds (40 s for the desktop to come up, 85 s for the program, a few to stop) stay within
# the test's TIMEOUT.
function(vl_xvfb_test)
    cmake_parse_arguments(ARG "" "NAME;WORKING_DIRECTORY" "COMMAND;PROPERTIES" ${ARGN})
    if(NOT ARG_WORKING_DIRECTORY)
        set(ARG_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    endif()
    add_test(NAME ${ARG_NAME}
             COMMAND sh ${CMAKE_SOURCE_DIR}/tests/platform/backend/run_xvfb.sh ${ARG_COMMAND}
             WORKING_DIRECTORY ${ARG_WORKING_DIRECTORY})
    set_tests_properties(${ARG_NAME} PROPERTIES TIMEOUT 150
        ENVIRONMENT "VL_XVFB_EVIDENCE=${CMAKE_BINARY_DIR}/Testing/Temporary/xvfb/${ARG_NAME}"
        ${ARG_PROPERTIES})
endfunction()
