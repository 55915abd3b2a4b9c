// The references of bench_startup: a bare Qt Widgets program that shows one window and ends once it
// is shown. Given a text, the window shows it in a label: the floor of any window with Japanese text
// (fontconfig read and a CJK font opened and drawn), which a blank window never pays.
#include "bench/QuitWhenShown.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    kovra::bench::QuitWhenShown quit;
    app.installEventFilter(&quit);
    QLabel window(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    window.setWindowTitle(QStringLiteral("KOVRA-ZAD4"));
    window.resize(400, 300);
    window.show();
    return QApplication::exec();
}
