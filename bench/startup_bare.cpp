// The reference of bench_startup: a bare Qt Widgets program that shows one window and ends once it is
// shown.
#include "bench/QuitWhenShown.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    kovra::bench::QuitWhenShown quit;
    app.installEventFilter(&quit);
    QWidget window;
    window.setWindowTitle(QStringLiteral("KOVRA-ZAD4"));
    window.resize(400, 300);
    window.show();
    return QApplication::exec();
}
