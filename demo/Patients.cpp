/*
 * Invents the demo patients, adds them to M_PREF and sorts their indexes into pools by sex and
 * age. The generator starts from a fixed seed and is read in patient order, so patient 5 is the
 * same person whether 10 or 10000 are asked for.
 */
#include "demo/Patients.h"

#include "base/Failure.h"
#include "db/Dialect.h"
#include "db/Settings.h"
#include "demo/DemoHospital.h"
#include "demo/Identifiers.h"
#include "demo/MissingRows.h"
#include "demo/Person.h"
#include "demo/Random.h"

#include <algorithm>
#include <cmath>

namespace kovra::demo {

namespace {

// Birth years 1930 to 2010, most around 1950: surgical patients are mostly old.
QDate birthDate(Random& random)
{
    // Inverts a triangular distribution: `split` is the share of it below the mode, here 20/81 or
    // about 0.25. A draw of 0.5 lies above that and gives 2011 - sqrt(0.5 * 81 * 61), about
    // 1961.3, so 1961.
    constexpr double low = 1930, mode = 1950, high = 2011;
    const double u = random.unit();
    const double split = (mode - low) / (high - low);
    const double year = u < split ? low + std::sqrt(u * (high - low) * (mode - low))
                                  : high - std::sqrt((1 - u) * (high - low) * (high - mode));
    const QDate first(std::min(2010, int(year)), 1, 1);
    return first.addDays(random.below(first.daysInYear()));
}

} // namespace

Patients addPatients(db::Connection& data, int count)
{
    const int codeLength = lengthSetting(data, db::system_key::kPrefCdLen);
    // IDs count from 1, so three digits hold 999 patients and a count of 1000 is refused.
    if (std::pow(10.0, codeLength) <= count)
        throw Failure(QStringLiteral("患者IDの桁数が短すぎるため、%1人の患者を作成できません。").arg(count));
    MissingRows rows(data, QStringLiteral("M_PREF"),
                     {QStringLiteral("PREF_CD"), QStringLiteral("PREF_NAME"), QStringLiteral("PREF_KANA"),
                      QStringLiteral("BIRTH_YMD"), QStringLiteral("SEX_CD")},
                     1);
    Random random(kMasterSeed);
    Patients patients;
    for (int i = 0; i < count; ++i) {
        // The first two make sure both sexes exist in the smallest demo.
        const bool female = i < 2 ? i == 1 : random.chance(0.5);
        const Person person = randomPerson(random, female);
        const QDate born = birthDate(random);
        // The index is the ID less one; loadStoredRecords() in the record writer relies on this to
        // turn stored IDs back into indexes.
        const QString code = padded(i + 1, codeLength);
        rows.add({code, person.name, person.kana, db::dialect::dateValue(born),
                  female ? QStringLiteral("F") : QStringLiteral("M")});
        patients.all.push_back(i);
        (female ? patients.women : patients.men).push_back(i);
        if (female && born.year() >= 1975 && born.year() <= 2005)
            patients.youngWomen.push_back(i);
        patients.codes.push_back(code);
        patients.birthDates.push_back(born);
    }
    return patients;
}

} // namespace kovra::demo
