// The recording controller: the movie records the child's voice into one
// temporary file, plays it back and throws it away. A recording or playback
// that cannot start is told to the parent by a notice: the movie's command
// is answered as always, so the course itself never learns of it.
#include "app/GlyphGrove_Tuneup_SoundsAppDelegate.h"
#include "platform/AudioToolbox.h"
#include "platform/FileManager.h"
#include "platform/Notices.h"
#include "recording/DCAudioFileRecorder.h"

#include <string>

namespace {

const char* const kRecordingFileName = "GRhymeRockets2014";

// The temporary directory's path ends in a separator, so appending the name
// names the file inside it: the same file the recorder creates there.
std::string recordingFilePath() { return platform::NSTemporaryDirectory() + kRecordingFileName; }

// AAC, 44.1 kHz stereo, in an MPEG-4 audio file.
platform::AudioStreamBasicDescription recordingFormat()
{
    platform::AudioStreamBasicDescription format;
    format.mSampleRate = 44100.0;
    format.mFormatID = platform::kAudioFormatMPEG4AAC;
    format.mFormatFlags = 0;
    format.mBytesPerPacket = 0;
    format.mFramesPerPacket = 1024;
    format.mBytesPerFrame = 0;
    format.mChannelsPerFrame = 2;
    format.mBitsPerChannel = 0;
    format.mReserved = 0;
    return format;
}

void removeRecordingFile()
{
    const std::string path = recordingFilePath();
    if (platform::fileExistsAtPath(path))
        platform::removeItemAtPath(path);
}

} // namespace

// The movie that started a recording is gone and starts afresh, with no
// word of it: the recording ends here, its file completed as at the
// application's end, so that the fresh movie's start records anew.
void GlyphGrove_Tuneup_SoundsAppDelegate::flashViewDidLoseItsPlayer(platform::ESFlashView&) { StopRecording(); }

long GlyphGrove_Tuneup_SoundsAppDelegate::StartRecording()
{
    if (gIsRecording == 1)
        return 0;

    // A failed removal shows up as the recorder's failure to create the file.
    removeRecordingFile();

    const std::string directory = platform::NSTemporaryDirectory();
    platform::FSRef directoryRef;
    platform::FSPathMakeRef(reinterpret_cast<const platform::UInt8*>(directory.c_str()), &directoryRef, nullptr);

    gAudioFileRecorder = new DCAudioFileRecorder();
    const platform::AudioStreamBasicDescription format = recordingFormat();
    platform::OSStatus status = gAudioFileRecorder->Configure(directoryRef, kRecordingFileName, &format);
    if (status == 0)
        status = gAudioFileRecorder->Start();
    if (status == 0) {
        gIsRecording = 1;
        return 0;
    }

    delete gAudioFileRecorder;
    gAudioFileRecorder = nullptr;
    // Without it the movie's "Recording!" shows over a microphone that
    // never opened, and the playback after it is silent.
    platform::Notices::sharedNotices().show(platform::Notice::recordingCannotStart);
    return status;
}

long GlyphGrove_Tuneup_SoundsAppDelegate::StopRecording()
{
    if (gIsRecording == 0)
        return 0;

    const platform::OSStatus status = gAudioFileRecorder->Stop();
    // Destroying the recorder completes the file, even after a failed stop.
    delete gAudioFileRecorder;
    gAudioFileRecorder = nullptr;
    gIsRecording = 0;
    return status;
}

long GlyphGrove_Tuneup_SoundsAppDelegate::PlayRecording()
{
    // The sound it replaces plays on to its end.
    sound = platform::Sound::initWithContentsOfFileByReference(recordingFilePath(), platform::YES);
    const long playing = sound ? sound->play() : 0;
    if (!playing)
        platform::Notices::sharedNotices().show(platform::Notice::playbackCannotStart);
    return playing;
}

long GlyphGrove_Tuneup_SoundsAppDelegate::StopPlayRecording()
{
    if (sound && sound->isPlaying())
        return sound->stop();
    return 0;
}

// Emptied before it goes: a playback still running (this sound or one it
// replaced) would otherwise keep the file's space until it ended, and the
// next recording might find the disk full. The playback runs out with it.
void GlyphGrove_Tuneup_SoundsAppDelegate::ResetRecording()
{
    const std::string path = recordingFilePath();
    if (platform::fileExistsAtPath(path))
        platform::discardFileAtPath(path);
}
