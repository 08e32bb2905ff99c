// The host page's side of the Flash view: it runs Ruffle on the movie that
// the native side holds and turns the movie's requests into requests of the
// flashplayer scheme, which the native side answers through its delegate.
//   ExternalInterface.call  → POST _bridge/call, synchronous (the movie
//                             waits for the delegate's result)
//   fscommand               → POST _bridge/fscommand, synchronous
//   getURL / navigateToURL  → POST _bridge/navigate
//   loads of other schemes  → _stream?<url>
//   what a movie's load has received → POST _bridge/received
//   the player trapped      → POST _bridge/stopped (the page starts again)
//   the player's module     → compiled as the page starts: the one the
//                             player fetched last, or the likeliest
//   SetVariable             → the callback that the native side's
//                             first-frame action registered in the movie
//   live variables          → kept here; the movie's getter of each asks
//                             hostVariable (an ExternalInterface call that
//                             the page answers itself) at every read; once
//                             set, shown to the movie's for..in through the
//                             action's ShowVariable callback
"use strict";

(() => {
    const scheme = "flashplayer:";
    const bridgeURL = (name) => new URL("/_bridge/" + name, location.href).href;

    function plain(value) {
        if (value === undefined)
            return null;
        return value;
    }

    // A synchronous round trip: the player is inside the movie's call and
    // needs the answer before it goes on.
    function ask(name, payload) {
        const request = new XMLHttpRequest();
        request.open("POST", bridgeURL(name), false);
        request.setRequestHeader("Content-Type", "application/json");
        try {
            request.send(JSON.stringify(payload));
        } catch (error) {
            return null;
        }
        if (request.status !== 200)
            return null;
        try {
            return JSON.parse(request.responseText);
        } catch (error) {
            return null;
        }
    }

    function tell(name, payload) {
        return nativeFetch(bridgeURL(name), {method: "POST", body: JSON.stringify(payload)})
            .then((response) => response.json())
            .catch(() => null);
    }

    function log(text) {
        tell("log", String(text));
    }

    // Variables wait until the movie has registered its setter, and never
    // inside one of the player's calls out: it is busy then and refuses
    // calls back in.
    const waitingVariables = [];
    let player = null;
    let flushTimer = null;
    let flushTries = 0;

    function flushVariables() {
        flushTimer = null;
        if (!player || (waitingVariables.length === 0 && toShow.size === 0))
            return;
        if (typeof player.SetVariable !== "function") {
            // A movie without the setter (ActionScript 3, or one the
            // native side could not change) never gets one.
            if (++flushTries > 400) {
                log("the movie takes no variables; dropped " + waitingVariables.length);
                waitingVariables.length = 0;
                toShow.clear();
                return;
            }
            flushTimer = setTimeout(flushVariables, 25);
            return;
        }
        // Live variables the host has set are listed by the movie's for..in
        // from now on (the value waits here until the movie reads it).
        for (const name of toShow) {
            shown.add(name);
            try {
                if (typeof player.ShowVariable === "function")
                    player.ShowVariable(name);
            } catch (error) {
                log("ShowVariable " + name + ": " + error);
            }
        }
        toShow.clear();
        while (waitingVariables.length > 0) {
            const [name, value] = waitingVariables.shift();
            try {
                // The setter drops the first character (an empty string would
                // reach the movie as null).
                player.SetVariable(name, "=" + value);
            } catch (error) {
                log("SetVariable " + name + ": " + error);
            }
        }
    }

    // Live variables: the host's latest value of each that the movie has
    // not read yet. Stored at once, even inside a call of the movie's, so
    // that the movie's next read has it.
    let liveNames = new Set();
    const liveValues = new Map();
    const shown = new Set();
    const toShow = new Set();

    function hostVariable(name, take) {
        name = String(name);
        const value = liveValues.get(name);
        liveValues.delete(name);
        // Behind one character, as SetVariable takes it: an empty string
        // would reach the movie as null.
        return take && value !== undefined ? "=" + value : null;
    }

    function setVariables(list) {
        if (!Array.isArray(list) || list.length === 0)
            return;
        for (const [name, value] of list) {
            if (liveNames.has(name)) {
                liveValues.set(name, value);
                if (!shown.has(name))
                    toShow.add(name);
            } else {
                waitingVariables.push([name, value]);
            }
        }
        flushTries = 0;
        if (flushTimer === null && (waitingVariables.length > 0 || toShow.size > 0))
            flushTimer = setTimeout(flushVariables, 0);
    }

    function answered(reply) {
        if (!reply)
            return null;
        setVariables(reply.variables);
        return reply.result === undefined ? null : reply.result;
    }

    function callFunction(name, args) {
        return answered(ask("call", {name: String(name), arguments: Array.from(args, plain)}));
    }

    // Ruffle makes each ExternalInterface.call into
    //   new Function(`return (${name})(...arguments);`)
    // which would run the movie's function name as script. Here that one
    // shape becomes a call of the native side with the name as it is, so
    // every name reaches the delegate and none is evaluated. (The shape is
    // Ruffle 0.6.0's; a test of the Flash view fails if an upgrade changes
    // it.) The first-frame action's calls of hostVariable come by the name
    // that the config gives, which is also an expression of this page
    // naming the function.
    let hostVariableName = null;
    const NativeFunction = window.Function;
    const externalCall = /^return \(([\s\S]*)\)\(\.\.\.arguments\);$/;
    function BridgedFunction(...parts) {
        if (parts.length === 1 && typeof parts[0] === "string") {
            const match = externalCall.exec(parts[0]);
            if (match) {
                const name = match[1];
                if (name === hostVariableName)
                    return hostVariable;
                return function (...args) { return callFunction(name, args); };
            }
        }
        return new.target ? Reflect.construct(NativeFunction, parts, new.target) : NativeFunction(...parts);
    }
    BridgedFunction.prototype = NativeFunction.prototype;
    window.Function = BridgedFunction;

    // The native side sends a movie's bytes as it decrypts them, but no
    // further ahead of the page than the page has reported receiving: the
    // page reports every megabyte it takes in.
    const reportEvery = 1 << 20;
    function reportingReceived(response) {
        const number = response.headers.get("X-Stream-Number");
        if (!number || !response.body)
            return response;
        let received = 0;
        let reported = 0;
        const body = response.body.pipeThrough(new TransformStream({
            transform(chunk, controller) {
                received += chunk.byteLength;
                if (received - reported >= reportEvery) {
                    reported = received;
                    tell("received", {name: number, arguments: [received]});
                }
                controller.enqueue(chunk);
            },
        }));
        const passed = new Response(body, {status: response.status, statusText: response.statusText, headers: response.headers});
        Object.defineProperty(passed, "url", {value: response.url});
        Object.defineProperty(passed, "redirected", {value: response.redirected});
        return passed;
    }

    function fetchStream(target, init) {
        const request = new Request(target, init);
        request.headers.set("X-Reports-Received", "1");
        return nativeFetch(request).then(reportingReceived);
    }

    // Every load of the player leaves through the flashplayer scheme: an
    // absolute URL of another scheme goes as a stream request for that URL.
    const nativeFetch = window.fetch.bind(window);
    window.fetch = (input, init) => {
        const text = typeof input === "string" ? input : (input instanceof URL ? input.href : input.url);
        let absolute;
        try {
            absolute = new URL(text, location.href);
        } catch (error) {
            return nativeFetch(input, init);
        }
        if (absolute.protocol === scheme && playerModulePath.test(absolute.pathname))
            return fetchPlayerModule(absolute, input, init);
        // The bridge is this page's own (it reaches it through nativeFetch
        // and XMLHttpRequest): a movie's load of a bridge URL is refused, so
        // that a movie reaches the native side only in the ways the player
        // allows it, and one whose networking is kept internal not at all.
        if (absolute.protocol === scheme && /^\/_bridge\//.test(absolute.pathname))
            return Promise.resolve(new Response(null, {status: 404, statusText: "Not Found"}));
        if (absolute.protocol === scheme)
            return /^\/_player\//.test(absolute.pathname) ? nativeFetch(input, init) : fetchStream(input, init);
        const proxied = new URL("/_stream?" + encodeURIComponent(absolute.href), location.href).href;
        return fetchStream(input instanceof Request ? new Request(proxied, input) : proxied, init);
    };

    // The player's WebAssembly module is compiled while the player's
    // scripts load rather than after them. The player picks one of its
    // modules by what the web engine supports, which does not change from
    // one launch to the next: the page remembers the module the player
    // fetched last time and starts compiling that one at once. With none
    // remembered (the first launch, or a player of another version since),
    // it compiles the one the native side finds likeliest, as soon as the
    // page's configuration is in. The player's own fetch of that module gets
    // the same response, and its instantiateStreaming the module compiled
    // early; another module goes the player's own way.
    const playerModuleKey = "host.playerModule";
    const playerModulePath = /^\/_player\/ruffle\/[^/]+\.wasm$/;
    let earlyModule = null;
    let earlyModuleClaimed = null;

    function rememberedModule() {
        try {
            const url = new URL(localStorage.getItem(playerModuleKey) || "", location.href);
            return url.origin === location.origin && playerModulePath.test(url.pathname) ? url : null;
        } catch (error) {
            return null;
        }
    }

    function compileEarly(url) {
        // Only a guess: a player of another version has other modules.
        const response = nativeFetch(url.href, {headers: {"X-Player-File-Guess": "1"}});
        const module = response.then((r) => (r.ok ? WebAssembly.compileStreaming(r.clone()) : null));
        module.catch(() => {}); // a module that is gone: the player fetches its own
        earlyModule = {url: url.href, response, module};
    }

    function compilePlayerModuleEarly(configReady) {
        const remembered = rememberedModule();
        if (remembered)
            compileEarly(remembered);
        configReady.then((config) => {
            const modules = config.playerModules || [];
            if (remembered && modules.includes(remembered.pathname.split("/").pop()))
                return;
            if (config.likeliestPlayerModule && !earlyModuleClaimed)
                compileEarly(new URL("ruffle/" + config.likeliestPlayerModule, location.href));
        }, () => {});
    }

    // The player's fetch of its module: the early response when it is the
    // one compiled early; the module it asked for is remembered for next time.
    function fetchPlayerModule(url, input, init) {
        try {
            if (localStorage.getItem(playerModuleKey) !== url.href)
                localStorage.setItem(playerModuleKey, url.href);
        } catch (error) {
            // not remembered: the next launch compiles after the scripts
        }
        if (!earlyModule || earlyModule.url !== url.href)
            return nativeFetch(input, init);
        const early = earlyModule;
        earlyModule = null;
        earlyModuleClaimed = early.module;
        return early.response;
    }

    const nativeInstantiateStreaming = WebAssembly.instantiateStreaming;
    WebAssembly.instantiateStreaming = async (source, imports) => {
        const claimed = earlyModuleClaimed;
        earlyModuleClaimed = null;
        let module = null;
        if (claimed) {
            try {
                module = await claimed;
            } catch (error) {
                module = null;
            }
        }
        if (!module)
            return nativeInstantiateStreaming.call(WebAssembly, source, imports);
        // The player's own copy of the bytes is not needed: dropped now
        // rather than when the collector finds it.
        Promise.resolve(source).then((response) => response.body && response.body.cancel()).catch(() => {});
        return {module, instance: await WebAssembly.instantiate(module, imports)};
    };

    let movieBase = location.href;
    window.open = (url, target) => {
        let absolute = String(url);
        try {
            absolute = new URL(absolute, movieBase).href;
        } catch (error) {
            // handed on as it is; the native side decides
        }
        tell("navigate", {name: absolute, arguments: [target === undefined ? "" : String(target)]});
        return null;
    };

    // A trap in the player's WebAssembly (an out-of-bounds access, say)
    // leaves the player stopped for good with a black stage, whether it
    // strikes while the player starts or later: the native side starts the
    // page again.
    let stopReported = false;
    function stopIfTrapped(error) {
        if (stopReported || !(error instanceof WebAssembly.RuntimeError))
            return;
        stopReported = true;
        tell("stopped", {name: String(error), arguments: []});
    }

    // An error that nothing caught (the player's start failing, say) would
    // otherwise leave a black window and no word of why.
    window.addEventListener("error", (event) => {
        log("error: " + event.message);
        stopIfTrapped(event.error);
    });
    window.addEventListener("unhandledrejection", (event) => {
        log("unhandled rejection: " + event.reason);
        stopIfTrapped(event.reason);
    });

    // Asked for as the page starts: the likeliest module is in it.
    const configReady = nativeFetch(bridgeURL("config")).then((response) => response.json());

    async function start(stage) {
        const config = await configReady;
        movieBase = config.base;
        liveNames = new Set(config.liveVariables);
        hostVariableName = config.hostVariableFunction;
        document.body.style.background = config.backgroundColor;

        window.RufflePlayer = window.RufflePlayer || {};
        window.RufflePlayer.config = {
            publicPath: new URL("ruffle/", location.href).href,
            allowScriptAccess: true,
            autoplay: "on",
            unmuteOverlay: "hidden",
            splashScreen: false,
            allowFullscreen: false,
            letterbox: "on",
            contextMenu: config.contextMenu,
            allowNetworking: config.allowNetworking,
            openUrlMode: "allow",
            showSwfDownload: false,
            warnOnUnsupportedContent: false,
            logLevel: "warn",
            // Tried first; the player goes on along its own list without it.
            preferredRenderer: config.renderer,
        };
        player = window.RufflePlayer.newest().createPlayer();
        stage.appendChild(player);
        player.ruffle().addFSCommandHandler((command, args) => {
            answered(ask("fscommand", {name: String(command), arguments: [plain(args)]}));
            return true;
        });
        try {
            // By its URL, so that the player names the movie (_url) by the
            // movie's own place.
            await player.ruffle().load({url: config.movieURL, base: config.base});
        } catch (error) {
            log("the movie did not load: " + error);
            stopIfTrapped(error);
        }
        const reply = await tell("ready", {});
        if (reply)
            setVariables(reply.variables);
    }

    compilePlayerModuleEarly(configReady);
    window.glyphGroveHost = {start, setVariables, hostVariable};
    document.addEventListener("DOMContentLoaded", () => start(document.getElementById("stage")));
})();
