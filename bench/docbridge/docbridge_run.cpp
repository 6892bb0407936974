// Runs the plug-in's Search or Replace on one document several times, as the hosts call it
// (dlopen, Initialize, the operation, Display), and prints the median and best wall time, the
// median processor time, and the process's peak resident memory before and after the runs.
//
//   docbridge_run search|replace DOCUMENT TEXT [REPLACEMENT] [--runs N] [--flags N]
//                 [--plugin PATH] [--output PATH]
// Documents are .xlsx (DocType 1) or .docx (2) by their extension; Replace writes beside the
// document and removes its output after each run, or with --output writes there and keeps it
// (to be compared with another program's); the output's size in bytes is printed as
// output_bytes.
#include <dlfcn.h>
#include <lzf.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "docbridge/plugin_protocol.h"
#include "docbridge/text_convert.h"

namespace {

// Exits with status 2 on text that is not UTF-8, so every caller gets a complete UTF-16 string or
// the program ends.
std::u16string U16(const std::string& utf8) {
  std::u16string out;
  if (!docbridge::Utf8ToUtf16(utf8, &out)) {
    std::fprintf(stderr, "not UTF-8: %s\n", utf8.c_str());
    std::exit(2);
  }
  return out;
}

std::vector<unsigned char> PackPath(const std::string& utf8) {
  // The buffer is the 4-byte header plus room for LZF's worst case: the input, an eighth more, and
  // 256 spare bytes. For example, a 100-byte path gets 4+100+12+256 = 372 bytes.
  std::vector<unsigned char> packet(4 + utf8.size() + utf8.size() / 8 + 256);
  unsigned packed = lzf_compress(utf8.data(), static_cast<unsigned>(utf8.size()), packet.data() + 4,
                                 static_cast<unsigned>(packet.size() - 4));
  // The header holds the compressed length in bytes 0–1 and the original length in bytes 2–3, both
  // low byte first; only the low 16 bits of each are kept.
  packet[0] = static_cast<unsigned char>(packed);
  packet[1] = static_cast<unsigned char>(packed >> 8);
  packet[2] = static_cast<unsigned char>(utf8.size());
  packet[3] = static_cast<unsigned char>(utf8.size() >> 8);
  // Trims the packet to the header plus the compressed bytes. With the 100-byte path compressed to
  // 80 bytes, the header reads 80,0,100,0 and the packet is 84 bytes.
  packet.resize(4 + packed);
  return packet;
}

// Sums user and system time for the whole process, which includes any threads the plug-in starts;
// the microsecond fields are added before being scaled to seconds.
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double PeakMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // On Linux, ru_maxrss is in kilobytes, so dividing by 1024 gives MiB. It is a peak and never
  // falls, so a later reading is never below an earlier one.
  return usage.ru_maxrss / 1024.0;
}

template <class F>
F Bind(void* library, const char* name) {
  // Exits with status 2 when the export is missing, so every function pointer returned can be
  // called without a check.
  void* symbol = dlsym(library, name);
  if (!symbol) {
    std::fprintf(stderr, "missing export %s\n", name);
    std::exit(2);
  }
  return reinterpret_cast<F>(symbol);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> positional;
  int runs = 5, flags = 0;
  std::string plugin = DOCBRIDGE_PLUGIN_PATH;
  std::string kept;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // An option takes the next argument only if there is one; an option at the end, or any unknown
    // word, is kept as a positional argument.
    if (arg == "--runs" && i + 1 < argc) {
      runs = std::atoi(argv[++i]);
    } else if (arg == "--flags" && i + 1 < argc) {
      flags = std::atoi(argv[++i]);
    } else if (arg == "--plugin" && i + 1 < argc) {
      plugin = argv[++i];
    } else if (arg == "--output" && i + 1 < argc) {
      kept = argv[++i];
    } else {
      positional.push_back(arg);
    }
  }
  // Any first word other than "replace" runs a search. Replace needs mode, document, text and
  // replacement; search needs three.
  const bool replace = !positional.empty() && positional[0] == "replace";
  if (positional.size() < (replace ? 4u : 3u)) {
    std::fprintf(stderr,
                 "usage: docbridge_run search|replace DOCUMENT TEXT [REPLACEMENT] [--runs N] "
                 "[--flags N] [--plugin PATH] [--output PATH]\n");
    return 2;
  }
  const std::filesystem::path document = std::filesystem::absolute(positional[1]);
  // Any extension but .docx is treated as .xlsx.
  const int docType = document.extension() == ".docx" ? DOC_DOCX : DOC_XLSX;
  const std::u16string text = U16(positional[2]);
  const std::u16string replacement = replace ? U16(positional[3]) : std::u16string();
  // Without --output, the output is the document's path with a suffix added, e.g. /d/a.xlsx
  // becomes /d/a.xlsx_bench.qvrepl.
  const std::filesystem::path output =
      kept.empty() ? std::filesystem::path(document.string() + "_bench.qvrepl")
                   : std::filesystem::absolute(kept);

  // RTLD_NOW resolves all the library's symbols here, so a missing dependency fails at load and
  // not during a timed run.
  void* library = dlopen(plugin.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    std::fprintf(stderr, "cannot load %s: %s\n", plugin.c_str(), dlerror());
    return 2;
  }
  auto initialize = Bind<InitializeFunc>(library, "Initialize");
  auto search = Bind<SearchFunc>(library, "Search");
  auto replaceText = Bind<ReplaceFunc>(library, "Replace");
  auto display = Bind<DisplayFunc>(library, "Display");
  // The path packet and the output path are built once, outside the loop, so their conversion is
  // not timed.
  const std::vector<unsigned char> packet = PackPath(document.string());
  const std::u16string outputPath = U16(output.string());

  // Taken after the plug-in is loaded, so the baseline includes the library itself.
  const double baseline = PeakMiB();
  std::vector<double> seconds, cpu;
  bool result = false;
  int count = 0;
  unsigned long long outputBytes = 0;
  // Each run times the whole host sequence, Initialize through Display, with a fresh context;
  // result and count keep only the last run's values.
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = CpuSeconds();
    void* context = nullptr;
    if (!initialize(&context)) return 1;
    const auto* path = reinterpret_cast<const PackedPath*>(packet.data());
    result = replace ? replaceText(context, docType, path, text.c_str(), outputPath.c_str(),
                                   replacement.c_str(), flags, &count)
                     : search(context, docType, path, text.c_str(), flags, &count);
    display(context);
    seconds.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    cpu.push_back(CpuSeconds() - cpuStart);
    // The output's size is read after the timing stops; a missing file gives 0.
    if (replace) {
      std::error_code error;
      const auto size = std::filesystem::file_size(output, error);
      outputBytes = error ? 0 : static_cast<unsigned long long>(size);
      if (kept.empty()) std::filesystem::remove(output);
    }
  }
  // After sorting, index size/2 is the median, or the upper middle for an even count: the times
  // 1,2,3,4 give 3.
  std::sort(seconds.begin(), seconds.end());
  std::sort(cpu.begin(), cpu.end());
  std::printf(
      "%s result=%d count=%d runs=%d median_s=%.4f min_s=%.4f median_cpu_s=%.4f "
      "peak_mib=%.1f baseline_mib=%.1f output_bytes=%llu\n",
      replace ? "replace" : "search", result ? 1 : 0, count, runs, seconds[seconds.size() / 2],
      seconds.front(), cpu[cpu.size() / 2], PeakMiB(), baseline, outputBytes);
  return 0;
}
