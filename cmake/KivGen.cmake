# The entity types written in schema files (*.kiv, schema/README.md): schema/kivgen.py writes their
# class headers, their stream adapters' headers and one source (destructors and adapter
# registrations) into the build tree, under generated/hwmox/..., which is on the include path
# beside the library's folders, so a generated header is included as any other:
# <hwmox/model/blocks/FlashRate.h>. The files are written at configure time, and again by the
# build whenever a schema or the generator changes.
find_package(Python3 3.9 REQUIRED COMPONENTS Interpreter)
find_program(HWMOX_CLANG_FORMAT NAMES clang-format clang-format-14)

file(GLOB_RECURSE HWMOX_SCHEMAS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/model/*.kiv
     ${PROJECT_SOURCE_DIR}/hardware/*.kiv)
list(SORT HWMOX_SCHEMAS)
set(HWMOX_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
set(HWMOX_KIVGEN ${PROJECT_SOURCE_DIR}/schema/kivgen.py)
set(HWMOX_KIVGEN_ARGS --out ${HWMOX_GENERATED_DIR} --root ${PROJECT_SOURCE_DIR})
if(HWMOX_CLANG_FORMAT)
  list(APPEND HWMOX_KIVGEN_ARGS --clang-format ${HWMOX_CLANG_FORMAT} --style ${PROJECT_SOURCE_DIR}/.clang-format)
endif()

execute_process(COMMAND ${Python3_EXECUTABLE} ${HWMOX_KIVGEN} --list ${HWMOX_SCHEMAS}
                OUTPUT_VARIABLE HWMOX_GENERATED_LIST OUTPUT_STRIP_TRAILING_WHITESPACE
                ERROR_VARIABLE kivgen_error RESULT_VARIABLE kivgen_result)
if(NOT kivgen_result EQUAL 0)
  message(FATAL_ERROR "${kivgen_error}")
endif()
execute_process(COMMAND ${Python3_EXECUTABLE} ${HWMOX_KIVGEN} ${HWMOX_KIVGEN_ARGS} ${HWMOX_SCHEMAS}
                ERROR_VARIABLE kivgen_error RESULT_VARIABLE kivgen_result)
if(NOT kivgen_result EQUAL 0)
  message(FATAL_ERROR "${kivgen_error}")
endif()

set(HWMOX_GENERATED_FILES "")
foreach(f IN LISTS HWMOX_GENERATED_LIST)
  list(APPEND HWMOX_GENERATED_FILES ${HWMOX_GENERATED_DIR}/${f})
endforeach()
set(HWMOX_GENERATED_HEADERS ${HWMOX_GENERATED_FILES})
list(FILTER HWMOX_GENERATED_HEADERS INCLUDE REGEX "\\.h$")
set(HWMOX_GENERATED_SOURCE ${HWMOX_GENERATED_DIR}/kivgen.cpp)

# The generator writes only what changed; the stamp tells the build it ran.
add_custom_command(OUTPUT ${HWMOX_GENERATED_DIR}/kivgen.stamp
                   BYPRODUCTS ${HWMOX_GENERATED_FILES}
                   COMMAND ${Python3_EXECUTABLE} ${HWMOX_KIVGEN} ${HWMOX_KIVGEN_ARGS} ${HWMOX_SCHEMAS}
                   COMMAND ${CMAKE_COMMAND} -E touch ${HWMOX_GENERATED_DIR}/kivgen.stamp
                   DEPENDS ${HWMOX_KIVGEN} ${HWMOX_SCHEMAS}
                   COMMENT "Generating the schema types"
                   VERBATIM)
add_custom_target(HwMoxSchemaTypes DEPENDS ${HWMOX_GENERATED_DIR}/kivgen.stamp)
include_directories(${HWMOX_GENERATED_DIR})
