// Throughput of the encoding detector over the kinds of file a script tree holds: plain
// ASCII, CP936 text (most script files), UTF-8 text and UTF-16 text without a mark.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/codepage.h"
#include "textswap/text_file_buffer.h"

using namespace textswap;

namespace {

// Each sample is about 4 MiB (4 << 20 bytes).
constexpr std::size_t kSize = 4 << 20;

std::wstring ScriptText() {
    static const wchar_t* const lines[] = {
        L"[@main]\r\n",
        L"#IF\r\nCHECKLEVEL 30\r\n",
        L"#ACT\r\nGIVE 屠龙刀 1\r\n",
        L"; 祖玛教主 的说明文字，沃玛寺庙。\r\n",
        L"#SAY\r\n欢迎来到比奇城 <传送/@move>\r\n",
        L"MOV D100 5\r\n",
    };
    std::wstring text;
    // Cycles through the six lines and stops once the text reaches kSize/2 wide characters, so it
    // can run past that by up to one line.
    for (std::size_t i = 0; text.size() < kSize / 2; ++i) text += lines[i % (sizeof lines / sizeof lines[0])];
    return text;
}

// The kind runs 0–3, matching the label table and DenseRange(0, 3); any other value falls to the
// UTF-16 case.
std::string Sample(int kind) {
    switch (kind) {
        case 0: {
            std::string ascii;
            while (ascii.size() < kSize) ascii += "#IF\r\nCHECKLEVEL 30\r\n#ACT\r\nGOTO @main\r\nMOV D100 5\r\n";
            return ascii;
        }
        case 1: return platform::EncodeAnsi(ScriptText());
        case 2: return platform::EncodeUtf8(ScriptText());
        default: {
            const std::u16string units = platform::EncodeUtf16(ScriptText());
            std::string bytes;
            for (const char16_t u : units) {
                // Writes the high byte first, with no byte order mark: U+5C60 becomes 0x5C, 0x60.
                bytes += static_cast<char>(u >> 8);
                bytes += static_cast<char>(u & 0xFF);
            }
            return bytes;
        }
    }
}

void BM_DetectEncoding(benchmark::State& state) {
    // The sample is built once, outside the timed loop, so only detection is measured.
    const std::string bytes = Sample(static_cast<int>(state.range(0)));
    CTextFileBuffer buffer;
    for (auto _ : state) benchmark::DoNotOptimize(buffer.DetectEncoding(bytes.data(), bytes.size()));
    static const char* const names[] = {"ASCII", "CP936", "UTF-8", "UTF-16 BE without mark"};
    state.SetLabel(names[state.range(0)]);
    // Bytes processed is iterations times the sample's size, which the library reports as
    // throughput.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_DetectEncoding)->DenseRange(0, 3);

}  // namespace

BENCHMARK_MAIN();
