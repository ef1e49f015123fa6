#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

void Put32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

void Put16(std::string& out, uint16_t v)
{
    out.push_back(static_cast<char>(v));
    out.push_back(static_cast<char>(v >> 8));
}

// A WAVE file with the given format tag, channels, rate and sample size around raw data.
std::string Wave(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, const std::string& data)
{
    std::string out = "RIFF";
    Put32(out, static_cast<uint32_t>(36 + data.size()));
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, format);
    Put16(out, channels);
    Put32(out, rate);
    Put32(out, rate * channels * bits / 8);
    Put16(out, static_cast<uint16_t>(channels * bits / 8));
    Put16(out, bits);
    out += "data";
    Put32(out, static_cast<uint32_t>(data.size()));
    return out + data;
}

// A second of a 440 Hz tone between silences.
std::string ToneSamples(uint32_t rate, int channels, bool asFloat)
{
    std::string data;
    for (uint32_t i = 0; i < 2 * rate; ++i) {
        const double v = i > rate / 2 && i < 3 * rate / 2 ? 0.5 * std::sin(2 * M_PI * 440 * i / rate) : 0.0;
        for (int c = 0; c < channels; ++c) {
            if (asFloat) {
                const float f = static_cast<float>(v);
                uint32_t bits;
                std::memcpy(&bits, &f, 4);
                Put32(data, bits);
            } else {
                Put16(data, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767))));
            }
        }
    }
    return data;
}

class RecognizeFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/pirolda-recognize-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        Write("stereo16k.wav", Wave(1, 2, 16000, 16, ToneSamples(16000, 2, false)));
        Write("float44k.wav", Wave(3, 1, 44100, 32, ToneSamples(44100, 1, true)));
        Write("empty.wav", "");
        Write("notes.wav", "these are not samples\n");
        const std::string whole = Wave(1, 1, 20000, 16, ToneSamples(20000, 1, false));
        Write("truncated.wav", whole.substr(0, whole.size() / 2));
    }
    void TearDown() override
    {
        for (const char* name : {"stereo16k.wav", "float44k.wav", "empty.wav", "notes.wav", "truncated.wav", "stderr"})
            std::remove(Path(name).c_str());
        rmdir(dir.c_str());
    }

    std::string Path(const std::string& name) const { return dir + "/" + name; }

    void Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }

    // Runs the tool on files of the test folder; its exit status, output and errors.
    int Run(const std::vector<std::string>& names, std::string& out, std::string& err)
    {
        std::string command = PIROLDA_RECOGNIZE_TOOL;
        for (const std::string& name : names) command += " '" + Path(name) + "'";
        command += " 2>'" + Path("stderr") + "'";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return -1;
        out.clear();
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        const int status = pclose(pipe);
        std::ifstream errors(Path("stderr"));
        std::stringstream text;
        text << errors.rdbuf();
        err = text.str();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string dir;
};

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST_F(RecognizeFiles, GoodFilesRunCleanly)
{
    std::string out, err;
    EXPECT_EQ(Run({"stereo16k.wav", "float44k.wav"}, out, err), 0);
    EXPECT_EQ(err, "");
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        EXPECT_EQ(Count(line, "\t"), 4u) << line;
        EXPECT_TRUE(line.rfind(Path("stereo16k.wav"), 0) == 0 || line.rfind(Path("float44k.wav"), 0) == 0) << line;
    }
}

TEST_F(RecognizeFiles, BadFilesAreNamedAndTheOthersStillRun)
{
    std::string alone, aloneErr;
    ASSERT_EQ(Run({"stereo16k.wav", "float44k.wav"}, alone, aloneErr), 0);

    std::string out, err;
    EXPECT_NE(Run({"missing.wav", "stereo16k.wav", "empty.wav", "notes.wav", "truncated.wav", "float44k.wav"}, out, err),
              0);
    for (const char* bad : {"missing.wav", "empty.wav", "notes.wav", "truncated.wav"})
        EXPECT_EQ(Count(err, Path(bad) + ":"), 1u) << bad << "\n" << err;
    EXPECT_EQ(Count(err, "stereo16k.wav"), 0u) << err;
    EXPECT_EQ(Count(err, "float44k.wav"), 0u) << err;
    EXPECT_EQ(Count(err, "\n"), 4u) << err;
    EXPECT_EQ(out, alone);  // the good files give the same lines among bad ones
}

TEST_F(RecognizeFiles, SensitivityOutOfRange)
{
    std::string out, err;
    for (const char* value : {"0", "70.5", "loud"}) {
        std::string command = std::string(PIROLDA_RECOGNIZE_TOOL) + " --sensitivity " + value + " '" +
                              Path("stereo16k.wav") + "' 2>/dev/null";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << value;
    }
    EXPECT_EQ(Run({}, out, err), 2);
    EXPECT_NE(err.find("usage"), std::string::npos);
}

}  // namespace
