// The player's loads: every one leaves through the flashplayer scheme, and
// the page reports what it receives of a long movie.
import {nativeFetch, tell} from "./bridge.js";
import {endpoint, field, header, path, scheme} from "./contract.js";
import {fetchPlayerModule, isPlayerModulePath} from "./module-compile.js";

const schemeProtocol = scheme.name + ":";

// The view sends a movie's bytes as it decrypts them, but no further ahead
// of the page than the page has reported receiving: the page reports every
// megabyte it takes in.
const reportEvery = 1 << 20;

function reportingReceived(response) {
    const number = response.headers.get(header.streamNumber);
    if (!number || !response.body)
        return response;
    let received = 0;
    let reported = 0;
    const body = response.body.pipeThrough(new TransformStream({
        transform(chunk, controller) {
            received += chunk.byteLength;
            if (received - reported >= reportEvery) {
                reported = received;
                tell(endpoint.received, {[field.stream]: Number(number), [field.received]: received});
            }
            controller.enqueue(chunk);
        },
    }));
    const passed = new Response(body,
        {status: response.status, statusText: response.statusText, headers: response.headers});
    Object.defineProperty(passed, "url", {value: response.url});
    Object.defineProperty(passed, "redirected", {value: response.redirected});
    return passed;
}

function fetchStream(target, init) {
    const request = new Request(target, init);
    request.headers.set(header.reportsReceived, "1");
    return nativeFetch(request).then(reportingReceived);
}

// An absolute URL of another scheme goes as a stream request for that URL.
export function takeOverFetch() {
    window.fetch = (input, init) => {
        const text = typeof input === "string" ? input : (input instanceof URL ? input.href : input.url);
        let absolute;
        try {
            absolute = new URL(text, location.href);
        } catch (error) {
            return nativeFetch(input, init);
        }
        if (absolute.protocol === schemeProtocol && isPlayerModulePath(absolute.pathname))
            return fetchPlayerModule(absolute, input, init);
        // The bridge is this page's own (it reaches it through nativeFetch
        // and XMLHttpRequest): a movie's load of a bridge URL is refused, so
        // that a movie reaches the view only in the ways the player allows
        // it, and one whose networking is kept internal not at all.
        if (absolute.protocol === schemeProtocol && absolute.pathname.startsWith(path.bridge))
            return Promise.resolve(new Response(null, {status: 404, statusText: "Not Found"}));
        if (absolute.protocol === schemeProtocol)
            return absolute.pathname.startsWith(path.player) ? nativeFetch(input, init) : fetchStream(input, init);
        const proxied = new URL(path.stream + "?" + encodeURIComponent(absolute.href), location.href).href;
        return fetchStream(input instanceof Request ? new Request(proxied, input) : proxied, init);
    };
}
