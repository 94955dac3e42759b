/*
 * Writes a recovery file. The layout comes from the header and its shape. Data blocks are gathered
 * band by band, each band is encoded with TErasureCode, and parity blocks and per-stripe digest
 * rows are written at their offsets. A running hash over the header and the digest rows is written
 * last, at TableDigestOffset.
 */
#include "integrity/RecoveryEncoder.h"

#include <algorithm>
#include <cstring>

#include "integrity/ErasureCode.h"

namespace salvor {

namespace {

void WriteAt(TByteFile& out, int64_t offset, const void* bytes, size_t count) {
  out.Seek(offset);
  out.Write(bytes, static_cast<int32_t>(count));
}

}  // namespace

int64_t RecoveryBandStripes(int32_t data, int32_t parity) {
  // This is the number of stripes handled at once, about 4096 blocks per band, kept between 1 and
  // 256. For k = 20 and m = 4 it is 170.
  return std::clamp<int64_t>(4096 / std::max(data + parity, 1), 1, 256);
}

void WriteRecoveryFile(TStreamParts& parts, const TArchiveIdentity& identity, int32_t percent,
                       TByteFile& out, const std::function<void()>& step) {
  std::vector<int64_t> volumes;
  for (size_t v = 0; v < parts.Count(); ++v) volumes.push_back(parts.VolumeLength(v));
  // Adapts the parts' Read to TReadAt so that both overloads share one body.
  const TReadAt read = [&parts](int64_t offset, char* bytes, size_t count) {
    parts.Read(offset, bytes, count);
  };
  WriteRecoveryFile(read, volumes, identity, percent, out, step);
}

void WriteRecoveryFile(const TReadAt& read, const std::vector<int64_t>& volumes,
                       const TArchiveIdentity& identity, int32_t percent, TByteFile& out,
                       const std::function<void()>& step) {
  TRecoveryHeader header;
  header.identity = identity;
  header.percent = percent;
  header.volumes = volumes;
  const int64_t length = header.StreamLength();
  header.shape = RecoveryShapeFor(length, percent);
  const TRecoveryShape& shape = header.shape;
  const int32_t k = shape.data, m = shape.parity, size = shape.block_size;
  const auto block = static_cast<size_t>(size);
  // Each stripe's row holds one 16-byte digest for each of its k + m blocks.
  const size_t row = static_cast<size_t>(k + m) * sizeof(TDigest);
  const TErasureCode code(k, m);

  const std::string head = EncodeRecoveryHeader(header);
  TStreamHash table_hash;
  // The table hash covers the header bytes first and then every digest row, in stripe order.
  table_hash.Update(head.data(), head.size());
  WriteAt(out, 0, head.data(), head.size());

  const int64_t band = RecoveryBandStripes(k, m);
  std::vector<uint8_t> run(static_cast<size_t>(band) * block);
  // Stripe q of the band: its k data blocks from (q * k) * B, its m parity blocks from
  // (q * m) * B.
  std::vector<uint8_t> data(static_cast<size_t>(band * k) * block);
  std::vector<uint8_t> parity(static_cast<size_t>(band * m) * block);
  std::vector<uint8_t*> inputs(static_cast<size_t>(band * k)), outputs(static_cast<size_t>(band * m));
  for (size_t i = 0; i < inputs.size(); ++i) inputs[i] = data.data() + i * block;
  for (size_t i = 0; i < outputs.size(); ++i) outputs[i] = parity.data() + i * block;
  std::vector<uint8_t> table(static_cast<size_t>(band) * row);
  const std::vector<uint8_t> zeros(block, 0);
  const TDigest zero_digest = DigestOf(zeros.data(), block);

  int64_t table_at = header.TableOffset(), parity_at = header.ParityOffset();
  for (int64_t first_stripe = 0; first_stripe < shape.stripes; first_stripe += band) {
    const int64_t stripes = std::min(band, shape.stripes - first_stripe);
    for (int32_t j = 0; j < k; ++j) {
      // Position j of the band's stripes: blocks first .. first + stripes - 1 of the stream.
      const int64_t first = j * shape.stripes + first_stripe;
      // Counts how many of those blocks exist. Positions past the stream's last block get zero
      // blocks.
      const int64_t real = std::clamp<int64_t>(shape.blocks - first, 0, stripes);
      if (real > 0) {
        // The last block of the stream is padded with zeros.
        const int64_t at = first * size;
        // The read stops at the stream's end, and the memset pads the rest of the last block with
        // zeros.
        const int64_t count = std::min<int64_t>(real * size, length - at);
        read(at, reinterpret_cast<char*>(run.data()), static_cast<size_t>(count));
        std::memset(run.data() + count, 0,
                    static_cast<size_t>(real) * block - static_cast<size_t>(count));
      }
      for (int64_t q = 0; q < stripes; ++q) {
        uint8_t* to = inputs[q * k + j];
        if (q < real) {
          std::memcpy(to, run.data() + q * size, block);
        } else {
          std::memset(to, 0, block);
        }
        // A zero block past the stream uses the precomputed digest.
        const TDigest digest = q < real ? DigestOf(to, block) : zero_digest;
        std::memcpy(table.data() + q * row + j * sizeof(TDigest), digest.data(), digest.size());
      }
    }
    for (int64_t q = 0; q < stripes; ++q) {
      code.Encode(inputs.data() + q * k, outputs.data() + q * m, size);
      for (int32_t p = 0; p < m; ++p) {
        const TDigest digest = DigestOf(outputs[q * m + p], block);
        std::memcpy(table.data() + q * row + (k + p) * sizeof(TDigest), digest.data(),
                    digest.size());
      }
    }
    const size_t table_bytes = static_cast<size_t>(stripes) * row;
    WriteAt(out, table_at, table.data(), table_bytes);
    // Rows are hashed exactly as they are written, so the table digest covers the file's table
    // bytes.
    table_hash.Update(table.data(), table_bytes);
    table_at += static_cast<int64_t>(table_bytes);
    const size_t parity_bytes = static_cast<size_t>(stripes * m) * block;
    WriteAt(out, parity_at, parity.data(), parity_bytes);
    parity_at += static_cast<int64_t>(parity_bytes);
    // step is called once per band, after its table and parity are written.
    if (step) step();
  }
  const TDigest digest = table_hash.Digest();
  // Written last, once every table row has been hashed.
  WriteAt(out, header.TableDigestOffset(), digest.data(), digest.size());
}

}  // namespace salvor
