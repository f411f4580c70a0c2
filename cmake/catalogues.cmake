# Message catalogues are kept as JSON in the source tree and embedded, gzip-compressed,
# into the executable. A build-time tool turns each catalogue folder into one generated
# source: the library's into kf_sdk, the plugin's into kf_plugin.

# A cross build runs a copy of the tool built for the build machine.
set(KF_HOST_EMBED_ASSETS "" CACHE FILEPATH "kf_embed_assets built for the build machine (cross builds)")
if(CMAKE_CROSSCOMPILING)
  if(NOT KF_HOST_EMBED_ASSETS)
    message(FATAL_ERROR "a cross build needs KF_HOST_EMBED_ASSETS")
  endif()
  add_executable(kf_embed_assets IMPORTED)
  set_target_properties(kf_embed_assets PROPERTIES IMPORTED_LOCATION ${KF_HOST_EMBED_ASSETS})
else()
  # The tool reads catalogues with the program's own reader.
  add_executable(kf_embed_assets ${CMAKE_SOURCE_DIR}/tools/embed_assets.cpp ${CMAKE_SOURCE_DIR}/src/sdk/i18n/catalogue.cpp)
  target_include_directories(kf_embed_assets PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(kf_embed_assets PRIVATE kf_model ZLIB::ZLIB)
endif()

set(KF_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
file(MAKE_DIRECTORY ${KF_GENERATED_DIR})

# kf_embed_catalogues(<out var> <output .cpp> <header> <qualified function> <asset prefix> <folder>
#                     [<qualified function of the compiled catalogues>])
function(kf_embed_catalogues out_var output header function prefix folder)
  set(compiled "")
  if(ARGC GREATER 6)
    set(compiled --compiled ${ARGV6})
  endif()
  file(GLOB catalogues CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.all.json)
  list(SORT catalogues)
  set(args "")
  foreach(c ${catalogues})
    get_filename_component(name ${c} NAME)
    list(APPEND args "${prefix}/${name}=${c}")
  endforeach()
  add_custom_command(
    OUTPUT ${output}
    COMMAND kf_embed_assets ${output} ${header} ${function} ${compiled} ${args}
    DEPENDS kf_embed_assets ${catalogues}
    COMMENT "Embedding catalogues of ${folder}"
    VERBATIM)
  set(${out_var} ${output} PARENT_SCOPE)
endfunction()

kf_embed_catalogues(KF_SDK_GENERATED_SRCS
  ${KF_GENERATED_DIR}/library_catalogues.cpp
  sdk/resources/assets.h kf::resources::EmbeddedLibraryFiles
  i18n/resources src/sdk/i18n/resources)

kf_embed_catalogues(KF_PLUGIN_GENERATED_SRCS
  ${KF_GENERATED_DIR}/plugin_catalogues.cpp
  plugin/i18n/resources.h kf::plugin::i18n::EmbeddedPluginFiles
  plugin/i18n/resources src/plugin/i18n/resources
  kf::plugin::i18n::CompiledPluginCatalogues)
