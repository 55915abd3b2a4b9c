#pragma once

#include <QStringList>

namespace kovra::test {

class ScriptedPrompter;

// Notes, for every box the scripted prompter shows, the title band of the progress window on screen
// at that moment ("" when none): what a long job's messages were shown over.
class ProgressWatch {
public:
    explicit ProgressWatch(ScriptedPrompter& prompter);

    QStringList bands;
};

// The title band of the visible progress window, "" when none is on screen.
QString visibleProgressBand();

} // namespace kovra::test
