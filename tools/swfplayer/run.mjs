#!/usr/bin/env node
// Plays a SWF movie in a Flash runtime compiled to WebAssembly, inside the
// headless Chromium found on PATH, and prints the movie's trace() output on
// standard output, a line for each line traced.
//
//   node run.mjs <movie.swf> [--click x,y]... [--screenshot out.png]
//                [--frames N | --wait ms] [--lines N] [--timeout ms]
//                [--renderer webgl|canvas|wgpu-webgl|webgpu] [--verbose]
//
// The page, the runtime, the movie and the other files of its folder (for
// what it loads by a relative name) are served from 127.0.0.1 by a server
// this script starts and stops. The movie is shown at its own size in the
// top-left corner of the page, so stage pixels are page pixels: --click
// x,y presses and releases the left mouse button at stage pixel (x, y), and
// --screenshot writes a PNG of the stage. The clicks come once the movie's
// first frame has run, each followed by at least one frame of the movie's
// own; then the script lets N frames of the movie's rate
// pass (--frames, 1 by default) or a number of milliseconds (--wait), and
// with --lines it then waits until N trace lines have come in all, at most
// --timeout ms (10000 by default) from the first frame. The screenshot is
// taken last. --verbose copies the page's console to standard error, and
// --requests lists on standard error, after the run, every path the page
// and the movie asked of the server ("request <path>", in order).
//
// Among the trace lines come the movie's FSCommand calls, each as
// "fscommand <command> <arguments>", and the pages it asks for as
// "getURL <url> <target>", in the order they happened.
//
// Exit status: 0 when the movie played (and the lines came); 1 when it could
// not be played, the runtime reported an error, or the lines did not come in
// time (those that came are still printed); 2 for a wrong command line.
//
// Page mode: node run.mjs --page <folder> <page> [--measure selector]
//                        [--wait ms] [--timeout ms] [--verbose]
//
// Serves the files of <folder> (not its subfolders) from 127.0.0.1, opens
// <page> in the browser, and then, one after the other, every page of the
// folder that a link of an opened page or frame leads to. For every document
// (each page and each frame in it), once it and its frames have loaded and
// --wait ms (200 by default) have passed, it prints
//
//   document <path>
//   title <JSON string>         the document's title
//   text <JSON string>          the body's rendered text (innerText)
//   html <JSON string>          the document as it stands after its scripts
//   link <path>                 each same-site link, in document order
//   measure <w> <h>             with --measure: each element the CSS selector
//                               finds, its rendered size in CSS pixels
//
// and, at any point, "failed <url> <reason>" for a request that failed or
// was answered with a status of 400 or more, and "console <type> <JSON>" for
// every console message and uncaught error. At most 200 pages are opened.
// Exit status: 0 when no request failed and no console message was an error,
// 1 otherwise, 2 for a wrong command line.

import { createServer } from "node:http";
import { accessSync, constants, existsSync, mkdtempSync, readFileSync, rmSync, statSync } from "node:fs";
import { basename, delimiter, dirname, extname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const runtimeDir = join(here, "node_modules", "@ruffle-rs", "ruffle");

const usage =
    "usage: run.mjs <movie.swf> [--click x,y]... [--screenshot out.png] " +
    "[--frames N | --wait ms] [--lines N] [--timeout ms] [--renderer name] [--verbose] [--requests]\n" +
    "       run.mjs --page <folder> <page> [--measure selector] [--wait ms] [--timeout ms] [--verbose]";

class UsageError extends Error {}

function parsePageArguments(argv) {
    const options = { page: true, folder: null, start: null, measure: null, wait: 200, timeout: 30000,
        verbose: false };
    for (let i = 0; i < argv.length; ++i) {
        const arg = argv[i];
        const value = () => {
            if (i + 1 >= argv.length)
                throw new UsageError(`${arg} needs a value`);
            return argv[++i];
        };
        const count = (text) => {
            if (!/^\d+$/.test(text))
                throw new UsageError(`${arg} needs a whole number, not "${text}"`);
            return Number(text);
        };
        switch (arg) {
        case "--page": options.folder = value(); break;
        case "--measure": options.measure = value(); break;
        case "--wait": options.wait = count(value()); break;
        case "--timeout": options.timeout = count(value()); break;
        case "--verbose": options.verbose = true; break;
        default:
            if (arg.startsWith("--") || options.start !== null)
                throw new UsageError(`unexpected argument "${arg}"`);
            options.start = arg;
        }
    }
    if (options.folder === null || options.start === null)
        throw new UsageError("page mode needs --page <folder> and a page");
    return options;
}

function parseArguments(argv) {
    if (argv.includes("--page"))
        return parsePageArguments(argv);
    const options = { clicks: [], frames: null, wait: null, lines: null, timeout: 10000,
        screenshot: null, renderer: null, verbose: false, requests: false, movie: null };
    const count = (name, text) => {
        if (!/^\d+$/.test(text ?? ""))
            throw new UsageError(`${name} needs a whole number, not "${text ?? ""}"`);
        return Number(text);
    };
    for (let i = 0; i < argv.length; ++i) {
        const arg = argv[i];
        const value = () => {
            if (i + 1 >= argv.length)
                throw new UsageError(`${arg} needs a value`);
            return argv[++i];
        };
        switch (arg) {
        case "--click": {
            const text = value();
            const match = /^(\d+),(\d+)$/.exec(text);
            if (!match)
                throw new UsageError(`--click needs x,y in stage pixels, not "${text}"`);
            options.clicks.push({ x: Number(match[1]), y: Number(match[2]) });
            break;
        }
        case "--screenshot": options.screenshot = value(); break;
        case "--frames": options.frames = count(arg, value()); break;
        case "--wait": options.wait = count(arg, value()); break;
        case "--lines": options.lines = count(arg, value()); break;
        case "--timeout": options.timeout = count(arg, value()); break;
        case "--renderer": {
            options.renderer = value();
            if (!["canvas", "webgl", "wgpu-webgl", "webgpu"].includes(options.renderer))
                throw new UsageError(`unknown renderer "${options.renderer}"`);
            break;
        }
        case "--verbose": options.verbose = true; break;
        case "--requests": options.requests = true; break;
        default:
            if (arg.startsWith("--") || options.movie !== null)
                throw new UsageError(`unexpected argument "${arg}"`);
            options.movie = arg;
        }
    }
    if (options.movie === null)
        throw new UsageError("no movie given");
    if (options.frames !== null && options.wait !== null)
        throw new UsageError("--frames and --wait exclude each other");
    if (options.frames === null && options.wait === null)
        options.frames = 1;
    return options;
}

// The browser is the chromium on PATH, never one that a package downloads.
function findChromium() {
    for (const dir of (process.env.PATH ?? "").split(delimiter)) {
        if (!dir)
            continue;
        const candidate = join(dir, "chromium");
        try {
            accessSync(candidate, constants.X_OK);
            if (statSync(candidate).isFile())
                return candidate;
        } catch {
            // Not in this folder.
        }
    }
    throw new Error("chromium was not found on PATH (Debian package: chromium)");
}

const mimeTypes = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    // The runtime compiles its module while it streams in, which the browser
    // only does for this type.
    ".wasm": "application/wasm",
    ".map": "application/json",
    ".swf": "application/x-shockwave-flash",
    ".flv": "video/x-flv",
    ".mp3": "audio/mpeg",
    ".png": "image/png",
    ".jpg": "image/jpeg",
    ".xml": "text/xml; charset=utf-8",
    ".txt": "text/plain; charset=utf-8",
    ".htm": "text/html",
    ".css": "text/css",
    ".gif": "image/gif",
    ".bmp": "image/bmp",
    ".avi": "video/x-msvideo",
    ".wmv": "video/x-ms-wmv",
};

// A file name without folders, and not a hidden one.
const plainName = /^[A-Za-z0-9_][A-Za-z0-9_.-]*$/;

// Sends the file `name` of `folder`, if it is there.
function sendFile(send, folder, name) {
    let bytes;
    try {
        bytes = readFileSync(join(folder, name));
    } catch {
        return false;
    }
    send(200, mimeTypes[extname(name).toLowerCase()] ?? "application/octet-stream", bytes);
    return true;
}

// Serves the page, the runtime's own files and the files of the movie's
// folder (plain names inside those folders, nothing else), so that what the
// movie loads by a relative name is there too; nothing else is found.
function startServer(movieFolder, movieName, requested = []) {
    const page = readFileSync(join(here, "page.html"));
    const server = createServer((request, response) => {
        const path = new URL(request.url, "http://127.0.0.1").pathname;
        requested.push(path);
        const send = (status, type, body) => {
            response.writeHead(status, { "Content-Type": type, "Cache-Control": "no-store" });
            response.end(body);
        };
        if (request.method !== "GET")
            return send(405, "text/plain", "method not allowed");
        if (path === "/")
            return send(200, mimeTypes[".html"], page);
        if (path === "/favicon.ico")
            return send(204, "text/plain", "");
        let name;
        try {
            name = decodeURIComponent(path.slice(path.indexOf("/", 1) + 1));
        } catch {
            name = "";
        }
        if (path.startsWith("/ruffle/") && plainName.test(name) && sendFile(send, runtimeDir, name))
            return;
        if (path.startsWith("/files/") && (name === movieName || plainName.test(name))
            && sendFile(send, movieFolder, name))
            return;
        send(404, "text/plain", "not found");
    });
    return new Promise((resolve, reject) => {
        server.once("error", reject);
        server.listen(0, "127.0.0.1", () => resolve(server));
    });
}

// The most that starting the browser and loading the movie may take.
const startLimit = 60000;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function loadBrowserDriver() {
    try {
        return (await import("playwright-core")).chromium;
    } catch (error) {
        throw new Error(`playwright-core is not installed (run "npm ci" in ${here}): ${error.message}`);
    }
}

async function play(options) {
    const movieName = basename(options.movie);
    // Fails here, with the file's own error, if the movie cannot be read.
    readFileSync(options.movie);
    const executablePath = findChromium();
    const chromium = await loadBrowserDriver();
    if (!existsSync(join(runtimeDir, "ruffle.js")))
        throw new Error(`the Flash runtime is not installed (run "npm ci" in ${here})`);
    // Starting the browser and loading the movie have their own limit, so
    // that --timeout measures the movie alone, even on a loaded machine.
    let deadline = Date.now() + startLimit;
    const remaining = () => Math.max(1, deadline - Date.now());
    let lines = [];
    // Console errors also reach the page's own list: a set keeps one of each.
    const failures = new Set();

    const requested = [];
    const server = await startServer(dirname(resolve(options.movie)), movieName, requested);
    let browser = null;
    try {
        browser = await chromium.launch({ executablePath, headless: true, timeout: remaining() });
        const page = await browser.newPage({ viewport: { width: 800, height: 600 } });
        page.on("console", (message) => {
            if (options.verbose)
                process.stderr.write(`console.${message.type()}: ${message.text()}\n`);
            if (message.type() === "error")
                failures.add(message.text());
        });
        page.on("pageerror", (error) => failures.add(String(error)));

        const { port } = server.address();
        const query = new URLSearchParams({ movie: `/files/${encodeURIComponent(movieName)}` });
        if (options.renderer)
            query.set("renderer", options.renderer);
        await page.goto(`http://127.0.0.1:${port}/?${query}`, { timeout: remaining() });

        const handle = await page.waitForFunction(
            () => (window.swfplayer.state !== "loading" || window.swfplayer.errors.length !== 0) && window.swfplayer,
            null, { timeout: remaining(), polling: 20 });
        const movie = await handle.jsonValue();
        if (movie.state !== "playing")
            throw new Error(`the movie did not load: ${[movie.error, ...movie.errors].filter(Boolean).join("\n")}`);
        await page.setViewportSize({ width: Math.max(movie.width, 1), height: Math.max(movie.height, 1) });
        const frameTime = 1000 / (movie.frameRate > 0 ? movie.frameRate : 12);

        // The first frame runs on the runtime's first tick after loading:
        // wait until the page has drawn a few times and one frame's time has
        // passed, so that what the frame places is there to be clicked.
        const started = Date.now();
        await page.waitForFunction(() => window.swfplayer.frames >= 3, null,
            { timeout: remaining(), polling: "raf" });
        await sleep(Math.max(0, frameTime - (Date.now() - started)));
        deadline = Date.now() + options.timeout;

        // After each click the movie runs at least one frame of its own
        // before the next: a click often leads to another frame (the next
        // question of a quiz), and a click that came first would land on
        // what the last frame showed. One frame's time, then two of the
        // page's drawings, so that a runtime held up by a busy machine has
        // had its tick.
        const drawings = async (count) => {
            const start = await page.evaluate(() => window.swfplayer.frames);
            await page.waitForFunction((until) => window.swfplayer.frames >= until, start + count,
                { timeout: remaining(), polling: "raf" });
        };
        for (const { x, y } of options.clicks) {
            await page.mouse.move(x, y);
            await page.mouse.down();
            await sleep(Math.min(frameTime, 50));
            await page.mouse.up();
            await sleep(frameTime);
            await drawings(2);
        }

        const settle = options.wait ?? Math.ceil(options.frames * frameTime);
        await sleep(settle);
        if (options.lines !== null) {
            await page.waitForFunction(
                (count) => window.swfplayer.traces.length >= count || window.swfplayer.errors.length !== 0, options.lines,
                { timeout: remaining(), polling: 20 }).catch(() => {});
        }
        const outcome = await page.evaluate(() => window.swfplayer);
        lines = outcome.traces;
        outcome.errors.forEach((error) => failures.add(error));
        if (failures.size === 0 && options.screenshot)
            await page.screenshot({ path: options.screenshot, timeout: startLimit,
                clip: { x: 0, y: 0, width: movie.width, height: movie.height } });
    } finally {
        if (browser)
            await browser.close();
        server.close();
    }

    for (const line of lines)
        process.stdout.write(line + "\n");
    if (options.requests)
        for (const path of requested)
            process.stderr.write(`request ${path}\n`);
    if (failures.size !== 0)
        throw new Error(`the runtime reported errors:\n${[...failures].join("\n")}`);
    if (options.lines !== null && lines.length < options.lines)
        throw new Error(`timed out after ${options.timeout} ms with ${lines.length} of ${options.lines} trace lines`);
}

// Serves the files of one folder, by their names (blanks and all), nothing
// below it and no hidden file.
function startFolderServer(folder) {
    const server = createServer((request, response) => {
        const send = (status, type, body) => {
            response.writeHead(status, { "Content-Type": type, "Cache-Control": "no-store" });
            response.end(body);
        };
        if (request.method !== "GET")
            return send(405, "text/plain", "method not allowed");
        let name;
        try {
            name = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname.slice(1));
        } catch {
            name = "";
        }
        if (name === "favicon.ico")
            return send(204, "text/plain", "");
        if (name === "" || name.startsWith(".") || /[\\/\0]/.test(name) || !sendFile(send, folder, name))
            send(404, "text/plain", "not found");
    });
    return new Promise((resolve, reject) => {
        server.once("error", reject);
        server.listen(0, "127.0.0.1", () => resolve(server));
    });
}

async function browsePages(options) {
    const executablePath = findChromium();
    const chromium = await loadBrowserDriver();
    const folder = resolve(options.folder);
    const server = await startFolderServer(folder);
    const { port } = server.address();
    const origin = `http://127.0.0.1:${port}`;
    const out = (line) => process.stdout.write(line + "\n");
    let problems = 0;
    let browser = null;
    // The browser makes a socket in its temporary folder, whose path must
    // stay within the 107 bytes a socket address holds: a test's own
    // temporary folder deep in a build tree is too long, so the browser gets
    // a private one of its own, removed afterwards.
    const temporary = mkdtempSync("/tmp/page-");
    try {
        browser = await chromium.launch({ executablePath, headless: true, timeout: startLimit,
            env: { ...process.env, TMPDIR: temporary } });
        const page = await browser.newPage({ viewport: { width: 1024, height: 768 } });
        page.on("console", (message) => {
            if (message.type() === "error")
                ++problems;
            out(`console ${message.type()} ${JSON.stringify(message.text())}`);
        });
        page.on("pageerror", (error) => {
            ++problems;
            out(`console pageerror ${JSON.stringify(String(error))}`);
        });
        page.on("requestfailed", (request) => {
            ++problems;
            out(`failed ${request.url()} ${request.failure()?.errorText ?? "failed"}`);
        });
        page.on("response", (response) => {
            if (response.status() >= 400) {
                ++problems;
                out(`failed ${response.url()} ${response.status()}`);
            }
        });

        const queue = [new URL(options.start, origin + "/").pathname];
        const seen = new Set(queue);
        for (let opened = 0; queue.length !== 0 && opened < 200; ++opened) {
            const path = queue.shift();
            if (options.verbose)
                process.stderr.write(`opening ${path}\n`);
            await page.goto(origin + path, { waitUntil: "load", timeout: options.timeout });
            await sleep(options.wait);
            const documents = [];
            const visit = (frame) => {
                documents.push(frame);
                frame.childFrames().forEach(visit);
            };
            visit(page.mainFrame());
            for (const frame of documents) {
                const url = new URL(frame.url());
                if (url.origin !== origin)
                    continue;
                const facts = await frame.evaluate((selector) => ({
                    title: document.title,
                    text: document.body ? document.body.innerText : "",
                    html: document.documentElement.outerHTML,
                    links: [...document.querySelectorAll("a[href]")].map((a) => a.href),
                    sizes: selector ? [...document.querySelectorAll(selector)].map((element) => {
                        const box = element.getBoundingClientRect();
                        return [box.width, box.height];
                    }) : [],
                }), options.measure);
                out(`document ${url.pathname}`);
                out(`title ${JSON.stringify(facts.title)}`);
                out(`text ${JSON.stringify(facts.text)}`);
                out(`html ${JSON.stringify(facts.html)}`);
                for (const link of facts.links) {
                    const target = new URL(link);
                    if (target.origin !== origin)
                        continue;
                    out(`link ${target.pathname}`);
                    if (!seen.has(target.pathname) && /\.html?$/i.test(target.pathname)) {
                        seen.add(target.pathname);
                        queue.push(target.pathname);
                    }
                }
                for (const [width, height] of facts.sizes)
                    out(`measure ${width} ${height}`);
            }
        }
    } finally {
        if (browser)
            await browser.close();
        server.close();
        rmSync(temporary, { recursive: true, force: true });
    }
    return problems === 0;
}

let options;
try {
    options = parseArguments(process.argv.slice(2));
} catch (error) {
    if (!(error instanceof UsageError))
        throw error;
    process.stderr.write(`run.mjs: ${error.message}\n${usage}\n`);
    process.exit(2);
}
try {
    if (options.page) {
        if (!(await browsePages(options)))
            process.exit(1);
    } else {
        await play(options);
    }
} catch (error) {
    process.stderr.write(`run.mjs: ${error.message}\n`);
    process.exit(1);
}
