// The movie's getURL and navigateToURL: the view asks its delegate where
// the address goes; the page itself never leaves.
import {tell} from "./bridge.js";
import {endpoint, field} from "./contract.js";

let movieBase = location.href;

export function setMovieBase(base) {
    movieBase = base;
}

export function takeOverOpen() {
    window.open = (url, target) => {
        let absolute = String(url);
        try {
            absolute = new URL(absolute, movieBase).href;
        } catch (error) {
            // handed on as it is; the view decides
        }
        tell(endpoint.navigate, {[field.url]: absolute, [field.target]: target === undefined ? "" : String(target)});
        return null;
    };
}
