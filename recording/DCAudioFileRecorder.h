#pragma once
// Records the default audio input device into one compressed audio file.

class DCAudioFileRecorder {
public:
    DCAudioFileRecorder();
    virtual ~DCAudioFileRecorder();
};
