# What goes into an installed tree and the archives, one concern per file.
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/packaging/Version.cmake)       # one version, the DLL's resource
include(${CMAKE_CURRENT_LIST_DIR}/packaging/Install.cmake)       # install rules
include(${CMAKE_CURRENT_LIST_DIR}/packaging/PackageConfig.cmake) # find_package(SDKVESKDLL)
include(${CMAKE_CURRENT_LIST_DIR}/packaging/PkgConfig.cmake)     # sdkveskdll.pc, sdkveskdll_units.pc
include(${CMAKE_CURRENT_LIST_DIR}/packaging/Docs.cmake)          # the reference documentation
include(${CMAKE_CURRENT_LIST_DIR}/packaging/Archives.cmake)      # CPack: the zips, the tarball
include(${CMAKE_CURRENT_LIST_DIR}/packaging/PackageTest.cmake)   # the zip as a user unpacks it
