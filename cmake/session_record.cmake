# Turns the session record's schema into tavrel/session_record_fields.h: the
# field names and writer sets of the access rules and the native uplink. The
# same generator writes the interface's record type, so the three agree.
set(_record_schema "${CMAKE_SOURCE_DIR}/schema/session-record.json")
set(_record_generator "${CMAKE_SOURCE_DIR}/schema/generate-session-record.mjs")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_record_schema}" "${_record_generator}")
file(MAKE_DIRECTORY "${TAVREL_GENERATED_DIR}/tavrel")
execute_process(
  COMMAND "${NODE}" "${_record_generator}" --schema "${_record_schema}"
          --cpp "${TAVREL_GENERATED_DIR}/tavrel/session_record_fields.h"
  RESULT_VARIABLE _record_result ERROR_VARIABLE _record_error)
if(NOT _record_result EQUAL 0)
  message(FATAL_ERROR "Generating the session record's fields failed: ${_record_error}")
endif()

add_library(tavrel_session_record INTERFACE)
target_include_directories(tavrel_session_record INTERFACE "${TAVREL_GENERATED_DIR}")
