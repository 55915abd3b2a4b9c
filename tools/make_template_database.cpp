// Writes the upgrade template "files/VARAVIDA4_VE.rivoz" at build time: the data database of the
// present layout without rows, built from the same schema scripts as every other data database.
#include "db/Schema.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <exception>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 2)
        return 2;
    try {
        QFile::remove(arguments.at(1));
        kovra::db::schema::createDataDatabase(arguments.at(1), kovra::db::schema::DataContent::Empty);
    } catch (const std::exception& error) {
        QTextStream(stderr) << QString::fromUtf8(error.what()) << '\n';
        return 1;
    }
    return 0;
}
