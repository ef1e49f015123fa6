/*
 * Holds the module-wide settings with their defaults and the instance table, where a zero device
 * handle marks a free slot.
 */
#include "recognizer/recognizer_instance.h"

int WordFrames = 39;
int MaxRingFrames = 39;
int StartRunFrames = 9;
int EndRunFrames = 19;
int BridgeFrames = 1;
int WordVectorLength = 585;

RecognizerInstance RecInstances[RecInstanceCount];

RecognizerInstance* OpenInstance(int instance)
{
    if (instance < 0 || instance >= RecInstanceCount || RecInstances[instance].deviceHandle == 0) return nullptr;
    return &RecInstances[instance];
}
