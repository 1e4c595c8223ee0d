# Fails when a file of the tool's logic includes a Qt header.
file(GLOB_RECURSE sources
  ${SOURCE_DIR}/frame/* ${SOURCE_DIR}/link/* ${SOURCE_DIR}/protocol/* ${SOURCE_DIR}/shell/*
  ${SOURCE_DIR}/traffic/* ${SOURCE_DIR}/cli/* ${SOURCE_DIR}/history/* ${SOURCE_DIR}/gateway/* ${SOURCE_DIR}/listen/*
  ${SOURCE_DIR}/commission/*)
set(found "")
foreach(file ${sources})
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q|qt)")
  foreach(line ${lines})
    list(APPEND found "${file}: ${line}")
  endforeach()
endforeach()
if(found)
  list(JOIN found "\n" text)
  message(FATAL_ERROR "Qt headers in the logic:\n${text}")
endif()
message(STATUS "no Qt header in frame/, link/, protocol/, shell/, traffic/, cli/, history/, gateway/, listen/ or commission/")
