// HTTP through fetch, for the analytics hits.

// A POST with no body and no header of ours. A page served over HTTPS may not reach a
// plain-HTTP address at all; a collector on another origin that does not allow ours
// answers opaquely, which counts as an answer with an empty body.
fw.post = function (client, id, url, timeoutMs, maxBytes) {
  const done = function (isError, status, body, reason, cut) {
    const n = body ? body.length : 0;
    const ptr = n ? Module._malloc(n) : 0;
    if (n) HEAPU8.set(body, ptr);
    const rptr = fw.toC(reason || '');
    Module._fw_http_done(client, id, isError ? 1 : 0, status, ptr, n, rptr, cut ? 1 : 0);
    if (ptr) Module._free(ptr);
    Module._free(rptr);
  };
  if (location.protocol === 'https:' && /^http:/i.test(url)) {
    setTimeout(function () { done(true, 0, null, 'an HTTPS page cannot reach the plain-HTTP address ' + url); }, 0);
    return;
  }
  const abort = new AbortController();
  const timer = timeoutMs > 0 ? setTimeout(function () { abort.abort(); }, timeoutMs) : 0;
  let timedOut = false;
  abort.signal.addEventListener('abort', function () { timedOut = true; });
  fetch(url, { method: 'POST', mode: 'no-cors', credentials: 'omit', signal: abort.signal })
    .then(function (res) {
      if (res.type === 'opaque') return [200, new Uint8Array(0)];
      return res.arrayBuffer().then(function (b) { return [res.status, new Uint8Array(b)]; });
    })
    .then(function (r) {
      clearTimeout(timer);
      const body = r[1];
      const cut = body.length > maxBytes;
      done(false, r[0], cut ? body.subarray(0, maxBytes) : body, '', cut);
    })
    .catch(function (e) {
      clearTimeout(timer);
      done(true, 0, null, timedOut ? 'timed out' : 'network error (' + (e && e.message ? e.message : e) + ')');
    });
};
