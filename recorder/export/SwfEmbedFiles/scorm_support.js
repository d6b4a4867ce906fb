// scorm_support.js: connects the movie of a course page to the learning
// management system's SCORM 1.2 run-time API.
//
// The page loads this script and, once the movie's element is written,
// calls scormAttachMovie(element, id). The element gets `id`, and the
// movie's FSCommands arrive at window[id + "_DoFSCommand"]:
//   "IsAPIFound"   the movie's variable jsRetVal becomes "1" (found) or
//                  "0", then jsRetValUpdated becomes "1";
//   "LMSSetValue"  the arguments "'element', 'value'" (as the movie writes
//                  them) or "element,value" (split at the first comma; the
//                  value may hold commas) go to LMSSetValue;
//   "LMSCommit"    LMSCommit("").
// The session starts with LMSInitialize("") when the page has loaded and
// ends with LMSFinish("") when it unloads, each once.

var scormApi = null;
var scormStarted = false;
var scormFinished = false;

// The API object "API" of the nearest window that has one: this window and
// its parents, then the window that opened this one and its parents.
function scormFindApi(start) {
    var win = start;
    for (var depth = 0; win && depth < 8; ++depth) {
        try {
            if (win.API)
                return win.API;
        } catch (e) {
            // A parent from another origin cannot be looked into.
            return null;
        }
        if (win.parent === win)
            break;
        win = win.parent;
    }
    return null;
}

function scormGetApi() {
    if (scormApi === null) {
        scormApi = scormFindApi(window);
        if (scormApi === null && window.opener)
            scormApi = scormFindApi(window.opener);
    }
    return scormApi;
}

function scormStart() {
    var api = scormGetApi();
    if (api && !scormStarted) {
        scormStarted = String(api.LMSInitialize("")) === "true";
    }
}

function scormFinish() {
    var api = scormGetApi();
    if (api && scormStarted && !scormFinished) {
        scormFinished = true;
        api.LMSFinish("");
    }
}

function scormSetMovieVariable(movie, name, value) {
    if (movie && typeof movie.SetVariable === "function")
        movie.SetVariable(name, value);
}

// The element and the value of an LMSSetValue command. The movie writes
// them as two quoted texts, "'element', 'value'" (a quote or a backslash
// inside one escaped with a backslash); a plain "element,value" is taken
// too, split at its first comma. The texts are read, never run.
function scormSetValueArguments(text) {
    var quoted = /^\s*'((?:[^'\\]|\\.)*)'\s*,\s*'((?:[^'\\]|\\.)*)'\s*$/.exec(text);
    if (quoted) {
        var unescape = function (part) { return part.replace(/\\(.)/g, "$1"); };
        return [unescape(quoted[1]), unescape(quoted[2])];
    }
    var comma = text.indexOf(",");
    return comma < 0 ? [text, ""] : [text.substring(0, comma), text.substring(comma + 1)];
}

function scormCommand(movie, command, args) {
    var api = scormGetApi();
    var text = args === undefined || args === null ? "" : String(args);
    if (command === "IsAPIFound") {
        // The movie compares both with "1".
        scormSetMovieVariable(movie, "jsRetVal", api ? "1" : "0");
        scormSetMovieVariable(movie, "jsRetValUpdated", "1");
    } else if (command === "LMSSetValue") {
        if (api) {
            var pair = scormSetValueArguments(text);
            api.LMSSetValue(pair[0], pair[1]);
        }
    } else if (command === "LMSCommit") {
        if (api)
            api.LMSCommit("");
    }
}

function scormAttachMovie(movie, id) {
    if (movie)
        movie.id = id;
    window[id + "_DoFSCommand"] = function (command, args) {
        scormCommand(document.getElementById(id), command, args);
    };
}

if (document.readyState === "complete")
    scormStart();
else
    window.addEventListener("load", scormStart);
window.addEventListener("unload", scormFinish);
window.addEventListener("beforeunload", scormFinish);
