# Turns the deployment's JSON settings into a C++ header, so the native side
# and the interface (which imports the same file) cannot disagree.
set(TAVREL_SETTING_KEYS
    apiKey authDomain projectId storageBucket messagingSenderId appId measurementId
    firestoreOrigin authOrigin functionsBaseUrl dailyRoomPrefix webDashboardUrl
    updaterEndpoint updaterPubkey)

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${TAVREL_DEPLOYMENT}")
file(READ "${TAVREL_DEPLOYMENT}" _deployment_json)
set(TAVREL_SETTINGS_BODY "")
foreach(key IN LISTS TAVREL_SETTING_KEYS)
  string(JSON value ERROR_VARIABLE err GET "${_deployment_json}" ${key})
  if(err)
    message(FATAL_ERROR "${TAVREL_DEPLOYMENT}: missing setting '${key}'")
  endif()
  # camelCase -> snake_case for the C++ name.
  string(REGEX REPLACE "([A-Z])" "_\\1" name "${key}")
  string(TOLOWER "${name}" name)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  string(APPEND TAVREL_SETTINGS_BODY "inline constexpr std::string_view ${name} = \"${value}\";\n")
endforeach()

set(TAVREL_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")
configure_file("${CMAKE_SOURCE_DIR}/cmake/settings.h.in"
               "${TAVREL_GENERATED_DIR}/tavrel/settings.h" @ONLY)

add_library(tavrel_settings INTERFACE)
target_include_directories(tavrel_settings INTERFACE "${TAVREL_GENERATED_DIR}")
