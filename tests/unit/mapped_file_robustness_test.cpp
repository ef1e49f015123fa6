// A picture file mapped for reading: only regular files are taken, and a file cut short by
// another program while it is read does not end the process.
#include "picture/mapped_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

std::string TempPath(const std::string& name)
{
    return testing::TempDir() + "mapped-" + std::to_string(getpid()) + "-" + name;
}

std::string Write(const std::string& name, const std::string& bytes)
{
    const std::string path = TempPath(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

}

TEST(MappedFile, ARegularFileReadsAsItIs)
{
    const std::string path = Write("plain", "picture bytes");
    MappedFile file;
    ASSERT_TRUE(file.Open(path, 1000));
    ASSERT_EQ(file.Size(), 13u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.Data()), file.Size()), "picture bytes");
    file.Release(file.Size());
    EXPECT_EQ(file.Data()[12], 's');  // given back pages read again from the file
    EXPECT_FALSE(file.Cut());
    std::remove(path.c_str());
}

TEST(MappedFile, OnlyRegularFilesWithinTheLimitOpen)
{
    const std::string empty = Write("empty", "");
    const std::string large = Write("large", std::string(2000, 'x'));
    const std::string fifo = TempPath("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {empty, large, fifo, testing::TempDir(), TempPath("missing"), std::string()}) {
        MappedFile file;
        EXPECT_FALSE(file.Open(path, 1000)) << path;
    }
    for (const std::string& path : {empty, large, fifo})
        std::remove(path.c_str());
}

// The pages past the new end read as zeros, and the cut is told.
TEST(MappedFile, AFileCutWhileItIsReadReadsAsZerosAndTellsOfTheCut)
{
    const long page = sysconf(_SC_PAGESIZE);
    const std::string path = Write("cut", std::string(3 * page, 'p'));
    MappedFile file;
    ASSERT_TRUE(file.Open(path, 1 << 20));
    EXPECT_EQ(file.Data()[0], 'p');
    ASSERT_EQ(truncate(path.c_str(), 100), 0);
    unsigned sum = 0;
    for (size_t at = static_cast<size_t>(page); at < file.Size(); at++)
        sum += file.Data()[at];
    EXPECT_EQ(sum, 0u);
    EXPECT_TRUE(file.Cut());
    std::remove(path.c_str());
}

// A second mapping on a thread that still holds one is refused: the cut is told per mapping.
TEST(MappedFile, OneMappingAtATime)
{
    const std::string path = Write("twice", "bytes");
    MappedFile first, second;
    ASSERT_TRUE(first.Open(path, 1000));
    EXPECT_FALSE(second.Open(path, 1000));
    std::remove(path.c_str());
}
