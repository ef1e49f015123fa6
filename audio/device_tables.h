#ifndef PIROLDA_AUDIO_DEVICE_TABLES_H
#define PIROLDA_AUDIO_DEVICE_TABLES_H

// The device layer's slots and operation tables, indexed by handle and by driver type.

typedef int (*DevOpenFunction)(void** driverHandle, int mode, int sampleRate, const char* name);
typedef int (*DevHandleFunction)(void* driverHandle);
typedef int (*DevReadFunction)(void* driverHandle, void* buffer, int byteCount);
typedef int (*DevWriteFunction)(void* driverHandle, const void* buffer, int byteCount);
typedef int (*DevControlFunction)(void* driverHandle, int request);

// Handle 0 is never given out, so handles 1 to 9 leave nine devices open at once.
const int DeviceSlotCount = 10;
// Driver type 0 means "no driver", 1 is the capture driver; types 2 and 3 are free for
// further drivers.
const int DeviceDriverTypes = 4;

struct DeviceSlot {
    int driverType;      // 0 for a free slot
    void* driverHandle;  // the driver's own handle; meaningful only while the slot is open
};

// A driver's seven operations, as DevEnterDriver enters them into the tables.
struct DeviceDriver {
    DevOpenFunction open;
    DevHandleFunction start;
    DevHandleFunction stop;
    DevReadFunction read;
    DevWriteFunction write;
    DevHandleFunction close;
    DevControlFunction control;
};

void DevEnterDriver(int driverType, const DeviceDriver& driver);

extern DeviceSlot DeviceSlots[DeviceSlotCount];
extern DevOpenFunction OpenTable[DeviceDriverTypes];
extern DevHandleFunction StartTable[DeviceDriverTypes];
extern DevHandleFunction StopTable[DeviceDriverTypes];
extern DevReadFunction ReadTable[DeviceDriverTypes];
extern DevWriteFunction WriteTable[DeviceDriverTypes];
extern DevHandleFunction CloseTable[DeviceDriverTypes];
extern DevControlFunction ControlTable[DeviceDriverTypes];

#endif
