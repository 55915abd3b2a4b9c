/*
 * Adds the fixed pathogen list to M_VIRUS and, in the same pass, collects the codes and two sets
 * of draw weights. A position drawn from either set indexes `codes`, so all three lists must grow
 * together.
 */
#include "demo/Pathogens.h"

#include "demo/DemoHospital.h"
#include "demo/Identifiers.h"
#include "demo/MissingRows.h"

namespace kovra::demo {

Pathogens addPathogens(db::Connection& data)
{
    MissingRows rows(data, QStringLiteral("M_VIRUS"),
                     {QStringLiteral("VIRUS_CODE"), QStringLiteral("VIRUS_NAME"),
                      QStringLiteral("VIRUS_ORDER"), QStringLiteral("JANIS")},
                     1);
    Pathogens pathogens;
    std::vector<double> clean;
    std::vector<double> other;
    int order = 0;
    for (const Pathogen& pathogen : kPathogens) {
        const QString code = QStringLiteral("V") + padded(++order, 3);
        rows.add({code, text(pathogen.name), order, pathogen.janis});
        pathogens.codes.push_back(code);
        // A skin pathogen of weight 2 counts 6 after clean operations and 2 after others; a gut
        // pathogen of weight 2 counts 0.6 and 4.
        clean.push_back(pathogen.weight * (pathogen.flora == Flora::Skin  ? 3.0
                                           : pathogen.flora == Flora::Gut ? 0.3
                                                                          : 1.0));
        other.push_back(pathogen.weight * (pathogen.flora == Flora::Gut ? 2.0 : 1.0));
    }
    pathogens.afterClean = Weighted(clean);
    pathogens.afterOther = Weighted(other);
    return pathogens;
}

} // namespace kovra::demo
