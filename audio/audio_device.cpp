/*
 * Routes numbered device handles to per-driver operation tables. The first DevOpen fills the
 * tables through DevDriversInit, takes the lowest free slot from 1, and lets the driver's open
 * fill that slot's driver handle. It marks the slot with the driver type only when that open
 * returns 0. Every other call finds the slot through OpenSlot and forwards to its driver type's
 * table entry, or returns a not-open error for a free or out-of-range handle.
 */
#include "audio/audio_device.h"

#include "audio/device_tables.h"

DeviceSlot DeviceSlots[DeviceSlotCount];
DevOpenFunction OpenTable[DeviceDriverTypes];
DevHandleFunction StartTable[DeviceDriverTypes];
DevHandleFunction StopTable[DeviceDriverTypes];
DevReadFunction ReadTable[DeviceDriverTypes];
DevWriteFunction WriteTable[DeviceDriverTypes];
DevHandleFunction CloseTable[DeviceDriverTypes];
DevControlFunction ControlTable[DeviceDriverTypes];

namespace {

// Only DevOpen clears it, so a direct call to DevDriversInit is followed by a second one at the
// first open.
bool DevFirstOpen = true;

const int ErrorBadMode = -24;
const int ErrorNoFreeHandle = -18;
const int ErrorNoDriver = -1;
const int ErrorStartNotOpen = -2;
const int ErrorNotOpen = -1;
const unsigned HighestMode = 2;

// The open slot of a handle, or null for a free slot or a handle outside the table.
DeviceSlot* OpenSlot(int handle)
{
    // Slot 0 starts free as a zero-initialised global and DevOpen never fills it, so handle 0
    // always gives null.
    if (handle < 0 || handle >= DeviceSlotCount || DeviceSlots[handle].driverType == 0)
        return nullptr;
    return &DeviceSlots[handle];
}

}

void DevEnterDriver(int driverType, const DeviceDriver& driver)
{
    OpenTable[driverType] = driver.open;
    StartTable[driverType] = driver.start;
    StopTable[driverType] = driver.stop;
    ReadTable[driverType] = driver.read;
    WriteTable[driverType] = driver.write;
    CloseTable[driverType] = driver.close;
    ControlTable[driverType] = driver.control;
}

int DevDriversInit()
{
    DevEnterDriver(CaptureDriverType, {CaptureOpen, CaptureStart, CaptureStop, CaptureRead,
                                       CaptureWrite, CaptureClose, CaptureControl});
    for (DeviceSlot& slot : DeviceSlots)
        slot.driverType = 0;
    return 0;
}

int DevOpen(int driverType, int mode, int sampleRate, int /*blockBytes*/, const char* name)
{
    if (DevFirstOpen) {
        DevDriversInit();
        DevFirstOpen = false;
    }
    // The unsigned cast sends negative modes above HighestMode as well: -1 and 3 both give -24.
    if (static_cast<unsigned>(mode) > HighestMode)
        return ErrorBadMode;
    // The lowest free slot wins: with handles 1 and 2 open, the next open gets 3.
    int handle = 1;
    while (handle < DeviceSlotCount && DeviceSlots[handle].driverType != 0)
        ++handle;
    // Handles are checked before the driver type, so with all nine in use an unknown type also
    // gets -18.
    if (handle == DeviceSlotCount)
        return ErrorNoFreeHandle;
    if (driverType <= 0 || driverType >= DeviceDriverTypes || OpenTable[driverType] == nullptr)
        return ErrorNoDriver;
    int result = OpenTable[driverType](&DeviceSlots[handle].driverHandle, mode, sampleRate, name);
    if (result != 0)
        return result;
    // The slot is marked only now: a failed driver open leaves it free, whatever that open wrote
    // into driverHandle.
    DeviceSlots[handle].driverType = driverType;
    return handle;
}

int DevStart(int handle)
{
    DeviceSlot* slot = OpenSlot(handle);
    return slot ? StartTable[slot->driverType](slot->driverHandle) : ErrorStartNotOpen;
}

int DevStop(int handle)
{
    DeviceSlot* slot = OpenSlot(handle);
    return slot ? StopTable[slot->driverType](slot->driverHandle) : ErrorNotOpen;
}

int DevRead(int handle, void* buffer, int byteCount)
{
    DeviceSlot* slot = OpenSlot(handle);
    return slot ? ReadTable[slot->driverType](slot->driverHandle, buffer, byteCount) : ErrorNotOpen;
}

int DevWrite(int handle, const void* buffer, int byteCount)
{
    DeviceSlot* slot = OpenSlot(handle);
    return slot ? WriteTable[slot->driverType](slot->driverHandle, buffer, byteCount)
                : ErrorNotOpen;
}

int DevClose(int handle)
{
    DeviceSlot* slot = OpenSlot(handle);
    if (slot == nullptr)
        return ErrorNotOpen;
    int result = CloseTable[slot->driverType](slot->driverHandle);
    // On a failed close the slot stays open and keeps forwarding to the same driver handle.
    if (result == 0)
        slot->driverType = 0;
    return result;
}

int DevControl(int handle, int request)
{
    DeviceSlot* slot = OpenSlot(handle);
    return slot ? ControlTable[slot->driverType](slot->driverHandle, request) : ErrorNotOpen;
}
