// inspect_bench [RUNS]: times quiltora inspect on 4000 x 3000 and 8000 x 8000
// RGB pictures (a half-drop pattern cut from the sample photograph, and
// noise, which repeats nowhere and so follows every candidate), beside the
// floor of reading the same file once. Prints one table: the median wall time
// of reading, of the analysis alone and of the whole quiltora process, its
// peak resident memory, and the process's time over the read.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "inspect/group.h"
#include "inspect/lattice.h"
#include "inspect/plane.h"
#include "inspect/seams.h"
#include "picture.h"

namespace {

namespace fs = std::filesystem;
using quiltora_cli::Picture;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Sorts its own copy, and an even count gives the upper middle, for example index 2 of four
// values; runs is at least 1, so values is never empty.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// A 331 x 247 tile of the photograph in columns each half a tile lower.
Picture HalfDrop(const Picture& sample, int32_t width, int32_t height) {
  // The output is RGB, three bytes per pixel, whatever the sample's channel count.
  Picture picture{width, height, 3, false, {}, 0, 0, {}};
  picture.pixels.resize(size_t(width) * height * 3);
  const int32_t tw = 331, th = 247;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      // Each tile column drops by th / 2 = 123 rows, and the second modulo keeps the row
      // nonnegative: x = 331, y = 0 gives (-123 % 247 + 247) % 247 = 124.
      const int32_t ty = ((y - (x / tw) * (th / 2)) % th + th) % th, tx = x % tw;
      // Reads the tile from the photograph starting at x 70, y 60, so the sample must be at least
      // 401 × 307, and only its first three channels are copied.
      const uint8_t* from = sample.pixels.data() + (size_t(ty + 60) * sample.width + size_t(tx + 70)) * sample.channels;
      std::copy_n(from, 3, picture.pixels.data() + (size_t(y) * width + x) * 3);
    }
  return picture;
}

Picture Noise(int32_t width, int32_t height) {
  Picture picture{width, height, 3, false, {}, 0, 0, {}};
  picture.pixels.resize(size_t(width) * height * 3);
  std::mt19937 random(3);
  for (uint8_t& v : picture.pixels) v = uint8_t(random());
  return picture;
}

// Wall seconds and peak resident kilobytes of one quiltora inspect process.
std::pair<double, long> RunProcess(const std::string& file) {
  const Clock::time_point start = Clock::now();
  const pid_t child = fork();
  // In the child, stdout goes to /dev/null so that inspect's report stays out of the table; if
  // execl fails, the child exits with code 127.
  if (child == 0) {
    const int null = open("/dev/null", 1);
    dup2(null, 1);
    execl(QUILTORA_PROGRAM, QUILTORA_PROGRAM, "inspect", file.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  // Blocks until the child exits, and the rusage from wait4 covers that child alone; the measured
  // time also includes fork and exec.
  wait4(child, &status, 0, &usage);
  return {Seconds(start), usage.ru_maxrss};
}

}  // namespace

int main(int argc, char** argv) {
  // An argument that is not a number, or is not positive, becomes a single run.
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  Picture sample;
  std::string error, temporary;
  if (!quiltora_cli::LoadPicture(QUILTORA_SAMPLE_PICTURE, &sample, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  // The process id keeps benchmarks that run at the same time from sharing a folder.
  const fs::path folder = fs::temp_directory_path() / ("quiltora-inspect-bench-" + std::to_string(getpid()));
  fs::create_directories(folder);
  std::printf("%-22s %9s %10s %10s %10s %12s\n", "picture", "read s", "analysis s", "process s", "peak MB",
              "process/read");
  const int32_t sizes[2][2] = {{4000, 3000}, {8000, 8000}};
  for (const auto& size : sizes)
    for (int kind = 0; kind < 2; ++kind) {
      const std::string name = std::to_string(size[0]) + "x" + std::to_string(size[1]) + (kind ? " noise" : " half drop");
      const std::string file = (folder / "picture.ppm").string();
      {
        const Picture picture = kind ? Noise(size[0], size[1]) : HalfDrop(sample, size[0], size[1]);
        // The picture is written to a temporary and then committed under the file's name.
        if (!quiltora_cli::WritePictureTemporary(file, picture, &temporary, &error) ||
            !quiltora_cli::CommitPicture(temporary, file, &error)) {
          std::fprintf(stderr, "%s\n", error.c_str());
          return 2;
        }
      }
      std::vector<double> reads, analyses, processes;
      long peak = 0;
      for (int run = 0; run < runs; ++run) {
        // Reading is timed alone, as the floor that the whole process is compared against.
        Clock::time_point start = Clock::now();
        Picture picture;
        if (!quiltora_cli::LoadPicture(file, &picture, &error)) return 2;
        reads.push_back(Seconds(start));
        start = Clock::now();
        const std::vector<quiltora_inspect::Plane> pyramid = quiltora_inspect::BuildPyramid(picture, 512);
        const quiltora_inspect::Lattice lattice = quiltora_inspect::FindLattice(pyramid, picture);
        const quiltora_inspect::TileCut tile = quiltora_inspect::CutTile(lattice, pyramid, picture);
        const quiltora_inspect::Group group = quiltora_inspect::FindGroup(lattice, pyramid);
        const quiltora_inspect::Seams seams = quiltora_inspect::MeasureSeams(picture);
        analyses.push_back(Seconds(start));
        // Only the first half-drop run is checked: it expects the 331-wide tile, a nonzero offset
        // and a found group, and a miss is reported while timing goes on.
        if (run == 0 && kind == 0 && (!tile.found || tile.width != 331 || tile.offset == 0 || !group.found))
          std::fprintf(stderr, "%s: the half drop was not found\n", name.c_str());
        (void)seams;
        // The whole process runs after the in-process analysis, once per run.
        const auto [seconds, kilobytes] = RunProcess(file);
        processes.push_back(seconds);
        peak = std::max(peak, kilobytes);
      }
      // Peak is the largest value over all runs, turned from kilobytes into MB by dividing by
      // 1024, and the last column is the process median over the read median.
      std::printf("%-22s %9.3f %10.3f %10.3f %10.0f %12.2f\n", name.c_str(), Median(reads), Median(analyses),
                  Median(processes), peak / 1024.0, Median(processes) / Median(reads));
    }
  fs::remove_all(folder);
  return 0;
}
