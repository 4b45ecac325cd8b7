# Fails when a source outside platform/backend includes a Qt header. Included by platform/backend/CMakeLists.txt
# with VL_QT_CHECK_ROOT set; run as a script by the test: cmake -DVL_QT_CHECK_ROOT=<repo> -P QtIncludeCheck.cmake
file(GLOB_RECURSE vl_qt_check_files
    ${VL_QT_CHECK_ROOT}/platform/*.h ${VL_QT_CHECK_ROOT}/platform/*.cpp
    ${VL_QT_CHECK_ROOT}/spelling/*.h ${VL_QT_CHECK_ROOT}/spelling/*.cpp
    ${VL_QT_CHECK_ROOT}/thesaurus/*.h ${VL_QT_CHECK_ROOT}/thesaurus/*.cpp
    ${VL_QT_CHECK_ROOT}/adapters/*.h ${VL_QT_CHECK_ROOT}/adapters/*.cpp
    ${VL_QT_CHECK_ROOT}/demos/*.h ${VL_QT_CHECK_ROOT}/demos/*.cpp
    ${VL_QT_CHECK_ROOT}/tools/*.h ${VL_QT_CHECK_ROOT}/tools/*.cpp
    ${VL_QT_CHECK_ROOT}/tests/*.h ${VL_QT_CHECK_ROOT}/tests/*.cpp
    ${VL_QT_CHECK_ROOT}/bench/*.h ${VL_QT_CHECK_ROOT}/bench/*.cpp)
set(vl_qt_outside)
foreach(file IN LISTS vl_qt_check_files)
    if(file MATCHES "^${VL_QT_CHECK_ROOT}/platform/backend/")
        continue()
    endif()
    file(STRINGS ${file} qt_includes REGEX "^[ \t]*#[ \t]*include[ \t]*<(Q[A-Za-z0-9]+|Qt[A-Za-z0-9]+/[^>]*)>")
    if(qt_includes)
        list(APPEND vl_qt_outside ${file})
    endif()
endforeach()
if(vl_qt_outside)
    list(JOIN vl_qt_outside "\n  " listed)
    message(FATAL_ERROR "Qt is included outside platform/backend (only the Qt backend may use Qt):\n  ${listed}")
endif()
