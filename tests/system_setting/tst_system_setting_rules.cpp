/*
 * Checks the rules behind the system settings without a window: which entries are refused, what a
 * save writes, and how a workstation moves to another data folder or server. Table rows hold short
 * texts for an edit, a folder or a server, and the test functions expand them before calling the
 * code under test. Tests that need a database build their own ProgramFolderFixture, so they share
 * no rows and need no order among themselves. After a call they read the tables or the stored
 * place back, so a refusal must leave the data alone as well as return the right text.
 */
#include "db/Connection.h"
#include "db/ConnectionString.h"
#include "db/DataLocation.h"
#include "db/DbError.h"
#include "db/Schema.h"
#include "db/Settings.h"
#include "libs/system_setting/DataFolder.h"
#include "libs/system_setting/FreeItemSlot.h"
#include "libs/system_setting/SettingsStore.h"
#include "libs/system_setting/SettingsValidation.h"
#include "support/ProgramFolderFixture.h"
#include "support/ServerDatabase.h"

#include <QDir>
#include <QFile>
#include <QSqlRecord>
#include <QtTest>

using namespace kovra;
using system_setting::DataFolderOutcome;
using system_setting::DataPlace;
using system_setting::SystemSettings;

namespace {

// Baseline that passes validation, so a refusal in a test comes from the edit made on top of it.
// Items are appended in the order of freeItemSlots(), which makes items[i] belong to slot i;
// slotIndex() relies on that.
SystemSettings validSettings()
{
    // Values are given by position and depend on the member order of SystemSettings. Swapping the
    // IDs of three and five characters, for example, would make the baseline fail its own length
    // checks.
    SystemSettings settings{QStringLiteral("試験病院"),
                            QStringLiteral("123"),
                            QStringLiteral("12345"),
                            QStringLiteral("100"),
                            QStringLiteral("6"),
                            QStringLiteral("10"),
                            {}};
    // Each item is in use, named after its code and marked required, so slot 111 gets "項目111".
    // Distinct names would show an item that was saved under the wrong code.
    for (const auto& slot : system_setting::freeItemSlots())
        settings.items.append({true, QStringLiteral("項目") + slot.code, true});
    return settings;
}

// Turns a slot code into its position in SystemSettings::items. A code that no slot has ends the
// run, since a mistyped table row has no sensible position to return.
qsizetype slotIndex(const QString& code)
{
    const auto& itemSlots = system_setting::freeItemSlots();
    for (qsizetype i = 0; i < itemSlots.size(); ++i)
        if (itemSlots[i].code == code)
            return i;
    // qFatal() does not return, so no value is needed after it.
    qFatal("no free item %s", qPrintable(code));
}

// "field=value": a hospital setting by its name, "name:111" or "use:111" ("0" clears) of a free item.
void applyEdit(SystemSettings& settings, const QString& edit)
{
    // Only the first "=" separates field and value. "janisId=" therefore gives the key "janisId"
    // and an empty value, which is how a row clears a field.
    const QString key = edit.section(u'=', 0, 0);
    const QString value = edit.section(u'=', 1);
    if (key.startsWith(QStringLiteral("name:")))
        settings.items[slotIndex(key.mid(5))].name = value;
    else if (key.startsWith(QStringLiteral("use:")))
        settings.items[slotIndex(key.mid(4))].inUse = value != QStringLiteral("0");
    else {
        // Pointers to members let one assignment below reach whichever setting the row names.
        const QHash<QString, QString SystemSettings::*> fields{
            {QStringLiteral("hospitalName"), &SystemSettings::hospitalName},
            {QStringLiteral("orvenId"), &SystemSettings::orvenId},
            {QStringLiteral("janisId"), &SystemSettings::janisId},
            {QStringLiteral("searchLen"), &SystemSettings::searchLen},
            {QStringLiteral("userCdLen"), &SystemSettings::userCdLen},
            {QStringLiteral("prefCdLen"), &SystemSettings::prefCdLen}};
        // On an unknown name the macro records the failure and leaves this helper, so the line
        // below is not reached with a null member pointer. The calling test function itself goes
        // on.
        QVERIFY2(fields.contains(key), qPrintable(key));
        settings.*fields.value(key) = value;
    }
}

// Renders a result as text, one string for each row with its columns joined by "|", so that
// expectations can be written as literals. NULL becomes an empty string, as in "B01|". Rows keep
// the order the database returns, so a query that can give several rows needs its own ORDER BY.
QStringList rows(db::Connection& data, const QString& sql, const QVariantList& values = {})
{
    QStringList result;
    QSqlQuery query = data.exec(sql, values);
    while (query.next()) {
        QStringList columns;
        for (int i = 0; i < query.record().count(); ++i)
            columns << query.value(i).toString();
        result << columns.join(u'|');
    }
    return result;
}

} // namespace

// Qt Test runs a function once for each row that the function of the same name with "_data" adds.
// The class has no data members, so nothing carries over from one row to the next.
class SystemSettingRulesTest : public QObject {
    Q_OBJECT

private slots:
    void freeItemSlotsInCodeOrder();
    void validation_data();
    void validation();
    void saveWritesEverythingAndRelabelsEveryRecord();
    void saveWithAMissingRowChangesNothing();
    void dataFolderStep_data();
    void dataFolderStep();
    void serverStep_data();
    void serverStep();
    void relocationStampsTheLogoutAtBothPlaces();
};

void SystemSettingRulesTest::freeItemSlotsInCodeOrder()
{
    // The codes are joined into one text, so a missing, extra or misplaced slot shows up in a
    // single comparison. The order matters because items are matched to slots by position.
    QStringList codes;
    for (const auto& slot : system_setting::freeItemSlots())
        codes << slot.code;
    QCOMPARE(codes.join(u' '),
             QStringLiteral("111 112 113 121 122 123 131 132 133 211 212 213 221 222 223 231 232 233"));
    // Section and row label are joined here with nothing between them, while the validation
    // message for this same slot puts "：" between the two.
    const auto& last = system_setting::freeItemSlots().last();
    QCOMPARE(last.section + last.rowLabel, QStringLiteral("感染情報フリー入力３"));
}

// Each row edits the valid baseline and names the one message expected back. Rows with two wrong
// entries fix the order of the checks, because only the first problem is reported.
void SystemSettingRulesTest::validation_data()
{
    QTest::addColumn<QString>("edits");   // ";" between edits
    QTest::addColumn<QString>("message"); // empty: passes

    QTest::newRow("all filled") << "" << QString();
    QTest::newRow("hospital name first") << "hospitalName=;janisId="
                                         << "病院名を入力して下さい。";
    QTest::newRow("JANIS ID empty") << "janisId=;orvenId="
                                    << "JANIS IDを入力して下さい。";
    QTest::newRow("ORVEN ID empty") << "orvenId="
                                    << "ORVEN IDを入力して下さい。";
    // Both entries are wrong, but the empty length is reported and not the ID of one character.
    // Checking each field completely before the next would report the ID instead.
    QTest::newRow("emptiness before lengths") << "janisId=1;userCdLen="
                                              << "職員CD桁数を入力して下さい。";
    QTest::newRow("patient ID length empty") << "prefCdLen="
                                             << "患者ID桁数を入力して下さい。";
    QTest::newRow("page size empty") << "searchLen="
                                     << "手術検索表示件数を入力して下さい。";
    QTest::newRow("JANIS ID of 4") << "janisId=1234"
                                   << "JANIS IDを5桁で入力して下さい。";
    QTest::newRow("JANIS ID of 6") << "janisId=123456"
                                   << "JANIS IDを5桁で入力して下さい。";
    // Only the length counts for this ID, so letters pass. The digit counts and the page size
    // further down must be whole numbers.
    QTest::newRow("JANIS ID with letters") << "janisId=AB1CD" << QString();
    QTest::newRow("ORVEN ID of 2") << "orvenId=12"
                                   << "ORVEN IDを3桁または4桁で入力して下さい。";
    QTest::newRow("ORVEN ID of 5") << "orvenId=12345"
                                   << "ORVEN IDを3桁または4桁で入力して下さい。";
    QTest::newRow("ORVEN ID of 4 with letters") << "orvenId=AB12" << QString();
    // Zero is accepted as a length, and so is 10, the upper limit; 11 is the first value refused.
    // The page size differs in that it starts at 1.
    QTest::newRow("staff ID length 0") << "userCdLen=0" << QString();
    QTest::newRow("staff ID length 10") << "userCdLen=10" << QString();
    QTest::newRow("staff ID length 11") << "userCdLen=11"
                                        << "職員CD桁数を10桁以内で入力して下さい。";
    QTest::newRow("staff ID length 3a") << "userCdLen=3a"
                                        << "職員CD桁数を整数値で入力して下さい。";
    // A minus sign gets the "whole number" message and not a range message, so the text is tested
    // for digits before its value is compared.
    QTest::newRow("staff ID length negative") << "userCdLen=-1"
                                              << "職員CD桁数を整数値で入力して下さい。";
    // The number does not fit a 64-bit integer, yet the expected message is the one for more than
    // 10. A failed conversion must therefore not be taken as proof that the text is no number.
    QTest::newRow("staff ID length beyond any number") << "userCdLen=99999999999999999999999"
                                                       << "職員CD桁数を10桁以内で入力して下さい。";
    QTest::newRow("patient ID length 11") << "prefCdLen=11"
                                          << "患者ID桁数を10桁以内で入力して下さい。";
    // The full-width "８" is a digit in Unicode, and QChar::isDigit() would accept it. The row
    // requires it to be refused, so only plain ASCII digits may count.
    QTest::newRow("patient ID length full-width") << "prefCdLen=８"
                                                  << "患者ID桁数を整数値で入力して下さい。";
    QTest::newRow("page size 0") << "searchLen=0"
                                 << "手術検索表示件数を1以上で入力して下さい。";
    QTest::newRow("page size 1") << "searchLen=1" << QString();
    QTest::newRow("page size 1.5") << "searchLen=1.5"
                                   << "手術検索表示件数を整数値で入力して下さい。";
    // With the first and the last name both empty, slot 111 is reported: the names are checked in
    // slot order.
    QTest::newRow("first item name") << "name:111=;name:233="
                                     << "手術情報：リスト選択１の項目名称を入力して下さい。";
    QTest::newRow("last item name") << "name:233="
                                    << "感染情報：フリー入力３の項目名称を入力して下さい。";
    // Switching an item off does not excuse an empty name. Slot 122 is out of use here and is
    // still refused.
    QTest::newRow("name needed when not in use") << "use:122=0;name:122="
                                                 << "手術情報：チェック２の項目名称を入力して下さい。";
    // Item 111 has no name and the page size is 0; the page size is reported, so the hospital
    // settings are judged before the item names.
    QTest::newRow("settings before item names") << "name:111=;searchLen=0"
                                                << "手術検索表示件数を1以上で入力して下さい。";
}

void SystemSettingRulesTest::validation()
{
    QFETCH(QString, edits);
    QFETCH(QString, message);
    SystemSettings settings = validSettings();
    // Skipping empty parts turns the "" of the row "all filled" into no edit at all. Otherwise
    // applyEdit() would receive an empty key and fail the row.
    for (const QString& edit : edits.split(u';', Qt::SkipEmptyParts))
        applyEdit(settings, edit);
    // A passing check returns no message, which value_or() maps to the empty text that the table
    // uses for "passes".
    QCOMPARE(system_setting::check_input_system_setting(settings).value_or(QString()), message);
}

// Starts from records and code rows that hold other values, so each match afterwards must come
// from the save. The result is checked twice: in the tables, and through readSystemSettings().
void SystemSettingRulesTest::saveWritesEverythingAndRelabelsEveryRecord()
{
    test::ProgramFolderFixture fixture;
    auto data = fixture.data();
    for (const QString& opeId :
         {QStringLiteral("250400001"), QStringLiteral("250400002"), QStringLiteral("250400003")})
        test::insertSurgery(*data, {.opeId = opeId});
    // Records entered under earlier IDs, and one without any.
    data->exec(
        QStringLiteral("UPDATE T_OPE SET JANIS_ID = 'OLD01', ORVEN_ID = 'OLD' WHERE OPE_ID <> '250400003'"));
    // Comparisons with NULL are not true in SQL, so an update that picks records by their old ID
    // would pass over this one. The DISTINCT query below would then return a second row.
    data->exec(
        QStringLiteral("UPDATE T_OPE SET JANIS_ID = NULL, ORVEN_ID = NULL WHERE OPE_ID = '250400003'"));
    // The rows of a choice list carry the item name as their heading in KBN_NAME. Saving a new
    // name for item 111 must change this heading too, not just the row for 111 under KBN_CD 100.
    data->exec(
        QStringLiteral("INSERT INTO M_CODE (KBN_CD, KBN_NAME, CODE, CODE_NAME, ORDER_NO, POINT, STOP_FLG) "
                       "VALUES (111, '旧見出し', '1', '選択肢', 1, 0, 0)"));

    SystemSettings settings = validSettings();
    // The apostrophe would end an SQL literal early if the name were pasted into the statement, so
    // the save has to bind or quote it.
    settings.hospitalName = QStringLiteral("聖'ルカ病院");
    settings.janisId = QStringLiteral("J0001");
    settings.orvenId = QStringLiteral("OR1");
    // The three items cover the cases: 111 is out of use but required, 131 is in use and not
    // required, 221 is marked required although its kind has no such flag.
    settings.items[slotIndex(QStringLiteral("111"))] = {false, QStringLiteral("術式区分"), true};
    settings.items[slotIndex(QStringLiteral("131"))] = {true, QStringLiteral("メモ"), false};
    settings.items[slotIndex(QStringLiteral("221"))] = {true, QStringLiteral("再手術"), true};
    system_setting::update_system_setting_data(*data, settings);

    // Three records collapse into one row only if each of them carries both new IDs.
    QCOMPARE(rows(*data, QStringLiteral("SELECT DISTINCT JANIS_ID, ORVEN_ID FROM T_OPE")),
             QStringList{QStringLiteral("J0001|OR1")});
    QCOMPARE(rows(*data, QStringLiteral("SELECT KBN_NAME FROM M_CODE WHERE KBN_CD = 111")),
             QStringList{QStringLiteral("術式区分")});
    // STOP_FLG is the reverse of inUse, and POINT holds the required flag. Item 111 {false,
    // required} becomes "1|1" and 131 {true, not required} becomes "0|0". Item 221 was passed as
    // required but stores POINT 0.
    QCOMPARE(
        rows(*data, QStringLiteral("SELECT CODE, CODE_NAME, STOP_FLG, POINT FROM M_CODE WHERE KBN_CD = 100 "
                                   "AND CODE IN ('111', '131', '221') ORDER BY CODE")),
        (QStringList{QStringLiteral("111|術式区分|1|1"), QStringLiteral("131|メモ|0|0"),
                     QStringLiteral("221|再手術|0|0")}));
    QCOMPARE(db::hospitalSetting(*data, db::system_key::kHospitalName), QStringLiteral("聖'ルカ病院"));

    // What was saved reads back as it was entered (check items have no required flag to keep).
    SystemSettings expected = settings;
    expected.items[slotIndex(QStringLiteral("221"))].required = false;
    const SystemSettings read = system_setting::readSystemSettings(*data);
    QCOMPARE(read.hospitalName, expected.hospitalName);
    // Joined, the values read J0001OR1100610. Exchanging the two lengths would end the text in 106
    // and not 610, so a mix-up between those fields is caught as well.
    QCOMPARE(read.janisId + read.orvenId + read.searchLen + read.userCdLen + read.prefCdLen,
             expected.janisId + expected.orvenId + expected.searchLen + expected.userCdLen +
                 expected.prefCdLen);
    for (qsizetype i = 0; i < expected.items.size(); ++i) {
        // validSettings() marks each item required, including kinds that cannot store the flag.
        // Those must read back as false, so the expectation is masked with hasRequired().
        const bool hasRequired = system_setting::freeItemSlots()[i].hasRequired();
        QCOMPARE(read.items[i].inUse, expected.items[i].inUse);
        QCOMPARE(read.items[i].name, expected.items[i].name);
        QCOMPARE(read.items[i].required, hasRequired && expected.items[i].required);
    }
    QCOMPARE(system_setting::countSurgeries(*data), 3);
}

// The rows come with the database; when one is gone the save fails as a whole, the records included.
void SystemSettingRulesTest::saveWithAMissingRowChangesNothing()
{
    test::ProgramFolderFixture fixture;
    auto data = fixture.data();
    test::insertSurgery(*data, {});
    data->exec(QStringLiteral("UPDATE T_OPE SET JANIS_ID = 'OLD01', ORVEN_ID = 'OLD'"));
    // 233 is the last slot. A save that walks the slots in order meets the gap after the other
    // rows are updated, and then only a rollback can restore them.
    data->exec(QStringLiteral("DELETE FROM M_CODE WHERE KBN_CD = 100 AND CODE = '233'"));
    // Snapshot of the settings in key order, to be compared whole after the failed save.
    const QStringList before =
        rows(*data, QStringLiteral("SELECT SYS_KEY, SYS_VALUES FROM M_SYSTEM ORDER BY SYS_KEY"));

    SystemSettings settings = validSettings();
    settings.janisId = QStringLiteral("J0001");
    // An UPDATE that matches no row is not an error to the database, so the save itself has to
    // notice the gap and throw.
    QVERIFY_THROWS_EXCEPTION(db::DbError, system_setting::update_system_setting_data(*data, settings));
    // This comes before the reads because a transaction left open would show this connection its
    // own uncommitted changes.
    QVERIFY(!data->inTransaction());
    QCOMPARE(rows(*data, QStringLiteral("SELECT JANIS_ID FROM T_OPE")), QStringList{QStringLiteral("OLD01")});
    QCOMPARE(rows(*data, QStringLiteral("SELECT SYS_KEY, SYS_VALUES FROM M_SYSTEM ORDER BY SYS_KEY")),
             before);
    // This is the installed name. A save that had reached this row would have left "項目111" here.
    QCOMPARE(rows(*data, QStringLiteral("SELECT CODE_NAME FROM M_CODE WHERE KBN_CD = 100 AND CODE = '111'")),
             QStringList{QStringLiteral("手術任意リスト１")});
}

void SystemSettingRulesTest::dataFolderStep_data()
{
    QTest::addColumn<QString>("field"); // "<program>" and "<other>" stand for the two folders
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("refusal"); // "title|text"
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("storedFolder"); // DB_FILE_FOLDER afterwards

    // The statuses travel through the table as int, which Qt Test stores and prints without
    // registering the enum.
    const int unchanged = int(DataFolderOutcome::Status::Unchanged);
    const int relocated = int(DataFolderOutcome::Status::Relocated);
    const int stopped = int(DataFolderOutcome::Status::Stopped);
    // The absolute path names the same place as the stored ".\", so nothing is asked and the
    // stored text keeps its relative form, even though the row would answer yes.
    QTest::newRow("program folder unchanged") << "<program>/" << true << unchanged << "|" << false << ".\\";
    QTest::newRow("empty") << "" << true << stopped << "入力エラー|データ格納先を入力して下さい。" << false
                           << ".\\";
    // This folder exists, so the refusal comes from the absent data file and not from an absent
    // folder.
    QTest::newRow("folder without the data file")
        << "<program>/empty/" << true << stopped << "エラー|データ格納先に対象データファイルが存在しません。"
        << false << ".\\";
    // The data file name is appended to the field as typed. Without the final "/" a folder
    // "/tmp/x" turns into a file name beginning with "/tmp/x" beside the folder, where no file
    // exists.
    QTest::newRow("no separator at the end")
        << "<program>" << true << stopped << "エラー|データ格納先に対象データファイルが存在しません。"
        << false << ".\\";
    // A "no" also ends as Stopped, but it is the one stopped row here that reaches the question;
    // the others are refused earlier.
    QTest::newRow("relocation cancelled")
        << "<other>/" << false << stopped << "エラー|データは更新されませんでした。" << true << ".\\";
    QTest::newRow("relocation confirmed") << "<other>/" << true << relocated << "|" << true << "<other>/";
}

void SystemSettingRulesTest::dataFolderStep()
{
    QFETCH(QString, field);
    QFETCH(bool, confirm);
    QFETCH(int, status);
    QFETCH(QString, refusal);
    QFETCH(bool, asked);
    QFETCH(QString, storedFolder);
    if (test::ProgramFolderFixture::onServer())
        QSKIP("the step from a workstation on its file; serverStep starts from a server");

    test::ProgramFolderFixture fixture;
    QTemporaryDir other;
    // The copy has to be in place before the step runs, since a folder without the data file is
    // refused before any question.
    QVERIFY(QFile::copy(fixture.dataPath(), other.filePath(db::kDataFileName)));
    QVERIFY(QDir(fixture.folder().path()).mkpath(QStringLiteral("empty")));
    // Puts the real paths in place of the two markers. It serves the typed field and the expected
    // stored folder alike, and takes its text by value because replace() edits it.
    const auto place = [&](QString text) {
        return text.replace(QStringLiteral("<program>"), fixture.folder().path())
            .replace(QStringLiteral("<other>"), QDir::fromNativeSeparators(other.path()));
    };
    auto workstation = fixture.workstation();
    // Starting point for all rows: the stored folder is relative, while the displayed one is
    // absolute with "/" at the end. The first row types exactly that displayed text.
    QCOMPARE(db::requirePcSetting(*workstation, db::pc_key::kDbFileFolder), QStringLiteral(".\\"));
    QCOMPARE(system_setting::displayedDataFolder(*workstation, fixture.folder()),
             fixture.folder().path() + u'/');

    QStringList shown;
    // The callback stands in for the user: it keeps both texts and gives the row's answer. If
    // update_dir() settles the matter without asking, the list stays empty, which is what "asked"
    // is compared with.
    const DataFolderOutcome outcome =
        system_setting::update_dir(*workstation, fixture.folder(), {DataPlace::Kind::Folder, place(field)},
                                   [&](const QString& notice, const QString& question) {
                                       shown << notice << question;
                                       return confirm;
                                   });
    QCOMPARE(int(outcome.status), status);
    QCOMPARE(outcome.refusalTitle + u'|' + outcome.refusal, refusal);
    QCOMPARE(shown.isEmpty(), !asked);
    if (asked)
        QCOMPARE(shown,
                 (QStringList{
                     QStringLiteral("データ格納先が更新されています。\n格納先以外の内容は反映されません。\n"
                                    "再起動が必要なのでKOVRAを終了します。"),
                     QStringLiteral("システムを終了します。よろしいですか？")}));
    QCOMPARE(db::requirePcSetting(*fixture.workstation(), db::pc_key::kDbFileFolder), place(storedFolder));
    // After a relocation the outcome also names the new data file, built from the folder as typed
    // followed by the file name.
    if (outcome.status == DataFolderOutcome::Status::Relocated)
        QCOMPARE(outcome.connectionString, db::connection_string::build(place(field) + db::kDataFileName));
}

// The refusal column holds just the start of the expected text, because the wording of a
// connection failure can depend on the server and the driver. "|" alone means that the title is
// empty.
void SystemSettingRulesTest::serverStep_data()
{
    QTest::addColumn<QString>("stored"); // the place before: "file" or "server"
    QTest::addColumn<QString>(
        "entered"); // "server", "<folder>", or a connection string ({cluster}: its socket)
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("refusal"); // the start of "title|text"

    const int unchanged = int(DataFolderOutcome::Status::Unchanged);
    const int relocated = int(DataFolderOutcome::Status::Relocated);
    const int stopped = int(DataFolderOutcome::Status::Stopped);
    QTest::newRow("file to server") << "file"
                                    << "server" << true << relocated << "|";
    QTest::newRow("file to server cancelled")
        << "file"
        << "server" << false << stopped << "エラー|データは更新されませんでした。";
    // Entering the place already in use changes nothing and asks nothing, as with an unchanged
    // folder.
    QTest::newRow("the same server") << "server"
                                     << "server" << true << unchanged << "|";
    QTest::newRow("server back to the folder") << "server"
                                               << "<folder>" << true << relocated << "|";
    QTest::newRow("nothing typed") << "file"
                                   << "" << true << stopped << "入力エラー|接続文字列を入力して下さい。";
    // A connection string with a password is refused. Only the title is fixed here; serverStep()
    // also checks that the refusal does not repeat the password.
    QTest::newRow("a password") << "file"
                                << "DRIVER={PostgreSQL};SERVER={cluster};DATABASE=kovra;UID=u;PWD=secret;"
                                << true << stopped << "エラー|";
    // The host is the test cluster itself and only the port is wrong, so the row shows a failed
    // connection and not a malformed entry.
    QTest::newRow("nothing listens")
        << "file"
        << "DRIVER={PostgreSQL};SERVER={cluster};PORT=1;DATABASE=kovra;UID=kovra_test;" << true << stopped
        << "エラー|";
    // A cluster normally has a database named postgres, so connecting can succeed. The row
    // requires a look at the contents before a server is accepted.
    QTest::newRow("a database of another program")
        << "file"
        << "DRIVER={PostgreSQL};SERVER={cluster};DATABASE=postgres;UID=kovra_test;" << true << stopped
        << "エラー|";
}

// The server half of the data folder step: a server is checked before the question, and a refusal or
// a "cancel" leaves the workstation as it was.
void SystemSettingRulesTest::serverStep()
{
    if (!test::ServerDatabase::available())
        QSKIP("no test cluster");
    QFETCH(QString, stored);
    QFETCH(QString, entered);
    QFETCH(bool, confirm);
    QFETCH(int, status);
    QFETCH(QString, refusal);

    test::ProgramFolderFixture fixture;
    test::ServerDatabase server;
    {
        // Without this content the server would be refused like any foreign database. The block
        // closes the connection before the step under test begins.
        db::Connection data(server.address());
        db::schema::fillDataDatabase(data, db::schema::DataContent::Installed);
    }
    // A workstation on the server has no data file in its folder to go back to.
    if (!QFile::exists(fixture.dataPath()))
        fixture.copyDataTo(fixture.dataPath());
    auto workstation = fixture.workstation();
    if (stored == QLatin1String("server"))
        db::data_location::setServer(*workstation, server.address());
    // Captures both settings that decide the place. A missing server entry reads as an empty
    // string, so "not set" and "set to nothing" compare equal.
    const auto settingsNow = [&] {
        return QStringList{db::requirePcSetting(*workstation, db::pc_key::kDbFileFolder),
                           db::findPcSetting(*workstation, db::pc_key::kDbServer).value_or(QString())};
    };
    const QStringList before = settingsNow();
    // "<folder>" becomes the program folder with its final "/", and "server" the address of the
    // database filled above. Any other text, the empty one included, is passed on as a typed
    // connection string.
    const DataPlace place =
        entered == QLatin1String("<folder>")
            ? DataPlace{DataPlace::Kind::Folder, fixture.folder().path() + u'/'}
            : DataPlace{DataPlace::Kind::Server,
                        entered == QLatin1String("server")
                            ? server.connectionString()
                            : QString(entered).replace(QStringLiteral("{cluster}"),
                                                       test::ServerDatabase::clusterAddress().host)};
    bool asked = false;
    const DataFolderOutcome outcome = system_setting::update_dir(*workstation, fixture.folder(), place,
                                                                 [&](const QString&, const QString&) {
                                                                     asked = true;
                                                                     return confirm;
                                                                 });
    QCOMPARE(int(outcome.status), status);
    const QString shown = outcome.refusalTitle + u'|' + outcome.refusal;
    QVERIFY2(shown.startsWith(refusal), qPrintable(shown));
    QVERIFY2(!shown.contains(QStringLiteral("secret")), "the password is repeated");
    // Checked before the question: a server that can't be used is never asked about.
    QCOMPARE(asked, status == int(DataFolderOutcome::Status::Relocated) ||
                        refusal.contains(QStringLiteral("更新されませんでした")));
    // Unchanged, refused and cancelled rows end here, with both stored settings exactly as before.
    // The checks below describe a new place and apply only after a relocation.
    if (outcome.status != DataFolderOutcome::Status::Relocated) {
        QCOMPARE(settingsNow(), before);
        return;
    }
    // Moving to a server keeps the stored folder and adds the server entry. Moving back writes the
    // folder and empties the server entry, which would otherwise still point to the server.
    if (place.kind == DataPlace::Kind::Server) {
        QCOMPARE(outcome.connectionString, server.connectionString());
        QCOMPARE(settingsNow(), (QStringList{before.first(), server.connectionString()}));
    } else {
        QCOMPARE(outcome.connectionString, db::connection_string::build(fixture.dataPath()));
        QCOMPARE(settingsNow(), (QStringList{place.text, QString()}));
    }
    // The place worked out again from the stored settings must equal the one the step reported.
    QCOMPARE(db::data_location::connectionString(*workstation, fixture.folder()), outcome.connectionString);
}

void SystemSettingRulesTest::relocationStampsTheLogoutAtBothPlaces()
{
    test::ProgramFolderFixture fixture;
    const QDateTime login(QDate(2025, 6, 1), QTime(8, 0));
    const QDateTime now(QDate(2025, 6, 1), QTime(9, 0));
    QTemporaryDir other;
    const QString moved = other.filePath(db::kDataFileName);
    fixture.copyDataTo(moved);
    auto leftBehind = fixture.data();
    db::Connection newPlace(moved);
    // Both places start with the same two open logins: A01, who relocates, and B01, who must not
    // be touched.
    for (db::Connection* data : {leftBehind.get(), &newPlace}) {
        test::insertLoginLock(*data, QStringLiteral("A01"), QStringLiteral("甲"), QStringLiteral("10.0.0.1"),
                              login);
        test::insertLoginLock(*data, QStringLiteral("B01"), QStringLiteral("乙"), QStringLiteral("10.0.0.2"),
                              login);
    }

    // The old place is handed over as an open connection, the new one only as a connection string.
    system_setting::recordRelocationLogout(leftBehind.get(), db::connection_string::build(moved),
                                           QStringLiteral("A01"), now);
    // Workstations still on the old place accept A01 again; other users keep their logins.
    const QString logins =
        QStringLiteral("SELECT USER_CODE, LOGOUT_TIME FROM T_LOCK_LOGIN ORDER BY USER_CODE");
    // Nothing follows the bar for B01 because its LOGOUT_TIME is still NULL.
    const QStringList expected{QStringLiteral("A01|2025-06-01 09:00:00"), QStringLiteral("B01|")};
    QCOMPARE(rows(*leftBehind, logins), expected);
    QCOMPARE(rows(newPlace, logins), expected);

    // From a place without a data database only the new place is written.
    newPlace.exec(QStringLiteral("UPDATE T_LOCK_LOGIN SET LOGOUT_TIME = NULL"));
    // A time one minute later gives 09:01:00, which cannot be confused with the stamp of the first
    // call. The null pointer stands for an old place that has no data database.
    system_setting::recordRelocationLogout(nullptr, db::connection_string::build(moved),
                                           QStringLiteral("A01"), now.addSecs(60));
    QCOMPARE(rows(newPlace, logins),
             (QStringList{QStringLiteral("A01|2025-06-01 09:01:00"), QStringLiteral("B01|")}));
}

QTEST_GUILESS_MAIN(SystemSettingRulesTest)
#include "tst_system_setting_rules.moc"
