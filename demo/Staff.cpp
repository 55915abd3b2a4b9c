/*
 * Builds the demo staff list and inserts the members the database lacks. It first checks the
 * configured ID length, then walks surgeons by department and nurses by group, passing each ID to
 * one local helper that draws a person and inserts the row if it is missing. A single random
 * sequence runs through all members, so the order of the loops decides who gets which name.
 */
#include "demo/Staff.h"

#include "base/Failure.h"
#include "db/Passwords.h"
#include "db/Settings.h"
#include "demo/DemoData.h"
#include "demo/DemoHospital.h"
#include "demo/Identifiers.h"
#include "demo/MissingRows.h"
#include "demo/Person.h"
#include "demo/Random.h"

namespace kovra::demo {

Staff addStaff(db::Connection& data)
{
    // The letter takes one place of the ID, so the minimum length of 3 leaves two for the running
    // number.
    const int idLength = lengthSetting(data, db::system_key::kUserCdLen);
    if (idLength < 3)
        throw Failure(QStringLiteral("職員CDの桁数が短すぎるため、デモデータを作成できません。"));
    MissingRows rows(data, QStringLiteral("M_USER"),
                     {QStringLiteral("USER_ID"), QStringLiteral("USER_NAME"), QStringLiteral("USER_KANA"),
                      QStringLiteral("JOB"), QStringLiteral("AUTHORITY_INPUT"),
                      QStringLiteral("AUTHORITY_STATICTICS"), QStringLiteral("AUTHORITY_EXPORT"),
                      QStringLiteral("AUTHORITY_MASTER"), QStringLiteral("AFFILIATION"),
                      QStringLiteral("ENROLLMENT"), QStringLiteral("PASS_WORD")},
                     1);
    Random random(kMasterSeed + 1);
    // Hashing is deliberately slow: one hash of the demo password serves every demo member.
    QString passwordHash;
    Staff staff;
    staff.surgeonsByDepartment.resize(size_t(kDepartmentCount));
    int surgeon = 0;
    int nurse = 0;
    const auto add = [&](const QString& id, const QString& job, const QString& affiliation) {
        // Drawn before the check for an existing row, so that members already stored use up their
        // share of the sequence and the later ones keep the same names.
        const bool female = random.chance(job == QStringLiteral("医師") ? 0.25 : 0.9);
        const Person person = randomPerson(random, female);
        QVariantList row = {id, person.name, person.kana, job, false, false, false, false, affiliation, true};
        ++staff.count;
        if (rows.exists(row))
            return;
        if (passwordHash.isEmpty())
            passwordHash = db::passwords::hash(kDemoPassword);
        rows.insert(row << passwordHash);
    };
    for (int department = 0; department < kDepartmentCount; ++department)
        for (int i = 0; i < kDepartments[department].surgeons; ++i) {
            // Numbers run on across departments: if the first has 3 surgeons, the second starts at
            // number 4.
            const QString id = QStringLiteral("D") + padded(++surgeon, idLength - 1);
            add(id, QStringLiteral("医師"), text(kDepartments[department].affiliation));
            staff.surgeonsByDepartment[size_t(department)].push_back(id);
        }
    for (const Nurse& group : kNurses)
        for (int i = 0; i < group.count; ++i)
            add(QStringLiteral("N") + padded(++nurse, idLength - 1), QStringLiteral("看護師"),
                text(group.affiliation));
    return staff;
}

} // namespace kovra::demo
