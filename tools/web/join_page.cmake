# Joins the page's script, one file per job (src/backends/web/page), into the one file
# the module runs before it starts: cmake -DOUT=FILE -DPARTS="a.js;b.js" -P join_page.cmake
# The parts share one function scope in strict mode, whose value is Module.fw; they
# reach each other's functions there, and only fw is seen outside.
set(text "// The browser side of the web backend, run before the game's module starts. It owns the
// page's canvas (drawn with WebGL), turns pointer, key, visibility and size events into
// the engine's events, plays sound through Web Audio, keeps the documents folder in
// IndexedDB and sends HTTP requests with fetch. The C++ side (src/backends/web) calls in
// through Module.fw; events go back through the functions the module exports.
// Joined by the web build from src/backends/web/page/, one file per job.
Module['fw'] = (function () {
'use strict';
const fw = {};
")
foreach(part ${PARTS})
  get_filename_component(name ${part} NAME)
  file(READ ${part} body)
  string(APPEND text "\n// ---------------------------------------------------------------- ${name}\n${body}")
endforeach()
string(APPEND text "\nreturn fw;\n})();\n")
file(WRITE ${OUT} "${text}")
