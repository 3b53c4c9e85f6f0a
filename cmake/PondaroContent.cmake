# The content step: the game's content is built from content/ by pondaro-content into the build
# folder (assets/, data/). Each pack is one step, rerun only when its sources change. A finished
# step is kept in a cache keyed by a hash of its sources and of the tool's sources, so a second
# build of the same tree (the sanitizer build) copies the content instead of making it again.
set(PONDARO_CONTENT_CACHE "${CMAKE_SOURCE_DIR}/build/content-cache" CACHE PATH
    "Shared folder of finished content steps, keyed by the hash of their sources")

# What the output depends on besides the pack's own sources: the tool and the packer it uses.
file(GLOB PONDARO_CONTENT_TOOL_FILES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/tools/pondaro-content/*
  ${CMAKE_SOURCE_DIR}/src/pellix/resource/*
  ${CMAKE_SOURCE_DIR}/src/platform/display/Bitmap*
  ${CMAKE_SOURCE_DIR}/src/platform/display/TextureAtlas*
  ${CMAKE_SOURCE_DIR}/src/platform/display/BitmapIO*
  ${CMAKE_SOURCE_DIR}/src/platform/display/FontRegistry*
  ${CMAKE_SOURCE_DIR}/src/platform/AtomicFile*
  ${CMAKE_SOURCE_DIR}/src/platform/Xml*
  ${CMAKE_SOURCE_DIR}/cmake/ContentStep.cmake)

# pondaro_content_pack(NAME COMMAND subcommand [ARGS ...] SOURCES globs... OUTPUTS files...)
#   SOURCES are globs below content/; OUTPUTS are paths below the build folder that the
#   subcommand writes (it runs as `pondaro-content SUBCOMMAND --content DIR --out DIR ARGS...`).
function(pondaro_content_pack name)
  cmake_parse_arguments(P "" "COMMAND" "ARGS;SOURCES;OUTPUTS" ${ARGN})
  if(NOT P_COMMAND OR NOT P_OUTPUTS)
    message(FATAL_ERROR "pondaro_content_pack(${name}): COMMAND and OUTPUTS are required")
  endif()
  set(files "")
  foreach(pattern ${P_SOURCES})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/${pattern})
    list(APPEND files ${found})
  endforeach()
  list(APPEND files ${PONDARO_CONTENT_TOOL_FILES})
  list(REMOVE_DUPLICATES files)
  list(SORT files)
  set(inputs ${CMAKE_BINARY_DIR}/content-step/${name}.inputs)
  string(REPLACE ";" "\n" inputs_text "${files}")
  file(GENERATE OUTPUT ${inputs} CONTENT "${inputs_text}\n")
  set(outs "")
  foreach(o ${P_OUTPUTS})
    list(APPEND outs ${CMAKE_BINARY_DIR}/${o})
  endforeach()
  string(REPLACE ";" "|" args_bar "${P_ARGS}")
  string(REPLACE ";" "|" outs_bar "${P_OUTPUTS}")
  add_custom_command(
    OUTPUT ${outs}
    COMMAND ${CMAKE_COMMAND}
      -DTOOL=$<TARGET_FILE:pondaro-content> -DNAME=${name} -DSUBCOMMAND=${P_COMMAND}
      -DARGS=${args_bar} -DOUTPUTS=${outs_bar} -DINPUTS=${inputs}
      -DCONTENT_DIR=${CMAKE_SOURCE_DIR}/content -DOUT_DIR=${CMAKE_BINARY_DIR}
      -DCACHE_DIR=${PONDARO_CONTENT_CACHE}
      -P ${CMAKE_SOURCE_DIR}/cmake/ContentStep.cmake
    DEPENDS ${files} ${inputs} pondaro-content
    COMMENT "Content: ${name}"
    VERBATIM)
  # Custom-command outputs are seen only by targets of the same folder, hence one target per pack.
  add_custom_target(content-${name} DEPENDS ${outs})
  set_property(GLOBAL APPEND PROPERTY PONDARO_CONTENT_PACKS content-${name})
endfunction()
