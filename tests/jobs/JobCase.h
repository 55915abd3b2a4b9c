#pragma once

#include "libs/common/Job.h"
#include "support/ProgramFolderFixture.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace kovra::test {

// An installed program folder and two folders of the test's own: one for the files a job
// reads (import files, backups, old databases), one for the files it writes (workbooks, reports,
// safety copies), so that "no output file" is "the output folder is empty".
class JobFixture {
public:
    JobFixture();

    const ProgramFolderFixture& program() const { return m_program; }
    QString inputFolder() const { return m_inputs.path(); }
    QString outputFolder() const { return m_outputs.path(); }

private:
    ProgramFolderFixture m_program;
    QTemporaryDir m_inputs;
    QTemporaryDir m_outputs;
};

// One bulk operation as the job tables run it.
struct JobCase {
    QString name;
    // The screen named by the job's in-use refusal; empty for a job that runs while others have
    // surgery records open.
    QString inUseScreen;
    // Whether the job replaces data and so leaves a safety copy of the data database first.
    bool replacesData = false;
    // Prepares what the job reads (in the fixture's input folder) and makes the job; whatever it
    // writes goes to the fixture's output folder.
    std::function<std::unique_ptr<common::Job>(JobFixture&)> make;
    // Whether the job writes an output file (a workbook, a report file) into the output folder.
    bool writesOutput = false;
};

// The cases, grouped by the module families that own the jobs.
QList<JobCase> outputJobCases(); // statistics, report, list outputs, worksheet, demo
QList<JobCase> dataJobCases();   // imports, migrations, backup, restore, benchmark load

} // namespace kovra::test
