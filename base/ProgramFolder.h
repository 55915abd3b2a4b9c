#pragma once

#include <QString>

namespace kovra::db {

inline const QString kDataFileName = QStringLiteral("VARAVIDA4_VE.rivoz");
inline const QString kWorkstationFileName = QStringLiteral("ZEDAZEZO4_ZUV.idude");

// The folder of the program: executables, files/ and the workstation database. Stored paths that
// begin with ".\" are relative to it.
class ProgramFolder {
public:
    explicit ProgramFolder(const QString& path);
    // The folder that holds the running executable.
    static ProgramFolder ofApplication();

    // Written with "/" as separator, without a trailing one.
    const QString& path() const { return m_path; }
    // Every ".\" of a stored value replaced by the folder followed by "/".
    QString expand(const QString& stored) const;

    QString workstationDatabase() const;
    QString templateDatabase() const;
    QString file(const QString& relative) const;

private:
    QString m_path;
};

} // namespace kovra::db
