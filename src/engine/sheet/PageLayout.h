#pragma once
// PageLayout: the page setup a grid keeps with its sheet and that the document file stores
// (margins, report titles, page headers and footers, print range, paper and scaling).
#include <QString>
#include <vector>

namespace calvex {

struct PageLayout {
    // Filled by the page-layout records of the document file; the printer reads it.
};

} // namespace calvex
