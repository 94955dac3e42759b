// integrity_bench: what the check file costs and how fast `verify --quick` reads.
//   - XXH3-128 of the bytes as the backup hashes them (a file's content as it is read, the stored
//     stream as it is appended, by 1 MiB blocks), next to the LZSS compression of the same bytes
//     on one core: the share of a backup's time the checksums take (goal: under 3%);
//   - the digest of a volume file read from the page cache, as `verify --quick` computes it
//     (goal: at least 1 GB/s).
// Usage: integrity_bench [MEGABYTES] (default 64; the volume file is 8 times as large, at most
// 1024 MB, in $TMPDIR).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/BenchSupport.h"
#include "compression/TLzssCodec.h"
#include "integrity/Checksum.h"
#include "platform/TByteFile.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// The bytes compressed and the stored stream's length.
double CompressSeconds(const std::string& bytes, size_t& stored) {
  salvor::lzss::TLzssCodec codec;
  if (!codec.Startup()) return -1;
  size_t at = 0;
  stored = 0;
  const auto start = Clock::now();
  codec.ResetStream(
      [&](uint8_t* block) {
        const size_t n = std::min<size_t>(bytes.size() - at, salvor::kLzssBlockSize);
        std::copy(bytes.data() + at, bytes.data() + at + n, block);
        at += n;
        return static_cast<int32_t>(n);
      },
      [&](const uint8_t*, int32_t count) { stored += static_cast<size_t>(count); });
  codec.Compress();
  return Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace salvor;
  const size_t mb = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 64;
  const size_t size = mb * 1024 * 1024;
  std::string bytes = bench::Words(size / 2, 1) + bench::Binary(size - size / 2, 2);

  size_t stored = 0;
  const double compress = CompressSeconds(bytes, stored);

  // Content: the file's bytes in the codec's blocks; stored stream: entry and volume hashes over
  // the stored length (the stream is hashed twice: the entry's digest and the volume's blocks).
  const auto start = Clock::now();
  TStreamHash content;
  for (size_t at = 0; at < size; at += kLzssBlockSize) {
    content.Update(bytes.data() + at, std::min<size_t>(kLzssBlockSize, size - at));
  }
  TStreamHash entry;
  TVolumeHash volume;
  const size_t piece = 65536;
  for (size_t at = 0; at < stored && at < size; at += piece) {
    const size_t n = std::min(piece, std::min(stored, size) - at);
    entry.Update(bytes.data() + at, n);
    volume.Write(static_cast<int64_t>(at), bytes.data() + at, n);
  }
  const TDigest digest = volume.Finish(static_cast<int64_t>(std::min(stored, size)));
  const double hashing = Seconds(start);
  std::printf("%zu MB: LZSS compression %.2f s (%.1f MB/s), checksums %.3f s (%.0f MB/s of "
              "content): %.2f%% of the compression time (goal < 3%%) %s\n",
              mb, compress, static_cast<double>(mb) / compress, hashing,
              static_cast<double>(mb) / hashing, 100.0 * hashing / compress,
              DigestHex(digest).substr(0, 8).c_str());

  // A volume file read from the page cache.
  const char* tmp = std::getenv("TMPDIR");
  const std::filesystem::path file =
      std::filesystem::path(tmp != nullptr ? tmp : "/tmp") / "integrity_bench.ZPV";
  const size_t copies = std::min<size_t>(8, std::max<size_t>(1, 1024 / std::max<size_t>(mb, 1)));
  {
    TByteFile out(file.string(), TOpenMode::Create);
    for (size_t k = 0; k < copies; ++k) {
      for (size_t at = 0; at < size; at += piece) {
        out.Write(bytes.data() + at, static_cast<int32_t>(std::min(piece, size - at)));
      }
    }
    out.Close();
  }
  VolumeFileDigest(file.string());  // into the page cache
  const auto read_start = Clock::now();
  int64_t length = 0;
  VolumeFileDigest(file.string(), &length);
  const double read = Seconds(read_start);
  std::filesystem::remove(file);
  std::printf("volume digest from the page cache: %lld MB in %.3f s, %.2f GB/s (goal >= 1)\n",
              static_cast<long long>(length >> 20), read,
              static_cast<double>(length) / read / 1e9);
  return 0;
}
