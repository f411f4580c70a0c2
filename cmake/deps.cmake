# The libraries of a release build: static archives from the prefix that
# scripts/build-deps.sh fills, under the target names the rest of the build uses.
# Without KF_DEPS_PREFIX the distribution's shared development packages are found instead.
# KF_SELF_CONTAINED (release binaries) also takes OpenSSL, zlib and the C++ runtime
# statically; without it they stay the distribution's shared ones.

function(kf_static_library name lib)
  if(NOT EXISTS ${lib})
    message(FATAL_ERROR "${lib} is missing: run scripts/build-deps.sh first")
  endif()
  add_library(${name} STATIC IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES IMPORTED_LOCATION ${lib})
endfunction()

if(KF_DEPS_PREFIX)
  set(P ${KF_DEPS_PREFIX})
  if(WIN32)
    kf_static_library(ZLIB::ZLIB ${CMAKE_FIND_ROOT_PATH}/lib/libz.a)
  elseif(KF_SELF_CONTAINED)
    kf_static_library(ZLIB::ZLIB /usr/lib/x86_64-linux-gnu/libz.a)
  else()
    find_package(ZLIB REQUIRED)
  endif()

  # libcurl's HTTP/2 comes from the recipe's nghttp2 (static: no DLL imports on Windows).
  kf_static_library(kf_dep_nghttp2 ${P}/lib/libnghttp2.a)
  set_target_properties(kf_dep_nghttp2 PROPERTIES INTERFACE_COMPILE_DEFINITIONS NGHTTP2_STATICLIB)

  kf_static_library(CURL::libcurl ${P}/lib/libcurl.a)
  set_target_properties(CURL::libcurl PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${P}/include
    INTERFACE_COMPILE_DEFINITIONS CURL_STATICLIB)
  if(WIN32)
    set_property(TARGET CURL::libcurl PROPERTY INTERFACE_LINK_LIBRARIES
      kf_dep_nghttp2 ZLIB::ZLIB ws2_32 crypt32 secur32 bcrypt advapi32)
  elseif(KF_SELF_CONTAINED)
    kf_static_library(OpenSSL::Crypto /usr/lib/x86_64-linux-gnu/libcrypto.a)
    kf_static_library(OpenSSL::SSL /usr/lib/x86_64-linux-gnu/libssl.a)
    set_property(TARGET OpenSSL::Crypto PROPERTY INTERFACE_LINK_LIBRARIES Threads::Threads ${CMAKE_DL_LIBS})
    set_property(TARGET OpenSSL::SSL PROPERTY INTERFACE_LINK_LIBRARIES OpenSSL::Crypto)
  else()
    # The test build shares one process with the sandbox, whose HTTP library is a
    # shared object linked to the distribution's OpenSSL: a second, static copy
    # beside it would split OpenSSL's state. Same package, same version.
    find_package(OpenSSL REQUIRED)
  endif()
  if(NOT WIN32)
    set_property(TARGET CURL::libcurl PROPERTY INTERFACE_LINK_LIBRARIES
      kf_dep_nghttp2 OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB Threads::Threads)
  endif()

  kf_static_library(kf_dep_libzip ${P}/lib/libzip.a)
  # The static build's zipconf.h defines ZIP_STATIC itself.
  set_target_properties(kf_dep_libzip PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${P}/include
    INTERFACE_LINK_LIBRARIES "ZLIB::ZLIB$<$<BOOL:${WIN32}>:;advapi32;bcrypt>")
  add_library(PkgConfig::LIBZIP ALIAS kf_dep_libzip)

  kf_static_library(yaml-cpp ${P}/lib/libyaml-cpp.a)
  set_target_properties(yaml-cpp PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${P}/include)

  # Header-only; the recipe links Debian's headers into the prefix so a cross build
  # never sees the host's /usr/include.
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${P}/json/include)

  # One file that runs on a plain machine: no shared C++ or GCC runtime.
  if(WIN32)
    add_link_options(-static)
  elseif(KF_SELF_CONTAINED)
    # Packed relative relocations: the loader's share of a start drops by about a
    # third (24,000 of them, most from the static OpenSSL). The binary needs glibc
    # 2.36 for other symbols already.
    add_link_options(-static-libstdc++ -static-libgcc -Wl,-z,pack-relative-relocs)
  endif()
else()
  find_package(CURL REQUIRED)
  find_package(OpenSSL REQUIRED)
  find_package(ZLIB REQUIRED)
  find_package(nlohmann_json 3 REQUIRED)
  find_package(yaml-cpp REQUIRED)
  pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
endif()
