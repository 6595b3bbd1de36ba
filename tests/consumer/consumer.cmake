# What the consumer tests share. Included by the scripts run with cmake -P.

# run(COMMAND...): runs it and fails the test unless it succeeds; its
# standard output and error are left in `output`.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${status}):\n${output}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

# run_consumer(PROGRAM): runs the built consumer and checks what it writes.
function(run_consumer program)
  run(${program} ${QUORVEL_WORK_DIR}/game.pgn)
  set(expected "Anna 4 1-0\nWhite=Anna\ne4 e5 h5 c6 \nAnna 4 1-0\nAnna 4 1-0\nENOENT\n${QUORVEL_VERSION}\n")
  if(NOT output STREQUAL expected)
    message(FATAL_ERROR "${program} wrote:\n${output}\nnot:\n${expected}")
  endif()
endfunction()
