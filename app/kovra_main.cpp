#include "app/Program.h"
#include "base/ProgramFolder.h"
#include "libs/common/Appearance.h"
#include "libs/common/Translations.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const kovra::db::ProgramFolder folder = kovra::db::ProgramFolder::ofApplication();
    QApplication::setWindowIcon(QIcon(folder.file(QStringLiteral("files/wolt.ico"))));
    kovra::common::applyApplicationFont();
    kovra::common::installQtTranslations();
    return kovra::app::run(folder);
}
