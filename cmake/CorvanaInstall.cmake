# Installs the program as a desktop program of the system: the binary, its desktop entry, icons, MIME types,
# AppStream metainfo, the man page, the manual and the demo projects.
#
#   cmake --install build/default --prefix P
#
# The layout below the prefix is fixed (bin/, share/...): the program finds its manual and its demo projects
# relative to its own folder (app/start/manuallocation.cpp, app/devices/demo/demodevicecontroller.cpp), so the
# install stays relocatable. The manual lies in share/corvana/manual, since a system may leave out
# share/doc; share/doc/corvana/manual links to it. Built, the manual and the demo projects are also copied
# beside the binary (build/<preset>/app/doc/, app/demo-projects/), where a run from the build folder finds them.

# The names the program gives itself, read where the program defines them so that the two cannot drift.
function(corvana_read_string_constant out file name)
  file(READ "${file}" _text)
  if(NOT _text MATCHES "${name} = QStringLiteral\\(\"([^\"]*)\"\\)")
    message(FATAL_ERROR "${name} not found in ${file}")
  endif()
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

corvana_read_string_constant(CORVANA_ORGANISATION "${PROJECT_SOURCE_DIR}/app/start/startup.h" Organisation)
corvana_read_string_constant(CORVANA_APPLICATION "${PROJECT_SOURCE_DIR}/app/start/startup.h" Application)
corvana_read_string_constant(CORVANA_VERSION "${PROJECT_SOURCE_DIR}/app/start/startup.h" Version)
corvana_read_string_constant(CORVANA_PROJECT_SUFFIX "${PROJECT_SOURCE_DIR}/app/common/kepconfig.h" ProjectFileSuffix)
corvana_read_string_constant(CORVANA_SPEAKER_DEFINITION_SUFFIX "${PROJECT_SOURCE_DIR}/app/common/kepconfig.h"
                             SpeakerDefinitionFileSuffix)

# Reverse-DNS id of the desktop entry, the icon and the metainfo: com.<organisation>.<Application>.
string(TOLOWER "${CORVANA_ORGANISATION}" _organisation)
set(CORVANA_APP_ID "com.${_organisation}.${CORVANA_APPLICATION}")
string(TOLOWER "${CORVANA_APPLICATION}" CORVANA_PACKAGE_NAME)
# A release candidate sorts before its release: "1-rc2" is Debian's "1~rc2".
string(REPLACE "-" "~" CORVANA_PACKAGE_VERSION "${CORVANA_VERSION}")

# The MIME types the start window opens (JovManagerWindow::processFileOpenRequest): the desktop entry claims
# these. The controller and channel files have types too (packaging/corvana-mime.xml.in) but are opened
# from their windows, not from the file manager.
set(_opened
  application/x-corvana-designer-project
  application/x-corvana-system-project
  application/x-corvana-speaker-definition
  application/x-corvana-device-definition)
list(JOIN _opened ";" CORVANA_OPENED_MIME_TYPES)
string(APPEND CORVANA_OPENED_MIME_TYPES ";")
set(CORVANA_METAINFO_MIME_TYPES "")
foreach(type IN LISTS _opened)
  string(APPEND CORVANA_METAINFO_MIME_TYPES "    <mediatype>${type}</mediatype>\n")
endforeach()

set(_packaging "${PROJECT_SOURCE_DIR}/packaging")
set(_generated "${PROJECT_BINARY_DIR}/packaging")
configure_file("${_packaging}/corvana.desktop.in" "${_generated}/${CORVANA_APP_ID}.desktop" @ONLY)
configure_file("${_packaging}/corvana.metainfo.xml.in" "${_generated}/${CORVANA_APP_ID}.metainfo.xml" @ONLY)
configure_file("${_packaging}/corvana-mime.xml.in" "${_generated}/${CORVANA_APP_ID}.xml" @ONLY)
configure_file("${_packaging}/corvana.1.in" "${_generated}/corvana.1" @ONLY)

# Compressed without a time stamp, as Debian's tools do (the man page and the change log).
find_program(CORVANA_GZIP gzip REQUIRED)
function(corvana_gzip file)
  execute_process(COMMAND "${CORVANA_GZIP}" -9 -n -c "${file}" OUTPUT_FILE "${file}.gz" RESULT_VARIABLE _gzip)
  if(NOT _gzip EQUAL 0)
    message(FATAL_ERROR "gzip of ${file} failed (${_gzip})")
  endif()
endfunction()
corvana_gzip("${_generated}/corvana.1")

# The link from the documentation folder to the manual, made here and installed as a link.
file(CREATE_LINK ../../${CORVANA_PACKAGE_NAME}/manual "${_generated}/manual" SYMBOLIC)

# The manual and the demo projects beside the binary, for runs from the build folder.
file(GLOB_RECURSE _manual CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/doc/manual/*")
add_custom_target(corvana_manual ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${PROJECT_SOURCE_DIR}/doc/manual" "$<TARGET_FILE_DIR:corvana>/doc"
  DEPENDS ${_manual}
  COMMENT "Copying the manual beside the program"
  VERBATIM)
file(GLOB _demo_projects CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/resources/demo-projects/*")
add_custom_target(corvana_demo_projects ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${PROJECT_SOURCE_DIR}/resources/demo-projects"
          "$<TARGET_FILE_DIR:corvana>/demo-projects"
  DEPENDS ${_demo_projects}
  COMMENT "Copying the demo projects beside the program"
  VERBATIM)

# Everything but the binary is the component "desktop", which the install tests install on their own.
install(TARGETS corvana RUNTIME DESTINATION bin)
install(FILES "${_generated}/${CORVANA_APP_ID}.desktop" DESTINATION share/applications COMPONENT desktop)
install(FILES "${_generated}/${CORVANA_APP_ID}.metainfo.xml" DESTINATION share/metainfo COMPONENT desktop)
install(FILES "${_generated}/${CORVANA_APP_ID}.xml" DESTINATION share/mime/packages COMPONENT desktop)
foreach(size IN ITEMS 16 22 24 32 48 64 128 256 512)
  install(FILES "${_packaging}/icons/${size}/corvana.png" DESTINATION share/icons/hicolor/${size}x${size}/apps
          RENAME "${CORVANA_APP_ID}.png" COMPONENT desktop)
endforeach()
install(FILES "${_packaging}/icons/corvana.svg" DESTINATION share/icons/hicolor/scalable/apps
        RENAME "${CORVANA_APP_ID}.svg" COMPONENT desktop)
install(FILES "${_generated}/corvana.1.gz" DESTINATION share/man/man1 COMPONENT desktop)
install(DIRECTORY "${PROJECT_SOURCE_DIR}/doc/manual/" DESTINATION share/${CORVANA_PACKAGE_NAME}/manual
        COMPONENT desktop)
install(FILES "${_generated}/manual" DESTINATION share/doc/${CORVANA_PACKAGE_NAME} COMPONENT desktop)
install(DIRECTORY "${PROJECT_SOURCE_DIR}/resources/demo-projects/" DESTINATION share/${CORVANA_PACKAGE_NAME}/demo-projects
        COMPONENT desktop)
install(FILES "${_packaging}/copyright" DESTINATION share/doc/${CORVANA_PACKAGE_NAME} COMPONENT desktop)

include(${CMAKE_CURRENT_LIST_DIR}/CorvanaPackage.cmake)
