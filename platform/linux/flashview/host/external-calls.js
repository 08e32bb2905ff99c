// The movie's calls out: ExternalInterface.call and fscommand, both
// synchronous (the movie waits for the delegate's result).
import {ask, log, plain} from "./bridge.js";
import {endpoint, field} from "./contract.js";
import {answered, hostVariable} from "./variables.js";

// How deep a call's arguments may nest (arrays and objects in one another)
// before the call is answered as a failed one, without asking the view. The
// player itself copies the movie's value into the page's before this page
// sees it, recursively in its WebAssembly, and traps a few thousand levels
// down (a movie's 10,000 nested arrays never reach this page): that the page
// cannot bound. What does reach it, the bound keeps from the view's JSON,
// the delegate and the way back.
export const deepestArguments = 1000;

// Whether VALUES nest deeper than deepestArguments; counted without
// recursion, so that the count itself cannot run out of stack.
export function nestedTooDeep(values) {
    const pending = [[values, 0]];
    while (pending.length > 0) {
        const [value, depth] = pending.pop();
        if (value === null || typeof value !== "object")
            continue;
        if (depth > deepestArguments)
            return true;
        for (const inner of Object.values(value))
            pending.push([inner, depth + 1]);
    }
    return false;
}

function callFunction(name, args) {
    if (nestedTooDeep(Array.from(args))) {
        log(`the movie's call of ${String(name)} has arguments nested deeper than ${deepestArguments}:` +
            " answered as a failed call");
        return null;
    }
    return answered(ask(endpoint.call, {[field.name]: String(name), [field.arguments]: Array.from(args, plain)}));
}

export function invokeFSCommand(command, args) {
    answered(ask(endpoint.fsCommand, {[field.name]: String(command), [field.arguments]: [plain(args)]}));
    return true;
}

// The first-frame action's calls of hostVariable come by the name that the
// configuration gives, which is also an expression of this page naming the
// function.
let hostVariableName = null;

export function setHostVariableName(name) {
    hostVariableName = name;
}

// Ruffle makes each ExternalInterface.call into
//   new Function(`return (${name})(...arguments);`)
// which would run the movie's function name as script. Here that one shape
// becomes a call of the view with the name as it is, so every name reaches
// the delegate and none is evaluated. (The shape is Ruffle 0.6.0's; a test
// of the Flash view fails if an upgrade changes it.)
export function takeOverFunction() {
    const NativeFunction = window.Function;
    const externalCall = /^return \(([\s\S]*)\)\(\.\.\.arguments\);$/;
    function BridgedFunction(...parts) {
        if (parts.length === 1 && typeof parts[0] === "string") {
            const match = externalCall.exec(parts[0]);
            if (match) {
                const name = match[1];
                if (name === hostVariableName)
                    return hostVariable;
                return function (...args) {
                    return callFunction(name, args);
                };
            }
        }
        return new.target ? Reflect.construct(NativeFunction, parts, new.target) : NativeFunction(...parts);
    }
    BridgedFunction.prototype = NativeFunction.prototype;
    window.Function = BridgedFunction;
}
