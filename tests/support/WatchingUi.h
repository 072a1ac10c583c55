// A scripted person who may do something more while each message is up: note what is on the
// screen, or press a key that was typed ahead.
#pragma once

#include "platform/ui/ScriptedUi.h"

#include <functional>

namespace dv::test {

class WatchingUi : public ScriptedUi {
public:
    std::function<void()> watch;
    int MsgBox(const QString& prompt, int buttons, const QString& title) override
    {
        if (watch)
            watch();
        return ScriptedUi::MsgBox(prompt, buttons, title);
    }
};

}  // namespace dv::test
