# Debian packages (`make package`): tavrel, the desktop app, and
# tavrel-cloud, the server as a system service. Runtime libraries come from
# dpkg-shlibdeps; what the programs run besides them is declared here.
set(_pkg "${CMAKE_SOURCE_DIR}/packaging")

# The packages install under /usr; the server's default room page folder is
# the installed one, so a packaged server needs no path of the build.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(_room_page_dir share/tavrel-cloud/rooms)
target_compile_definitions(tavrel-cloud
                           PRIVATE TAVREL_ROOM_PAGE_DIR="${CPACK_PACKAGING_INSTALL_PREFIX}/${_room_page_dir}")

# Debian wants the changelog and manual pages compressed without a timestamp.
execute_process(COMMAND gzip -9nc "${_pkg}/changelog" OUTPUT_FILE "${CMAKE_BINARY_DIR}/changelog.gz")
execute_process(COMMAND gzip -9nc "${_pkg}/app/tavrel.1" OUTPUT_FILE "${CMAKE_BINARY_DIR}/tavrel.1.gz")
execute_process(COMMAND gzip -9nc "${_pkg}/cloud/tavrel-cloud.1" OUTPUT_FILE "${CMAKE_BINARY_DIR}/tavrel-cloud.1.gz")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_pkg}/changelog" "${_pkg}/app/tavrel.1"
                                                               "${_pkg}/cloud/tavrel-cloud.1")

install(TARGETS tavrel RUNTIME DESTINATION bin COMPONENT app)
install(FILES "${CMAKE_BINARY_DIR}/tavrel.1.gz" DESTINATION share/man/man1 COMPONENT app)
install(FILES "${_pkg}/app/tavrel.desktop" DESTINATION share/applications COMPONENT app)
install(FILES "${_pkg}/app/com.tavrel.Tavrel.metainfo.xml" DESTINATION share/metainfo COMPONENT app)
foreach(size 16 24 32 48 64 128 256 512)
  install(FILES "${_pkg}/app/icons/${size}x${size}/tavrel.png" DESTINATION share/icons/hicolor/${size}x${size}/apps
          COMPONENT app)
endforeach()

install(TARGETS tavrel-cloud RUNTIME DESTINATION bin COMPONENT cloud)
install(FILES "${CMAKE_BINARY_DIR}/tavrel-cloud.1.gz" DESTINATION share/man/man1 COMPONENT cloud)
install(DIRECTORY "${TAVREL_ROOM_DIST}/" DESTINATION ${_room_page_dir} COMPONENT cloud)
install(PROGRAMS "${CMAKE_SOURCE_DIR}/scripts/janus-config.sh" DESTINATION share/tavrel-cloud COMPONENT cloud)
install(FILES "${_pkg}/cloud/tavrel-cloud.service" "${_pkg}/cloud/tavrel-cloud-janus.service"
        DESTINATION /lib/systemd/system COMPONENT cloud)
install(FILES "${_pkg}/cloud/tavrel-cloud.sysusers" DESTINATION lib/sysusers.d RENAME tavrel-cloud.conf COMPONENT cloud)
install(FILES "${_pkg}/cloud/tavrel-cloud.tmpfiles" DESTINATION lib/tmpfiles.d RENAME tavrel-cloud.conf COMPONENT cloud)
install(FILES "${_pkg}/cloud/config.json" DESTINATION /etc/tavrel-cloud COMPONENT cloud)

foreach(component app cloud)
  set(_name tavrel)
  if(component STREQUAL "cloud")
    set(_name tavrel-cloud)
  endif()
  install(FILES "${_pkg}/copyright" "${CMAKE_BINARY_DIR}/changelog.gz" DESTINATION share/doc/${_name}
          COMPONENT ${component})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL app cloud)
set(CPACK_PACKAGE_VENDOR "Tavrel")
set(CPACK_PACKAGE_CONTACT "Tavrel <packages@tavrel.app>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://tavrel.app")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_APP_PACKAGE_NAME tavrel)
set(CPACK_COMPONENT_APP_DESCRIPTION "remote interview integrity: the candidate's desktop app
Tavrel keeps remote technical interviews honest: the candidate's desktop
app shares its list of running processes live with the interviewer, who
sees known interview-cheating tools flagged as they start.")
# The process list comes from ps; the cloud's certificate is checked against
# the system trust store.
set(CPACK_DEBIAN_APP_PACKAGE_DEPENDS "procps, ca-certificates")

set(CPACK_DEBIAN_CLOUD_PACKAGE_NAME tavrel-cloud)
set(CPACK_COMPONENT_CLOUD_DESCRIPTION "remote interview integrity: the cloud server
tavrel-cloud serves Tavrel's documents, live listening, accounts and
functions behind one HTTPS origin, as a systemd service with its own user
and its data in /var/lib/tavrel-cloud. Its video rooms run on Janus, with a
configuration and a service unit of their own.")
set(CPACK_DEBIAN_CLOUD_PACKAGE_DEPENDS "systemd (>= 247), init-system-helpers (>= 1.52), ca-certificates")
# Janus for the video rooms, coturn for participants behind NAT.
set(CPACK_DEBIAN_CLOUD_PACKAGE_SUGGESTS "janus, coturn")
set(CPACK_DEBIAN_CLOUD_PACKAGE_CONTROL_EXTRA
    "${_pkg}/cloud/debian/conffiles;${_pkg}/cloud/debian/postinst;${_pkg}/cloud/debian/prerm;${_pkg}/cloud/debian/postrm")
include(CPack)
