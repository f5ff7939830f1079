// Firefox for the page's browser tests: one browser launched through puppeteer-core over
// WebDriver BiDi, driven by commands that arrive one a line on standard input as JSON
// ({"id", "op", ...}); each gets one line back on standard output, {"id", "value"} or
// {"id", "error", "javascript"} (javascript: the page's script threw). The console's
// entries and the page's uncaught errors are kept until "console" takes them.
//   node firefox_bridge.mjs   (NODE_PATH names the folder that holds puppeteer-core)
import { createRequire } from 'node:module';
import readline from 'node:readline';
import path from 'node:path';

const require = createRequire(path.join(process.env.NODE_PATH || process.cwd(), 'noop.js'));
const puppeteer = require('puppeteer-core');

let browser = null;
let page = null;
let consoleEntries = [];

const LEVELS = { error: 'SEVERE', warn: 'WARNING', warning: 'WARNING' };

// A script of selenium's kind (a function body reading `arguments`), run in the page;
// an asynchronous one ends by calling its last argument. Its arguments and its result
// cross as JSON text. puppeteer's own evaluate marks every call as a user's gesture,
// which would let the page's sound start before the first click: the call goes to the
// page's realm directly, without that mark.
const CALL = `function (body, json, isAsync) {
  const args = JSON.parse(json);
  const f = new Function(body);
  const text = function (value) { return value === undefined ? 'null' : JSON.stringify(value); };
  if (!isAsync) return text(f.apply(window, args));
  return new Promise(function (resolve) { f.apply(window, args.concat([function (v) { resolve(text(v)); }])); });
}`;

async function call(body, args, isAsync) {
  const realm = page.mainFrame().mainRealm().realm;
  const result = await realm.callFunction(CALL, true, {
    arguments: [{ type: 'string', value: body }, { type: 'string', value: JSON.stringify(args) },
                { type: 'boolean', value: isAsync }],
    resultOwnership: 'none', userActivation: false,
  });
  if (result.type === 'exception') {
    const e = new Error(result.exceptionDetails.text);
    e.javascript = true;
    throw e;
  }
  return JSON.parse(result.result.value);
}

function runScript(body, args, isAsync, timeoutMs) {
  let timer;
  const timeout = new Promise(function (_, reject) {
    timer = setTimeout(function () { reject(new Error('script timed out after ' + timeoutMs + ' ms')); }, timeoutMs);
  });
  return Promise.race([call(body, args, isAsync), timeout]).finally(function () { clearTimeout(timer); });
}

const ops = {
  async launch(c) {
    browser = await puppeteer.launch({
      browser: 'firefox', executablePath: c.executable, protocol: 'webDriverBiDi', headless: false,
      userDataDir: c.profile, env: c.env, extraPrefsFirefox: c.prefs, acceptInsecureCerts: !!c.insecure,
      defaultViewport: { width: c.width, height: c.height },
      args: [`--width=${c.width + 40}`, `--height=${c.height + 160}`],
    });
    page = (await browser.pages())[0] || await browser.newPage();
    page.on('console', function (m) { consoleEntries.push([LEVELS[m.type()] || 'INFO', m.text()]); });
    page.on('pageerror', function (e) { consoleEntries.push(['SEVERE', String(e && e.message || e)]); });
    return browser.process() ? browser.process().pid : null;
  },
  async viewport(c) { await page.setViewport({ width: c.width, height: c.height }); },
  async get(c) { await page.goto(c.url, { waitUntil: 'load', timeout: 60000 }); },
  async reload() { await page.reload({ waitUntil: 'load', timeout: 60000 }); },
  async script(c) { return runScript(c.body, c.args, c.async, c.timeoutMs); },
  async click(c) { await page.mouse.click(c.x, c.y); },
  async key(c) { await page.keyboard.press(c.key); },
  async screenshot() { return page.screenshot({ encoding: 'base64' }); },
  async console() { const out = consoleEntries; consoleEntries = []; return out; },
  async quit() { if (browser) await browser.close(); browser = null; },
};

const lines = readline.createInterface({ input: process.stdin });
let queue = Promise.resolve();
lines.on('line', function (line) {
  queue = queue.then(async function () {
    const c = JSON.parse(line);
    let answer;
    try {
      const value = await ops[c.op](c);
      answer = { id: c.id, value: value === undefined ? null : value };
    } catch (e) {
      answer = { id: c.id, error: String(e && e.message || e), javascript: !!(e && e.javascript) };
    }
    process.stdout.write(JSON.stringify(answer) + '\n');
  });
});
lines.on('close', function () { queue.then(function () { return ops.quit(); }).finally(function () { process.exit(0); }); });
