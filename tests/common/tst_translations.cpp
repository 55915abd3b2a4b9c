/*
 * Checks that once installQtTranslations has succeeded in initTestCase, the standard buttons
 * QDialogButtonBox builds carry Japanese captions.
 */
#include "libs/common/Translations.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QtTest>

using namespace kovra;

class TranslationsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void standardButtonsSpeakJapanese_data();
    void standardButtonsSpeakJapanese();
};

void TranslationsTest::initTestCase()
{
    // A failure here makes QtTest skip the data rows, which rely on the translations being
    // installed for the whole run.
    QVERIFY(common::installQtTranslations());
}

void TranslationsTest::standardButtonsSpeakJapanese_data()
{
    QTest::addColumn<QDialogButtonBox::StandardButton>("button");
    QTest::addColumn<QString>("text");

    QTest::newRow("Cancel") << QDialogButtonBox::Cancel << "キャンセル";
    QTest::newRow("Yes") << QDialogButtonBox::Yes << "はい(Y)";
    QTest::newRow("No") << QDialogButtonBox::No << "いいえ(N)";
    QTest::newRow("Open") << QDialogButtonBox::Open << "開く";
    QTest::newRow("Save") << QDialogButtonBox::Save << "保存";
}

// The buttons of message boxes and file dialogs come from Qt itself.
void TranslationsTest::standardButtonsSpeakJapanese()
{
    QFETCH(QDialogButtonBox::StandardButton, button);
    QFETCH(QString, text);
    QDialogButtonBox box(button);
    // The ampersand that marks the shortcut key is taken out first, so a caption はい(&Y) compares
    // equal to はい(Y).
    QCOMPARE(box.button(button)->text().remove(u'&'), text);
}

QTEST_MAIN(TranslationsTest)
#include "tst_translations.moc"
