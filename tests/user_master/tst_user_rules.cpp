/*
 * Checks the staff form's entry rules and their order without a screen or a database. Each data
 * row fills a UserForm, passes it to check_user and compares the message that comes back. The rows
 * follow the order of the rules: ID, name, reading, job, affiliation, password. Several rows break
 * a later rule as well, so moving a rule in check_user shows up as a different message.
 */
#include "libs/user_master/UserRules.h"

#include <QtTest>

using namespace kovra;

class UserRulesTest : public QObject {
    Q_OBJECT

private slots:
    void checkOrder_data();
    void checkOrder();
};

// With USER_CD_LEN "6". Each row breaks one rule (and possibly later ones): the first broken rule's
// message is shown.
void UserRulesTest::checkOrder_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kana");
    QTest::addColumn<QString>("job");
    QTest::addColumn<QString>("affiliation");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<QString>("message"); // empty: the form passes

    // あ is one QChar but three bytes in UTF-8. The limit counts characters: fifty of them pass
    // although they take 150 bytes.
    const QString fifty(50, u'あ');
    const QString long51 = fifty + u'あ';
    QTest::newRow("valid") << "D00001"
                           << "高橋 一郎"
                           << "タカハシ"
                           << "医師"
                           << "外科"
                           << "pw" << true << "";
    // The upper bound itself is allowed in four fields at once, and the name may be missing.
    QTest::newRow("empty name, fifty elsewhere")
        << "D00001"
        << "" << fifty << fifty << fifty << QString(50, u'p') << true << "";
    // With isNew false an empty password passes; the same form with isNew true is refused in "new
    // without password".
    QTest::newRow("change keeps the password") << "D00001"
                                               << ""
                                               << ""
                                               << ""
                                               << ""
                                               << "" << false << "";
    // The name of 51 characters and the missing password would be refused too, but the ID is
    // judged first.
    QTest::newRow("id empty") << "" << long51 << ""
                              << ""
                              << ""
                              << "" << true << "職員CDを入力して下さい。";
    QTest::newRow("id five of six") << "D0001" << long51 << ""
                                    << ""
                                    << ""
                                    << "" << true << "職員CDを 6桁 で入力してください。";
    // Ｄ and five digits make six characters, so the length rule passes and the character rule
    // answers. Unicode counts the full-width Ｄ and the kanji in the next row as letters, so a
    // check with QChar::isLetter would let both through.
    QTest::newRow("id full-width letter") << "Ｄ00001" << long51 << ""
                                          << ""
                                          << ""
                                          << "" << true << "職員CDを半角英数字で入力して下さい。";
    QTest::newRow("id kanji") << "医00001"
                              << ""
                              << ""
                              << ""
                              << ""
                              << "" << true << "職員CDを半角英数字で入力して下さい。";
    // Six characters and plain ASCII, but the hyphen is neither a letter nor a digit.
    QTest::newRow("id with a hyphen") << "D-0001"
                                      << ""
                                      << ""
                                      << ""
                                      << ""
                                      << "" << true << "職員CDを半角英数字で入力して下さい。";
    // The reading is too long as well; the name's message wins. The next two rows repeat this with
    // reading before job and job before affiliation.
    QTest::newRow("name 51") << "D00001" << long51 << long51 << ""
                             << ""
                             << "" << true << "職員名は５０文字以内で入力して下さい。";
    QTest::newRow("kana 51") << "D00001"
                             << "" << long51 << long51 << ""
                             << "" << true << "職員名カナは５０文字以内で入力して下さい。";
    QTest::newRow("job 51") << "D00001"
                            << ""
                            << "" << long51 << long51 << "" << true << "職種は５０文字以内で入力して下さい。";
    // The password is missing for a new member too, which shows that affiliation is judged before
    // it.
    QTest::newRow("affiliation 51") << "D00001"
                                    << ""
                                    << ""
                                    << "" << long51 << "" << true << "所属は５０文字以内で入力して下さい。";
    QTest::newRow("new without password") << "D00001"
                                          << ""
                                          << ""
                                          << ""
                                          << ""
                                          << "" << true << "パスワードを入力してください。";
    // With isNew false an empty password would pass, but the length limit still applies to one
    // that is entered.
    QTest::newRow("password 51") << "D00001"
                                 << ""
                                 << ""
                                 << ""
                                 << "" << QString(51, u'p') << false
                                 << "パスワードは５０文字以内で入力して下さい。";
}

void UserRulesTest::checkOrder()
{
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(QString, kana);
    QFETCH(QString, job);
    QFETCH(QString, affiliation);
    QFETCH(QString, password);
    QFETCH(bool, isNew);
    QFETCH(QString, message);
    user_master::UserForm form;
    form.id = id;
    form.name = name;
    form.kana = kana;
    form.job = job;
    form.affiliation = affiliation;
    form.password = password;
    // The ID length goes in as a number and as text; the expected message shows it as "6桁".
    const auto failure = user_master::check_user(form, {6, QStringLiteral("6")}, isNew);
    // No failure becomes an empty text, which is what the passing rows expect.
    QCOMPARE(failure.value_or(QString()), message);
}

QTEST_MAIN(UserRulesTest)
#include "tst_user_rules.moc"
