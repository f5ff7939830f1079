// The part of HttpClient every transport shares: handing finished requests to their
// handlers. The socket transport (http_client.cpp) and the browser's (the web backend)
// each bring the rest.
#include <string>

#include "core/console.h"
#include "engine/net/http_client.h"

namespace engine {

int HttpClient::runHandlers(std::deque<Result>& ready) {
    int ran = 0;
    for (Result& r : ready) {
        auto it = handlers_.find(r.id);
        if (it == handlers_.end()) continue;
        Waiting w = std::move(it->second);
        handlers_.erase(it);
        if (r.isError) {
            if (w.reportNetworkFailure && !r.quiet) {
                core::print("WARNING: request to " + w.url + " failed: " + r.reason);
            }
        } else if (r.cut) {
            core::print("WARNING: answer from " + w.url + " cut at " + std::to_string(options_.maxBodyBytes) +
                        " bytes");
        }
        if (w.handler) w.handler(Answer{r.isError, r.status, std::move(r.body), std::move(r.reason)});
        ++ran;
    }
    return ran;
}

}  // namespace engine
