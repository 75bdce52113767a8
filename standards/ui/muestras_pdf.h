#pragma once
// The PDFs of the four sample standards: short notes of the program's own that summarise what
// each standard covers, with a real text layer, so that a new library can be searched and read.
#include <string>

#include "standards/norma.h"

namespace cx::normas {

// The bytes of the sample's PDF; empty for an entry that is no sample.
std::string pdfDeMuestra(const Norma& muestra);

}  // namespace cx::normas
