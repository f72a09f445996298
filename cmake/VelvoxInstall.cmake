# What `cmake --install` lays out, and the Debian package `cpack -G DEB`
# makes of it:
#   lib/libvelvox.so.MAJOR.MINOR.PATCH, with the soname libvelvox.so.MAJOR
#   and the development link libvelvox.so
#   include/velvox/*.h                         the public engine headers
#   lib/pkgconfig/velvox.pc                     for pkg-config
#   lib/cmake/Velvox/                           for find_package(Velvox)
#   bin/vxhost                                  the host stand-in
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set_target_properties(velvox PROPERTIES
  VERSION ${PROJECT_VERSION}
  SOVERSION ${PROJECT_VERSION_MAJOR}
  EXPORT_NAME velvox)
target_include_directories(velvox INTERFACE
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)

install(TARGETS velvox EXPORT VelvoxTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/velvox
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development
  FILES_MATCHING PATTERN "*.h")
if(TARGET vxhost)
  install(TARGETS vxhost RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
endif()

set(velvox_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Velvox)
install(EXPORT VelvoxTargets NAMESPACE Velvox:: DESTINATION ${velvox_cmake_dir} COMPONENT development)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/VelvoxConfig.cmake.in
  ${PROJECT_BINARY_DIR}/VelvoxConfig.cmake INSTALL_DESTINATION ${velvox_cmake_dir})
# Before 1.0 a minor version may change the interfaces.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/VelvoxConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/VelvoxConfig.cmake ${PROJECT_BINARY_DIR}/VelvoxConfigVersion.cmake
  DESTINATION ${velvox_cmake_dir} COMPONENT development)

# The .pc file finds the prefix from its own folder, so the same file serves
# a temporary prefix and the package's /usr.
file(RELATIVE_PATH VELVOX_PC_PREFIX_FROM_PCDIR /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(${CMAKE_CURRENT_LIST_DIR}/velvox.pc.in ${PROJECT_BINARY_DIR}/velvox.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/velvox.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)

# One package with everything; its dependencies are the Debian packages of
# the libraries the installed files link to, as dpkg-shlibdeps finds them.
set(CPACK_PACKAGE_NAME velvox)
set(CPACK_PACKAGE_VENDOR "Velvox")
set(CPACK_PACKAGE_CONTACT "Velvox maintainers <maintainers@velvox.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Sound library over OpenAL Soft, with its headers and the vxhost script runner")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_GENERATOR DEB)
include(CPack)
