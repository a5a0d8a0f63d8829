# The program's icon, rendered from its drawings at build time by rsvg-convert
# (Debian package librsvg2-bin): the menus' PNGs (packaging/), the window's
# title-bar icon (ui/) and the Windows icon all come from the same drawings.
#
# The small sizes have drawings of their own whose edges sit on the pixel
# grid (ui/resources/newspaper-cost-<size>.svg); scaled down, the large
# drawing is a blur at those sizes. Every other size is the large drawing.
set(NEWSPAPER_ICON_DRAWING ${PROJECT_SOURCE_DIR}/ui/resources/newspaper-cost.svg)
set(NEWSPAPER_ICON_SMALL_SIZES 16 22 24)

# The host's tool, also when the build is for Windows.
find_program(NEWSPAPER_RSVG_CONVERT rsvg-convert NO_CMAKE_FIND_ROOT_PATH)
if(NOT NEWSPAPER_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert is missing (Debian package librsvg2-bin, installed by scripts/deps.sh); "
                      "it renders the program's icon from ${NEWSPAPER_ICON_DRAWING}.")
endif()

# newspaper_icon_drawing(<size> <variable>): the drawing the icon of <size>
# pixels is rendered from.
function(newspaper_icon_drawing size variable)
  if(size IN_LIST NEWSPAPER_ICON_SMALL_SIZES)
    set(${variable} ${PROJECT_SOURCE_DIR}/ui/resources/newspaper-cost-${size}.svg PARENT_SCOPE)
  else()
    set(${variable} ${NEWSPAPER_ICON_DRAWING} PARENT_SCOPE)
  endif()
endfunction()

# newspaper_render_icon(<size> <output>): a custom command that renders the
# icon of <size> x <size> pixels into the PNG file <output>.
function(newspaper_render_icon size output)
  newspaper_icon_drawing(${size} drawing)
  get_filename_component(folder ${output} DIRECTORY)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${NEWSPAPER_RSVG_CONVERT} --width=${size} --height=${size} --format=png --output=${output} ${drawing}
    DEPENDS ${drawing}
    COMMENT "Rendering the icon at ${size} x ${size}"
    VERBATIM)
endfunction()
