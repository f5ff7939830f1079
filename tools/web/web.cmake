# The game as a web page, built with Emscripten (tools/web/build.sh runs it). The core,
# edition, engine and game layers are the desktop's own sources; the web backend
# (src/backends/web) stands in for SDL and the headless twin, and supplies the parts of
# the engine that the browser does differently: HTTP through fetch, XML through the
# browser's parser. The output is app.js and app.wasm with the resources preloaded into
# app.data, put beside the page's own index.html: the page (target app) in
# ${FROTHWELL_WEB_SITE}, the same page with the test hook (window.frothwell, target
# app_test) in ${FROTHWELL_WEB_TEST_SITE}. Both link the same objects, compiled once.
#
#   FROTHWELL_WEB_INCLUDE   a folder holding the header-only nlohmann JSON (the build
#                           script copies it; /usr/include itself may not be searched).
set(FROTHWELL_WEB_INCLUDE "" CACHE PATH "Folder with nlohmann/json.hpp")
set(FROTHWELL_WEB_SITE "${CMAKE_BINARY_DIR}/site" CACHE PATH "Where the page is assembled")
set(FROTHWELL_WEB_TEST_SITE "${CMAKE_BINARY_DIR}/test-site" CACHE PATH
    "Where the page with the test hook is assembled")

# The page is built for size: -Os in place of Release's -O3, in the compile and in the
# link's optimiser, makes app.wasm a fifth smaller (100 kB gzip) with the game's frames as
# quick (a wave of level 1 takes about 0.5 ms of script a frame in Chromium either way).
string(REPLACE "-O3" "-Os" CMAKE_CXX_FLAGS_RELEASE "${CMAKE_CXX_FLAGS_RELEASE}")

# Exceptions are caught (the frame guards, the JSON reader); the toolchain's shim for
# floating-point to_chars comes first in every source.
add_compile_options(-fexceptions "SHELL:-include ${CMAKE_SOURCE_DIR}/tools/web/compat/floating_to_chars.h")
add_link_options(-fexceptions)

function(frothwell_web_layer name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp)
  # The socket HTTP client and the pugixml parse have browser counterparts in the backend
  # (the wire format's readers stay: the analytics host is checked by them).
  list(FILTER srcs EXCLUDE REGEX "/engine/net/(http_client|name_lookup)\\.cpp$")
  list(FILTER srcs EXCLUDE REGEX "/engine/io/xml_parse\\.cpp$")
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  if(FROTHWELL_WEB_INCLUDE)
    target_include_directories(${name} SYSTEM PUBLIC ${FROTHWELL_WEB_INCLUDE})
  endif()
endfunction()

frothwell_web_layer(fw_core core)
frothwell_web_layer(fw_edition editions/res_algebra)
target_link_libraries(fw_edition PUBLIC fw_core)
frothwell_web_layer(fw_engine engine)
target_link_libraries(fw_engine PUBLIC fw_core)
frothwell_web_layer(fw_game game)
target_link_libraries(fw_game PUBLIC fw_engine fw_edition)

file(GLOB web_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/backends/web/*.cpp)
add_library(fw_backend_web STATIC ${web_srcs})
target_include_directories(fw_backend_web PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(fw_backend_web PUBLIC fw_engine)
# The Vorbis decoder is a well-kept one-file library, taken as it is (its warnings are its own).
# It stays at -O3: it decodes each whole sound at load where the browser cannot (Safari).
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/backends/web/vorbis_decode.cpp PROPERTIES COMPILE_OPTIONS "-w;-O3")

# The app layer's parts that do not drive a desktop window or a script.
add_library(fw_app STATIC ${CMAKE_SOURCE_DIR}/src/app/session.cpp ${CMAKE_SOURCE_DIR}/src/app/dump.cpp
                          ${CMAKE_SOURCE_DIR}/src/app/command_line.cpp)
target_include_directories(fw_app PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(fw_app PUBLIC fw_game fw_backend_web)

# The page's script, one file per job, joined in this order into the one file the
# module runs first (tools/web/join_page.cmake).
set(web_js_parts start drawing images text sound speech network xml storage offline input fullscreen device)
list(TRANSFORM web_js_parts PREPEND ${CMAKE_SOURCE_DIR}/src/backends/web/page/)
list(TRANSFORM web_js_parts APPEND .js)
set(web_js ${CMAKE_BINARY_DIR}/page.js)
add_custom_command(OUTPUT ${web_js}
  COMMAND ${CMAKE_COMMAND} -DOUT=${web_js} "-DPARTS=${web_js_parts}" -P ${CMAKE_SOURCE_DIR}/tools/web/join_page.cmake
  DEPENDS ${web_js_parts} ${CMAKE_SOURCE_DIR}/tools/web/join_page.cmake VERBATIM)
add_custom_target(web_page_js DEPENDS ${web_js})
# The fonts go in through tools/web/fonts.py: a collection as its first font, cut down
# to the characters of the game's texts, with each font's coverage beside them.
file(GLOB fonts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/res/fonts/*.tt[fc])
file(GLOB_RECURSE texts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h
     ${CMAKE_SOURCE_DIR}/res/*.xml)
set(web_fonts ${CMAKE_BINARY_DIR}/fonts)
add_custom_command(OUTPUT ${web_fonts}/coverage.json
  COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tools/web/fonts.py ${CMAKE_SOURCE_DIR}/res/fonts ${web_fonts} ${texts}
  DEPENDS ${fonts} ${texts} ${CMAKE_SOURCE_DIR}/tools/web/fonts.py VERBATIM)
add_custom_target(web_fonts DEPENDS ${web_fonts}/coverage.json)

# The other resources go in through tools/web/assets.py: the PNGs recompressed
# losslessly, and a file that several names share (a title two languages have in common)
# once, the names linked to it at start-up (src/backends/web/shared_files.h). The
# recompressed images are kept between builds in FROTHWELL_WEB_ASSET_CACHE.
set(FROTHWELL_WEB_ASSET_CACHE "${CMAKE_BINARY_DIR}/asset-cache" CACHE PATH "Where recompressed images are kept")
file(GLOB_RECURSE resources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/res/*)
set(web_res ${CMAKE_BINARY_DIR}/res)
add_custom_command(OUTPUT ${web_res}/shared-files.txt
  COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tools/web/assets.py ${CMAKE_SOURCE_DIR}/res ${web_res}
          ${FROTHWELL_WEB_ASSET_CACHE}
  DEPENDS ${resources} ${CMAKE_SOURCE_DIR}/tools/web/assets.py VERBATIM)
add_custom_target(web_assets DEPENDS ${web_res}/shared-files.txt)

# The entry point, shared by both pages.
add_library(fw_web_main OBJECT ${CMAKE_SOURCE_DIR}/src/app/web_main.cpp)
target_link_libraries(fw_web_main PRIVATE fw_app)

# One page: the executable TARGET, app.js (with app.wasm and app.data) in SITE, made of
# the shared objects and the further sources given. The package (app.data) is made at
# the link: it is made again when a resource changes.
function(frothwell_web_page target site)
  add_executable(${target} $<TARGET_OBJECTS:fw_web_main> ${ARGN})
  target_link_libraries(${target} PRIVATE fw_app)
  add_dependencies(${target} web_fonts web_assets web_page_js)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME app SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${site}
                        LINK_DEPENDS "${web_js};${web_res}/shared-files.txt;${web_fonts}/coverage.json")
  target_link_options(${target} PRIVATE
    "SHELL:--pre-js ${web_js}"
    "SHELL:--preload-file ${web_res}@/res"
    "SHELL:--preload-file ${web_fonts}@/res/fonts"
    -lidbfs.js
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=33554432
    -sEXIT_RUNTIME=0
    -sEXPORTED_RUNTIME_METHODS=[FS,IDBFS,UTF8ToString,stringToUTF8,lengthBytesUTF8]
    -sEXPORTED_FUNCTIONS=[_main,_malloc,_free,_fw_decode_vorbis])
endfunction()
frothwell_web_page(app ${FROTHWELL_WEB_SITE})
frothwell_web_page(app_test ${FROTHWELL_WEB_TEST_SITE} ${CMAKE_SOURCE_DIR}/src/app/web_test_hook.cpp)
