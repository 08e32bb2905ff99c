// Replaced by the audio backend.
