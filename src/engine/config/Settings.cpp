#include "engine/config/Settings.h"

namespace calvex {

Settings &Settings::running()
{
    static Settings settings;
    return settings;
}

} // namespace calvex
