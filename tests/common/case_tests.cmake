# The ctest tests of one GoogleTest executable, made when ctest starts (the
# executable lists its cases; listing again only after it was rebuilt).
# kest_discover_cases in tests/CMakeLists.txt writes the settings this reads.
#
# The cases are dealt into the executable's batches, KEST_CASES_PER_PROCESS
# to a batch at most, by their lengths in KEST_CASES_COSTS (seconds; a case
# not listed counts as quick): the longest first, each to the batch with the
# least so far, with as many batches as keep each near KEST_CASES_BATCH_SECONDS.
# A batch's ctest COST is its length, so ctest starts the longest first even
# with no times of its own yet. Each batch is one test, "<target>.<n>", that runs its
# cases in one process through kest_case_runner and files each case's result;
# each case is a test of its own name, as GoogleTest names it, that reports
# the filed result (and runs the case alone when none was filed since the
# executable was built). A case's test requires its batch (a ctest fixture),
# so `ctest -R <case>` runs the batch too; add -FS to run the case alone.
# Cases matching one of KEST_CASES_OWN_PROCESS (regular expressions on the
# full GoogleTest name) always run alone, in a process of their own: each is
# a batch of its own, numbered after the others. (ctest starts every test
# that others require before any that none requires, by COST within each;
# a case run as a test by itself would wait for all the batches.)

set(tests_file "${KEST_CASES_BASE}_cases.cmake")
set(lists_dir "${KEST_CASES_BASE}_batches")

if(NOT EXISTS "${KEST_CASES_EXECUTABLE}")
  add_test(${KEST_CASES_TARGET}_NOT_BUILT ${KEST_CASES_TARGET}_NOT_BUILT)
  return()
endif()

if(EXISTS "${tests_file}" AND "${tests_file}" IS_NEWER_THAN "${KEST_CASES_EXECUTABLE}" AND
   "${tests_file}" IS_NEWER_THAN "${CMAKE_CURRENT_LIST_FILE}" AND
   "${tests_file}" IS_NEWER_THAN "${KEST_CASES_SETTINGS}" AND
   "${tests_file}" IS_NEWER_THAN "${KEST_CASES_COSTS}")
  include("${tests_file}")
  return()
endif()

execute_process(COMMAND ${KEST_CASES_ENV} "${KEST_CASES_EXECUTABLE}" --gtest_list_tests
                WORKING_DIRECTORY "${KEST_CASES_WORKING_DIR}"
                TIMEOUT 300
                OUTPUT_VARIABLE listing
                ERROR_VARIABLE listing_errors
                RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
  message(FATAL_ERROR "${KEST_CASES_EXECUTABLE} --gtest_list_tests failed (${listed}):\n${listing}${listing_errors}")
endif()

# Argument quoting for the written commands: a bracket argument that no
# name can close.
function(kest_quote out value)
  set(level "=")
  while(value MATCHES "]${level}]")
    string(APPEND level "=")
  endwhile()
  set(${out} "[${level}[${value}]${level}]" PARENT_SCOPE)
endfunction()

# The listing, one case per entry: the full GoogleTest name, and the name
# ctest shows (a typed case as Suite.Case<Type>, a value-parameterised one
# as Prefix/Suite.Case/<value>).
set(names)
set(shown)
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
foreach(line IN LISTS lines)
  if(line STREQUAL "")
    continue()
  endif()
  if(NOT line MATCHES "^  ")
    string(REGEX REPLACE "\\.( *#.*)?$" "" suite "${line}")
    if(line MATCHES "# *TypeParam = (.*)$")
      set(type_param "${CMAKE_MATCH_1}")
      string(REGEX REPLACE "/[0-9]+$" "" shown_suite "${suite}")
    else()
      set(type_param "")
      set(shown_suite "${suite}")
    endif()
    continue()
  endif()
  string(STRIP "${line}" entry)
  string(REGEX REPLACE " +#.*" "" case_name "${entry}")
  set(shown_case "${case_name}")
  if(entry MATCHES "# *GetParam\\(\\) = (.*)$")
    string(REGEX REPLACE "/[0-9]+$" "/${CMAKE_MATCH_1}" shown_case "${case_name}")
  endif()
  set(shown_name "${shown_suite}.${shown_case}")
  if(NOT type_param STREQUAL "")
    string(APPEND shown_name "<${type_param}>")
  endif()
  list(APPEND names "${suite}.${case_name}")
  list(APPEND shown "${shown_name}")
endforeach()

# Which run alone, and the batches of the rest.
list(LENGTH names count)
set(batched)
set(solo)
set(alone)
if(count GREATER 0)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    list(GET names ${i} name)
    set(own FALSE)
    foreach(pattern IN LISTS KEST_CASES_OWN_PROCESS)
      if(name MATCHES "${pattern}")
        set(own TRUE)
      endif()
    endforeach()
    if(name MATCHES "(^|\\.)DISABLED_")
      list(APPEND alone ${i})
    elseif(own)
      list(APPEND solo ${i})
    else()
      list(APPEND batched ${i})
    endif()
  endforeach()
endif()
# Each case's length in milliseconds, as a variable named for the case.
set(quick_ms 50)
file(STRINGS "${KEST_CASES_COSTS}" cost_lines REGEX "^[0-9]")
foreach(line IN LISTS cost_lines)
  if(line MATCHES "^([0-9]+)\\.([0-9]) (.+)$")
    string(MAKE_C_IDENTIFIER "${CMAKE_MATCH_3}" key)
    math(EXPR cost_${key} "${CMAKE_MATCH_1} * 1000 + ${CMAKE_MATCH_2} * 100")
  endif()
endforeach()
set(case_ms)
set(batched_ms 0)
if(count GREATER 0)
  foreach(i RANGE ${last})
    list(GET names ${i} name)
    string(MAKE_C_IDENTIFIER "${name}" key)
    set(ms ${quick_ms})
    if(DEFINED cost_${key})
      set(ms ${cost_${key}})
    endif()
    list(APPEND case_ms ${ms})
  endforeach()
endif()
foreach(i IN LISTS batched)
  list(GET case_ms ${i} ms)
  math(EXPR batched_ms "${batched_ms} + ${ms}")
endforeach()

list(LENGTH batched batched_count)
set(batches 0)
if(batched_count GREATER 0)
  math(EXPR batches "(${batched_count} + ${KEST_CASES_PER_PROCESS} - 1) / ${KEST_CASES_PER_PROCESS}")
  math(EXPR by_length "(${batched_ms} + ${KEST_CASES_BATCH_SECONDS} * 1000 - 1) / (${KEST_CASES_BATCH_SECONDS} * 1000)")
  if(by_length GREATER batches)
    set(batches ${by_length})
  endif()
  if(batches GREATER batched_count)
    set(batches ${batched_count})
  endif()
endif()

# The longest first, each to the batch with the least so far (of those with
# room; the fewest cases among equals); a batch runs its cases in the order
# the executable lists them.
set(order)
foreach(i IN LISTS batched)
  list(GET case_ms ${i} ms)
  string(LENGTH "${ms}" digits)
  math(EXPR pad_length "10 - ${digits}")
  string(SUBSTRING "0000000000" 0 ${pad_length} pad)
  list(APPEND order "${pad}${ms}:${i}")
endforeach()
list(SORT order COMPARE STRING ORDER DESCENDING)
set(batch_numbers)
if(batches GREATER 0)
  foreach(b RANGE 1 ${batches})
    list(APPEND batch_numbers ${b})
    set(batch_ms_${b} 0)
    set(batch_count_${b} 0)
    set(batch_members_${b})
  endforeach()
endif()
foreach(entry IN LISTS order)
  string(REGEX REPLACE "^0*([0-9]+):([0-9]+)$" "\\1;\\2" parts "${entry}")
  list(GET parts 0 ms)
  list(GET parts 1 i)
  set(best "")
  foreach(b IN LISTS batch_numbers)
    if(batch_count_${b} GREATER_EQUAL KEST_CASES_PER_PROCESS)
      continue()
    endif()
    if(best STREQUAL "" OR batch_ms_${b} LESS batch_ms_${best} OR
       (batch_ms_${b} EQUAL batch_ms_${best} AND batch_count_${b} LESS batch_count_${best}))
      set(best ${b})
    endif()
  endforeach()
  math(EXPR batch_ms_${best} "${batch_ms_${best}} + ${ms}")
  math(EXPR batch_count_${best} "${batch_count_${best}} + 1")
  list(APPEND batch_members_${best} ${i})
  set(batch_of_${i} ${best})
endforeach()
foreach(i IN LISTS solo)
  math(EXPR batches "${batches} + 1")
  list(APPEND batch_numbers ${batches})
  list(GET case_ms ${i} batch_ms_${batches})
  set(batch_count_${batches} 1)
  set(batch_members_${batches} ${i})
  set(batch_of_${i} ${batches})
endforeach()

file(REMOVE_RECURSE "${lists_dir}")
file(MAKE_DIRECTORY "${lists_dir}")
set(script "")
kest_quote(q_exe "${KEST_CASES_EXECUTABLE}")
kest_quote(q_runner "${KEST_CASES_RUNNER}")
kest_quote(q_results "${KEST_CASES_RESULTS}")
kest_quote(q_dir "${KEST_CASES_WORKING_DIR}")
set(env "")
foreach(part IN LISTS KEST_CASES_ENV)
  kest_quote(q "${part}")
  string(APPEND env " ${q}")
endforeach()
# The runner stops a hung case by the processor time it uses, so that a busy
# machine only stretches a case; ctest's own timeouts back that up for a
# machine ten times slower than the limits allow.
math(EXPR case_timeout "${KEST_CASES_LIMIT} * 10 + 30")

foreach(b IN LISTS batch_numbers)
  set(members "")
  list(SORT batch_members_${b} COMPARE NATURAL)
  foreach(i IN LISTS batch_members_${b})
    list(GET names ${i} name)
    string(APPEND members "${name}\n")
  endforeach()
  file(WRITE "${lists_dir}/${b}.txt" "${members}")
  # Each case may take the limit, and once more when run alone to find
  # which one a failing process end belongs to.
  math(EXPR batch_timeout "${KEST_CASES_LIMIT} * 10 * (2 * ${batch_count_${b}} + 1)")
  math(EXPR cost "(${batch_ms_${b}} + 999) / 1000")
  kest_quote(q_name "${KEST_CASES_TARGET}.${b}")
  kest_quote(q_list "${lists_dir}/${b}.txt")
  string(APPEND script "add_test(${q_name}${env} ${q_runner} batch ${q_list} ${q_results} ${KEST_CASES_LIMIT} ${q_exe})\n"
                       "set_tests_properties(${q_name} PROPERTIES WORKING_DIRECTORY ${q_dir} TIMEOUT ${batch_timeout} "
                       "COST ${cost} FIXTURES_SETUP ${q_name})\n")
endforeach()

set(k 0)
if(count GREATER 0)
  foreach(i RANGE ${last})
    list(GET names ${i} name)
    list(GET shown ${i} shown_name)
    kest_quote(q_name "${name}")
    kest_quote(q_shown "${shown_name}")
    if(DEFINED batch_of_${i})
      kest_quote(q_batch "${KEST_CASES_TARGET}.${batch_of_${i}}")
      string(APPEND script "add_test(${q_shown}${env} ${q_runner} report ${q_results} ${q_name} ${q_exe})\n"
                           "set_tests_properties(${q_shown} PROPERTIES FIXTURES_REQUIRED ${q_batch})\n")
    else()
      # The whole argument quoted: a bracket argument glued to the option's
      # name would be read as part of the filter, which then matches no case.
      kest_quote(q_filter "--gtest_filter=${name}")
      string(APPEND script "add_test(${q_shown}${env} ${q_exe} ${q_filter} --gtest_also_run_disabled_tests)\n")
      if(name MATCHES "(^|\\.)DISABLED_")
        string(APPEND script "set_tests_properties(${q_shown} PROPERTIES DISABLED TRUE)\n")
      endif()
    endif()
    string(APPEND script "set_tests_properties(${q_shown} PROPERTIES WORKING_DIRECTORY ${q_dir} TIMEOUT ${case_timeout} "
                         "SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==])\n")
  endforeach()
endif()

file(WRITE "${tests_file}" "${script}")
include("${tests_file}")
