# The Qt program: platform layer, windows and dialogs, and the tocsinet executable.
find_package(Qt6 REQUIRED COMPONENTS Widgets PrintSupport Network DBus)
find_package(PkgConfig REQUIRED)
pkg_check_modules(GST REQUIRED IMPORTED_TARGET gstreamer-1.0)
set(CMAKE_AUTOMOC ON)

# Qt's headers take most of the compile time of the GUI code: the most used ones are
# precompiled once for the platform layer and the windows, and for each GUI test.
set(TOCSINET_QT_PCH <QApplication> <QWidget> <QPainter> <QPushButton> <QLabel> <QLineEdit>
    <QTimer> <QPointer> <QString> <QFile>)

file(GLOB PLATFORM_SOURCES CONFIGURE_DEPENDS src/platform/*.cpp src/platform/*.h)
add_library(tocsinet_platform STATIC ${PLATFORM_SOURCES})
target_include_directories(tocsinet_platform PUBLIC src)
target_link_libraries(tocsinet_platform PUBLIC Qt6::Widgets Qt6::PrintSupport Qt6::Network Qt6::DBus PkgConfig::GST)
target_precompile_headers(tocsinet_platform PRIVATE ${TOCSINET_QT_PCH})

file(GLOB GUI_SOURCES CONFIGURE_DEPENDS
  src/app/*.cpp src/app/*.h src/editor/*.cpp src/editor/*.h src/print/*.cpp src/print/*.h)
list(FILTER GUI_SOURCES EXCLUDE REGEX "/src/app/main\\.cpp$")
foreach(f ${GUI_SOURCES_IN_CORE_DIRS})
  if(EXISTS ${f})
    list(APPEND GUI_SOURCES ${f})
    string(REGEX REPLACE "\\.cpp$" ".h" h ${f})
    if(EXISTS ${h})
      list(APPEND GUI_SOURCES ${h})
    endif()
  endif()
endforeach()
if(GUI_SOURCES)
  add_library(tocsinet_gui STATIC ${GUI_SOURCES})
  target_link_libraries(tocsinet_gui PUBLIC tocsinet_platform tocsinet_calendar)
  target_precompile_headers(tocsinet_gui PRIVATE ${TOCSINET_QT_PCH})
endif()

if(EXISTS ${CMAKE_SOURCE_DIR}/src/app/main.cpp)
  add_executable(tocsinet src/app/main.cpp)
  target_link_libraries(tocsinet PRIVATE tocsinet_gui)
  add_dependencies(tocsinet tocsinet-db)
endif()
