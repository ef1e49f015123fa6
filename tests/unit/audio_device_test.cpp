// The device layer over a fake driver entered as driver type 2. The first test runs the
// process's first DevOpen.
#include "audio/audio_device.h"
#include "audio/device_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Type under which SetUp enters the fake functions; the unknown-type test expects 0 and 3 to open
// nothing, while this type opens.
const int FakeDriverType = 2;

// Records what the layer passed to the driver's open, and the name of each later driver call in
// order, so tests can check both forwarding and call order.
struct FakeDevice {
    int mode;
    int sampleRate;
    std::string name;
    std::vector<std::string> calls;
};

// Records are handed out round-robin, and NextDevice is never reset, so a record may be reused
// across tests; the latest one is found at (NextDevice - 1) % DeviceSlotCount.
FakeDevice Devices[DeviceSlotCount];
int NextDevice = 0;
// A nonzero OpenResult makes FakeOpen fail with that code, and CloseResult is what FakeClose
// returns; SetUp and TearDown put both back to 0.
int OpenResult = 0;
int CloseResult = 0;

int FakeOpen(void** handle, int mode, int sampleRate, const char* name)
{
    // Fails before a record is taken or the handle is written, so the layer has no driver handle
    // to keep.
    if (OpenResult != 0)
        return OpenResult;
    // Overwrites the whole record, so each open starts with an empty call list.
    FakeDevice* device = &Devices[NextDevice++ % DeviceSlotCount];
    *device = FakeDevice{mode, sampleRate, name, {}};
    *handle = device;
    return 0;
}

FakeDevice* Fake(void* handle)
{
    return static_cast<FakeDevice*>(handle);
}

// Each call returns a value the layer would not make up itself (11, 12, the byte count, its
// negation, the request), so the pass-through test can see the driver's results unchanged.
int FakeStart(void* h) { Fake(h)->calls.push_back("start"); return 11; }
int FakeStop(void* h) { Fake(h)->calls.push_back("stop"); return 12; }
int FakeRead(void* h, void*, int bytes) { Fake(h)->calls.push_back("read"); return bytes; }
int FakeWrite(void* h, const void*, int bytes) { Fake(h)->calls.push_back("write"); return -bytes; }
int FakeClose(void* h) { Fake(h)->calls.push_back("close"); return CloseResult; }
int FakeControl(void* h, int request) { Fake(h)->calls.push_back("control"); return request; }

class DeviceLayer : public testing::Test {
protected:
    void SetUp() override
    {
        DevEnterDriver(FakeDriverType, {FakeOpen, FakeStart, FakeStop, FakeRead, FakeWrite,
                                        FakeClose, FakeControl});
        OpenResult = 0;
        CloseResult = 0;
    }
    void TearDown() override
    {
        CloseResult = 0;
        // Closes every handle from 1 up with CloseResult at 0, so all slots are free and the next
        // test's first open gets handle 1; closing a free handle just returns -1.
        for (int handle = 1; handle < DeviceSlotCount; ++handle)
            DevClose(handle);
    }
    int Open(int mode = 2) { return DevOpen(FakeDriverType, mode, 20000, 5120, "fake"); }
};

// A plain test, not the fixture: it must run before any DevOpen so that it sees the capture tables
// still empty.
TEST(DeviceLayerFirstOpen, RegistersTheCaptureDriverEvenWhenTheOpenFails)
{
    ASSERT_EQ(OpenTable[CaptureDriverType], nullptr);
    // Mode 3 is refused with -24, as in the mode test, yet by then the capture driver's functions
    // are registered.
    EXPECT_EQ(DevOpen(CaptureDriverType, 3, 20000, 5120, ""), -24);
    EXPECT_EQ(OpenTable[CaptureDriverType], CaptureOpen);
    EXPECT_EQ(StartTable[CaptureDriverType], CaptureStart);
    EXPECT_EQ(StopTable[CaptureDriverType], CaptureStop);
    EXPECT_EQ(ReadTable[CaptureDriverType], CaptureRead);
    EXPECT_EQ(WriteTable[CaptureDriverType], CaptureWrite);
    EXPECT_EQ(CloseTable[CaptureDriverType], CaptureClose);
    EXPECT_EQ(ControlTable[CaptureDriverType], CaptureControl);
    for (const DeviceSlot& slot : DeviceSlots)
        EXPECT_EQ(slot.driverType, 0);
}

TEST_F(DeviceLayer, ModesOutsideZeroToTwoAreRefused)
{
    struct Case {
        int mode;
        int result;
    };
    // The lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int literal;
    // modes 0, 1 and 2 get handles 1, 2 and 3 because nothing is closed between cases.
    const Case cases[] = {{-1, -24}, {3, -24}, {-2147483647 - 1, -24}, {0, 1}, {1, 2}, {2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        int handle = Open(c.mode);
        EXPECT_EQ(handle, c.result);
        if (handle > 0) {
            EXPECT_EQ(Fake(DeviceSlots[handle].driverHandle)->mode, c.mode);
        }
    }
}

TEST_F(DeviceLayer, OpenPassesRateAndNameAndGivesHandlesOneToNineThenMinus18)
{
    for (int expected = 1; expected <= 9; ++expected) {
        int handle = DevOpen(FakeDriverType, 2, 1000 * expected, 1000, "dev");
        ASSERT_EQ(handle, expected);
        EXPECT_EQ(DeviceSlots[handle].driverType, FakeDriverType);
        FakeDevice* device = Fake(DeviceSlots[handle].driverHandle);
        EXPECT_EQ(device->sampleRate, 1000 * expected);
        EXPECT_EQ(device->name, "dev");
    }
    // All nine handles are taken, so every further open gives -18.
    EXPECT_EQ(Open(), -18);
    EXPECT_EQ(Open(), -18);
}

TEST_F(DeviceLayer, FreedHandleIsGivenOutBeforeHigherOnes)
{
    for (int i = 1; i <= 5; ++i)
        ASSERT_EQ(Open(), i);
    EXPECT_EQ(DevClose(3), 0);
    EXPECT_EQ(DeviceSlots[3].driverType, 0);
    // The lowest free handle is given out first, then the next above the highest in use.
    EXPECT_EQ(Open(), 3);
    EXPECT_EQ(Open(), 6);
}

TEST_F(DeviceLayer, OperationsOnFreeHandlesFail)
{
    ASSERT_EQ(Open(), 1);
    ASSERT_EQ(DevClose(1), 0);
    char buffer[8];
    // Handle 0 is never open; handle 1 has been closed; 10 and -1 lie outside the table.
    for (int handle : {0, 1, 10, -1}) {
        SCOPED_TRACE(handle);
        // Start on a free handle gives -2, where the other calls give -1.
        EXPECT_EQ(DevStart(handle), -2);
        EXPECT_EQ(DevStop(handle), -1);
        EXPECT_EQ(DevRead(handle, buffer, 8), -1);
        EXPECT_EQ(DevWrite(handle, buffer, 8), -1);
        EXPECT_EQ(DevClose(handle), -1);
        EXPECT_EQ(DevControl(handle, 5), -1);
    }
    // The fake saw only the close of handle 1, so no call on a free or out-of-range handle reached
    // the driver.
    EXPECT_EQ(Devices[(NextDevice - 1) % DeviceSlotCount].calls,
              std::vector<std::string>{"close"});
}

TEST_F(DeviceLayer, DriverResultsPassThroughUnchanged)
{
    int handle = Open();
    ASSERT_GT(handle, 0);
    char buffer[8];
    EXPECT_EQ(DevStart(handle), 11);
    EXPECT_EQ(DevRead(handle, buffer, 7), 7);
    EXPECT_EQ(DevWrite(handle, buffer, 6), -6);
    EXPECT_EQ(DevControl(handle, -9), -9);
    EXPECT_EQ(DevStop(handle), 12);
    // The layer keeps no started state: calls go on in any order.
    EXPECT_EQ(DevRead(handle, buffer, 3), 3);
    EXPECT_EQ(Fake(DeviceSlots[handle].driverHandle)->calls,
              (std::vector<std::string>{"start", "read", "write", "control", "stop", "read"}));
}

TEST_F(DeviceLayer, FailingDriverOpenTakesNoSlot)
{
    ASSERT_EQ(Open(), 1);
    OpenResult = -20;
    EXPECT_EQ(Open(), -20);
    for (int handle = 2; handle < DeviceSlotCount; ++handle)
        EXPECT_EQ(DeviceSlots[handle].driverType, 0);
    OpenResult = 0;
    EXPECT_EQ(Open(), 2);
}

TEST_F(DeviceLayer, FailingCloseKeepsTheHandleOpen)
{
    int handle = Open();
    CloseResult = -5;
    EXPECT_EQ(DevClose(handle), -5);
    EXPECT_EQ(DeviceSlots[handle].driverType, FakeDriverType);
    CloseResult = 0;
    EXPECT_EQ(DevClose(handle), 0);
    EXPECT_EQ(DevClose(handle), -1);
}

TEST_F(DeviceLayer, UnknownDriverTypeOpensNothing)
{
    for (int type : {0, 3, DeviceDriverTypes, -1}) {
        SCOPED_TRACE(type);
        EXPECT_LT(DevOpen(type, 2, 20000, 5120, ""), 0);
    }
    for (const DeviceSlot& slot : DeviceSlots)
        EXPECT_EQ(slot.driverType, 0);
}

}
