#pragma once
// Registry of Qt Test classes so that one executable per folder can run several classes.
// Use CALVEX_TEST(ClassName) after the class definition in its .cpp file.
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace calvex::test {

struct Entry {
    const char *name;
    std::function<std::unique_ptr<QObject>()> make;
};

inline std::vector<Entry> &registry()
{
    static std::vector<Entry> entries;
    return entries;
}

template <typename T>
struct Registrar {
    explicit Registrar(const char *name)
    {
        registry().push_back({name, [] { return std::unique_ptr<QObject>(new T); }});
    }
};

} // namespace calvex::test

#define CALVEX_TEST(Class) static ::calvex::test::Registrar<Class> calvexTestRegistrar_##Class(#Class);
