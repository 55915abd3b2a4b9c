#pragma once

#include <QSize>
#include <QString>

namespace kovra::common {

// The answer buttons of a question.
enum class Answers { YesNo, OkCancel };

// The fixed frame of a screen: its size, the text of its title band and its return question.
struct ScreenFrame {
    QSize size;
    QString band;
    QString returnQuestion;
    Answers returnAnswers = Answers::OkCancel;
};

} // namespace kovra::common
