/*
 * Checks the options before touching the database, then does the whole run inside one write call.
 */
#include "demo/DemoData.h"

#include "db/Connection.h"
#include "demo/RecordWriter.h"

#include <algorithm>
#include <stdexcept>

namespace kovra::demo {

Summary generate(db::Connection& data, const Options& options)
{
    if (options.records < 1)
        throw std::invalid_argument("demo data needs at least one record");
    if (!options.today.isValid())
        throw std::invalid_argument("demo data needs the present day");
    Summary summary;
    // 300 records give 100 patients; up to 32 records, the floor of 10 applies.
    data.write([&] {
        // About three operations per patient.
        RecordWriter writer(data, options, std::max(10, options.records / 3));
        summary = writer.run(options.records);
    });
    return summary;
}

} // namespace kovra::demo
