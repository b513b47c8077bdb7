# The program's pictures are drawn as SVG under resources/pictures/ and rendered at build time
# into bin/res/: JPEGs (read through libjpeg) at twice their logical size, so they stay crisp on
# a screen at scale 2, and small PNGs with an @2x companion for the tree and the buttons.
#
# They belong to the desktop program: without it nothing is rendered, and the build needs no Qt.

if(NOT VANTREL_GUI)
  add_custom_target(vantrel_pictures)
  return()
endif()

# A cross build for Windows searches no host Qt and so cannot draw: a native build folder,
# named by VANTREL_NATIVE_BUILD, renders the pictures and the program's icon (its targets
# vantrel_pictures and vantrel_windows_icon), and this build copies them.
if(CMAKE_CROSSCOMPILING)
  set(VANTREL_NATIVE_BUILD "" CACHE PATH "Native build folder whose rendered pictures and icon the cross build takes")
  set(VANTREL_WINDOWS_ICON ${VANTREL_NATIVE_BUILD}/vantrel.ico)
  if(NOT EXISTS ${VANTREL_NATIVE_BUILD}/bin/res/MainForm.jpg OR NOT EXISTS ${VANTREL_WINDOWS_ICON})
    message(FATAL_ERROR "VANTREL_NATIVE_BUILD (${VANTREL_NATIVE_BUILD}) holds no rendered pictures and icon: "
                        "build its targets vantrel_pictures and vantrel_windows_icon first")
  endif()
  add_custom_target(vantrel_pictures ALL
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${VANTREL_NATIVE_BUILD}/bin/res ${VANTREL_BIN_DIR}/res
    COMMENT "Copying the pictures of ${VANTREL_NATIVE_BUILD}")
  return()
endif()

# The window needs them; without it they are drawn only when Qt's SVG module is at hand.
if(VANTREL_GUI)
  find_package(Qt6 REQUIRED COMPONENTS Gui Svg)
  find_package(JPEG REQUIRED)
else()
  find_package(Qt6 QUIET COMPONENTS Gui Svg)
  find_package(JPEG QUIET)
  if(NOT Qt6Svg_FOUND OR NOT JPEG_FOUND)
    message(STATUS "Qt's SVG module or libjpeg not found: the pictures are not drawn")
    return()
  endif()
endif()

add_executable(render_picture tools/render_picture.cpp)
target_link_libraries(render_picture PRIVATE Qt6::Gui Qt6::Svg JPEG::JPEG)
target_compile_features(render_picture PRIVATE cxx_std_20)
set_target_properties(render_picture PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

set(VANTREL_PICTURE_SOURCES ${CMAKE_SOURCE_DIR}/resources/pictures)
set(VANTREL_PICTURE_OUTPUTS)

function(vantrel_render_picture source output width height)
  set(out ${VANTREL_BIN_DIR}/res/${output})
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VANTREL_BIN_DIR}/res/tree ${VANTREL_BIN_DIR}/res/buttons
    COMMAND render_picture ${VANTREL_PICTURE_SOURCES}/${source}.svg ${out} ${width} ${height}
    DEPENDS render_picture ${VANTREL_PICTURE_SOURCES}/${source}.svg
    COMMENT "Rendering res/${output}"
    VERBATIM)
  set(VANTREL_PICTURE_OUTPUTS ${VANTREL_PICTURE_OUTPUTS} ${out} PARENT_SCOPE)
endfunction()

# Operation list: 0-4 plain, 5-9 highlighted; 48 x 48 on screen.
foreach(i RANGE 9)
  vantrel_render_picture(op${i} ${i}.jpg 96 96)
endforeach()
# The left column of the pages; 300 x 410 on screen.
foreach(name MainForm Encrypt Decrypt Shred Hide Show)
  vantrel_render_picture(${name} ${name}.jpg 600 820)
endforeach()
# Tree pictures and button pictures; 16 x 16 on screen.
foreach(i RANGE 9)
  vantrel_render_picture(tree${i} tree/${i}.png 16 16)
  vantrel_render_picture(tree${i} tree/${i}@2x.png 32 32)
endforeach()
foreach(name btn-options btn-help btn-back btn-next btn-exit btn-finish)
  vantrel_render_picture(${name} buttons/${name}.png 16 16)
  vantrel_render_picture(${name} buttons/${name}@2x.png 32 32)
endforeach()

add_custom_target(vantrel_pictures ALL DEPENDS ${VANTREL_PICTURE_OUTPUTS})

# The Windows program's icon, for a cross build to take (see above); never built by default.
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/vantrel.ico
  COMMAND render_picture ${CMAKE_SOURCE_DIR}/resources/icons/vantrel.svg ${CMAKE_BINARY_DIR}/vantrel.ico 256 256
  DEPENDS render_picture ${CMAKE_SOURCE_DIR}/resources/icons/vantrel.svg
  COMMENT "Rendering the Windows icon"
  VERBATIM)
add_custom_target(vantrel_windows_icon DEPENDS ${CMAKE_BINARY_DIR}/vantrel.ico)
