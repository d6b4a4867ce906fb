// scorm_support.js: connects the movie of a course page to the learning
// management system's SCORM 1.2 run-time API.
//
// The page loads this script and, once the movie's element is written,
// calls scormAttachMovie(element, id). The element gets `id`, and the
// movie's FSCommands arrive at window[id + "_DoFSCommand"]:
//   "IsAPIFound"   the movie's variable jsRetVal becomes "true" or "false",
//                  then jsRetValUpdated becomes "true";
//   "LMSSetValue"  the arguments "element,value" go to LMSSetValue (the
//                  first comma separates them; the value may hold commas);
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

function scormCommand(movie, command, args) {
    var api = scormGetApi();
    var text = args === undefined || args === null ? "" : String(args);
    if (command === "IsAPIFound") {
        scormSetMovieVariable(movie, "jsRetVal", api ? "true" : "false");
        scormSetMovieVariable(movie, "jsRetValUpdated", "true");
    } else if (command === "LMSSetValue") {
        if (api) {
            var comma = text.indexOf(",");
            var element = comma < 0 ? text : text.substring(0, comma);
            var value = comma < 0 ? "" : text.substring(comma + 1);
            api.LMSSetValue(element, value);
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
