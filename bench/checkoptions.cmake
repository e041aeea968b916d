# A benchmark's command line, checked by ctest: BENCH --help exits 0 with its usage and options, and
# BENCH with an option it does not know exits 2 naming it; each at once (a benchmark that took either
# for a run would run its full size, which the time limit stops).
execute_process(COMMAND ${BENCH} --help RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT code EQUAL 0 OR NOT out MATCHES "^usage: [^\n]*\\[--help\\]" OR NOT out MATCHES "\n  --help +this text")
  message(FATAL_ERROR "${BENCH} --help: exit ${code}\n${out}${err}")
endif()
execute_process(COMMAND ${BENCH} --no-such-option RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT code EQUAL 2 OR NOT err MATCHES "unknown option --no-such-option")
  message(FATAL_ERROR "${BENCH} --no-such-option: exit ${code}\n${out}${err}")
endif()
