/*
 * Runs the pirolda-recognize tool as a child process on WAVE files written into a fresh temporary
 * folder, and checks its exit status, standard output and error lines. WaveFields and WaveHeader
 * build a default 16-bit PCM header in which one field is spoiled per bad case. Wave and
 * ToneSamples build playable files. RecognizeFiles makes the folder with two good files, and Run
 * shells out through popen, with errors collected through a file. Each bad file must give its own
 * error line, in argument order, while good files in the same run still produce their output.
 */
#include "tests/recognize/wave_images.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The fields of a WAVE header; by default 16-bit PCM, which the cases below spoil one at a
// time.
struct WaveFields {
    // Tag 1 is integer PCM; a blockAlign of 2 is one 16-bit channel.
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = 20000;
    uint16_t blockAlign = 2;
    uint16_t bits = 16;
    uint32_t fmtLength = 16;
    // The length the header announces, which may differ from the bytes actually written.
    uint32_t dataLength = 4000;
    uint32_t dataBytes = 4000;  // actually present, as zeros
};

// The RIFF size is 20 plus the fmt size plus dataBytes: 4 for "WAVE" and 8 for each chunk header.
// The defaults give 20+16+4000 = 4036, following the bytes written even when dataLength lies.
std::string WaveHeader(const WaveFields& f)
{
    std::string fmt;
    Put16(fmt, f.format);
    Put16(fmt, f.channels);
    Put32(fmt, f.rate);
    // Byte rate, 40000 for the defaults.
    Put32(fmt, f.rate * f.blockAlign);
    Put16(fmt, f.blockAlign);
    Put16(fmt, f.bits);
    // Pads with zeros or cuts the 16 bytes: 8 keeps only the tag, channels and rate, and 40 adds
    // 24 zero bytes.
    fmt.resize(f.fmtLength, '\0');
    std::string out = "RIFF";
    Put32(out, static_cast<uint32_t>(20 + fmt.size() + f.dataBytes));
    out += "WAVEfmt ";
    Put32(out, f.fmtLength);
    out += fmt + "data";
    Put32(out, f.dataLength);
    return out;
}

std::string WaveOf(const WaveFields& f)
{
    // dataBytes zeros follow, whatever dataLength announces.
    return WaveHeader(f) + std::string(f.dataBytes, '\0');
}

// A WAVE file with the given format tag, channels, rate and sample size around raw data.
std::string Wave(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, const std::string& data)
{
    const uint32_t length = static_cast<uint32_t>(data.size());
    // Two channels at 16 bits give 4; the brace fields follow WaveFields order, with fmtLength 16
    // and both lengths set to the real data size.
    const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
    return WaveHeader({format, channels, rate, align, bits, 16, length, length}) + data;
}

// A second of a 440 Hz tone between silences.
std::string ToneSamples(uint32_t rate, int channels, bool asFloat)
{
    std::string data;
    // 2*rate frames make two seconds. The tone runs for i between rate/2 and 3*rate/2; at 16000
    // that is frames 8001 to 23999, with half a second of silence on each side.
    for (uint32_t i = 0; i < 2 * rate; ++i) {
        const double v = i > rate / 2 && i < 3 * rate / 2 ? 0.5 * std::sin(2 * M_PI * 440 * i / rate) : 0.0;
        for (int c = 0; c < channels; ++c) {
            if (asFloat) {
                const float f = static_cast<float>(v);
                uint32_t bits;
                // The float's bytes are copied unchanged and written low byte first.
                std::memcpy(&bits, &f, 4);
                Put32(data, bits);
            } else {
                // An amplitude of 0.5 peaks near 16384; every channel of a frame gets the same
                // value.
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
        // mkdtemp fills in the XXXXXX in place; the ASSERT ends the test if the folder cannot be
        // made.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        // Two good files: 16 kHz stereo 16-bit PCM, and 44.1 kHz mono 32-bit float (tag 3).
        Write("stereo16k.wav", Wave(1, 2, 16000, 16, ToneSamples(16000, 2, false)));
        Write("float44k.wav", Wave(3, 1, 44100, 32, ToneSamples(44100, 1, true)));
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

    std::string Path(const std::string& name) const { return dir + "/" + name; }

    void Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }

    // Runs the tool, under the command prefix if one is given, on files of the test folder;
    // its exit status, output and errors.
    int Run(const std::vector<std::string>& names, std::string& out, std::string& err, const std::string& prefix = "")
    {
        // The prefix goes before timeout, so setpriv wraps the whole command. Paths are
        // single-quoted, and stderr goes to a file because popen reads only stdout.
        std::string command = prefix + " timeout 30 " + PIROLDA_RECOGNIZE_TOOL;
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
        // Returns the exit code when the tool exited normally, and -1 for a signal or a failed
        // popen.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string dir;
};

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    // Searching again from at+1 counts overlapping matches too.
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
        // Four tabs mean five fields per line. The rfind at 0 below tests whether the line starts
        // with one of the two paths.
        EXPECT_EQ(Count(line, "\t"), 4u) << line;
        EXPECT_TRUE(line.rfind(Path("stereo16k.wav"), 0) == 0 || line.rfind(Path("float44k.wav"), 0) == 0) << line;
    }
}

struct BadInput {
    const char* name;
    std::string bytes;
    const char* says;  // the error line names the file, then this
};

// A copy of the defaults with one change applied; the captureless lambdas below convert to this
// function pointer.
WaveFields With(void (*change)(WaveFields&))
{
    WaveFields f;
    change(f);
    return f;
}

TEST_F(RecognizeFiles, EachBadInputGetsItsOwnReasonAndTheGoodOnesStillRun)
{
    // The first 36 bytes: 12 for RIFF and WAVE, 8 for the fmt header and 16 fields, stopping
    // before "data".
    const std::string fmtOnly = WaveOf({}).substr(0, 36);
    // A data chunk of four zero bytes, then the fmt chunk from fmtOnly without its RIFF header.
    std::string samplesFirst = "RIFF";
    Put32(samplesFirst, 28);
    samplesFirst += "WAVEdata";
    Put32(samplesFirst, 4);
    samplesFirst += std::string(4, '\0') + fmtOnly.substr(12);
    // A 20000 Hz mono tone has 40000 frames, which is 80000 bytes. Half of the 80044-byte file,
    // minus the 44-byte header, leaves the 39978 bytes named in the truncated case.
    const std::string tone = Wave(1, 1, 20000, 16, ToneSamples(20000, 1, false));
    const BadInput cases[] = {
        {"empty.wav", "", "empty file, not a WAVE file"},
        {"notes.wav", "these are not samples\n", "not a WAVE file"},
        {"riff-only.wav", std::string("RIFF\x04\0\0\0WAVE", 12), "cut short: no format chunk"},
        {"no-samples.wav", fmtOnly, "cut short: no samples"},
        {"half.wav", WaveOf(With([](WaveFields& f) { f.dataBytes = 2000; })), "cut short"},
        {"truncated.wav", tone.substr(0, tone.size() / 2), "cut short: 80000 bytes of samples announced, 39978 there"},
        {"huge-length.wav", WaveOf(With([](WaveFields& f) { f.dataLength = 0xFFFFFFF0u; })), "cut short"},
        {"one-hertz.wav", WaveOf(With([](WaveFields& f) { f.rate = 1; })), "unsupported sample rate 1 Hz"},
        {"3999-hertz.wav", WaveOf(With([](WaveFields& f) { f.rate = 3999; })), "unsupported sample rate"},
        {"megahertz.wav", WaveOf(With([](WaveFields& f) { f.rate = 1000000; })), "unsupported sample rate"},
        {"no-channels.wav", WaveOf(With([](WaveFields& f) { f.channels = 0; })), "unsupported format: 0 channels"},
        {"mp3.wav", WaveOf(With([](WaveFields& f) { f.format = 0x55; })), "unsupported format: format tag 0x0055"},
        {"double.wav", WaveOf(With([](WaveFields& f) { f.format = 3; f.bits = 64; f.blockAlign = 8; })),
         "unsupported format: 64-bit"},
        {"twelve-bit.wav", WaveOf(With([](WaveFields& f) { f.bits = 12; })), "unsupported format: 12-bit"},
        {"block-size.wav", WaveOf(With([](WaveFields& f) { f.blockAlign = 3; })), "damaged format chunk"},
        {"no-block-size.wav", WaveOf(With([](WaveFields& f) { f.blockAlign = 0; })), "damaged format chunk"},
        {"short-format.wav", WaveOf(With([](WaveFields& f) { f.fmtLength = 8; })), "damaged format chunk"},
        {"samples-first.wav", samplesFirst, "damaged: the samples come before the format chunk"},
        {"ima-3-bit.wav", WaveOf(With([](WaveFields& f) { f.format = 0x11; f.bits = 3; f.blockAlign = 256; })),
         "unsupported format: 3-bit samples of format 0x0011"},
        {"ima-tiny-block.wav", WaveOf(With([](WaveFields& f) { f.format = 0x11; f.bits = 4; f.blockAlign = 3; })),
         "damaged format chunk: no whole block for 1 channels in blocks of 3 bytes"},
        {"ms-adpcm-no-table.wav",
         WaveOf(With([](WaveFields& f) { f.format = 2; f.bits = 4; f.blockAlign = 256; f.fmtLength = 20; })),
         "damaged format chunk: no predictor table for 1 channels in blocks of 256 bytes"},
        {"unknown-extensible.wav", WaveOf(With([](WaveFields& f) { f.format = 0xFFFE; f.fmtLength = 40; })),
         "unsupported format: an extensible format chunk of an unknown kind"},
    };
    // Good files bracket the bad ones, and expected follows the same order, so the error lines
    // must come in argument order.
    std::vector<std::string> names = {"stereo16k.wav"};
    std::vector<std::string> expected;
    for (const BadInput& bad : cases) {
        Write(bad.name, bad.bytes);
        names.push_back(bad.name);
        expected.push_back(Path(bad.name) + ": " + bad.says);
    }
    ASSERT_EQ(mkdir(Path("folder.wav").c_str(), 0755), 0);
    // A hang here is ended by the 30-second timeout in Run.
    ASSERT_EQ(mkfifo(Path("pipe.wav").c_str(), 0644), 0);  // no writer: opening it would block
    // missing.wav is never written.
    for (auto [name, says] : {std::pair{"folder.wav", "a directory, not a WAVE file"},
                              std::pair{"pipe.wav", "not a regular file"}, std::pair{"missing.wav", "no such file"}}) {
        names.push_back(name);
        expected.push_back(Path(name) + ": " + says);
    }
    names.push_back("float44k.wav");

    std::string alone, aloneErr;
    // Output from the good files alone: the bad files must add nothing to stdout and must not
    // change the good files' lines.
    ASSERT_EQ(Run({"stereo16k.wav", "float44k.wav"}, alone, aloneErr), 0);
    std::string out, err;
    // Exit status 1 when at least one file failed.
    EXPECT_EQ(Run(names, out, err), 1);
    EXPECT_EQ(out, alone);
    std::istringstream lines(err);
    std::string line;
    for (const std::string& reason : expected) {
        ASSERT_TRUE(std::getline(lines, line)) << reason;
        // A prefix match, so longer messages such as those after "cut short" still pass.
        EXPECT_EQ(line.rfind("pirolda-recognize: " + reason, 0), 0u) << line;
    }
    // No error lines beyond the expected ones.
    EXPECT_FALSE(std::getline(lines, line)) << line;
}

// Root reads a file whatever its mode, through the capabilities that override the file's
// permissions; without them, as for any other user, the mode holds.
TEST_F(RecognizeFiles, UnreadableFileIsPermissionDenied)
{
    Write("locked.wav", WaveOf({}));
    ASSERT_EQ(chmod(Path("locked.wav").c_str(), 0), 0);
    std::string out, err;
    // Clears inheritable capabilities and removes both file-permission overrides from the bounding
    // set; used only when running as root.
    const char* withoutOverride = "setpriv --inh-caps=-all --bounding-set=-dac_override,-dac_read_search";
    EXPECT_EQ(Run({"locked.wav"}, out, err, geteuid() == 0 ? withoutOverride : ""), 1);
    EXPECT_EQ(err, "pirolda-recognize: " + Path("locked.wav") + ": permission denied\n");
}

// A format chunk of odd length is followed by a pad byte, which is not part of it.
TEST_F(RecognizeFiles, OddLengthFormatChunkIsRecognised)
{
    std::ifstream clip(PIROLDA_RECOGNIZER_DATA "/1-Michael-jobbra_3-pink10db.wav", std::ios::binary);
    std::stringstream bytes;
    bytes << clip.rdbuf();
    const std::string whole = bytes.str();
    const size_t format = whole.find("fmt ");
    const size_t data = whole.find("data");
    ASSERT_NE(format, std::string::npos);
    ASSERT_NE(data, std::string::npos);
    // The 16 fields that follow "fmt " and its length, and every byte after the data chunk's
    // header.
    const std::string fields = whole.substr(format + 8, 16);
    const std::string samples = whole.substr(data + 8);
    Write("plain.wav", WaveImage(fields, samples));
    // A 17-byte format chunk; Chunk adds the pad byte after it, which the tool must skip to reach
    // the data chunk.
    Write("odd.wav", WaveImage(fields + std::string(1, '\0'), samples));
    std::string plain, odd, err;
    ASSERT_EQ(Run({"plain.wav"}, plain, err), 0) << err;
    ASSERT_NE(plain, "");
    EXPECT_EQ(Run({"odd.wav"}, odd, err), 0) << err;
    EXPECT_EQ(err, "");
    const std::string plainPath = Path("plain.wav"), oddPath = Path("odd.wav");
    // Swaps the path in the plain run's output so that only recognition results are compared.
    for (size_t at = plain.find(plainPath); at != std::string::npos; at = plain.find(plainPath, at))
        plain.replace(at, plainPath.size(), oddPath);
    EXPECT_EQ(odd, plain);
}

TEST_F(RecognizeFiles, WaveWithoutSamplesIsAnEmptyRecording)
{
    Write("nothing.wav", WaveOf(With([](WaveFields& f) { f.dataLength = f.dataBytes = 0; })));
    // One byte is less than a 2-byte frame. Both files must give exit 0 and no output.
    Write("half-frame.wav", WaveOf(With([](WaveFields& f) { f.dataLength = f.dataBytes = 1; })));
    std::string out, err;
    EXPECT_EQ(Run({"nothing.wav", "half-frame.wav"}, out, err), 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
}

// The start of the first utterance in the tool's output, or -1.
double FirstStart(const std::string& out)
{
    const size_t tab = out.find('\t');
    // atof stops at the next tab, so only the second field is read.
    return tab == std::string::npos ? -1.0 : std::atof(out.c_str() + tab + 1);
}

TEST_F(RecognizeFiles, StartsAreNeverBeforeTheFirstSample)
{
    // A spoken word cut so that its speech begins at the first sample: the end-pointer's
    // start reaches back before the recording.
    std::ifstream clip(PIROLDA_RECOGNIZER_DATA "/1-Michael-jobbra_3-pink10db.wav", std::ios::binary);
    std::stringstream bytes;
    bytes << clip.rdbuf();
    const std::string whole = bytes.str();
    const size_t data = whole.find("data");
    ASSERT_NE(data, std::string::npos);
    Write("word.wav", whole);
    std::string out, err;
    ASSERT_EQ(Run({"word.wav"}, out, err), 0);
    const double start = FirstStart(out);
    // Requires a start later than 0.1 s, so the cut below falls inside the recording.
    ASSERT_GT(start, 0.1) << out;
    // Offset of the data plus its 8-byte header, plus 2 bytes per 20000 Hz sample for start+0.05
    // s. A start of 0.3 s gives 7000 samples, 14000 bytes.
    const size_t cut = data + 8 + 2 * static_cast<size_t>((start + 0.05) * 20000);
    ASSERT_LT(cut, whole.size());
    // Cutting 50 ms past the detected start makes speech begin at the first sample.
    Write("cut.wav", Wave(1, 1, 20000, 16, whole.substr(cut)));

    EXPECT_EQ(Run({"cut.wav"}, out, err), 0);
    ASSERT_NE(out, "");
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line))
        EXPECT_GE(FirstStart(line), 0.0) << line;
    // The start reaching before the recording must come out as exactly 0.
    EXPECT_EQ(FirstStart(out), 0.0) << out;
}

TEST_F(RecognizeFiles, HelpGivesTheUsage)
{
    std::string out = "";
    // Called without Run, since no files are given.
    FILE* pipe = popen((std::string(PIROLDA_RECOGNIZE_TOOL) + " --help").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(out.rfind("usage: pirolda-recognize", 0), 0u) << out;
}

TEST_F(RecognizeFiles, SensitivityOutOfRange)
{
    std::string out, err;
    // Zero, 70.5 and a non-number must each give a nonzero exit; stderr is thrown away.
    for (const char* value : {"0", "70.5", "loud"}) {
        std::string command = std::string(PIROLDA_RECOGNIZE_TOOL) + " --sensitivity " + value + " '" +
                              Path("stereo16k.wav") + "' 2>/dev/null";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << value;
    }
    // With no files at all, the status is 2 and the usage goes to stderr.
    EXPECT_EQ(Run({}, out, err), 2);
    EXPECT_NE(err.find("usage"), std::string::npos);
}

}  // namespace
