#include "libs/system_setting/LockClearing.h"

#include "db/Locks.h"

namespace kovra::system_setting {

namespace {

// A message box grows with its text: past this many lines the rest is only counted.
constexpr qsizetype kListedLines = 20;

QString describe(const db::HeldLock& lock)
{
    const QString kind = lock.kind == db::HeldLock::Kind::Record ? QStringLiteral("手術データ操作中")
                                                                 : QStringLiteral("ログイン");
    QString line = QStringLiteral("%1　%2（%3）　端末 %4（%5）　%6から")
                       .arg(kind, lock.userName, lock.userCode, lock.hostName, lock.ipAddress,
                            lock.since.isValid() ? lock.since.toString(QStringLiteral("yyyy/MM/dd HH:mm"))
                                                 : QStringLiteral("不明"));
    if (lock.loggedOut)
        line += QStringLiteral("（ログアウト済み）");
    return line;
}

} // namespace

LockClearing::LockClearing(db::Connection& data)
    : m_data(data)
    , m_targets(db::locks::forcedClearingTargets(data))
{}

QString LockClearing::question() const
{
    QStringList lines{QStringLiteral("次の排他情報（%1件）を削除します。").arg(m_targets.size())};
    for (qsizetype i = 0; i < std::min(m_targets.size(), kListedLines); ++i)
        lines << describe(m_targets[i]);
    if (m_targets.size() > kListedLines)
        lines << QStringLiteral("ほか%1件").arg(m_targets.size() - kListedLines);
    lines << QString() << QStringLiteral("排他情報を強制的に削除しますか？");
    return lines.join(u'\n');
}

QString LockClearing::clear()
{
    // What is cleared is what the tables hold now: a lock taken after the question goes too.
    const int removed = db::locks::clearForced(m_data);
    return QStringLiteral("排他情報を%1件削除しました。").arg(removed);
}

const QString LockClearing::kNothingToClearMessage = QStringLiteral("削除する排他情報はありません。");

} // namespace kovra::system_setting
