#pragma once
// Some checks read a file the program wrote with a Linux program (python3-xlrd, poppler's pdfinfo and
// pdftotext). The Windows build's tests run under Wine, which cannot start those; there such a check
// is left out, and scripts/compare-windows-cli.sh compares the Windows program's files with the Linux
// program's instead.
#include <QTest>

#ifdef Q_OS_WIN
#define CALVEX_NEEDS_LINUX_TOOL(tool) \
    QSKIP(tool " runs on Linux only (the Windows files are compared with Linux's by scripts/compare-windows-cli.sh)")
#else
#define CALVEX_NEEDS_LINUX_TOOL(tool) \
    do {                              \
    } while (false)
#endif
