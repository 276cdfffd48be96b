# Graphics: fonts through FreeType, PNG snapshots through libpng and, when
# the X11 headers are there, a live window through Xlib. The build takes
# only their headers: each library is loaded when a run first draws text,
# writes a picture or opens a window (see src/shared_library.h).
target_link_libraries(ss_platform PUBLIC ${CMAKE_DL_LIBS})
find_package(Freetype REQUIRED)
find_package(PNG REQUIRED)
target_include_directories(ss_platform PRIVATE
  $<TARGET_PROPERTY:Freetype::Freetype,INTERFACE_INCLUDE_DIRECTORIES>
  $<TARGET_PROPERTY:PNG::PNG,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions(ss_platform PRIVATE
  $<TARGET_PROPERTY:PNG::PNG,INTERFACE_COMPILE_DEFINITIONS>)
find_package(X11)
if(X11_FOUND AND X11_X11_INCLUDE_PATH)
  target_compile_definitions(ss_platform PRIVATE SOLIDSPEC_HAVE_X11=1)
  target_include_directories(ss_platform PRIVATE ${X11_X11_INCLUDE_PATH})
else()
  message(STATUS "X11 headers not found: the programs will have no live window")
endif()

# The graphics fonts beside the executables: HELV.FON, TMSRMN.FON and
# COURIER.FON, made from the system's DejaVu Sans, Serif and Mono.
set(SOLIDSPEC_FONT_DIRS /usr/share/fonts/truetype/dejavu /usr/share/fonts/dejavu
    /usr/share/fonts/TTF /usr/local/share/fonts)
set(SOLIDSPEC_FONT_OUTPUTS "")
foreach(pair "HELV.FON=DejaVuSans.ttf" "TMSRMN.FON=DejaVuSerif.ttf" "COURIER.FON=DejaVuSansMono.ttf")
  string(REPLACE "=" ";" parts ${pair})
  list(GET parts 0 target_name)
  list(GET parts 1 source_name)
  string(MAKE_C_IDENTIFIER "SOLIDSPEC_FONT_${source_name}" var)
  find_file(${var} ${source_name} PATHS ${SOLIDSPEC_FONT_DIRS} NO_DEFAULT_PATH)
  if(${var})
    add_custom_command(OUTPUT ${SOLIDSPEC_BIN_DIR}/${target_name}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${SOLIDSPEC_BIN_DIR}
      COMMAND ${CMAKE_COMMAND} -E copy ${${var}} ${SOLIDSPEC_BIN_DIR}/${target_name}
      DEPENDS ${${var}} VERBATIM)
    list(APPEND SOLIDSPEC_FONT_OUTPUTS ${SOLIDSPEC_BIN_DIR}/${target_name})
    install(FILES ${${var}} DESTINATION bin RENAME ${target_name})
  else()
    message(WARNING "${source_name} not found (package fonts-dejavu-core): no ${target_name}")
  endif()
endforeach()
add_custom_target(ss_fonts ALL DEPENDS ${SOLIDSPEC_FONT_OUTPUTS})
add_dependencies(ss_platform ss_fonts)
