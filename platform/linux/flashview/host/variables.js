// The variables the view sets in the movie.
//   SetVariable    → the callback that the view's first-frame action
//                    registered in the movie
//   live variables → kept here; the movie's getter of each asks
//                    hostVariable (an ExternalInterface call that the page
//                    answers itself) at every read; once the host has set
//                    one, the action's ShowVariable callback makes it one
//                    that the movie's for..in lists
import {log} from "./bridge.js";
import {field} from "./contract.js";

// Variables wait until the movie has registered its setter, and never
// inside one of the player's calls out: it is busy then and refuses calls
// back in.
const waitingVariables = [];
let player = null;
let flushTimer = null;
let flushTries = 0;

export function setPlayer(created) {
    player = created;
}

function flushVariables() {
    flushTimer = null;
    if (!player || (waitingVariables.length === 0 && toShow.size === 0))
        return;
    if (typeof player.SetVariable !== "function") {
        // A movie without the setter (ActionScript 3, or one the view could
        // not change) never gets one.
        if (++flushTries > 400) {
            log("the movie takes no variables; dropped " + waitingVariables.length);
            waitingVariables.length = 0;
            toShow.clear();
            return;
        }
        flushTimer = setTimeout(flushVariables, 25);
        return;
    }
    // Live variables the host has set are listed by the movie's for..in from
    // now on (the value itself waits here until the movie reads it).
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

// Live variables: the host's latest value of each that the movie has not
// read yet. Stored at once, even inside a call of the movie's, so that the
// movie's next read has it.
let liveNames = new Set();
const liveValues = new Map();
// Those the movie's for..in lists already, and those it is to.
const shown = new Set();
const toShow = new Set();

export function setLiveNames(names) {
    liveNames = new Set(names);
}

export function hostVariable(name, take) {
    name = String(name);
    const value = liveValues.get(name);
    liveValues.delete(name);
    // Behind one character, as SetVariable takes it: an empty string would
    // reach the movie as null.
    return take && value !== undefined ? "=" + value : null;
}

export function setVariables(list) {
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

// The result of a bridge reply; the variables it carries are set.
export function answered(reply) {
    if (!reply)
        return null;
    setVariables(reply[field.variables]);
    return reply[field.result] === undefined ? null : reply[field.result];
}
