// The movie's calls out: ExternalInterface.call and fscommand, both
// synchronous (the movie waits for the delegate's result).
import {ask, plain} from "./bridge.js";
import {endpoint, field} from "./contract.js";
import {answered, hostVariable} from "./variables.js";

function callFunction(name, args) {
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
