// `kovra` as it starts, ending once the login window is shown (bench_startup).
#include "app/Program.h"
#include "bench/QuitWhenShown.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    kovra::bench::QuitWhenShown quit;
    app.installEventFilter(&quit);
    return kovra::app::launch();
}
