#ifndef PIROLDA_AUDIO_AUDIO_DEVICE_H
#define PIROLDA_AUDIO_AUDIO_DEVICE_H

// Audio device layer: numbered device handles (1 to 9) over per-driver operation tables.
// Results are 0 or more for success and negative for errors.

class AudioStream;

// Driver type 1: 16-bit mono capture from the default input device.
const int CaptureDriverType = 1;

// DevControl requests of the capture driver.
const int CaptureControlIsLost = 1;
const int CaptureControlDropInput = 2;

// Enters the capture driver into the operation tables and frees every slot; returns 0.
// The first DevOpen runs it.
int DevDriversInit();

// Opens a device; returns its handle (1 to 9), -24 for a mode outside 0 to 2, -18 when
// every handle is in use, or the driver's error. blockBytes is accepted and not passed on:
// the capture driver always uses 5120-byte buffers. The capture driver ignores mode and
// name and opens the default input device.
int DevOpen(int driverType, int mode, int sampleRate, int blockBytes, const char* name);
// The driver's result, or -2 when the handle is not open.
int DevStart(int handle);
// The driver's results, or -1 when the handle is not open.
int DevStop(int handle);
int DevRead(int handle, void* buffer, int byteCount);  // blocks until whole blocks are there
int DevWrite(int handle, const void* buffer, int byteCount);
int DevClose(int handle);  // the handle is free again when the driver's close returns 0
int DevControl(int handle, int request);

// The capture driver's operations, as the tables hold them; the driver handle is the
// CaptureStream (audio/capture_stream.h).
int CaptureOpen(void** driverHandle, int mode, int sampleRate, const char* name);  // 0 or -20
int CaptureStart(void* stream);                          // 0 recording, -1 otherwise
int CaptureStop(void* stream);                           // 0; capture runs on until the close
int CaptureRead(void* stream, void* buffer, int byteCount);  // bytes read, -1 for no stream
int CaptureWrite(void* stream, const void* buffer, int byteCount);  // 0
int CaptureClose(void* stream);                          // 0, -1 for no stream
// CaptureControlIsLost: 1 when the stream's input is open and its device is gone, else 0;
// CaptureControlDropInput: closes the input at once (a waiting read returns), 0. Other
// requests, and no stream: 0.
int CaptureControl(void* stream, int request);
// Input callback of the stream, on the GUI thread once per filled buffer; userData is the
// CaptureStream.
void OnCaptureBuffer(AudioStream* stream, int direction, void* userData);

#endif
