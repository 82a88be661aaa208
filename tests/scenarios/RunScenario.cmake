# Runs one scenario: `cmake -DLUDO=... -DSCRIPT=... -DFOLDER=... -DSHOTS=... -P RunScenario.cmake`.
# FOLDER is emptied first, so each run is a fresh installation; it stays afterwards for a look at
# the log and the stored preferences of a failed run.
file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}/data" "${FOLDER}/config" "${SHOTS}")
set(ENV{LUDO_DATA_DIR} "${FOLDER}/data")
set(ENV{LUDO_CONFIG_DIR} "${FOLDER}/config")
# Credentials go to the encrypted file of the data folder, whether or not a keyring runs here.
set(ENV{LUDO_PROTECTED_STORAGE} file)
set(ENV{SDL_VIDEODRIVER} offscreen)
set(ENV{SDL_AUDIODRIVER} dummy)
execute_process(COMMAND "${LUDO}" --drive "${SCRIPT}" --shots "${SHOTS}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${SCRIPT} failed (exit ${result})")
endif()
