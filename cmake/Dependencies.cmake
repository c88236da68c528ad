# The system libraries the core and the program are built on.
find_package(PkgConfig REQUIRED)
find_package(LibXml2 REQUIRED)
find_package(LibXslt REQUIRED)
find_package(Threads REQUIRED)
