// Start-up: `kovra` from its start to the login window shown and painted, against a bare Qt Widgets
// program that shows one window, both ending as soon as their window is up (QuitWhenShown). The
// program runs in a program folder of its own that `kovra-admin init` prepared, with the
// administrator's password set, so that it goes straight to the login window. Rounds alternate which
// program starts first. Goal: at most 1.5 times the bare program. A second comparison puts the login
// window beside the bare program showing one line of Japanese, to tell what any Japanese window costs
// from what is ours.
// Usage: bench_startup [rounds] (default 21). QT_QPA_PLATFORM is taken as set, offscreen when unset.

#include "bench/BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <exception>
#include <stdexcept>

using namespace kovra;

namespace {

void copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString target = to + u'/' + QDir(from).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).path());
        bench::copyFile(file, target);
    }
}

void runAdmin(const QString& admin, const QStringList& arguments, const QByteArray& input = {})
{
    QProcess process;
    process.start(admin, arguments);
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        throw std::runtime_error(QStringLiteral("kovra-admin %1 failed: %2")
                                     .arg(arguments.join(u' '), QString::fromUtf8(process.readAll()))
                                     .toStdString());
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    try {
        const int rounds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 21;
        QTemporaryDir folder;
        const QString program = folder.filePath(QStringLiteral("kovra"));
        const QString admin = folder.filePath(QStringLiteral("kovra-admin"));
        bench::copyFile(QStringLiteral(KOVRA_STARTUP_PROGRAM), program);
        bench::copyFile(QStringLiteral(KOVRA_ADMIN), admin);
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(admin, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        copyFolder(QStringLiteral(KOVRA_FILES), folder.filePath(QStringLiteral("files")));
        runAdmin(admin, {QStringLiteral("init")});
        runAdmin(admin, {QStringLiteral("set-admin-password")}, "bench-password\n");

        const QString log = folder.filePath(QStringLiteral("child.log"));
        const auto msOf = [&](const QString& path, const QStringList& arguments = {}) {
            return bench::runChild(path, arguments, log, bench::ChildPeak::MaxResidentSet).ms;
        };
        const QString bare = QStringLiteral(KOVRA_STARTUP_BARE);
        const QStringList japanese{QStringLiteral("職員IDとパスワードを入力してください。")};
        // One start of each unmeasured: the first start reads the libraries from the disk.
        msOf(program);
        msOf(bare, japanese);
        const bench::Comparison comparison = bench::Comparison::run(
            rounds, [&] { return msOf(program); }, [&] { return msOf(bare); });
        const bench::Comparison withText = bench::Comparison::run(
            rounds, [&] { return msOf(program); }, [&] { return msOf(bare, japanese); });
        out << "platform " << qgetenv("QT_QPA_PLATFORM") << ": login window against a bare window\n"
            << comparison.summary(QStringLiteral("bare")) << "\n"
            << "login window against a bare window with one line of Japanese\n"
            << withText.summary(QStringLiteral("bare with Japanese")) << "\n";
        const bool met = comparison.ratio() <= 1.5;
        out << "goal: at most 1.5 times the bare window: " << bench::verdict(met) << "\n";
        return met ? 0 : 1;
    } catch (const std::exception& error) {
        out << "bench_startup: " << QString::fromUtf8(error.what()) << "\n";
        return 2;
    }
}
