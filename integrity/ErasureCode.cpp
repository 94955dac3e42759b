/*
 * Wraps the isa-l Reed-Solomon routines. The constructor builds a Cauchy matrix of k + m rows and
 * expands its parity rows into tables that Encode uses. Rebuild inverts the rows of the given
 * sources and expands only the inverse rows of the lost blocks, so one encode call produces them.
 */
#include "integrity/ErasureCode.h"

#include <cstddef>

#include <isa-l/erasure_code.h>

namespace salvor {

TErasureCode::TErasureCode(int32_t data, int32_t parity)
    : data_(data),
      parity_(parity),
      matrix_(static_cast<std::size_t>((data + parity) * data)),
      tables_(static_cast<std::size_t>(32 * data * parity)) {
  gf_gen_cauchy1_matrix(matrix_.data(), data + parity, data);
  // Only the m parity rows, which follow the k * k identity part, are expanded.
  ec_init_tables(data, parity, matrix_.data() + data * data, tables_.data());
}

void TErasureCode::Encode(const uint8_t* const* data, uint8_t* const* parity, int32_t len) const {
  ec_encode_data(len, data_, parity_, const_cast<uint8_t*>(tables_.data()),
                 const_cast<uint8_t**>(data), const_cast<uint8_t**>(parity));
}

bool TErasureCode::Rebuild(const std::vector<int32_t>& rows, uint8_t* const* sources,
                           const std::vector<int32_t>& lost, uint8_t* const* out,
                           int32_t len) const {
  const int32_t k = data_;
  // Nothing lost counts as success. A number of sources other than k returns false.
  if (static_cast<int32_t>(rows.size()) != k || lost.empty()) return lost.empty();
  std::vector<uint8_t> chosen(static_cast<std::size_t>(k * k)), inverse(static_cast<std::size_t>(k * k));
  for (int32_t i = 0; i < k; ++i) {
    // Copies the generator rows of the chosen sources; their inverse turns the sources back into
    // the data blocks.
    for (int32_t j = 0; j < k; ++j) chosen[i * k + j] = matrix_[rows[i] * k + j];
  }
  if (gf_invert_matrix(chosen.data(), inverse.data(), k) != 0) return false;
  const auto count = static_cast<int32_t>(lost.size());
  std::vector<uint8_t> decode(static_cast<std::size_t>(count * k));
  for (int32_t i = 0; i < count; ++i) {
    // Keeps only the inverse rows of the lost positions. For k = 4 and lost = {2}, that is row 2
    // alone.
    for (int32_t j = 0; j < k; ++j) decode[i * k + j] = inverse[lost[i] * k + j];
  }
  std::vector<uint8_t> tables(static_cast<std::size_t>(32 * k * count));
  ec_init_tables(k, count, decode.data(), tables.data());
  // Multiplying the sources by those rows yields the lost blocks, in the order given in lost.
  ec_encode_data(len, k, count, tables.data(), const_cast<uint8_t**>(sources),
                 const_cast<uint8_t**>(out));
  return true;
}

}  // namespace salvor
