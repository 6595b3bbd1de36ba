# Installs the build in QUORVEL_BUILD_DIR into a fresh prefix, then configures,
# builds and runs the consumer project against it. Run with cmake -P.

set(prefix ${QUORVEL_WORK_DIR}/prefix)
set(build ${QUORVEL_WORK_DIR}/build)
file(REMOVE_RECURSE ${QUORVEL_WORK_DIR})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${status}):\n${output}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

run(${CMAKE_COMMAND} --install ${QUORVEL_BUILD_DIR} --prefix ${prefix})
foreach(installed bin/quorvel share/man/man1/quorvel.1 include/quorvel/pgn/pgn.h)
  if(NOT EXISTS ${prefix}/${installed})
    message(FATAL_ERROR "${installed} is not installed")
  endif()
endforeach()
file(GLOB_RECURSE matchers ${prefix}/include/quorvel/pgn/matcher*.h)
if(matchers)
  message(FATAL_ERROR "private headers installed: ${matchers}")
endif()

run(${CMAKE_COMMAND} -S ${QUORVEL_CONSUMER_SOURCE} -B ${build}
  -D CMAKE_PREFIX_PATH=${prefix}
  -D CMAKE_CXX_COMPILER=${QUORVEL_CXX_COMPILER}
  -D "CMAKE_CXX_FLAGS=${QUORVEL_CONSUMER_FLAGS}")
run(${CMAKE_COMMAND} --build ${build})
run(${build}/consumer ${QUORVEL_WORK_DIR}/game.pgn)
if(NOT output STREQUAL "Anna 4 Qh5 1-0\nWhite=Anna\ne4 e5 h5 c6 \n")
  message(FATAL_ERROR "unexpected consumer output: ${output}")
endif()
