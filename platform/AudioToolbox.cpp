/*
 * Forwards the C-style audio calls to the installed AudioSystem after checking the pointers that
 * the backend relies on. A call with a missing handle or required argument is answered with
 * kAudio_ParamError, or with no component for a lookup, and never reaches the backend; otherwise
 * the backend's own status is returned unchanged. The functions keep no state and don't check the
 * order of calls, so that order remains the caller's duty. The two path helpers work without a
 * backend.
 */
#include "platform/AudioToolbox.h"

#include "platform/Services.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace platform {

// Looked up again on each call, so the dispatchers follow whichever backend is installed at that
// moment.
AudioSystem& audioSystem() { return required(services().audio, "audio"); }

std::string pathInDirectory(const FSRef& directory, const std::string& name)
{
    // Avoids a double separator for the root: "/" and "a.m4a" give "/a.m4a", while "/tmp" gives
    // "/tmp/a.m4a".
    if (!directory.path.empty() && directory.path.back() == '/')
        return directory.path + name;
    return directory.path + '/' + name;
}

// A null aComponent is valid and starts the search from the beginning, so only the description is
// checked. To go through all matches, pass each result back in until null is returned.
Component FindNextComponent(Component aComponent, const ComponentDescription* looking)
{
    if (!looking)
        return nullptr;
    return audioSystem().findNextComponent(aComponent, looking);
}

OSErr OpenAComponent(Component aComponent, ComponentInstance* ci)
{
    // The shared constant is an OSStatus, hence the conversion to this function's OSErr;
    // CloseComponent does the same.
    if (!aComponent || !ci)
        return OSErr(kAudio_ParamError);
    return audioSystem().openAComponent(aComponent, ci);
}

OSErr CloseComponent(ComponentInstance aComponentInstance)
{
    if (!aComponentInstance)
        return OSErr(kAudio_ParamError);
    return audioSystem().closeComponent(aComponentInstance);
}

OSStatus AudioUnitSetProperty(AudioUnit inUnit, AudioUnitPropertyID inID, AudioUnitScope inScope,
    AudioUnitElement inElement, const void* inData, UInt32 inDataSize)
{
    // Only the pointer is checked; whether inDataSize suits the property is left to the backend.
    if (!inUnit || !inData)
        return kAudio_ParamError;
    return audioSystem().audioUnitSetProperty(inUnit, inID, inScope, inElement, inData, inDataSize);
}

OSStatus AudioUnitGetProperty(AudioUnit inUnit, AudioUnitPropertyID inID, AudioUnitScope inScope,
    AudioUnitElement inElement, void* outData, UInt32* ioDataSize)
{
    // ioDataSize is required because it carries the room at outData in and the size written out.
    if (!inUnit || !outData || !ioDataSize)
        return kAudio_ParamError;
    return audioSystem().audioUnitGetProperty(inUnit, inID, inScope, inElement, outData, ioDataSize);
}

// Hardware properties belong to no unit, so there is no handle to check.
OSStatus AudioHardwareGetProperty(AudioHardwarePropertyID inPropertyID, UInt32* ioPropertyDataSize,
    void* outPropertyData)
{
    if (!ioPropertyDataSize || !outPropertyData)
        return kAudio_ParamError;
    return audioSystem().audioHardwareGetProperty(inPropertyID, ioPropertyDataSize, outPropertyData);
}

OSStatus AudioUnitInitialize(AudioUnit inUnit)
{
    if (!inUnit)
        return kAudio_ParamError;
    return audioSystem().audioUnitInitialize(inUnit);
}

OSStatus AudioUnitUninitialize(AudioUnit inUnit)
{
    if (!inUnit)
        return kAudio_ParamError;
    return audioSystem().audioUnitUninitialize(inUnit);
}

OSStatus AudioOutputUnitStart(AudioUnit ci)
{
    if (!ci)
        return kAudio_ParamError;
    return audioSystem().audioOutputUnitStart(ci);
}

// A null unit is refused before the backend sees it, so cleanup code may call this for a unit that
// was never opened.
OSStatus AudioOutputUnitStop(AudioUnit ci)
{
    if (!ci)
        return kAudio_ParamError;
    return audioSystem().audioOutputUnitStop(ci);
}

OSStatus AudioUnitRender(AudioUnit inUnit, AudioUnitRenderActionFlags* ioActionFlags, const AudioTimeStamp* inTimeStamp,
    UInt32 inOutputBusNumber, UInt32 inNumberFrames, AudioBufferList* ioData)
{
    // ioActionFlags and inTimeStamp are passed on unchecked, so a backend may receive null for
    // either.
    if (!inUnit || !ioData)
        return kAudio_ParamError;
    return audioSystem().audioUnitRender(inUnit, ioActionFlags, inTimeStamp, inOutputBusNumber, inNumberFrames, ioData);
}

OSStatus ExtAudioFileCreateNew(const FSRef* inParentDir, const CFStringRef& inFileName, AudioFileTypeID inFileType,
    const AudioStreamBasicDescription* inStreamDesc, const AudioChannelLayout* inChannelLayout,
    ExtAudioFileRef* outExtAudioFile)
{
    // inChannelLayout is left out of the test because null is a normal value for it.
    if (!inParentDir || !inStreamDesc || !outExtAudioFile)
        return kAudio_ParamError;
    return audioSystem().extAudioFileCreateNew(inParentDir, inFileName, inFileType, inStreamDesc, inChannelLayout,
        outExtAudioFile);
}

OSStatus ExtAudioFileSetProperty(ExtAudioFileRef inExtAudioFile, ExtAudioFilePropertyID inPropertyID,
    UInt32 inPropertyDataSize, const void* inPropertyData)
{
    if (!inExtAudioFile || !inPropertyData)
        return kAudio_ParamError;
    return audioSystem().extAudioFileSetProperty(inExtAudioFile, inPropertyID, inPropertyDataSize, inPropertyData);
}

OSStatus ExtAudioFileGetProperty(ExtAudioFileRef inExtAudioFile, ExtAudioFilePropertyID inPropertyID,
    UInt32* ioPropertyDataSize, void* outPropertyData)
{
    if (!inExtAudioFile || !ioPropertyDataSize || !outPropertyData)
        return kAudio_ParamError;
    return audioSystem().extAudioFileGetProperty(inExtAudioFile, inPropertyID, ioPropertyDataSize, outPropertyData);
}

OSStatus AudioConverterSetProperty(AudioConverterRef inAudioConverter, AudioConverterPropertyID inPropertyID,
    UInt32 inPropertyDataSize, const void* inPropertyData)
{
    if (!inAudioConverter || !inPropertyData)
        return kAudio_ParamError;
    return audioSystem().audioConverterSetProperty(inAudioConverter, inPropertyID, inPropertyDataSize, inPropertyData);
}

// With null ioData, 0 frames pass through while 512 frames give kAudio_ParamError.
OSStatus ExtAudioFileWriteAsync(ExtAudioFileRef inExtAudioFile, UInt32 inNumberFrames, const AudioBufferList* ioData)
{
    // The empty priming write is the one call allowed without buffers.
    if (!inExtAudioFile || (inNumberFrames > 0 && !ioData))
        return kAudio_ParamError;
    return audioSystem().extAudioFileWriteAsync(inExtAudioFile, inNumberFrames, ioData);
}

OSStatus ExtAudioFileDispose(ExtAudioFileRef inExtAudioFile)
{
    if (!inExtAudioFile)
        return kAudio_ParamError;
    return audioSystem().extAudioFileDispose(inExtAudioFile);
}

// Resolves links and relative parts against the file system, so the item must already exist. On
// failure neither ref nor isDirectory is changed.
OSStatus FSPathMakeRef(const UInt8* path, FSRef* ref, Boolean* isDirectory)
{
    if (!path || !ref)
        return kAudio_ParamError;
    char resolved[PATH_MAX];
    if (!::realpath(reinterpret_cast<const char*>(path), resolved))
        return fnfErr;
    struct stat info;
    // The item can disappear after it was resolved, so this second lookup can fail too and gives
    // the same answer.
    if (::stat(resolved, &info) != 0)
        return fnfErr;
    ref->path = resolved;
    // The caller may pass null when it doesn't care whether the item is a directory.
    if (isDirectory)
        *isDirectory = S_ISDIR(info.st_mode) ? 1 : 0;
    return kAudio_NoError;
}

} // namespace platform
