/*
 * Tests a copy written from a source that hands over its bytes piece by piece through a callback.
 * The callback doubles as the place to disturb the copy: it creates a competing file or throws
 * while the write is under way. Afterwards the folder is compared as a whole, hidden files
 * included, so leftovers of any name are noticed. Each test works in its own temporary folder.
 */
#include "base/Failure.h"
#include "db/PrivateCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace kovra;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(db::WhenTaken)

namespace {

const QDateTime kModified(QDate(2025, 6, 1), QTime(9, 30, 5));
const QByteArray kCopied("copied bytes");

// A failed check here leaves only this helper: the test is marked as failed, but its caller runs
// on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A file that cannot be opened reads as empty, so comparing with non-empty expected bytes also
// proves that it exists.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class PrivateCopyTest : public QObject {
    Q_OBJECT

private slots:
    void takesItsName_data();
    void takesItsName();
    void failedCopyLeavesNothing();
};

void PrivateCopyTest::takesItsName_data()
{
    QTest::addColumn<db::WhenTaken>("whenTaken");
    QTest::addColumn<QStringList>("there"); // files in the folder before the copy
    QTest::addColumn<QString>("appearing"); // a file another writer puts there while copying
    QTest::addColumn<QString>("expected");  // the copy's name
    const QStringList none;
    QTest::newRow("numbered, free") << db::WhenTaken::Number << none << QString() << u"a.dmp"_s;
    QTest::newRow("numbered, taken twice")
        << db::WhenTaken::Number << QStringList{u"a.dmp"_s, u"a_2.dmp"_s} << QString() << u"a_3.dmp"_s;
    QTest::newRow("numbered, taken while copying")
        << db::WhenTaken::Number << none << u"a.dmp"_s << u"a_2.dmp"_s;
    // The number is chosen again after a clash: a.dmp is there from the start, a_2.dmp appears
    // during the copy, and a_3.dmp is left.
    QTest::newRow("numbered, next taken while copying")
        << db::WhenTaken::Number << QStringList{u"a.dmp"_s} << u"a_2.dmp"_s << u"a_3.dmp"_s;
    QTest::newRow("replacing") << db::WhenTaken::Replace << QStringList{u"a.dmp"_s} << QString()
                               << u"a.dmp"_s;
    QTest::newRow("replacing what appeared while copying")
        << db::WhenTaken::Replace << none << u"a.dmp"_s << u"a.dmp"_s;
}

// The copy, complete, with the given time and kept from others, takes its name; a numbered copy never
// replaces a file, not even one that appeared at its name while it was being written.
void PrivateCopyTest::takesItsName()
{
    QFETCH(db::WhenTaken, whenTaken);
    QFETCH(QStringList, there);
    QFETCH(QString, appearing);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    // Each file holds its own name as content, so an overwritten one is recognised later without
    // keeping the original bytes.
    for (const QString& name : there)
        writeFile(dir.filePath(name), name.toUtf8());
    bool given = false;

    const QString copy =
        db::writePrivateCopy(dir.filePath(QStringLiteral("a.dmp")), kModified, whenTaken, [&] {
            // An empty view ends the source. The first call delivers all the bytes and the second
            // ends the copy; without the flag it would never end.
            if (given)
                return QByteArrayView();
            // Runs inside the first callback, after the copy has started but before it has
            // received a byte.
            if (!appearing.isEmpty())
                writeFile(dir.filePath(appearing), appearing.toUtf8());
            given = true;
            return QByteArrayView(kCopied);
        });

    QCOMPARE(copy, dir.filePath(expected));
    QCOMPARE(contentOf(copy), kCopied);
    QCOMPARE(QFileInfo(copy).lastModified(), kModified);
    QCOMPARE(QFile::permissions(copy) & (QFile::ReadOther | QFile::WriteOther), QFile::Permissions());
    QStringList others = there;
    if (!appearing.isEmpty())
        others << appearing;
    // When replacing, the expected name is also among the earlier files, and its old content is
    // rightly gone; it must not be checked as untouched.
    others.removeAll(expected);
    for (const QString& name : others)
        QCOMPARE(contentOf(dir.filePath(name)), name.toUtf8());
    others << expected;
    others.sort();
    others.removeDuplicates();
    // The list is sorted to match the folder listing, and Hidden makes a leftover working file
    // count as well.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), others);
}

// A source that fails part way leaves no partial file and no claimed name behind.
void PrivateCopyTest::failedCopyLeavesNothing()
{
    QTemporaryDir dir;
    int pieces = 0;
    QVERIFY_THROWS_EXCEPTION(
        Failure,
        db::writePrivateCopy(dir.filePath(QStringLiteral("a.dmp")), kModified, db::WhenTaken::Number, [&] {
            // The first call delivers bytes and the second throws, so the failure comes after some
            // content was already handed over.
            if (++pieces > 1)
                throw Failure(QStringLiteral("読めません"));
            return QByteArrayView(kCopied);
        }));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

QTEST_GUILESS_MAIN(PrivateCopyTest)
#include "tst_private_copy.moc"
