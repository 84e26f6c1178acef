# Shared helpers for the subsystem folders.

# quiltora_layer(<layer> [PUBLIC <layers...>] [PRIVATE <layers...>]): the
# library quiltora_<layer> of the folder src/<layer>, linked to the layers
# below it that it uses (PUBLIC where its own headers include them). Its
# headers are reached as "<layer>/..." through an include root of its own,
# <build>/layers/<layer>, so that a layer sees the headers of the layers it
# links and no others: an upward include fails to build.
function(quiltora_layer layer)
  cmake_parse_arguments(ARG "" "" "PUBLIC;PRIVATE" ${ARGN})
  set(root ${PROJECT_BINARY_DIR}/layers/${layer})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${layer} SYMBOLIC)
  add_library(quiltora_${layer} STATIC)
  target_include_directories(quiltora_${layer} PUBLIC ${root})
  set_target_properties(quiltora_${layer} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  list(TRANSFORM ARG_PUBLIC PREPEND quiltora_)
  list(TRANSFORM ARG_PRIVATE PREPEND quiltora_)
  target_link_libraries(quiltora_${layer} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  set_property(GLOBAL APPEND PROPERTY QUILTORA_LAYERS quiltora_${layer})
endfunction()

# quiltora_core_sources(<files...>): add sources to the library of the layer
# whose folder this is.
function(quiltora_core_sources)
  get_filename_component(layer ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  target_sources(quiltora_${layer} PRIVATE ${ARGN})
endfunction()

# quiltora_test_sources(<files...>): add GoogleTest sources to the one test program.
function(quiltora_test_sources)
  target_sources(quiltora_tests PRIVATE ${ARGN})
endfunction()

# Kernels for one x86 instruction set are built only by GCC or Clang for x86.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i686|i386)$" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  set(QUILTORA_VECTOR_LANES ON)
else()
  set(QUILTORA_VECTOR_LANES OFF)
endif()

# quiltora_vector_sources(<avx2|avx2-fma|avx512> <files...>): core sources
# compiled for that instruction set alone, where QUILTORA_VECTOR_LANES; the
# code calling them checks the processor first.
function(quiltora_vector_sources set)
  if(NOT QUILTORA_VECTOR_LANES)
    return()
  endif()
  if(set STREQUAL "avx2")
    set(options -mavx2)
  elseif(set STREQUAL "avx2-fma")
    set(options -mavx2 -mfma)
  elseif(set STREQUAL "avx512")
    # GCC 12's own AVX-512 intrinsics start from undefined vectors and warn about it.
    set(options -mavx512f -mavx512bw -mavx512vl -mavx512dq -mfma
        $<$<CXX_COMPILER_ID:GNU>:-Wno-uninitialized -Wno-maybe-uninitialized>)
  else()
    message(FATAL_ERROR "quiltora_vector_sources: unknown instruction set ${set}")
  endif()
  if(WIN32)
    # 64-bit Windows code cannot align the stack to 32 bytes; spilled vectors
    # must not be moved with aligned instructions.
    list(APPEND options -Wa,-muse-unaligned-vector-move)
  endif()
  quiltora_core_sources(${ARGN})
  set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "${options}")
endfunction()

# quiltora_lane_switch(<file> <definition>): defines definition in file when
# the vector kernels are built, so that it may call them.
function(quiltora_lane_switch file definition)
  if(QUILTORA_VECTOR_LANES)
    set_source_files_properties(${file} PROPERTIES COMPILE_DEFINITIONS ${definition})
  endif()
endfunction()
