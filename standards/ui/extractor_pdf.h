#pragma once
// The text layer of a PDF through Poppler: each page's text in reading order.
#include "standards/biblioteca.h"

namespace cx::normas {

class ExtractorPdf : public ExtractorTexto {
public:
    Result<std::vector<std::string>> paginas(std::string_view pdf) override;
};

}  // namespace cx::normas
