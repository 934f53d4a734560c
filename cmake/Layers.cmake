# The layers of the program. Each library and program of ours is listed with
# the libraries of ours it may use, directly or through them: it may link and
# include nothing else. dvr_check_layers() (called once every target exists)
# fails the configuration on a library that is not listed or links outside
# its list, and adds a build step that fails on an #include of a header of a
# library outside the list (and on a model type asked by its number, below).
# docs/architecture.md explains the layers; a new library gets its line here.
#
# Tests, benchmarks and fuzz targets (tests/, bench/, fuzz/) may use anything.
#
# DVR_PRIVATE_HEADERS: headers that only the files of their own folder may
# include, even where the library that owns them may be used. The main frame
# is reached from outside ui/frame only through FrameParts.h and
# FrameServices.h.
set(DVR_PRIVATE_HEADERS
  "ui/frame/MainFrame.h"
)

set(DVR_LAYERS
  # platform: stand-ins for the operating system's services; the window part
  # (window bases, form view, grid, message boxes, file dialogs) over the core
  "dvr_platform:"
  "dvr_platform_wnd:dvr_platform"
  "dvr_platform_audio:"
  "dvr_dp:dvr_platform"
  # the watermark library
  "dvr_inkseal_core:"
  "Inkseal:dvr_inkseal_core"
  # the DVR protocol as data
  "dvr_protocol:dvr_platform"
  # media below the session: FFmpeg loaded on use, codecs, decoder, shown
  # cameras, sound, pictures
  "dvr_ffmpeg:"
  "dvr_video_codec:dvr_protocol dvr_platform dvr_ffmpeg"
  "dvr_video_audio:dvr_protocol dvr_platform_audio dvr_platform dvr_ffmpeg"
  "dvr_video_image:dvr_platform Inkseal"
  "dvr_video_snapshot:dvr_video_image"
  "dvr_video_mp4:dvr_video_codec dvr_video_audio dvr_protocol dvr_platform dvr_platform_audio"
  # the session with the server: the application object and its parts
  "dvr_session:dvr_protocol dvr_dp dvr_video_codec dvr_video_audio dvr_platform"
  # pan/tilt/zoom decisions of the two panels (plain C++)
  "dvr_ptz:dvr_protocol dvr_platform"
  # windows: the control kit, the main frame, the windows that plug into it
  "dvr_uikit:dvr_protocol dvr_platform_wnd dvr_platform"
  "dvr_ui:dvr_uikit dvr_session"
  "dvr_ui_session:dvr_ui"
  "dvr_ui_dialogs:dvr_ui"
  # the display window, its panes and views, the MPEG-4 streams' window
  # side; the pan/tilt panels
  "dvr_ui_video:dvr_ui dvr_video_snapshot dvr_video_mp4"
  "dvr_ui_ptz:dvr_ui dvr_ptz"
  # configuration: the schedule rules (plain C++) and grids, the families' stores
  "dvr_schedule:"
  "dvr_schedule_wnd:dvr_schedule"
  "dvr_zn_stores:dvr_protocol dvr_schedule dvr_md_region dvr_platform"
  "dvr_troz_forms:dvr_protocol"
  "dvr_kw_forms:dvr_protocol"
  "dvr_lx_model:dvr_protocol dvr_platform dvr_schedule dvr_md_region"
  "dvr_md_region:"
  # the page bar, the password page, the pages' base and factory; the
  # families' page libraries use it
  "dvr_config:dvr_ui dvr_md_region"
  # the TROZ pages' windows
  "dvr_troz_pages:dvr_config dvr_troz_forms"
  # the KW pages' windows
  "dvr_kw_pages:dvr_kw_forms dvr_config dvr_ui_dialogs dvr_schedule_wnd"
  "dvr_zn_schedule_pages:dvr_config dvr_ui_dialogs dvr_zn_stores dvr_schedule_wnd"
  "dvr_lx:dvr_lx_model dvr_config dvr_schedule_wnd dvr_ui_dialogs"
  "dvr_zn_pages:dvr_config dvr_zn_stores dvr_ui_dialogs"
  # search: the search rules (plain C++), the calendar, time bar and playback bar
  "dvr_search_core:dvr_protocol"
  "dvr_search:dvr_search_core dvr_ui"
  # remote backup: the stream, folder, socket and worker (plain C++); the dialog
  "dvr_backup_core:dvr_protocol dvr_platform"
  "dvr_backup_wnd:dvr_backup_core dvr_ui_dialogs dvr_ui"
  # programs
  "client:dvr_ui_session dvr_ui_dialogs dvr_ui_video dvr_ui_ptz dvr_config dvr_kw_pages dvr_troz_pages dvr_zn_schedule_pages dvr_lx dvr_zn_pages dvr_search dvr_backup_wnd"
  # the simulator and the other tools: the protocol, never the session or a window
  "dvr_framegen:dvr_video_codec dvr_video_audio"
  "dvr_simfiles:dvr_protocol"
  "dvr_recplan:"
  "dvr_sim:dvr_simfiles dvr_framegen dvr_dp dvr_recplan"
  "dvrsim:dvr_sim"
  "dvr_dirsrv:dvr_protocol"
  "dirsrv:dvr_dirsrv"
  "dvr_skintable:dvr_uikit"
  "skingen:dvr_skintable"
  # the setup programs
  "dvr_setup_common:dvr_platform_wnd dvr_platform"
  "dvr_setupaid:dvr_setup_common dvr_protocol"
  "setupaid:dvr_setupaid"
  "dvr_remover:dvr_setup_common"
  "remover:dvr_remover"
)

# The libraries that hold no windows: such a library links no widget
# library, may use no library that links one (whatever its line above says)
# and includes no header of one, itself or through a header of ours.
# Pictures through Qt Gui (QImage) are not windows. A library is named here
# wherever its folder lies.
set(DVR_WINDOW_FREE
  # platform: the core, sound, the session transport
  dvr_platform dvr_platform_audio dvr_dp
  # the watermark library and the protocol
  dvr_inkseal_core Inkseal dvr_protocol
  # video/
  dvr_ffmpeg dvr_video_codec dvr_video_audio dvr_video_image dvr_video_snapshot dvr_video_mp4 dvr_ptz
  # the session
  dvr_session
  # search and remote backup without windows
  dvr_search_core dvr_backup_core
  # configuration without windows: schedules, regions, the families' stores,
  # forms and models
  dvr_schedule dvr_md_region dvr_zn_stores dvr_troz_forms dvr_kw_forms dvr_lx_model
)
# Folders whose every library holds no windows: a library there that is not
# named in DVR_WINDOW_FREE fails the configuration.
set(DVR_WINDOW_FREE_FOLDERS video protocol inkseal platform/dp platform/audio search/core search/backup config/core)
set(DVR_WIDGET_LIBRARIES Qt6::Widgets Qt6::PrintSupport)

# The include check's script, beside this file.
set(_DVR_CHECK_INCLUDES ${CMAKE_CURRENT_LIST_DIR}/CheckIncludes.cmake)

# Model types: outside protocol/ code asks a type's traits
# (protocol/ModelTraits.h) what it decides, never the type's number. The
# build step refuses, in the sources of every library and program, a call of
# a type predicate below outside DVR_MODEL_PREDICATE_FOLDERS, and a name of
# the model-type enum (ModelType in DVR_MODEL_TYPE_HEADER, read at each
# check, so a new type is covered at once) outside DVR_MODEL_NAME_FOLDERS:
# the simulator plays a given type and may name it. kModelUnknown names no
# type (the value before the server's information, or a refused one) and may
# stand anywhere.
set(DVR_MODEL_TYPE_HEADER protocol/DvrTypes.h)
set(DVR_MODEL_TYPE_PREDICATES IsTroz8 StreamsMpeg4 IsTrozModel IsZnFamily IsKnownModel)
set(DVR_MODEL_PREDICATE_FOLDERS protocol)
set(DVR_MODEL_NAME_FOLDERS protocol tools)
set(DVR_MODEL_NAMES_ALLOWED kModelUnknown)

# Every library and program target below dir, tests and benchmarks left out.
function(_dvr_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  set(result "")
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      list(APPEND result ${t})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    if(sub MATCHES "^${CMAKE_SOURCE_DIR}/(tests|bench|fuzz)(/|$)")
      continue()
    endif()
    _dvr_collect_targets(${sub} more)
    list(APPEND result ${more})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(dvr_check_layers)
  _dvr_collect_targets(${CMAKE_SOURCE_DIR} targets)

  # The table.
  set(declared "")
  foreach(line ${DVR_LAYERS})
    string(REPLACE ":" ";" parts "${line}")
    list(GET parts 0 name)
    list(LENGTH parts n)
    set(deps "")
    if(n GREATER 1)
      list(GET parts 1 deps)
      separate_arguments(deps)
    endif()
    set(_deps_${name} ${deps})
    list(APPEND declared ${name})
  endforeach()

  # Every target is declared; what it may use is the closure of its list.
  foreach(t ${targets})
    if(NOT t IN_LIST declared)
      message(FATAL_ERROR "Layers: ${t} is not listed in cmake/Layers.cmake; add it with the libraries it may use.")
    endif()
  endforeach()
  foreach(t ${declared})
    set(closure "")
    set(todo ${_deps_${t}})
    while(todo)
      list(POP_FRONT todo d)
      if(d STREQUAL t)
        message(FATAL_ERROR "Layers: ${t} may use itself through its list: the layers form a loop.")
      endif()
      if(NOT d IN_LIST closure)
        list(APPEND closure ${d})
        list(APPEND todo ${_deps_${d}})
      endif()
    endwhile()
    set(_allowed_${t} ${closure})
  endforeach()

  # Links: only libraries of ours inside the closure.
  foreach(t ${targets})
    get_target_property(links ${t} LINK_LIBRARIES)
    if(NOT links)
      continue()
    endif()
    foreach(l ${links})
      if(l IN_LIST declared AND NOT l IN_LIST _allowed_${t})
        message(FATAL_ERROR "Layers: ${t} links ${l}, which lies outside what cmake/Layers.cmake lets it use "
                            "(${_allowed_${t}}).")
      endif()
    endforeach()
  endforeach()

  # Window-free libraries: no widget library linked, none used through another.
  set(window_libs "")
  foreach(t ${targets})
    get_target_property(links ${t} LINK_LIBRARIES)
    foreach(w ${DVR_WIDGET_LIBRARIES})
      if(links AND w IN_LIST links)
        list(APPEND window_libs ${t})
        set(_widgets_${t} ${w})
        break()
      endif()
    endforeach()
  endforeach()
  # A library that may use one of those is a window library too.
  set(widget_linkers ${window_libs})
  foreach(t ${targets})
    if(t IN_LIST widget_linkers)
      continue()
    endif()
    foreach(d ${_allowed_${t}})
      if(d IN_LIST widget_linkers)
        list(APPEND window_libs ${t})
        set(_widgets_${t} "${_widgets_${d}} (through ${d})")
        break()
      endif()
    endforeach()
  endforeach()
  foreach(t ${targets})
    get_target_property(srcdir ${t} SOURCE_DIR)
    file(RELATIVE_PATH reldir ${CMAKE_SOURCE_DIR} ${srcdir})
    foreach(folder ${DVR_WINDOW_FREE_FOLDERS})
      if(reldir MATCHES "^${folder}(/|$)" AND NOT t IN_LIST DVR_WINDOW_FREE)
        message(FATAL_ERROR "Layers: ${t} lies in ${folder}/, whose libraries hold no windows; name it in "
                            "DVR_WINDOW_FREE in cmake/Layers.cmake.")
      endif()
    endforeach()
  endforeach()
  foreach(t ${DVR_WINDOW_FREE})
    if(NOT t IN_LIST targets)
      message(FATAL_ERROR "Layers: ${t} is listed in DVR_WINDOW_FREE but is no library of the tree.")
    endif()
    if(t IN_LIST widget_linkers)
      message(FATAL_ERROR "Layers: ${t} links ${_widgets_${t}}, but it holds no windows (DVR_WINDOW_FREE): "
                          "move its windows to a window library.")
    endif()
    foreach(d ${_allowed_${t}})
      if(d IN_LIST window_libs)
        message(FATAL_ERROR "Layers: ${t} may use ${d}, which links ${_widgets_${d}}, but ${t} holds no windows "
                            "(DVR_WINDOW_FREE).")
      endif()
    endforeach()
  endforeach()
  set(widget_dirs "")
  foreach(w ${DVR_WIDGET_LIBRARIES})
    if(TARGET ${w})
      string(REPLACE "Qt6::" "Qt" module ${w})
      get_target_property(dirs ${w} INTERFACE_INCLUDE_DIRECTORIES)
      foreach(d ${dirs})
        if(d MATCHES "/${module}$")
          list(APPEND widget_dirs ${d})
        endif()
      endforeach()
    endif()
  endforeach()

  # Includes, checked at build time: which target owns each header, and what
  # each target may include.
  set(manifest "${CMAKE_BINARY_DIR}/layers/manifest.cmake")
  set(text "# Written by cmake/Layers.cmake.\nset(ROOT \"${CMAKE_SOURCE_DIR}\")\nset(TARGETS \"\")\n")
  string(APPEND text "set(WIDGET_HEADER_DIRS \"${widget_dirs}\")\n")
  set(all_sources "")
  foreach(t ${targets})
    get_target_property(srcdir ${t} SOURCE_DIR)
    get_target_property(sources ${t} SOURCES)
    file(RELATIVE_PATH reldir ${CMAKE_SOURCE_DIR} ${srcdir})
    set(files "")
    foreach(s ${sources})
      if(NOT IS_ABSOLUTE ${s})
        set(s "${srcdir}/${s}")
      endif()
      if(NOT s MATCHES "^${CMAKE_SOURCE_DIR}/" OR NOT EXISTS ${s})
        continue()
      endif()
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${s})
      list(APPEND files ${rel})
      list(APPEND all_sources ${s})
      if(rel MATCHES "\\.h$")
        string(APPEND text "set(\"OWNER_${rel}\" ${t})\n")
      endif()
    endforeach()
    string(APPEND text "list(APPEND TARGETS ${t})\nset(FILES_${t} \"${files}\")\n"
                       "set(ALLOWED_${t} \"${_allowed_${t}}\")\nlist(APPEND \"FOLDER_${reldir}\" ${t})\n")
    if(t IN_LIST DVR_WINDOW_FREE)
      string(APPEND text "set(NO_WIDGETS_${t} 1)\n")
    endif()
  endforeach()
  foreach(h ${DVR_PRIVATE_HEADERS})
    string(APPEND text "set(\"PRIVATE_${h}\" 1)\n")
  endforeach()
  string(APPEND text "set(MODEL_TYPE_HEADER \"${DVR_MODEL_TYPE_HEADER}\")\n"
                     "set(MODEL_PREDICATES \"${DVR_MODEL_TYPE_PREDICATES}\")\n"
                     "set(MODEL_PREDICATE_FOLDERS \"${DVR_MODEL_PREDICATE_FOLDERS}\")\n"
                     "set(MODEL_NAME_FOLDERS \"${DVR_MODEL_NAME_FOLDERS}\")\n"
                     "set(MODEL_NAMES_ALLOWED \"${DVR_MODEL_NAMES_ALLOWED}\")\n")
  file(WRITE ${manifest} "${text}")
  set(model_header "")
  if(EXISTS "${CMAKE_SOURCE_DIR}/${DVR_MODEL_TYPE_HEADER}")
    set(model_header "${CMAKE_SOURCE_DIR}/${DVR_MODEL_TYPE_HEADER}")
  endif()

  set(stamp "${CMAKE_BINARY_DIR}/layers/includes.stamp")
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DMANIFEST=${manifest} -P ${_DVR_CHECK_INCLUDES}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${all_sources} ${model_header} ${manifest} ${_DVR_CHECK_INCLUDES}
    COMMENT "Checking that no library includes a header of a layer above it, nor asks a model type's number"
    VERBATIM)
  add_custom_target(dvr_layering ALL DEPENDS ${stamp})
endfunction()
