// What goes wrong on the page reaches the view's log; a player that has
// stopped for good is started again.
import {log, tell} from "./bridge.js";
import {endpoint, field} from "./contract.js";

// A trap in the player's WebAssembly (an out-of-bounds access, say) leaves
// the player stopped for good with a black stage, whether it strikes while
// the player starts or later: the view starts the page again.
let stopReported = false;

export function stopIfTrapped(error) {
    if (stopReported || !(error instanceof WebAssembly.RuntimeError))
        return;
    stopReported = true;
    tell(endpoint.stopped, {[field.reason]: String(error)});
}

// An error that nothing caught (the player's start failing, say) would
// otherwise leave a black window and no word of why.
export function reportUncaughtErrors() {
    window.addEventListener("error", (event) => {
        log("error: " + event.message);
        stopIfTrapped(event.error);
    });
    window.addEventListener("unhandledrejection", (event) => {
        log("unhandled rejection: " + event.reason);
        stopIfTrapped(event.reason);
    });
}
