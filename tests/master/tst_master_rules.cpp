/*
 * Exercises the rules behind the master screens without opening a screen: checks on typed text,
 * key renames that carry surgery records along, refusals by the writes themselves, literal
 * searching and the code length setting. A slot ending in _data supplies the rows for the test of
 * the same name, and Qt Test runs that test once for each row. The tests that need a database
 * build their own ProgramFolderFixture and take a connection from it, so inserted rows and
 * triggers don't reach the next run. The fixture is declared ahead of the connection, which
 * therefore closes first.
 */
#include "db/DbError.h"
#include "db/Settings.h"
#include "libs/master/CodeLength.h"
#include "libs/master/FieldChecks.h"
#include "libs/master/ListQuery.h"
#include "libs/master/MasterStore.h"
#include "libs/patient_master/PatientRules.h"
#include "libs/user_master/UserRules.h"
#include "libs/ward_master/WardRules.h"
#include "support/ProgramFolderFixture.h"

#include <QtTest>

using namespace kovra;

namespace {

// Test rows name a master by its table, and this turns the name into the description that the
// store functions take. Wards are the fallback, so a further master needs its own branch here or
// its rows would run against M_WARD.
const master::KeyedMaster& keyed(const QString& table)
{
    if (table == QLatin1String("M_USER"))
        return user_master::userMaster();
    if (table == QLatin1String("M_PREF"))
        return patient_master::patientMaster();
    return ward_master::wardMaster();
}

// The values bind to the question marks in order; a statement without any takes an empty list.
int count(db::Connection& data, const QString& sql, const QVariantList& values)
{
    return data.scalar(sql, values).toInt();
}

// Makes every later change of a T_OPE row fail, as a full disk or a broken database would.
void refuseRewrites(db::Connection& data)
{
    // The two engines need different trigger syntax: PostgreSQL calls a separate function, while
    // the other branch carries the body in the trigger itself.
    if (data.engine() == db::Engine::Postgres) {
        // The function body is itself a quoted SQL string, so the quotes around the message are
        // doubled.
        data.exec(QStringLiteral("CREATE FUNCTION REFUSE_REWRITE() RETURNS trigger LANGUAGE plpgsql AS "
                                 "'BEGIN RAISE EXCEPTION ''rewrite refused''; END'"));
        // The trigger fires per updated row and leaves inserts alone. An UPDATE that matches no
        // surgery would still succeed, so a test needs referring records for the refusal to
        // happen.
        data.exec(QStringLiteral("CREATE TRIGGER REFUSE_REWRITE BEFORE UPDATE ON T_OPE "
                                 "FOR EACH ROW EXECUTE FUNCTION REFUSE_REWRITE()"));
        return;
    }
    // ABORT undoes the failing statement but leaves the surrounding transaction open, so taking
    // back the master row is left to the code that began the transaction.
    data.exec(QStringLiteral("CREATE TRIGGER REFUSE_REWRITE BEFORE UPDATE ON T_OPE "
                             "BEGIN SELECT RAISE(ABORT, 'rewrite refused'); END"));
}

} // namespace

class MasterRulesTest : public QObject {
    Q_OBJECT

private slots:
    void fieldTests_data();
    void fieldTests();
    void keyRename_data();
    void keyRename();
    void writesRecheckInsideTheirTransaction();
    void searchMatchesTypedWildcardsLiterally_data();
    void searchMatchesTypedWildcardsLiterally();
    void codeLengthSetting_data();
    void codeLengthSetting();
};

void MasterRulesTest::fieldTests_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("number");
    QTest::addColumn<bool>("integer");
    QTest::addColumn<bool>("twoPlaces");
    QTest::addColumn<bool>("asciiCode");

    QTest::newRow("digits") << "120" << true << true << true << true;
    QTest::newRow("leading zeros") << "007" << true << true << true << true;
    QTest::newRow("decimal") << "1.25" << true << false << true << false;
    QTest::newRow("three places") << "1.255" << true << false << false << false;
    // "1.2.345" is no number, yet it passes the two-place check: the "2" between the points counts
    // and "345" does not, whereas the "255" of "1.255" is too long.
    QTest::newRow("point only first part counts") << "1.2.345" << false << false << true << false;
    QTest::newRow("sign") << "-3" << true << false << true << false;
    QTest::newRow("exponent") << "1e3" << true << false << true << true;
    // Blanks around the digits are accepted by check_number but refused by check_integer and by
    // the code check.
    QTest::newRow("blanks around") << " 12 " << true << false << true << false;
    QTest::newRow("leading point") << ".5" << true << false << true << false;
    QTest::newRow("full-width digit") << QString::fromUtf16(u"１２") << false << false << true << false;
    QTest::newRow("letters") << "abc" << false << false << true << true;
    QTest::newRow("infinity is no number") << "inf" << false << false << true << true;
    // Empty text fails check_number and passes the other three, so those three can't stand in for
    // a required-field check.
    QTest::newRow("empty") << "" << false << true << true << true;
    QTest::newRow("kanji") << QString::fromUtf16(u"病棟") << false << false << true << false;
    QTest::newRow("full-width letter") << QString::fromUtf16(u"Ａ1") << false << false << true << false;
}

void MasterRulesTest::fieldTests()
{
    QFETCH(QString, text);
    QFETCH(bool, number);
    QFETCH(bool, integer);
    QFETCH(bool, twoPlaces);
    QFETCH(bool, asciiCode);
    QCOMPARE(master::check_number(text), number);
    QCOMPARE(master::check_integer(text), integer);
    // The 2 is the number of decimal places allowed: "1.25" passes and "1.255" fails.
    QCOMPARE(master::check_numcnt(text, 2), twoPlaces);
    QCOMPARE(master::asciiLettersAndDigits(text), asciiCode);
}

// A key rename moves every referring surgery record in the commit of the master row; when the
// rewrite fails, neither changes.
void MasterRulesTest::keyRename_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("oldKey");
    QTest::addColumn<QString>("newKey");
    QTest::addColumn<bool>("rewriteFails");

    // Each old key must equal what insertSurgery enters by default, because the three referring
    // surgeries in the test set nothing but their opeId.
    QTest::newRow("ward") << "M_WARD"
                          << "W01"
                          << "W09" << false;
    QTest::newRow("surgeon") << "M_USER"
                             << "D001"
                             << "D009" << false;
    QTest::newRow("patient") << "M_PREF"
                             << "0000000001"
                             << "0000000009" << false;
    QTest::newRow("ward, rewrite fails") << "M_WARD"
                                         << "W01"
                                         << "W09" << true;
    QTest::newRow("surgeon, rewrite fails") << "M_USER"
                                            << "D001"
                                            << "D009" << true;
    QTest::newRow("patient, rewrite fails") << "M_PREF"
                                            << "0000000001"
                                            << "0000000009" << true;
}

// Three surgeries refer to the old key and a fourth refers to other keys. After the rename, the
// counts in the master table and in T_OPE show which key survived and that both tables agree on
// it.
void MasterRulesTest::keyRename()
{
    QFETCH(QString, table);
    QFETCH(QString, oldKey);
    QFETCH(QString, newKey);
    QFETCH(bool, rewriteFails);
    const master::KeyedMaster& master = keyed(table);

    test::ProgramFolderFixture fixture;
    auto data = fixture.data();
    // Table and column names can't be bound as parameters, so they are put into the text, while
    // the key itself is bound.
    data->exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(master.table, master.keyColumn),
               {oldKey});
    for (int i = 0; i < 3; ++i)
        test::insertSurgery(*data, {.opeId = QStringLiteral("25040000%1").arg(i + 1)});
    // The bystander differs in patient, ward and surgeon, so it must stay untouched whichever
    // master is renamed. A rewrite without its condition would give 4 records under the new key
    // instead of 3.
    test::insertSurgery(*data, {.prefCd = QStringLiteral("0000000002"),
                                .wardCd = QStringLiteral("W02"),
                                .doctor = QStringLiteral("D002"),
                                .opeId = QStringLiteral("250400009")});
    if (rewriteFails)
        refuseRewrites(*data);

    // The old key finds the row and the first value of the new row is the new key, so the two have
    // to be passed separately.
    const auto rename = [&] {
        return master::updateRow(*data, master, oldKey, {newKey, {}, {}});
    };
    if (rewriteFails) {
        // A database failure arrives as an exception, unlike a refusal by the rules, which
        // updateRow returns as text; nullopt means the change was made.
        QVERIFY_THROWS_EXCEPTION(db::DbError, rename());
        // With the transaction still open, the counts below would read its pending state instead
        // of what was really kept.
        QVERIFY(!data->inTransaction());
    } else {
        QCOMPARE(rename(), std::nullopt);
    }

    const QString keyCount =
        QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(master.table, master.keyColumn);
    const QString opeCount = QStringLiteral("SELECT count(*) FROM T_OPE WHERE %1 = ?").arg(master.opeColumn);
    // For the ward rows, a successful rename leaves W09 with one master row and three surgeries
    // and W01 with none; a failed one leaves the same counts the other way round.
    const QString kept = rewriteFails ? oldKey : newKey;
    const QString gone = rewriteFails ? newKey : oldKey;
    QCOMPARE(count(*data, keyCount, {kept}), 1);
    QCOMPARE(count(*data, keyCount, {gone}), 0);
    QCOMPARE(count(*data, opeCount, {kept}), 3);
    QCOMPARE(count(*data, opeCount, {gone}), 0);
    // Three referring records and the bystander make 4, so the rename neither dropped nor
    // duplicated a surgery.
    QCOMPARE(count(*data, QStringLiteral("SELECT count(*) FROM T_OPE"), {}), 4);
}

// Another workstation may act between the question and the answer: the write looks again.
void MasterRulesTest::writesRecheckInsideTheirTransaction()
{
    // The store functions are called directly, with no screen to ask or check beforehand, so each
    // refusal below has to come from the write.
    test::ProgramFolderFixture fixture;
    auto data = fixture.data();
    const master::KeyedMaster& ward = ward_master::wardMaster();
    data->exec(QStringLiteral("INSERT INTO M_WARD (WARD_CD, WARD_NAME) VALUES ('W01', 'A'), ('W02', 'B')"));
    // This surgery is what makes W02 undeletable.
    test::insertSurgery(*data, {.wardCd = QStringLiteral("W02")});

    // Every call down to the deletion is refused and returns its message, so each one starts from
    // the same two wards. They cover a taken key on insert, a taken key on rename, a missing row
    // and a row still referred to.
    QCOMPARE(master::insertRow(*data, ward, {QStringLiteral("W01"), {}, {}}),
             QStringLiteral("病棟CD［W01］病棟情報が存在するため追加できません。"));
    QCOMPARE(master::updateRow(*data, ward, QStringLiteral("W01"), {QStringLiteral("W02"), {}, {}}),
             QStringLiteral("病棟CD［W02］は病棟情報が存在するため更新できません。"));
    QCOMPARE(master::updateRow(*data, ward, QStringLiteral("W07"), {QStringLiteral("W08"), {}, {}}),
             QStringLiteral("病棟CD［W07］は病棟情報が存在しないため更新できません。"));
    QCOMPARE(master::deleteRow(*data, ward, QStringLiteral("W02")),
             QStringLiteral("病棟CD［W02］は手術情報が存在するため削除できません。"));
    QCOMPARE(count(*data, QStringLiteral("SELECT count(*) FROM M_WARD WHERE WARD_CD IN ('W01', 'W02')"), {}),
             2);
    // An update of the missing W07 must not turn into an insert of W08.
    QCOMPARE(count(*data, QStringLiteral("SELECT count(*) FROM M_WARD WHERE WARD_CD = 'W08'"), {}), 0);
    // Refused writes have to end their transaction as well, not just successful ones.
    QVERIFY(!data->inTransaction());
}

void MasterRulesTest::searchMatchesTypedWildcardsLiterally_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");

    // As a wildcard, the percent sign would find all five wards; taken literally, it finds just
    // the name ending in "100%".
    QTest::newRow("percent") << "%" << QStringList{QStringLiteral("W1")};
    QTest::newRow("underscore") << "_" << QStringList{QStringLiteral("W2")};
    QTest::newRow("backslash") << "\\" << QStringList{QStringLiteral("W3")};
    QTest::newRow("quote") << "'" << QStringList{QStringLiteral("W4")};
    QTest::newRow("plain text") << "病棟"
                                << QStringList{QStringLiteral("W1"), QStringLiteral("W2"),
                                               QStringLiteral("W3"), QStringLiteral("W4"),
                                               QStringLiteral("W5")};
    // None of the names contains this text, which gives an empty list and no error.
    QTest::newRow("nothing") << "x%" << QStringList{};
}

void MasterRulesTest::searchMatchesTypedWildcardsLiterally()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    test::ProgramFolderFixture fixture;
    auto data = fixture.data();
    const QStringList names{QStringLiteral("病棟100%"), QStringLiteral("病棟_A"), QStringLiteral("病棟\\B"),
                            QStringLiteral("病棟'C"), QStringLiteral("病棟D")};
    // The first name becomes W1 and the fifth W5, which ties the expected keys to the order of the
    // names.
    for (int i = 0; i < names.size(); ++i)
        data->exec(QStringLiteral("INSERT INTO M_WARD (WARD_CD, WARD_NAME, WARD_ORDER) VALUES (?, ?, ?)"),
                   {QStringLiteral("W%1").arg(i + 1), names.at(i), i});

    const master::ListData list =
        master::readList(*data, {QStringLiteral("Q_M_WARD"),
                                 {master::contains(QStringLiteral("病棟名"), typed)},
                                 {QStringLiteral("病棟CD")}});
    QStringList keys;
    for (const QStringList& row : list.rows)
        keys << row.first();
    // Comparing lists checks the order of the rows as well as their keys.
    QCOMPARE(keys, found);
    // The headings are expected for the search without a match too, so they can't depend on there
    // being a row.
    QCOMPARE(list.headings, (QStringList{QStringLiteral("病棟CD"), QStringLiteral("病棟名"),
                                         QStringLiteral("表示順"), QStringLiteral("手術入力対象")}));
}

void MasterRulesTest::codeLengthSetting_data()
{
    QTest::addColumn<QVariant>("stored"); // null: the row is missing
    QTest::addColumn<int>("length");      // -1: a failure

    QTest::newRow("number") << QVariant(QStringLiteral("8")) << 8;
    QTest::newRow("missing") << QVariant() << -1;
    QTest::newRow("not a number") << QVariant(QStringLiteral("八")) << -1;
    // A QVariant that holds a string is not null even if the string is, so this row takes the
    // UPDATE branch and stays distinct from the missing setting.
    QTest::newRow("empty") << QVariant(QString()) << -1;
}

void MasterRulesTest::codeLengthSetting()
{
    QFETCH(QVariant, stored);
    QFETCH(int, length);
    test::ProgramFolderFixture fixture;
    auto data = fixture.data();
    // Both statements rely on the fixture's database already holding the setting: an UPDATE
    // without a match would store nothing.
    if (stored.isNull())
        data->exec(QStringLiteral("DELETE FROM M_SYSTEM WHERE SYS_KBN = 1 AND SYS_KEY = ?"),
                   {db::system_key::kPrefCdLen});
    else
        data->exec(QStringLiteral("UPDATE M_SYSTEM SET SYS_VALUES = ? WHERE SYS_KBN = 1 AND SYS_KEY = ?"),
                   {stored, db::system_key::kPrefCdLen});

    if (length < 0) {
        QVERIFY_THROWS_EXCEPTION(db::DbError, master::readCodeLength(*data, db::system_key::kPrefCdLen));
        return;
    }
    const master::CodeLength read = master::readCodeLength(*data, db::system_key::kPrefCdLen);
    QCOMPARE(read.length, length);
    // The text as stored is handed back beside the parsed number, "8" with 8.
    QCOMPARE(read.stored, stored.toString());
}

// The Q_OBJECT class is declared in a source file, so the output of moc has to be included after
// it.
QTEST_MAIN(MasterRulesTest)
#include "tst_master_rules.moc"
