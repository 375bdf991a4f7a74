#pragma once
// ColorChooser: the full colour dialog of the format commands, taking and giving Windows colour
// values. Tests set a script that answers instead of the dialog.
#include <QtGlobal>
#include <functional>

class QWidget;

namespace calvex {

class ColorChooser {
public:
    // Shows the dialog starting at `initial`; true and *chosen set on OK.
    static bool choose(QWidget *parent, quint32 initial, quint32 *chosen);

    // The script gets the initial colour and returns the chosen one, or false for Cancel.
    using Script = std::function<bool(quint32 initial, quint32 *chosen)>;
    static void setScript(Script script);
};

} // namespace calvex
