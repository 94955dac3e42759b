// The Reed-Solomon code of the recovery file over GF(2^8) (isa-l): a Cauchy generator matrix of
// k data rows (the identity) and m parity rows, encoding the k data blocks of a stripe into its
// m parity blocks, and rebuilding lost data blocks from any k blocks of a stripe that are intact.
#pragma once

#include <cstdint>
#include <vector>

namespace salvor {

class TErasureCode {
 public:
  TErasureCode(int32_t data, int32_t parity);

  int32_t Data() const { return data_; }
  int32_t Parity() const { return parity_; }
  // The m parity blocks of len bytes of the k data blocks.
  void Encode(const uint8_t* const* data, uint8_t* const* parity, int32_t len) const;
  // Rebuilds the data blocks at positions lost (0 to k - 1) from k intact blocks: rows[i] is the
  // row of sources[i] (0 to k - 1 data, k + p parity p). False when those rows cannot give them
  // (never for k distinct rows of this code).
  bool Rebuild(const std::vector<int32_t>& rows, uint8_t* const* sources,
               const std::vector<int32_t>& lost, uint8_t* const* out, int32_t len) const;

 private:
  int32_t data_, parity_;
  std::vector<uint8_t> matrix_;  // (k + m) x k
  std::vector<uint8_t> tables_;  // the parity rows' expanded tables
};

}  // namespace salvor
