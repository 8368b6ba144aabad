# The chip's core: the Nuked OPL3 core of Debian's source package of adplug, fetched once at
# configure time into QUADRELLO_OPL_SOURCE_DIR (shared by every configuration, never committed)
# and built with only its OPL2 half in the sample loop (opl2_core.sh): the same samples for
# half the work, the chip being most of the cost of a still screen with music.
#   quadrello_opl_core(RESULT)   RESULT: TRUE with the targets below made, FALSE without a core
# Targets: nukedopl (the OPL2 half), nukedopl_whole (the whole core as fetched with our synth
# around it, under the names whole_..., for opl2_core_check, which compares both).
set(QUADRELLO_OPL_SOURCE_DIR ${PROJECT_SOURCE_DIR}/build/opl-core CACHE PATH
    "Where the fetched Nuked OPL3 core is kept (laid out as adplug/nukedopl.c)")

enable_language(C)

function(quadrello_opl_core result)
  set(dir ${QUADRELLO_OPL_SOURCE_DIR})
  if(NOT EXISTS ${dir}/adplug/nukedopl.c)
    execute_process(COMMAND ${PROJECT_SOURCE_DIR}/platform/opl/fetch_core.sh ${dir}/adplug
                    RESULT_VARIABLE fetched)
    if(NOT fetched EQUAL 0)
      set(${result} FALSE PARENT_SCOPE)
      return()
    endif()
  endif()
  set(opl2 ${CMAKE_CURRENT_BINARY_DIR}/nukedopl_opl2.c)
  # In wasm the core's calls through its tables of functions cost a quarter of its time; gcc's
  # native code does better with the tables.
  set(opl2_options)
  if(EMSCRIPTEN)
    set(opl2_options --switch)
  endif()
  add_custom_command(
    OUTPUT ${opl2}
    COMMAND sh ${PROJECT_SOURCE_DIR}/platform/opl/opl2_core.sh ${opl2_options}
            ${dir}/adplug/nukedopl.c ${opl2}
    DEPENDS ${dir}/adplug/nukedopl.c ${PROJECT_SOURCE_DIR}/platform/opl/opl2_core.sh
    VERBATIM)
  # Someone else's code: optimised in every configuration and left out of the sanitizers, as
  # the system's library was.
  set(core_options -O3 -w -fno-sanitize=all)
  add_library(nukedopl STATIC ${opl2})
  target_include_directories(nukedopl SYSTEM PUBLIC ${dir} PRIVATE ${dir}/adplug)
  target_compile_options(nukedopl PRIVATE ${core_options})
  set_target_properties(nukedopl PROPERTIES UNITY_BUILD OFF)

  set(whole_names OPL3_Generate OPL3_GenerateResampled OPL3_Reset OPL3_WriteReg
      OPL3_WriteRegBuffered OPL3_GenerateStream envelope_gen nuked_synth opl_install)
  add_library(nukedopl_whole STATIC ${dir}/adplug/nukedopl.c
              ${PROJECT_SOURCE_DIR}/platform/opl/nuked.cpp)
  quadrello_target(nukedopl_whole)
  target_link_libraries(nukedopl_whole PUBLIC qplatform)
  target_include_directories(nukedopl_whole SYSTEM PRIVATE ${dir})
  set_source_files_properties(${dir}/adplug/nukedopl.c TARGET_DIRECTORY nukedopl_whole
                              PROPERTIES COMPILE_OPTIONS "${core_options}")
  set_target_properties(nukedopl_whole PROPERTIES UNITY_BUILD OFF)
  foreach(name ${whole_names})
    target_compile_definitions(nukedopl_whole PRIVATE ${name}=whole_${name})
  endforeach()
  set(${result} TRUE PARENT_SCOPE)
endfunction()
