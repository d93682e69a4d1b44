# Installation: the four shared libraries with their SONAME links, the public headers under a
# prefix of their own (include/hwmox/<folder>/..., included as <hwmox/<folder>/...> by users and by
# the headers themselves), a CMake package (find_package(HwMox 1.0 CONFIG), targets HwMox::Kiv, HwMox::Fru,
# HwMox::Neighbours and HwMox::HwMox) and a pkg-config file (hwmox). Tests, benchmarks and the demo
# are not installed.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(HWMOX_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/hwmox)
set(HWMOX_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/HwMox)
set(HWMOX_LIBRARIES Kiv Fru Neighbours HwMox)

# The headers use C++20; users of the installed targets get it with them.
target_compile_features(Kiv INTERFACE cxx_std_20)
# An installed library finds the others beside it, wherever the tree is installed: a program that
# links only what it uses still loads their dependencies without a search path of its own.
foreach(lib IN LISTS HWMOX_LIBRARIES)
  target_include_directories(${lib} INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  set_target_properties(${lib} PROPERTIES INSTALL_RPATH "$ORIGIN")
endforeach()

install(TARGETS ${HWMOX_LIBRARIES} EXPORT HwMoxTargets LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})

# Every header of the library folders, found afresh at each configure; folders not (yet) in the
# tree are skipped.
foreach(dir platform/kiv platform/fru platform/neighbours model hardware registration reflection serialization)
  if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${dir})
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/${dir}/ DESTINATION ${HWMOX_INSTALL_INCLUDEDIR}/${dir}
            FILES_MATCHING PATTERN "*.h")
  endif()
endforeach()

# The headers generated from the schema files, in the same folders.
install(DIRECTORY ${HWMOX_GENERATED_DIR}/hwmox/ DESTINATION ${HWMOX_INSTALL_INCLUDEDIR} FILES_MATCHING PATTERN "*.h")

install(EXPORT HwMoxTargets NAMESPACE HwMox:: DESTINATION ${HWMOX_INSTALL_CMAKEDIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/HwMoxConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/HwMoxConfig.cmake
                              INSTALL_DESTINATION ${HWMOX_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/HwMoxConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/HwMoxConfig.cmake ${PROJECT_BINARY_DIR}/HwMoxConfigVersion.cmake
        DESTINATION ${HWMOX_INSTALL_CMAKEDIR})

# The pkg-config file is written when installing, so that it names the prefix actually installed
# into (cmake --install --prefix may differ from the configured one).
set(HWMOX_PC_FILE ${PROJECT_BINARY_DIR}/pkgconfig/hwmox.pc)
foreach(var LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${var}}")
    set(HWMOX_PC_${var} "${CMAKE_INSTALL_${var}}")
  else()
    set(HWMOX_PC_${var} "\${prefix}/${CMAKE_INSTALL_${var}}")
  endif()
endforeach()
install(CODE "
  set(HWMOX_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  set(HWMOX_PC_LIBDIR [[${HWMOX_PC_LIBDIR}]])
  set(HWMOX_PC_INCLUDEDIR [[${HWMOX_PC_INCLUDEDIR}]])
  set(HWMOX_PC_VERSION ${PROJECT_VERSION})
  configure_file([[${CMAKE_CURRENT_LIST_DIR}/hwmox.pc.in]] [[${HWMOX_PC_FILE}]] @ONLY)
")
install(FILES ${HWMOX_PC_FILE} DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
