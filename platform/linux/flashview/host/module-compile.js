// The player's WebAssembly module is compiled while the player's scripts
// load rather than after them. The player picks one of its modules by what
// the web engine supports, which does not change from one launch to the
// next: the page remembers the module the player fetched last time and
// starts compiling that one at once. With none remembered (the first
// launch, or a player of another version since), it compiles the one the
// view finds likeliest, as soon as the page's configuration is in. The
// player's own fetch of that module gets the same response, and its
// instantiateStreaming the module compiled early; another module goes the
// player's own way.
import {nativeFetch} from "./bridge.js";
import {configKey, header, path} from "./contract.js";

const playerModuleKey = "host.playerModule";
const playerModuleFolder = path.player + "ruffle/";
let earlyModule = null;
let earlyModuleClaimed = null;

export function isPlayerModulePath(pathname) {
    return pathname.startsWith(playerModuleFolder) && /^[^/]+\.wasm$/.test(pathname.slice(playerModuleFolder.length));
}

function rememberedModule() {
    try {
        const url = new URL(localStorage.getItem(playerModuleKey) || "", location.href);
        return url.origin === location.origin && isPlayerModulePath(url.pathname) ? url : null;
    } catch (error) {
        return null;
    }
}

function compileEarly(url) {
    // Only a guess: a player of another version has other modules.
    const response = nativeFetch(url.href, {headers: {[header.playerFileGuess]: "1"}});
    const module = response.then((r) => (r.ok ? WebAssembly.compileStreaming(r.clone()) : null));
    module.catch(() => {}); // a module that is gone: the player fetches its own
    earlyModule = {url: url.href, response, module};
}

export function compilePlayerModuleEarly(configReady) {
    const remembered = rememberedModule();
    if (remembered)
        compileEarly(remembered);
    configReady.then((config) => {
        const modules = config[configKey.playerModules] || [];
        if (remembered && modules.includes(remembered.pathname.split("/").pop()))
            return;
        const likeliest = config[configKey.likeliestPlayerModule];
        if (likeliest && !earlyModuleClaimed)
            compileEarly(new URL("ruffle/" + likeliest, location.href));
    }, () => {});
}

// The player's fetch of its module: the early response when it is the one
// compiled early; the module it asked for is remembered for next time.
export function fetchPlayerModule(url, input, init) {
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

// The player's instantiateStreaming of the module it fetched: the module
// compiled early when the player took that one.
export function takeOverInstantiateStreaming() {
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
}
