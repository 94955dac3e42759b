// Changes the records of a 107 set as a hostile or damaged writer would, and packs them again
// alone, with a frame, a digest and lengths that agree: what the reader then meets is the records
// themselves, not a damaged frame.
#pragma once

#include <functional>
#include <string>

#include "archive/PackedCatalogue.h"

namespace salvor::test {

// The set's sections and records as 106 lays them out, and where each lies among them.
TBaseCatalogue UnpackedRecords(const std::string& first_volume);

// The bytes of the 107 stream in first_volume (a set of one volume) with its catalogue
// unpacked, passed through edit (which may change any byte of the records but not their
// lengths) and packed again alone.
std::string WithRecordsEdited(const std::string& first_volume,
                              const std::function<void(TBaseCatalogue&)>& edit);

}  // namespace salvor::test
