#pragma once

namespace kovra::common {

// Loads Qt's own Japanese texts (the buttons of message boxes and file dialogs, the calendar's
// tool tips), installed with Qt. False when they are not there; the program then runs with Qt's
// English texts.
bool installQtTranslations();

} // namespace kovra::common
