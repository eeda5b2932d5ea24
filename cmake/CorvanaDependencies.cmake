# Every dependency comes from a Debian 12 package; scripts/install-deps.sh installs them.

find_package(Qt5 5.15 REQUIRED COMPONENTS
  Core Gui Widgets Sql Network SerialPort Xml Svg Concurrent PrintSupport Test)
# Qt's test module stamps the absolute build folder into every test object (for QFINDTESTDATA, which
# we do not use); that path would keep ccache from reusing test objects across clones.
get_target_property(_qt_test_defs Qt5::Test INTERFACE_COMPILE_DEFINITIONS)
list(FILTER _qt_test_defs EXCLUDE REGEX "^QT_TESTCASE_BUILDDIR=")
set_target_properties(Qt5::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${_qt_test_defs}")
find_package(Boost 1.74 REQUIRED)
find_package(Armadillo REQUIRED)
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
# The library under Qt's SQLite driver, for what the driver does not pass on (the system error).
find_package(SQLite3 REQUIRED)
find_package(QuaZip-Qt5 REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(QWT REQUIRED IMPORTED_TARGET Qt5Qwt6)
find_package(RapidJSON QUIET)

# Qwt ships only a pkg-config file; its flags repeat Qt's, so the target takes just the header folder and
# the library and lets the Qt targets bring the rest.
if(NOT TARGET Corvana::Qwt)
  list(GET QWT_LIBRARIES 0 _qwt_name)
  find_library(CORVANA_QWT_LIBRARY NAMES ${_qwt_name} HINTS ${QWT_LIBRARY_DIRS} REQUIRED)
  add_library(Corvana::Qwt UNKNOWN IMPORTED)
  set_target_properties(Corvana::Qwt PROPERTIES
    IMPORTED_LOCATION "${CORVANA_QWT_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${QWT_INCLUDEDIR}"
    INTERFACE_LINK_LIBRARIES "Qt5::Widgets;Qt5::Svg;Qt5::PrintSupport;Qt5::Concurrent")
endif()

if(NOT TARGET Corvana::Armadillo)
  add_library(Corvana::Armadillo INTERFACE IMPORTED)
  set_target_properties(Corvana::Armadillo PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${ARMADILLO_INCLUDE_DIRS}"
    INTERFACE_LINK_LIBRARIES "${ARMADILLO_LIBRARIES}")
endif()

if(CORVANA_BUILD_TESTS OR CORVANA_BUILD_FUZZ)
  find_package(GTest REQUIRED)
endif()
if(CORVANA_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
