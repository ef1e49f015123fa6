#ifndef PIROLDA_TESTS_GUI_DISK_MICROPHONE_H
#define PIROLDA_TESTS_GUI_DISK_MICROPHONE_H

// SDL's disk driver as the microphone: it plays the samples, paced in real time, then
// silence; what is played goes to path + ".out".

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

inline void UseDiskMicrophone(const std::vector<int16_t>& samples, const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(samples.data(), sizeof(int16_t), samples.size(), file);
    std::fclose(file);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILEIN", path.c_str(), 1);
    setenv("SDL_DISKAUDIOFILE", (path + ".out").c_str(), 1);
}

// Removes the microphone's file and the record of what was played.
inline void RemoveDiskMicrophone(const std::string& path)
{
    std::remove(path.c_str());
    std::remove((path + ".out").c_str());
}

#endif
