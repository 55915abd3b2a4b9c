// Renames a ward and a surgeon that many surgery records refer to, through the masters' own save
// steps (the master row and its T_OPE references in one transaction), and prints the time and the
// rows rewritten per second. A rename with a tenth of the references in the same database is the
// reference: the ratio of the time per row shows whether the rewrite slows down as it grows.
// Usage: bench_master_rename [records] (default 1,000,000; a tenth of them refer to the renamed keys).

#include "db/Connection.h"
#include "db/Schema.h"
#include "demo/DemoData.h"
#include "libs/user_master/UserStore.h"
#include "libs/ward_master/WardStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <exception>
#include <functional>
#include <stdexcept>

using namespace kovra;

namespace {

struct Timing {
    int rows = 0;
    double seconds = 0;
    double rowsPerSecond() const { return rows / seconds; }
    double secondsPerRow() const { return seconds / rows; }
};

// Points the surgery records whose number leaves `remainder` when divided by `step` at a new ward
// and a new surgeon, in one statement.
int refer(db::Connection& data, int step, int remainder, const QString& ward, const QString& surgeon)
{
    data.write([&] {
        data.exec(QStringLiteral(
                      "INSERT INTO M_WARD (WARD_CD, WARD_NAME, WARD_FLG, WARD_ORDER) VALUES (?, ?, 1, 99)"),
                  {ward, ward});
        data.exec(QStringLiteral("INSERT INTO M_USER (USER_ID, USER_NAME, JOB) VALUES (?, ?, '医師')"),
                  {surgeon, surgeon});
        data.exec(QStringLiteral("UPDATE T_OPE SET WARD_CD = ?, OPE_DOCTOR = ? WHERE OPE_NO % ? = ?"),
                  {ward, surgeon, step, remainder});
    });
    return data.scalar(QStringLiteral("SELECT count(*) FROM T_OPE WHERE WARD_CD = ?"), {ward}).toInt();
}

Timing timed(int rows, const std::function<master::Refusal()>& rename)
{
    QElapsedTimer timer;
    timer.start();
    if (const master::Refusal refusal = rename())
        throw std::runtime_error(refusal->toStdString());
    return {rows, double(timer.nsecsElapsed()) / 1e9};
}

Timing renameWard(db::Connection& data, const QString& from, const QString& to, int rows)
{
    ward_master::WardForm form{to, from, QStringLiteral("99"), true};
    return timed(rows, [&] { return ward_master::updateWard(data, from, form); });
}

Timing renameSurgeon(db::Connection& data, const QString& from, const QString& to, int rows)
{
    user_master::UserForm form = *user_master::readUser(data, from);
    form.id = to;
    return timed(rows, [&] { return user_master::updateUser(data, from, form); });
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int records = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1'000'000;
    QTextStream out(stdout);
    try {
        QTemporaryDir folder;
        const QString path = folder.path() + QStringLiteral("/rename.db");
        db::schema::createDataDatabase(path, db::schema::DataContent::Installed);
        db::Connection data(path);
        demo::Options options;
        options.records = records;
        options.today = QDate(2026, 6, 15);
        QElapsedTimer generating;
        generating.start();
        demo::generate(data, options);
        out << QStringLiteral("%1 surgery records generated in %2 s\n")
                   .arg(records)
                   .arg(double(generating.nsecsElapsed()) / 1e9, 0, 'f', 1);
        out.flush();

        const int fewRows = refer(data, 100, 1, QStringLiteral("REFW"), QStringLiteral("REFD"));
        const int manyRows = refer(data, 10, 0, QStringLiteral("BENCHW"), QStringLiteral("BENCHD"));
        const auto report = [&](const QString& what, const Timing& reference, const Timing& full) {
            out << QStringLiteral("%1: %2 rows rewritten in %3 s, %4 rows/s; reference %5 rows in %6 s; "
                                  "time per row full / reference: %7\n")
                       .arg(what)
                       .arg(full.rows)
                       .arg(full.seconds, 0, 'f', 3)
                       .arg(full.rowsPerSecond(), 0, 'f', 0)
                       .arg(reference.rows)
                       .arg(reference.seconds, 0, 'f', 3)
                       .arg(full.secondsPerRow() / reference.secondsPerRow(), 0, 'f', 2);
            out.flush();
        };
        const Timing wardReference =
            renameWard(data, QStringLiteral("REFW"), QStringLiteral("REFW2"), fewRows);
        const Timing ward = renameWard(data, QStringLiteral("BENCHW"), QStringLiteral("BENCHW2"), manyRows);
        report(QStringLiteral("ward rename"), wardReference, ward);
        const Timing surgeonReference =
            renameSurgeon(data, QStringLiteral("REFD"), QStringLiteral("REFD2"), fewRows);
        const Timing surgeon =
            renameSurgeon(data, QStringLiteral("BENCHD"), QStringLiteral("BENCHD2"), manyRows);
        report(QStringLiteral("surgeon rename"), surgeonReference, surgeon);

        const int moved =
            data.scalar(QStringLiteral("SELECT count(*) FROM T_OPE WHERE WARD_CD = ? AND OPE_DOCTOR = ?"),
                        {QStringLiteral("BENCHW2"), QStringLiteral("BENCHD2")})
                .toInt();
        if (moved != manyRows)
            throw std::runtime_error("the rename did not move every record");
    } catch (const std::exception& error) {
        QTextStream(stderr) << QString::fromStdString(error.what()) << '\n';
        return 1;
    }
    return 0;
}
