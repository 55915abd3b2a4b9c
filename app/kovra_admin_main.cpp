/*
 * Entry point of the command line tool: wires the standard streams to runCommand, whose result
 * becomes the exit status.
 */
#include "app/admin/AdminCommands.h"
#include "base/ProgramFolder.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream in(stdin);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // mid(1) drops the program's own name.
    return kovra::admin::runCommand(app.arguments().mid(1), kovra::db::ProgramFolder::ofApplication(), in,
                                    out, err);
}
