// Runs every test class registered in this executable. A class name given as the first argument
// runs that class alone; further arguments go to Qt Test (test functions, -v2, ...).
#include "support/TestRegistry.h"

#include <QTest>
#ifdef CALVEX_TEST_GUI
#include <QApplication>
using TestApp = QApplication;
#else
#include <QCoreApplication>
using TestApp = QCoreApplication;
#endif
#include <cstring>

int main(int argc, char **argv)
{
    TestApp app(argc, argv);
    const char *only = nullptr;
    std::vector<char *> args{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (i == 1 && argv[i][0] != '-' && std::strchr(argv[i], '(') == nullptr) {
            bool isClass = false;
            for (const auto &e : calvex::test::registry())
                isClass = isClass || std::strcmp(e.name, argv[i]) == 0;
            if (isClass) {
                only = argv[i];
                continue;
            }
        }
        args.push_back(argv[i]);
    }
    int failures = 0;
    for (const auto &entry : calvex::test::registry()) {
        if (only && std::strcmp(entry.name, only) != 0)
            continue;
        auto object = entry.make();
        failures += QTest::qExec(object.get(), int(args.size()), args.data());
    }
    return failures == 0 ? 0 : 1;
}
