// How many samples a pixel of the player's GL drawing takes: the player asks
// for its renderbuffers with the samples of the movie's stage quality (four
// for "high"); on software GL each sample is the CPU's work, so the view may
// limit them (Multisampling.h). Below the player, so that the movie's quality
// and all it reads of it stay what it set.

// The samples to ask the engine for, in place of REQUESTED, under LIMIT; one
// sample is a renderbuffer that is not multisampled (zero samples in GL).
export function limitedSamples(requested, limit) {
    if (requested <= limit)
        return requested;
    return limit > 1 ? limit : 0;
}

// From now on, every WebGL 2 context of the page makes its multisampled
// renderbuffers with at most LIMIT samples; none (null) leaves them alone.
export function limitMultisampling(limit) {
    if (limit === null || limit === undefined || typeof WebGL2RenderingContext === "undefined")
        return;
    const prototype = WebGL2RenderingContext.prototype;
    const storage = prototype.renderbufferStorageMultisample;
    prototype.renderbufferStorageMultisample = function (target, samples, internalFormat, width, height) {
        return storage.call(this, target, limitedSamples(samples, limit), internalFormat, width, height);
    };
}
