# Every outside library, found once, as imported targets the modules link.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
# Boost.Regex is linked from its static archive: the shared library pulls in ICU, which the
# tools never call, and loading and relocating it costs every start of a program.
set(Boost_USE_STATIC_LIBS ON)
find_package(Boost 1.74 REQUIRED COMPONENTS regex)
find_package(yaml-cpp REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(pugixml REQUIRED)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(LZMA REQUIRED IMPORTED_TARGET liblzma)
pkg_check_modules(GSF REQUIRED IMPORTED_TARGET libgsf-1)
pkg_check_modules(LIBDEFLATE REQUIRED IMPORTED_TARGET libdeflate)

# liblzf ships no CMake or pkg-config file.
find_path(LZF_INCLUDE_DIR lzf.h PATH_SUFFIXES liblzf)
find_library(LZF_LIBRARY lzf)
if(NOT LZF_INCLUDE_DIR OR NOT LZF_LIBRARY)
  message(FATAL_ERROR "liblzf not found (Debian package liblzf-dev)")
endif()
add_library(tools_lzf INTERFACE)
target_include_directories(tools_lzf INTERFACE ${LZF_INCLUDE_DIR})
target_link_libraries(tools_lzf INTERFACE ${LZF_LIBRARY})
add_library(tools::lzf ALIAS tools_lzf)

if(TARGET yaml-cpp AND NOT TARGET yaml-cpp::yaml-cpp)
  add_library(yaml-cpp::yaml-cpp ALIAS yaml-cpp)
endif()

if(TOOLS_GUI)
  find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets UiTools DBus)
  # The display check connects to the X server the way Qt will, before Qt starts.
  pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
endif()
