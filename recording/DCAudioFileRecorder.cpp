#include "recording/DCAudioFileRecorder.h"

DCAudioFileRecorder::DCAudioFileRecorder() = default;
DCAudioFileRecorder::~DCAudioFileRecorder() = default;
