// The test build's hook on the page: window.frothwell.dump() gives the state dump of
// the desktop's "dump -" as one JSON text (null before the game has started) with the
// page's storagePersisted and offlineReady, and
// window.frothwell.pagePoint(x, y) the page's CSS pixel position, from its top-left, of
// a point in content coordinates. Only the test build links this file.
#include <emscripten.h>

#include <string>

#include "app/dump.h"
#include "app/web_session.h"
#include "backends/web/web_backend.h"

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* fw_test_dump() {
    static std::string text;
    app::Session* s = app::currentWebSession();
    if (!s) return nullptr;
    text = app::dumpState(s->platform());
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE void fw_test_page_point(float x, float y, float* out) {
    app::Session* s = app::currentWebSession();
    if (!s) {
        out[0] = out[1] = -1;
        return;
    }
    const engine::Viewport& v = s->runtime().graphics().viewport();
    const engine::PointF p = backends::web::pagePointOfPixel(x * v.scale + v.offsetX, y * v.scale + v.offsetY);
    out[0] = p.x;
    out[1] = p.y;
}

}  // extern "C"

namespace {

// clang-format off
EM_JS(void, js_install_test_hook, (), {
    window.frothwell = {
        dump: function() {
            const p = _fw_test_dump();
            if (!p) return null;
            // The page's own state joins the game's: the browser's answer on persistent
            // storage (null before it was asked) and whether the build is kept offline.
            const text = UTF8ToString(p), end = text.lastIndexOf('}');
            return text.slice(0, end) + ',"storagePersisted":' + JSON.stringify(Module.fw.storagePersisted) +
                   ',"offlineReady":' + JSON.stringify(Module.fw.offlineReady) + text.slice(end);
        },
        pagePoint: function(x, y) {
            const out = _malloc(8);
            _fw_test_page_point(x, y, out);
            const r = {x: HEAPF32[out >> 2], y: HEAPF32[(out >> 2) + 1]};
            _free(out);
            return r;
        }
    };
});
// clang-format on

[[maybe_unused]] const bool installed = (js_install_test_hook(), true);

}  // namespace
