// The player's page: it runs Ruffle on the movie that the view holds and
// turns the movie's requests into requests of the flashplayer scheme, which
// the view answers through its delegate.
//   ExternalInterface.call  → POST _bridge/call, synchronous (the movie
//                             waits for the delegate's result)
//   fscommand               → POST _bridge/fscommand, synchronous
//                             (external-calls.js)
//   getURL / navigateToURL  → POST _bridge/navigate (navigation.js)
//   loads of other schemes  → _stream?<url> (streams.js)
//   what a movie's load has received → POST _bridge/received (streams.js)
//   the player trapped      → POST _bridge/stopped, the page starts again
//                             (errors.js)
//   the player's module     → compiled as the page starts: the one the
//                             player fetched last, or the likeliest
//                             (module-compile.js)
//   SetVariable, live variables → variables.js
//   the samples of the player's GL drawing → multisampling.js
// The names the page shares with the view come from contract.js, which the
// build writes from the view's table.
import {nativeFetch, bridgeURL, tell, log} from "./bridge.js";
import {configKey, endpoint, field, pageGlobal} from "./contract.js";
import {reportUncaughtErrors, stopIfTrapped} from "./errors.js";
import {invokeFSCommand, setHostVariableName, takeOverFunction} from "./external-calls.js";
import {compilePlayerModuleEarly, takeOverInstantiateStreaming} from "./module-compile.js";
import {limitMultisampling} from "./multisampling.js";
import {setMovieBase, takeOverOpen} from "./navigation.js";
import {takeOverFetch} from "./streams.js";
import {hostVariable, setLiveNames, setPlayer, setVariables} from "./variables.js";

// Before the player's script runs: it finds these in place of the engine's.
takeOverFunction();
takeOverFetch();
takeOverInstantiateStreaming();
takeOverOpen();
reportUncaughtErrors();

// Asked for as the page starts: the likeliest module is in it.
const configReady = nativeFetch(bridgeURL(endpoint.config)).then((response) => response.json());

async function start(stage) {
    const config = await configReady;
    setMovieBase(config[configKey.base]);
    setLiveNames(config[configKey.liveVariables]);
    setHostVariableName(config[configKey.hostVariableFunction]);
    document.body.style.background = config[configKey.backgroundColor];
    // Before the player makes its context and its first renderbuffer.
    limitMultisampling(config[configKey.multisampleLimit]);

    window.RufflePlayer = window.RufflePlayer || {};
    window.RufflePlayer.config = {
        publicPath: new URL("ruffle/", location.href).href,
        allowScriptAccess: true,
        autoplay: "on",
        unmuteOverlay: "hidden",
        splashScreen: false,
        allowFullscreen: false,
        letterbox: "on",
        contextMenu: config[configKey.contextMenu],
        allowNetworking: config[configKey.allowNetworking],
        openUrlMode: "allow",
        showSwfDownload: false,
        warnOnUnsupportedContent: false,
        logLevel: "warn",
        // Tried first; the player goes on along its own list without it.
        preferredRenderer: config[configKey.renderer],
    };
    const player = window.RufflePlayer.newest().createPlayer();
    setPlayer(player);
    stage.appendChild(player);
    player.ruffle().addFSCommandHandler(invokeFSCommand);
    try {
        // By its URL, so that the player names the movie (_url) by the
        // movie's own place.
        await player.ruffle().load({url: config[configKey.movieURL], base: config[configKey.base]});
        // The keys go to the movie from the start: a course used with keys
        // alone must not need a click first.
        player.focus();
    } catch (error) {
        log("the movie did not load: " + error);
        stopIfTrapped(error);
    }
    const reply = await tell(endpoint.ready, {});
    if (reply)
        setVariables(reply[field.variables]);
}

compilePlayerModuleEarly(configReady);
window[pageGlobal.host] = {
    [pageGlobal.start]: start,
    [pageGlobal.setVariables]: setVariables,
    [pageGlobal.hostVariable]: hostVariable,
};
// Once the page is parsed and the player's script, deferred behind this
// module, has run.
document.addEventListener("DOMContentLoaded", () => start(document.getElementById("stage")));
