// Renames a ward and a surgeon that many surgery records refer to, through the masters' own save
// steps (the master row and its T_OPE references in one transaction), and prints the time per row
// rewritten. A rename with a tenth of the references in the same database is the reference: the two
// take turns, each renaming its code back and forth, in rounds that alternate which goes first, and
// the time per row is compared (medians, and the median of the rounds' ratios with their spread) to
// show whether the rewrite slows down as it grows. After every rename, outside the timing, the
// renamed code must be on every row that referred to the old one.
// Usage: bench_master_rename [records] (default 1,000,000; a tenth of them refer to the renamed keys)
// [rounds] (default 5).

#include "bench/BenchSupport.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "demo/DemoData.h"
#include "libs/user_master/UserStore.h"
#include "libs/ward_master/WardStore.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <exception>
#include <functional>
#include <stdexcept>
#include <utility>

using namespace kovra;

namespace {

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

// A code that a number of records refer to, renamed back and forth between two codes.
struct RenamedKey {
    QString current;
    QString other;
    int rows = 0;
};

// The master's own rename from the first code to the second, prepared as its dialog prepares it: the
// save step it returns is what is timed.
using Rename = std::function<std::function<master::Refusal()>(const QString&, const QString&)>;

// Renames the key to its other code; returns the milliseconds per 1,000 rows rewritten, having
// checked (outside the timing) that `column` of T_OPE holds the new code on every one of them.
double renameRound(db::Connection& data, RenamedKey& key, const QString& column, const Rename& rename)
{
    const std::function<master::Refusal()> save = rename(key.current, key.other);
    master::Refusal refusal;
    const double ms = bench::msOf([&] { refusal = save(); });
    if (refusal)
        throw std::runtime_error(refusal->toStdString());
    std::swap(key.current, key.other);
    if (data.scalar(QStringLiteral("SELECT count(*) FROM T_OPE WHERE %1 = ?").arg(column), {key.current})
            .toInt() != key.rows)
        throw std::runtime_error("the rename did not move every record");
    return ms * 1000 / key.rows;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int records = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1'000'000;
    const int rounds = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 5;
    QTextStream out(stdout);
    try {
        QTemporaryDir folder;
        const QString path = folder.path() + QStringLiteral("/rename.db");
        db::schema::createDataDatabase(path, db::schema::DataContent::Installed);
        db::Connection data(path);
        demo::Options options;
        options.records = records;
        options.today = QDate(2026, 6, 15);
        const double generatingSeconds = bench::secondsOf([&] { demo::generate(data, options); });
        out << QStringLiteral("%1 surgery records generated in %2 s\n")
                   .arg(records)
                   .arg(generatingSeconds, 0, 'f', 1);
        out.flush();

        const int fewRows = refer(data, 100, 1, QStringLiteral("REFW"), QStringLiteral("REFD"));
        const int manyRows = refer(data, 10, 0, QStringLiteral("BENCHW"), QStringLiteral("BENCHD"));
        const auto compare = [&](const QString& what, const QString& column, const QString& few,
                                 const QString& many, const Rename& rename) {
            RenamedKey fewKey{few, few + u'2', fewRows};
            RenamedKey manyKey{many, many + u'2', manyRows};
            const bench::Comparison comparison = bench::Comparison::run(
                rounds, [&] { return renameRound(data, manyKey, column, rename); },
                [&] { return renameRound(data, fewKey, column, rename); });
            out << QStringLiteral("%1, time per 1,000 rows rewritten (%2 rows/s with %3 rows):\n  %4\n")
                       .arg(what)
                       .arg(1e6 / bench::median(comparison.ours), 0, 'f', 0)
                       .arg(manyRows)
                       .arg(comparison.summary(QStringLiteral("%1 rows").arg(fewRows),
                                               QStringLiteral("%1 rows").arg(manyRows)));
            out.flush();
        };
        compare(QStringLiteral("ward rename"), QStringLiteral("WARD_CD"), QStringLiteral("REFW"),
                QStringLiteral("BENCHW"), [&](const QString& from, const QString& to) {
                    return [&data, from, to] {
                        return ward_master::updateWard(data, from, {to, from, QStringLiteral("99"), true});
                    };
                });
        compare(QStringLiteral("surgeon rename"), QStringLiteral("OPE_DOCTOR"), QStringLiteral("REFD"),
                QStringLiteral("BENCHD"), [&](const QString& from, const QString& to) {
                    user_master::UserForm form = *user_master::readUser(data, from);
                    form.id = to;
                    return [&data, from, form] {
                        return user_master::updateUser(data, from, form);
                    };
                });
    } catch (const std::exception& error) {
        QTextStream(stderr) << QString::fromStdString(error.what()) << '\n';
        return 1;
    }
    return 0;
}
