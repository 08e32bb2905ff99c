// The page's round trips to the view, through the scheme's bridge.
import {endpoint, field, path} from "./contract.js";

// The web engine's own fetch, kept before the page takes fetch over for the
// player (streams.js): the bridge and the player's files go this way.
export const nativeFetch = window.fetch.bind(window);

export const bridgeURL = (name) => new URL(path.bridge + name, location.href).href;

// A value as the bridge's JSON carries it.
export function plain(value) {
    if (value === undefined)
        return null;
    return value;
}

// A synchronous round trip: the player is inside the movie's call and
// needs the answer before it goes on.
export function ask(name, payload) {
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

export function tell(name, payload) {
    return nativeFetch(bridgeURL(name), {method: "POST", body: JSON.stringify(payload)})
        .then((response) => response.json())
        .catch(() => null);
}

export function log(text) {
    tell(endpoint.log, {[field.text]: String(text)});
}
