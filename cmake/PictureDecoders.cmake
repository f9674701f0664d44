# libjpeg-turbo, libpng, libwebp, giflib and libtiff from the Debian sources that scripts/setup.sh
# unpacks into third_party/, each built statically with this tree's compilers, so that the Windows
# tree gets them for i686 MinGW (libjpeg-turbo with its SIMD) and the native tree for the unit
# tests and the fuzz targets. Third-party code keeps its own warnings. giflib has only a Makefile,
# so its library's few files are compiled here; libtiff by its own CMake, over our libjpeg-turbo
# and the tree's zlib.
include(ExternalProject)

set(QUILLON_DECODER_PREFIX ${CMAKE_BINARY_DIR}/decoders)
foreach(file libjpeg-turbo/CMakeLists.txt libpng/CMakeLists.txt libwebp/CMakeLists.txt giflib/dgif_lib.c
             libtiff/CMakeLists.txt)
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/third_party/${file})
        get_filename_component(name ${file} DIRECTORY)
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
set(tiff_args ${decoder_args})
if(QUILLON_SANITIZE)
    # The native tree's decoders carry ASan too, so that the fuzz targets see their overruns.
    list(APPEND decoder_args "-DCMAKE_C_FLAGS=-fsanitize=address -fno-omit-frame-pointer")
    # libtiff and giflib, young here, also carry the fuzzer's coverage, so that their fuzz targets
    # find their way through the directories and codecs and not only past the signature.
    if(CMAKE_C_COMPILER_ID STREQUAL "Clang")
        set(quillon_fuzz_coverage -fsanitize=fuzzer-no-link)
    endif()
    list(APPEND tiff_args "-DCMAKE_C_FLAGS=-fsanitize=address -fno-omit-frame-pointer ${quillon_fuzz_coverage}")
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
# libtiff reads every codec a user's files are likely to carry: JPEG (new and old style) through
# the libjpeg-turbo above, deflate through zlib, and its own LZW, PackBits, CCITT, LogLuv and the
# rest. Codecs of libraries not built here stay off, so that a machine's own copies are never
# picked up; strip chopping splits a large uncompressed strip, so it is read a piece at a time.
ExternalProject_Add(quillon_libtiff
    SOURCE_DIR ${CMAKE_SOURCE_DIR}/third_party/libtiff
    BINARY_DIR ${CMAKE_BINARY_DIR}/decoders-build/libtiff
    CMAKE_GENERATOR ${CMAKE_GENERATOR}
    CMAKE_ARGS ${tiff_args} -Dtiff-tools=OFF -Dtiff-tests=OFF -Dtiff-contrib=OFF -Dtiff-docs=OFF -Dcxx=OFF
               -Djpeg=ON -Dold-jpeg=ON -Djpeg12=OFF -DJPEG_INCLUDE_DIR=${QUILLON_DECODER_PREFIX}/include
               -DJPEG_LIBRARY_RELEASE=${lib}/libjpeg.a -DJPEG_LIBRARY=${lib}/libjpeg.a
               -Dzlib=ON -DZLIB_LIBRARY=${zlib_library} -DZLIB_INCLUDE_DIR=${zlib_include}
               -Dlibdeflate=OFF -Dpixarlog=ON -Djbig=OFF -Dlerc=OFF -Dlzma=OFF -Dzstd=OFF -Dwebp=OFF
               -Dtiff-opengl=OFF -Dsphinx=OFF -Dld-version-script=OFF -Dstrip-chopping=ON
               -DCMAKE_DISABLE_FIND_PACKAGE_Deflate=ON -DCMAKE_DISABLE_FIND_PACKAGE_JBIG=ON
               -DCMAKE_DISABLE_FIND_PACKAGE_LERC=ON -DCMAKE_DISABLE_FIND_PACKAGE_LibLZMA=ON
               -DCMAKE_DISABLE_FIND_PACKAGE_ZSTD=ON -DCMAKE_DISABLE_FIND_PACKAGE_WebP=ON
               -DCMAKE_DISABLE_FIND_PACKAGE_OpenGL=ON -DCMAKE_DISABLE_FIND_PACKAGE_GLUT=ON
    DEPENDS quillon_libjpeg
    BUILD_BYPRODUCTS ${lib}/libtiff.a)

set(giflib_dir ${CMAKE_SOURCE_DIR}/third_party/giflib)
add_library(quillon_giflib STATIC ${giflib_dir}/dgif_lib.c ${giflib_dir}/gif_err.c ${giflib_dir}/gifalloc.c
            ${giflib_dir}/gif_hash.c ${giflib_dir}/openbsd-reallocarray.c)
target_include_directories(quillon_giflib SYSTEM PUBLIC ${giflib_dir})
set_target_properties(quillon_giflib PROPERTIES C_STANDARD 99 POSITION_INDEPENDENT_CODE ON)
target_compile_options(quillon_giflib PRIVATE -w ${quillon_fuzz_coverage})

file(MAKE_DIRECTORY ${QUILLON_DECODER_PREFIX}/include)
add_library(quillon_decoders INTERFACE)
target_include_directories(quillon_decoders SYSTEM INTERFACE ${QUILLON_DECODER_PREFIX}/include)
target_link_libraries(quillon_decoders INTERFACE
    ${lib}/libtiff.a ${lib}/libjpeg.a ${lib}/libpng16.a ${lib}/libwebp.a quillon_giflib ${zlib_library})
if(NOT WIN32)
    target_link_libraries(quillon_decoders INTERFACE m)
endif()
add_dependencies(quillon_decoders quillon_libjpeg quillon_libpng quillon_libwebp quillon_libtiff)
