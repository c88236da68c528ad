# The system libraries the core and the program are built on.
find_package(PkgConfig REQUIRED)
find_package(LibXml2 REQUIRED)
find_package(LibXslt REQUIRED)
find_package(CURL REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(MagickPP REQUIRED IMPORTED_TARGET Magick++)
pkg_check_modules(LibExif REQUIRED IMPORTED_TARGET libexif)
pkg_check_modules(Sodium REQUIRED IMPORTED_TARGET libsodium)
