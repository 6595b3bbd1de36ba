cmake_minimum_required(VERSION 3.25)

# Builds and runs the consumer with quorvel as a sub-project of it
# (add_subdirectory of QUORVEL_SOURCE_DIR), as a project that vendors a clone
# would, without GoogleTest, with a shared library if QUORVEL_SHARED: quorvel
# must leave the parent's build type alone, keep its warnings from being
# errors and build no tests or benchmarks. Run with cmake -P.

include(${CMAKE_CURRENT_LIST_DIR}/consumer.cmake)
set(build ${QUORVEL_WORK_DIR}/build)
file(REMOVE_RECURSE ${QUORVEL_WORK_DIR})

run(${CMAKE_COMMAND} -S ${QUORVEL_CONSUMER_SOURCE} -B ${build}
  -D QUORVEL_SOURCE=${QUORVEL_SOURCE_DIR}
  -D CMAKE_CXX_COMPILER=${QUORVEL_CXX_COMPILER}
  -D "CMAKE_CXX_FLAGS=${QUORVEL_CONSUMER_FLAGS}"
  -D BUILD_SHARED_LIBS=${QUORVEL_SHARED}
  -D CMAKE_DISABLE_FIND_PACKAGE_GTest=ON -D CMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)
file(STRINGS ${build}/CMakeCache.txt cache REGEX "^(CMAKE_BUILD_TYPE|QUORVEL_[A-Z]+):")
foreach(entry CMAKE_BUILD_TYPE:STRING= QUORVEL_TESTS:BOOL=OFF QUORVEL_BENCH:BOOL=OFF
    QUORVEL_INSTALL:BOOL=OFF QUORVEL_WERROR:BOOL=OFF)
  if(NOT entry IN_LIST cache)
    message(FATAL_ERROR "the consumer's cache lacks ${entry}: ${cache}")
  endif()
endforeach()
run(${CMAKE_COMMAND} --build ${build} --target help)
foreach(target pgn_tests program_tests driver_tests quorvel_test_support corpus_builder floor
    parse_benchmark)
  if(output MATCHES "\\.\\.\\. ${target}\n")
    message(FATAL_ERROR "the sub-project defines the target ${target}")
  endif()
endforeach()
run(${CMAKE_COMMAND} --build ${build} --parallel 4)
if(QUORVEL_SHARED)
  run(readelf -d ${build}/consumer)
  if(NOT output MATCHES "NEEDED[^\n]*\\[libquorvel\\.so\\.${QUORVEL_VERSION_MAJOR}\\]")
    message(FATAL_ERROR "the consumer does not use the shared libquorvel:\n${output}")
  endif()
endif()
run_consumer(${build}/consumer)
if(NOT QUORVEL_SHARED)
  run_consumer(${build}/consumer_whole_archive)
endif()
