/*
 * Hooks the scripted prompter so that each box it records also notes the progress title visible
 * then.
 */
#include "support/ProgressWatch.h"

#include "libs/common/ProgressWindow.h"
#include "support/ScreenDriver.h"
#include "support/ScriptedPrompter.h"

#include <QLabel>

namespace kovra::test {

ProgressWatch::ProgressWatch(ScriptedPrompter& prompter)
{
    // Takes the prompter's single hook and captures this watch, which must outlive later boxes.
    prompter.whileShown = [this](const ScriptedPrompter::Shown&) {
        bands << visibleProgressBand();
    };
}

QString visibleProgressBand()
{
    const auto* window = visibleWindow<common::ProgressWindow>();
    return window ? child<QLabel>(window, "titleBand")->text() : QString();
}

} // namespace kovra::test
