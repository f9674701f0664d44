# libjpeg-turbo, libpng and libwebp from the Debian sources that scripts/setup.sh unpacks into
# third_party/, each built statically by its own CMake with this tree's compilers, so that the
# Windows tree gets them for i686 MinGW (libjpeg-turbo with its SIMD) and the native tree for the
# unit tests and the fuzz targets. Third-party code keeps its own warnings.
include(ExternalProject)

set(QUILLON_DECODER_PREFIX ${CMAKE_BINARY_DIR}/decoders)
foreach(name libjpeg-turbo libpng libwebp)
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/third_party/${name}/CMakeLists.txt)
        message(FATAL_ERROR "${name} sources missing in third_party/${name}: run scripts/setup.sh")
    endif()
endforeach()

set(decoder_args
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX=${QUILLON_DECODER_PREFIX}
    -DCMAKE_INSTALL_LIBDIR=lib
    -DCMAKE_POSITION_INDEPENDENT_CODE=ON
    -DBUILD_SHARED_LIBS=OFF)
if(CMAKE_TOOLCHAIN_FILE)
    list(APPEND decoder_args -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE})
else()
    list(APPEND decoder_args -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER})
endif()
if(QUILLON_SANITIZE)
    # The native tree's decoders carry ASan too, so that the fuzz targets see their overruns.
    list(APPEND decoder_args "-DCMAKE_C_FLAGS=-fsanitize=address -fno-omit-frame-pointer")
endif()
if(WIN32)
    set(zlib_library /usr/i686-w64-mingw32/lib/libz.a)
    set(zlib_include /usr/i686-w64-mingw32/include)
    set(jpeg_simd ON)
else()
    set(zlib_library /usr/lib/x86_64-linux-gnu/libz.a)
    set(zlib_include /usr/include)
    # Natively the decoders serve tests and fuzzing, where the C paths are the ones to exercise.
    set(jpeg_simd OFF)
endif()

set(lib ${QUILLON_DECODER_PREFIX}/lib)
ExternalProject_Add(quillon_libjpeg
    SOURCE_DIR ${CMAKE_SOURCE_DIR}/third_party/libjpeg-turbo
    BINARY_DIR ${CMAKE_BINARY_DIR}/decoders-build/libjpeg-turbo
    CMAKE_GENERATOR ${CMAKE_GENERATOR}
    CMAKE_ARGS ${decoder_args} -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF
               -DWITH_SIMD=${jpeg_simd} -DREQUIRE_SIMD=${jpeg_simd} -DWITH_CRT_DLL=ON
               -DCMAKE_INSTALL_LIBDIR=${QUILLON_DECODER_PREFIX}/lib
    BUILD_BYPRODUCTS ${lib}/libjpeg.a)
ExternalProject_Add(quillon_libpng
    SOURCE_DIR ${CMAKE_SOURCE_DIR}/third_party/libpng
    BINARY_DIR ${CMAKE_BINARY_DIR}/decoders-build/libpng
    CMAKE_GENERATOR ${CMAKE_GENERATOR}
    CMAKE_ARGS ${decoder_args} -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
               -Dld-version-script=OFF -DZLIB_LIBRARY=${zlib_library} -DZLIB_INCLUDE_DIR=${zlib_include}
    BUILD_BYPRODUCTS ${lib}/libpng16.a)
ExternalProject_Add(quillon_libwebp
    SOURCE_DIR ${CMAKE_SOURCE_DIR}/third_party/libwebp
    BINARY_DIR ${CMAKE_BINARY_DIR}/decoders-build/libwebp
    CMAKE_GENERATOR ${CMAKE_GENERATOR}
    CMAKE_ARGS ${decoder_args} -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF
               -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF
               -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_LIBWEBPMUX=OFF -DWEBP_BUILD_WEBPMUX=OFF
               -DWEBP_BUILD_EXTRAS=OFF -DWEBP_USE_THREAD=OFF
    BUILD_BYPRODUCTS ${lib}/libwebp.a)

file(MAKE_DIRECTORY ${QUILLON_DECODER_PREFIX}/include)
add_library(quillon_decoders INTERFACE)
target_include_directories(quillon_decoders SYSTEM INTERFACE ${QUILLON_DECODER_PREFIX}/include)
target_link_libraries(quillon_decoders INTERFACE
    ${lib}/libjpeg.a ${lib}/libpng16.a ${lib}/libwebp.a ${zlib_library})
if(NOT WIN32)
    target_link_libraries(quillon_decoders INTERFACE m)
endif()
add_dependencies(quillon_decoders quillon_libjpeg quillon_libpng quillon_libwebp)
